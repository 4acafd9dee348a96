#pragma once
// From an element's type text to its settings and its live view: `ViewTypeFactory` (type
// numbers), `TypeParametersFactory` (the settings class of a type) and `ViewFactory` (makes,
// dresses and returns the view). Type texts compare exactly; an unknown one is refused with
// `UnsupportedViewTypeError`, and the page leaves that element out. Main run loop.
#include <DynamicView/EmbeddedUIElement.h>
#include <DynamicView/OrvikButton.h>
#include <DynamicView/ScreenDelegates.h>
#include <DynamicView/TypeParameters.h>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::ui {
class View;
}

namespace orvik {

class OrvikVideoPlayerView;
class VideoCache;
class ViewElement;

class UnsupportedViewTypeError : public std::runtime_error {
 public:
  UnsupportedViewTypeError() : std::runtime_error("[Orvik] View type not supported") {}
};

enum class ViewType : std::uint64_t {
  view = 0,
  label = 1,
  textfield = 2,
  image = 3,
  button = 4,
  tos = 5,
  video = 6,
  checkbox = 7,
  slideIndicator = 8,
  customView = 9,
  webView = 10,
};

class ViewTypeFactory {
 public:
  /// Throws UnsupportedViewTypeError for any other text or none.
  static ViewType viewType(const std::optional<std::string>& type);
};

class TypeParametersFactory {
 public:
  static std::shared_ptr<TypeParameters> typeParametersForType(const std::optional<std::string>& type,
                                                               const nlohmann::json& typeParametersDictionary);
};

/// What an element view asks of its page: button clicks and embedded elements' requests.
class ViewFactoryActionHandler : public OrvikButtonClickForwarder, public EmbeddedUIElementActionHandler {};

class ViewFactory {
 public:
  struct Context {
    std::shared_ptr<ViewFactoryActionHandler> actionHandler{};
    std::vector<std::shared_ptr<OrvikVideoPlayerView>>* videos = nullptr;
    std::shared_ptr<VideoCache> videoCache{};
    std::shared_ptr<DistantAssetLoaderDelegate> distantAssetLoaderDelegate{};
    std::weak_ptr<DistantAssetActivityListener> assetActivityListener{};
    std::weak_ptr<WebViewActivityListener> webViewActivityListener{};
    std::weak_ptr<WebViewContext> webViewContext{};
    std::string pageId{};
    std::shared_ptr<DynamicScreenChildHandler> dynamicScreenChildHandler{};
    std::string screenName{};
  };

  /// Makes and dresses the element's view, stores it in the element and returns it; nullptr for
  /// a type the factory does not know.
  static std::shared_ptr<platform::ui::View> createViewFromViewElement(ViewElement& element, const Context& context);
};

}  // namespace orvik
