#include <DynamicView/OrvikVideoPlayerView.h>

namespace orvik {

OrvikVideoPlayerView::OrvikVideoPlayerView(std::optional<std::string> videoURL, std::string userAgent,
                                           std::shared_ptr<VideoCache> videoCache,
                                           std::weak_ptr<DistantAssetActivityListener> listener, std::string dynamicViewName)
    : videoURL_(std::move(videoURL)),
      userAgent_(std::move(userAgent)),
      cache_(std::move(videoCache)),
      listener_(std::move(listener)),
      name_(std::move(dynamicViewName)) {
  setBackgroundColor(platform::ui::Color::black());
}

}  // namespace orvik
