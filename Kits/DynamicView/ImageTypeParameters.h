#pragma once
// The settings of image, video, page-indicator and web elements, and how they dress their views.
#include <DynamicView/TypeParameters.h>
#include <Platform/UI/Graphics/Canvas.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform::ui {
class ImageView;
}

namespace orvik {

class DistantAssetLoaderDelegate;
class OrvikImageView;
class OrvikSlideIndicator;
class OrvikVideoPlayerView;
class OrvikWebView;
class WebViewActionHandler;

/// "scaleToFill" 0 … "bottomRight" 12 (no name for 3 or 8); none for any other text.
std::optional<platform::ui::ContentMode> contentModeFromName(const std::optional<std::string>& name);

class ImageTypeParameters : public TypeParameters {
 public:
  explicit ImageTypeParameters(const nlohmann::json& json);
  std::optional<std::string> tintColor, contentMode;
  nlohmann::json iPhoneURLs, iPadURLs;

  /// Asks the loader for the image; on completion (any thread) the main run loop hides the
  /// placeholder, shows the image and applies tint and content mode.
  void setupImageView(const std::shared_ptr<OrvikImageView>& view,
                      const std::shared_ptr<DistantAssetLoaderDelegate>& loader,
                      const std::string& dynamicViewName) const;
  void setImagePropertiesOnImageView(platform::ui::ImageView& imageView) const;
};

class VideoTypeParameter : public TypeParameters {
 public:
  explicit VideoTypeParameter(const nlohmann::json& json);
  std::optional<std::string> contentMode;
  std::int32_t loop = 0;
  std::optional<std::string> videoURL;

  void setupVideo(OrvikVideoPlayerView& view) const;
};

class OrvikSlideIndicatorParameters : public TypeParameters {
 public:
  explicit OrvikSlideIndicatorParameters(const nlohmann::json& json);
  std::optional<std::string> style;
  void setupSlideIndicator(OrvikSlideIndicator& indicator) const;
};

class WebViewTypeParameter : public TypeParameters {
 public:
  explicit WebViewTypeParameter(const nlohmann::json& json);
  /// Gives the view a script handler that forwards to `actionHandler` and starts the page; a
  /// missing or unreadable "url" leaves the view empty.
  void setupView(OrvikWebView& view, const std::shared_ptr<WebViewActionHandler>& actionHandler) const;
  std::optional<std::string> url;
};

}  // namespace orvik
