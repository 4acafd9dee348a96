#pragma once
// A page: the content of one screen, laid out for portrait, for landscape, or both. Page files
// are read with their keys matched exactly, and written back in the same format as page data.
#include "DynamicScreenCore/PageView.h"
#include "DynamicScreenCore/SlideshowHolder.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace orvik {

/// Things that constraints lay out: an oriented page (by its viewID) or a page view (by its id).
class LayoutableView {
 public:
  virtual ~LayoutableView() = default;
  virtual const std::string& layoutIdentifier() const = 0;
};

class OrientedPage final : public LayoutableView {
 public:
  std::string viewID;
  std::vector<std::shared_ptr<const PageViewConstraint>> viewConstraints;
  std::vector<PageView> views;
  bool isOverriden = false;
  std::optional<bool> hideIfRegistered;
  std::optional<bool> hideIfTrackingPermissionDetermined;
  bool scrollable = false;
  std::optional<bool> locked;
  std::string backgroundColor;
  std::optional<std::string> backgroundImage;
  std::optional<std::string> transition;
  std::optional<SlideshowHolder> slideShowParam;
  std::set<std::string> requirements;
  std::set<std::string> capabilities;

  const std::string& layoutIdentifier() const override { return viewID; }

  static std::shared_ptr<OrientedPage> fromJson(const nlohmann::json& json);
  nlohmann::ordered_json toJson(const nlohmann::json& userInfo) const;

  /// The views' navigation targets, each once.
  std::vector<std::string> navigationTargets() const;
  /// The type parameters of the image views, in view order.
  std::vector<std::shared_ptr<const PageViewImageTypeParameter>> imageTypeParameters() const;
};

class Page {
 public:
  Page(std::shared_ptr<const OrientedPage> portrait, std::shared_ptr<const OrientedPage> landscape);

  /// None when the page has no such layout.
  const std::shared_ptr<const OrientedPage>& portrait() const { return portrait_; }
  const std::shared_ptr<const OrientedPage>& landscape() const { return landscape_; }

  /// Reads a page file's JSON.
  static std::shared_ptr<const Page> fromJson(const nlohmann::json& json);
  /// Parses and reads a page file's bytes (bounded size and depth).
  static std::shared_ptr<const Page> decode(std::string_view bytes);
  nlohmann::ordered_json toJson(const nlohmann::json& userInfo) const;
  /// The page written with the legacy-encoding flag, as the renderer reads it; none when it
  /// cannot be written. Encoded anew on every call.
  std::optional<std::string> pageData() const;

  /// Union over both layouts.
  std::set<std::string> requirements() const;
  std::set<std::string> capabilities() const;
  /// Both layouts' targets, without the empty text.
  std::set<std::string> navigationTargets() const;
  /// The portrait layout's image parameters, then the landscape layout's; duplicates kept.
  std::vector<std::shared_ptr<const PageViewImageTypeParameter>> imageTypeParameters() const;

 private:
  std::shared_ptr<const OrientedPage> portrait_;
  std::shared_ptr<const OrientedPage> landscape_;
};

}  // namespace orvik
