#pragma once
// The video element view. Its player comes with the page container; until then it is an empty
// black view that keeps what it was set up with, so the factory's calls and the slide's layout
// work. Main run loop.
#include <DynamicView/AnimationParameters.h>
#include <DynamicView/ScreenDelegates.h>
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Views/View.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace orvik {

/// The page container's cache of downloaded videos, shared by its slides.
class VideoCache {
 public:
  virtual ~VideoCache() = default;
};

class OrvikVideoPlayerView : public platform::ui::View, public AnimationProtocol {
 public:
  OrvikVideoPlayerView(std::optional<std::string> videoURL, std::string userAgent, std::shared_ptr<VideoCache> videoCache,
                       std::weak_ptr<DistantAssetActivityListener> listener, std::string dynamicViewName);

  const std::optional<std::string>& videoURL() const { return videoURL_; }
  const std::string& userAgent() const { return userAgent_; }
  const std::string& dynamicViewName() const { return name_; }
  platform::ui::ContentMode contentMode() const { return contentMode_; }
  void setContentMode(platform::ui::ContentMode mode) { contentMode_ = mode; }
  std::int32_t nbRepeats() const { return nbRepeats_; }
  void setNbRepeats(std::int32_t repeats) { nbRepeats_ = repeats; }

 protected:
  platform::ui::View& animatedView() override { return *this; }

 private:
  std::optional<std::string> videoURL_;
  std::string userAgent_;
  std::shared_ptr<VideoCache> cache_;
  std::weak_ptr<DistantAssetActivityListener> listener_;
  std::string name_;
  platform::ui::ContentMode contentMode_ = platform::ui::ContentMode::ScaleToFill;
  std::int32_t nbRepeats_ = 0;
};

}  // namespace orvik
