#pragma once
// One element of an oriented page: its kind, name and identifier, its appearance block, its
// kind-specific type parameters, three override flags and its own constraints.
#include "DynamicScreenCore/PageViewConstraint.h"
#include "DynamicScreenCore/PageViewParameter.h"
#include "DynamicScreenCore/PageViewTypeParameter.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvik {

enum class PageSubviewType {
  view,
  button,
  image,
  tos,
  video,
  label,
  checkbox,
  slideIndicator,
  textfield,
  customView,
  webView,
};
std::string_view toString(PageSubviewType type);
/// Exact, case-sensitive; none for any other text.
std::optional<PageSubviewType> pageSubviewTypeFromString(std::string_view text);

struct PageView {
  PageViewParameter viewParameters;
  std::shared_ptr<PageViewTypeParameter> typeParameters;
  bool isPositionOverriden = true;
  bool isAppearanceOverriden = true;
  bool isAnimationsOverriden = true;
  std::string name;
  std::string id;
  PageSubviewType type = PageSubviewType::view;
  std::vector<std::shared_ptr<const PageViewConstraint>> viewConstraints;

  /// An unrecognised "type" reads as `view` with base type parameters.
  static PageView fromJson(const nlohmann::json& json);
  nlohmann::ordered_json toJson(const nlohmann::json& userInfo) const;

  /// The navigation targets the view can lead to, each once, without the legacy next-action texts.
  std::vector<std::string> navigationTargets() const;

  /// The page-view features of the renderer, declared in the app manifest.
  struct Features {
    static constexpr const char* webView = "ds_supported_feature_web_view";
    static constexpr const char* webViewNavigate = "ds_supported_feature_web_view_navigate";
    static constexpr const char* webViewEvent = "ds_supported_feature_web_view_event";
    static constexpr const char* webViewPermission = "ds_supported_feature_web_view_permission";
    static constexpr const char* webViewRating = "ds_supported_feature_web_view_rating";
    static std::vector<std::string> all();
  };
};

}  // namespace orvik
