#include <DynamicView/ImageTypeParameters.h>

#include <DynamicView/OrvikOnboardingUtils.h>
#include <DynamicView/OrvikVideoPlayerView.h>
#include <DynamicView/OrvikView.h>
#include <DynamicView/PageDataReading.h>
#include <DynamicView/ScreenDelegates.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Input/ImageView.h>

#include <map>

namespace orvik {

namespace ui = platform::ui;

std::optional<ui::ContentMode> contentModeFromName(const std::optional<std::string>& name) {
  static const std::map<std::string, ui::ContentMode> modes{{"scaleToFill", ui::ContentMode::ScaleToFill},
                                                            {"scaleAspectFit", ui::ContentMode::AspectFit},
                                                            {"scaleAspectFill", ui::ContentMode::AspectFill},
                                                            {"center", ui::ContentMode::Center},
                                                            {"top", ui::ContentMode::Top},
                                                            {"bottom", ui::ContentMode::Bottom},
                                                            {"left", ui::ContentMode::Left},
                                                            {"topLeft", ui::ContentMode::TopLeft},
                                                            {"topRight", ui::ContentMode::TopRight},
                                                            {"bottomLeft", ui::ContentMode::BottomLeft},
                                                            {"bottomRight", ui::ContentMode::BottomRight}};
  if (!name) return std::nullopt;
  auto it = modes.find(*name);
  if (it == modes.end()) return std::nullopt;
  return it->second;
}

ImageTypeParameters::ImageTypeParameters(const nlohmann::json& json)
    : tintColor(pagedata::text(json, "tintColor")), contentMode(pagedata::text(json, "contentMode")) {
  if (const auto* v = pagedata::member(json, "iPhoneURLs"); v && v->is_object()) iPhoneURLs = *v;
  if (const auto* v = pagedata::member(json, "iPadURLs"); v && v->is_object()) iPadURLs = *v;
}

void ImageTypeParameters::setupImageView(const std::shared_ptr<OrvikImageView>& view,
                                         const std::shared_ptr<DistantAssetLoaderDelegate>& loader,
                                         const std::string& dynamicViewName) const {
  view->showPlaceholder();
  if (!loader) return;
  std::weak_ptr<OrvikImageView> weakView = view;
  // The parameters may be gone when a late answer comes: the completion keeps what it applies.
  const auto tint = tintColor;
  const auto mode = contentMode;
  loader->loadImageWithiPhoneURLs(
      iPhoneURLs, iPadURLs, view->imageView().get(), dynamicViewName,
      [weakView, tint, mode](std::optional<ui::Image> image) {
        platform::RunLoop::main().post([weakView, tint, mode, image = std::move(image)]() mutable {
          auto v = weakView.lock();
          if (!v) return;
          v->hidePlaceholder();
          v->imageView()->setImage(std::move(image));
          ImageTypeParameters params{nlohmann::json::object()};
          params.tintColor = tint;
          params.contentMode = mode;
          params.setImagePropertiesOnImageView(*v->imageView());
        });
      });
}

void ImageTypeParameters::setImagePropertiesOnImageView(ui::ImageView& imageView) const {
  if (tintColor) {
    if (imageView.image()) imageView.setImage(imageView.image()->withRenderingMode(ui::RenderingMode::Template));
    imageView.setTintColor(OrvikOnboardingUtils::UIColorFromHex(*tintColor));
  }
  if (auto m = contentModeFromName(contentMode)) imageView.setContentMode(*m);
}

VideoTypeParameter::VideoTypeParameter(const nlohmann::json& json)
    : contentMode(pagedata::text(json, "contentMode")),
      loop(pagedata::integer(json, "loop")),
      videoURL(pagedata::text(json, "videoURL")) {}

void VideoTypeParameter::setupVideo(OrvikVideoPlayerView& view) const {
  if (auto m = contentModeFromName(contentMode)) view.setContentMode(*m);
  view.setNbRepeats(loop);
}

OrvikSlideIndicatorParameters::OrvikSlideIndicatorParameters(const nlohmann::json& json)
    : style(pagedata::text(json, "style")) {}

void OrvikSlideIndicatorParameters::setupSlideIndicator(OrvikSlideIndicator& indicator) const {
  indicator.setCustomStyle(style == "dark" ? 1 : 0);
}

WebViewTypeParameter::WebViewTypeParameter(const nlohmann::json& json) : url(pagedata::text(json, "url")) {}

}  // namespace orvik
