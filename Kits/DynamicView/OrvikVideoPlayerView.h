#pragma once
// The video element view and the page container's cache of video assets. Main run loop.
//
// `OrvikVideoPlayerView` plays one video element: the asset comes from the shared cache (or is
// made with the renderer's user agent and put there), each view has its own item and player, the
// load attempt and its outcome go to the asset activity listener with a fresh attempt id, the
// video replays `nbRepeats` times (-1: for ever) from each `play`, and a stalled or failed player
// plays again when the app becomes active. A load that fails is only reported: the view stays
// black, and nothing is retried.
#include <DynamicView/AnimationParameters.h>
#include <DynamicView/DynamicViewWithPlaceholder.h>
#include <DynamicView/ScreenDelegates.h>
#include <Platform/Core/Cancellable.h>
#include <Platform/Core/Clock.h>
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Views/View.h>

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace platform::media {
class AudioEngine;
class VideoAsset;
class VideoPlayer;
class VideoPlayerItem;
class VideoView;
enum class VideoItemStatus;
enum class TimeControlStatus;
}  // namespace platform::media

namespace orvik {

/// The page containers' cache of video assets, keyed by the URL's text. Thread-safe.
class VideoCache {
 public:
  virtual ~VideoCache() = default;
  std::shared_ptr<platform::media::VideoAsset> objectForKey(const std::string& key) const;
  void setObject(std::shared_ptr<platform::media::VideoAsset> asset, const std::string& key);

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<platform::media::VideoAsset>> assets_;
};

inline constexpr std::string_view kCocoaErrorDomain = "NSCocoaErrorDomain";

/// How a video load that did not become ready is reported: the Cocoa error domain, code -1, and
/// "reason" in the user info.
class VideoLoadError : public std::exception {
 public:
  explicit VideoLoadError(std::string reason) : userInfo_{{"reason", std::move(reason)}} {}
  static std::string_view domain() { return kCocoaErrorDomain; }
  int code() const { return -1; }
  const std::map<std::string, std::string>& userInfo() const { return userInfo_; }
  const char* what() const noexcept override { return userInfo_.at("reason").c_str(); }

 private:
  std::map<std::string, std::string> userInfo_;
};

class OrvikVideoPlayerView : public DynamicViewWithPlaceholder, public AnimationProtocol {
 public:
  OrvikVideoPlayerView(std::optional<std::string> videoURL, std::string userAgent,
                       std::shared_ptr<VideoCache> videoCache, std::weak_ptr<DistantAssetActivityListener> listener,
                       std::string dynamicViewName);
  ~OrvikVideoPlayerView() override;

  /// The engine the videos' sound plays through; none (the default): silent.
  static void setAudioEngine(std::shared_ptr<platform::media::AudioEngine> engine);

  const std::optional<std::string>& videoURL() const { return videoURL_; }
  const std::string& userAgent() const { return userAgent_; }
  const std::string& dynamicViewName() const { return name_; }
  const std::shared_ptr<VideoCache>& videoCache() const { return cache_; }

  /// Restarts the replay count and plays; the end and app-active observations go on.
  void play();
  /// Pauses; both observations go off.
  void pause();
  void setMute(bool muted);
  bool isMuted() const { return isMuted_; }

  std::int32_t nbRepeats() const { return nbRepeats_; }
  void setNbRepeats(std::int32_t repeats) { nbRepeats_ = repeats; }
  std::int32_t currentNbOfLoops() const { return currentNbOfLoops_; }

  /// Aspect fit shows the whole video, scale to fill stretches it, any other mode fills the view
  /// and crops the video.
  platform::ui::ContentMode contentMode() const { return contentMode_; }
  void setContentMode(platform::ui::ContentMode mode);

  /// The report context of the current load: "attemptId", "providerName", "providerVersion",
  /// "screenName".
  const AssetLoadInfo& info() const { return info_; }
  const std::shared_ptr<platform::media::VideoPlayer>& player() const { return player_; }
  const std::shared_ptr<platform::media::VideoPlayerItem>& playerItem() const { return playerItem_; }
  const std::shared_ptr<platform::media::VideoView>& videoView() const { return videoView_; }
  bool isObservingPlayerDidReachEnd() const { return playerDidReachEndObserver_.isActive(); }
  bool isObservingApplicationDidBecomeActive() const { return applicationDidBecomeActiveObserver_.isActive(); }

  void layoutSubviews() override;

 protected:
  platform::ui::View& animatedView() override { return *this; }

 private:
  void preparePlayer();
  void statusChanged(platform::media::VideoItemStatus status);
  void timeControlStatusChanged(platform::media::TimeControlStatus status);
  void playerDidReachEnd();
  void applicationDidBecomeActive();
  void setObservingPlayerDidReachEnd(bool on);
  void setObservingApplicationDidBecomeActive(bool on);

  std::optional<std::string> videoURL_;
  std::string userAgent_;
  std::shared_ptr<VideoCache> cache_;
  std::weak_ptr<DistantAssetActivityListener> listener_;
  std::string name_;
  AssetLoadInfo info_;
  platform::WallTime startLoadDate_{};
  platform::ui::ContentMode contentMode_ = platform::ui::ContentMode::ScaleToFill;
  std::int32_t nbRepeats_ = -1;
  std::int32_t currentNbOfLoops_ = 0;
  bool isMuted_ = false;
  std::shared_ptr<platform::media::VideoView> videoView_;
  std::shared_ptr<platform::media::VideoPlayerItem> playerItem_;
  std::shared_ptr<platform::media::VideoPlayer> player_;
  // After the player, so they go first.
  platform::AnyCancellable statusObserver_;
  platform::AnyCancellable timeControlStatusObserver_;
  platform::AnyCancellable playerDidReachEndObserver_;
  platform::AnyCancellable applicationDidBecomeActiveObserver_;
};

}  // namespace orvik
