/*
 * Turns an element's type text into a ViewType, and from that into the matching settings object or
 * the live view. The first step happens while page data is read: the settings are built then, and
 * an unknown type throws. The second happens when the page is shown: the view is made, dressed
 * with its own settings, then with the view-level ones, and finally linked back to the element.
 * Both steps go through the same text lookup, so a new type needs an entry in the table and a case
 * in each of the two switches.
 */
#include <DynamicView/ViewFactory.h>

#include <DynamicView/DynamicView.h>
#include <DynamicView/DynamicViewLogger.h>
#include <DynamicView/ImageTypeParameters.h>
#include <DynamicView/LabelTypeParameter.h>
#include <DynamicView/OrvikCheckbox.h>
#include <DynamicView/OrvikLabel.h>
#include <DynamicView/OrvikTextField.h>
#include <DynamicView/OrvikVideoPlayerView.h>
#include <DynamicView/OrvikView.h>
#include <DynamicView/OrvikWebView.h>
#include <DynamicView/ViewParameters.h>
#include <DynamicView/WebViewActionHandler.h>

#include <nlohmann/json.hpp>

#include <map>

namespace orvik {

namespace ui = platform::ui;

ViewType ViewTypeFactory::viewType(const std::optional<std::string>& type) {
  // Built once on first use. The comparison is exact, so "textfield" is found but "textField" is
  // refused.
  static const std::map<std::string, ViewType> types{{"view", ViewType::view},
                                                     {"label", ViewType::label},
                                                     {"textfield", ViewType::textfield},
                                                     {"image", ViewType::image},
                                                     {"button", ViewType::button},
                                                     {"tos", ViewType::tos},
                                                     {"video", ViewType::video},
                                                     {"checkbox", ViewType::checkbox},
                                                     {"slideIndicator", ViewType::slideIndicator},
                                                     {"customView", ViewType::customView},
                                                     {"webView", ViewType::webView}};
  if (!type) throw UnsupportedViewTypeError();
  auto it = types.find(*type);
  if (it == types.end()) throw UnsupportedViewTypeError();
  return it->second;
}

std::shared_ptr<TypeParameters> TypeParametersFactory::typeParametersForType(const std::optional<std::string>& type,
                                                                             const nlohmann::json& json) {
  // An absent or unknown type throws here, before any settings are built. The exception passes
  // through the ViewElement constructor and is caught in SlideElement::addElement.
  switch (ViewTypeFactory::viewType(type)) {
    case ViewType::view:
      return std::make_shared<ViewTypeParameters>(json);
    case ViewType::label:
      return std::make_shared<LabelTypeParameter>(json);
    case ViewType::textfield:
      return std::make_shared<TextFieldTypeParameter>(json);
    case ViewType::image:
      return std::make_shared<ImageTypeParameters>(json);
    case ViewType::button:
      return std::make_shared<ButtonTypeParameters>(json);
    case ViewType::tos:
      return std::make_shared<TOSTypeParameters>(json);
    case ViewType::video:
      return std::make_shared<VideoTypeParameter>(json);
    case ViewType::checkbox:
      return std::make_shared<OrvikCheckboxTypeParameters>(json);
    case ViewType::slideIndicator:
      return std::make_shared<OrvikSlideIndicatorParameters>(json);
    case ViewType::customView:
      return std::make_shared<CustomTypeParameter>(json);
    case ViewType::webView:
      return std::make_shared<WebViewTypeParameter>(json);
  }
  // Each enumerator returns above, so this is reached only by a value outside the enumeration.
  throw UnsupportedViewTypeError();
}

namespace {

// The element's settings as the class its type needs; a mismatch (settings made for another
// type) gives the empty settings of the right class.
template <typename T>
std::shared_ptr<T> settingsAs(const ViewElement& element) {
  // The cast gives null both for settings of another class and for an element with no settings at
  // all. Either way the fallback is built from an empty object, so the result is never null and
  // the callers dereference it unchecked.
  if (auto typed = std::dynamic_pointer_cast<T>(element.typeParameters)) return typed;
  return std::make_shared<T>(nlohmann::json::object());
}

}  // namespace

std::shared_ptr<ui::View> ViewFactory::createViewFromViewElement(ViewElement& element, const Context& context) {
  ViewType type;
  try {
    // The type is a public field that can change after the element was read, so it is looked up
    // again. Here a failure is logged and becomes nullptr instead of an exception, and
    // element.view keeps its earlier value.
    type = ViewTypeFactory::viewType(element.type);
  } catch (const UnsupportedViewTypeError& e) {
    DynamicViewLogger::info(e.what(), __func__, __FILE__, __LINE__);
    return nullptr;
  }
  std::shared_ptr<ui::View> view;
  switch (type) {
    case ViewType::view:
      view = ui::View::make<OrvikView>();
      break;
    case ViewType::label: {
      auto label = ui::View::make<OrvikLabel>();
      settingsAs<LabelTypeParameter>(element)->setupLabel(*label);
      view = label;
      break;
    }
    case ViewType::textfield: {
      auto field = OrvikTextField::make();
      settingsAs<TextFieldTypeParameter>(element)->setupLabel(*field);
      view = field;
      break;
    }
    case ViewType::image: {
      auto image = ui::View::make<OrvikImageView>();
      settingsAs<ImageTypeParameters>(element)->setupImageView(image, context.distantAssetLoaderDelegate,
                                                               context.screenName);
      view = image;
      break;
    }
    case ViewType::button: {
      auto button = OrvikButton::make();
      settingsAs<ButtonTypeParameters>(element)->setupButton(*button);
      view = button;
      break;
    }
    case ViewType::tos: {
      auto label = ui::View::make<TOSLabel>();
      settingsAs<TOSTypeParameters>(element)->setupLabel(*label);
      view = label;
      break;
    }
    case ViewType::video: {
      // The settings are fetched before the view because its constructor takes the video URL.
      const auto settings = settingsAs<VideoTypeParameter>(element);
      auto video = ui::View::make<OrvikVideoPlayerView>(settings->videoURL, DynamicView::shared().userAgent(),
                                                        context.videoCache, context.assetActivityListener,
                                                        context.screenName);
      settings->setupVideo(*video);
      // The list is optional. Its entry is a strong reference, so the player lives at least as
      // long as it stays listed, even after the view tree lets go.
      if (context.videos != nullptr) context.videos->push_back(video);
      view = video;
      break;
    }
    case ViewType::checkbox: {
      auto box = OrvikCheckbox::make();
      settingsAs<OrvikCheckboxTypeParameters>(element)->setupCheckbox(*box);
      view = box;
      break;
    }
    case ViewType::slideIndicator: {
      auto indicator = ui::View::make<OrvikSlideIndicator>();
      settingsAs<OrvikSlideIndicatorParameters>(element)->setupSlideIndicator(*indicator);
      view = indicator;
      break;
    }
    case ViewType::customView: {
      auto custom = ui::View::make<CustomView>();
      settingsAs<CustomTypeParameter>(element)->setupView(*custom, context.actionHandler,
                                                          context.dynamicScreenChildHandler);
      view = custom;
      break;
    }
    case ViewType::webView: {
      auto web = ui::View::make<OrvikWebView>();
      // Listener, context and page id are in place before the URL is set, so whatever that call
      // sets off can already find them.
      web->setWebViewActivityListener(context.webViewActivityListener);
      web->setWebViewContext(context.webViewContext);
      web->setPageId(context.pageId);
      const auto settings = settingsAs<WebViewTypeParameter>(element);
      web->setURL(settings->url);
      // The page answers the web page's requests when it adopts the web protocol.
      settings->setupView(*web, std::dynamic_pointer_cast<WebViewActionHandler>(context.actionHandler));
      view = web;
      break;
    }
  }
  // Each case above has assigned a view, so the dereference holds. This runs after the type's own
  // settings, so the alpha written here replaces one they may have set.
  if (element.viewParameters) element.viewParameters->setupView(*view);
  if (type == ViewType::button) {
    // Held weakly so that the button does not keep the page's handler alive, which could form a
    // cycle through the view tree. A click after the handler has gone does nothing.
    std::weak_ptr<OrvikButtonClickForwarder> target = context.actionHandler;
    // The static cast relies on the type check above: only the button case, which makes an
    // OrvikButton, gets here.
    auto& button = static_cast<OrvikButton&>(*view);
    button.addAction(ui::ControlEvent::TouchUpInside, [target](ui::Control& control) {
      if (auto handler = target.lock()) handler->onClickButton(static_cast<OrvikButton&>(control));
    });
  }
  // The element stores only a weak reference, so the caller has to keep the returned view or add
  // it to the tree. Calling again for the same element makes a second view and points the element
  // at that one.
  element.view = view;
  return view;
}

}  // namespace orvik
