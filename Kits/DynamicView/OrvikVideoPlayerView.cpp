/*
 * Plays one video in a view, reports how its load went, and replays it when it ends. The
 * constructor prepares everything: it checks the URL, takes the asset from the cache or makes it,
 * reports the attempt, then builds the item and player and subscribes to their status. From there
 * control comes from callbacks: item status leads to the listener, playing status removes the
 * placeholder, and the end of the item leads to a replay. `play` and `pause` switch the end and
 * app-active observers on and off together. Without a usable URL there is no player, and both do
 * nothing.
 */
#include <DynamicView/OrvikVideoPlayerView.h>

#include <DynamicView/DynamicViewLogger.h>
#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Core/Uuid.h>
#include <Platform/Media/AudioEngine.h>
#include <Platform/Media/VideoAsset.h>
#include <Platform/Media/VideoPlayer.h>
#include <Platform/Media/VideoView.h>
#include <Platform/Net/URL.h>
#include <Platform/System/ApplicationLifecycle.h>
#include <Platform/System/NotificationCenter.h>

#include <fmt/core.h>

namespace orvik {

namespace media = platform::media;
namespace ui = platform::ui;

namespace {

// Guards the engine pointer below, which all video views share. A view reads it once, when it
// makes its player, so an engine set later reaches only views created after that.
std::mutex gVideoEngineMutex;
std::shared_ptr<media::AudioEngine> gVideoEngine;

media::VideoGravity gravityFor(ui::ContentMode mode) {
  switch (mode) {
    case ui::ContentMode::AspectFit:
      return media::VideoGravity::ResizeAspect;
    case ui::ContentMode::ScaleToFill:
      return media::VideoGravity::Resize;
    default:
      return media::VideoGravity::ResizeAspectFill;
  }
}

}  // namespace

// Null means a miss, on which `preparePlayer` makes the asset itself.
std::shared_ptr<media::VideoAsset> VideoCache::objectForKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  const auto it = assets_.find(key);
  return it == assets_.end() ? nullptr : it->second;
}

void VideoCache::setObject(std::shared_ptr<media::VideoAsset> asset, const std::string& key) {
  std::lock_guard lock(mutex_);
  // An asset already stored under the key is replaced; otherwise entries stay as long as the cache
  // does.
  assets_[key] = std::move(asset);
}

void OrvikVideoPlayerView::setAudioEngine(std::shared_ptr<media::AudioEngine> engine) {
  std::lock_guard lock(gVideoEngineMutex);
  gVideoEngine = std::move(engine);
}

OrvikVideoPlayerView::OrvikVideoPlayerView(std::optional<std::string> videoURL, std::string userAgent,
                                           std::shared_ptr<VideoCache> videoCache,
                                           std::weak_ptr<DistantAssetActivityListener> listener,
                                           std::string dynamicViewName)
    : videoURL_(std::move(videoURL)),
      userAgent_(std::move(userAgent)),
      cache_(std::move(videoCache)),
      listener_(std::move(listener)),
      name_(std::move(dynamicViewName)),
      videoView_(ui::View::make<media::VideoView>()) {
  platform::assertOnMainLoop();
  setBackgroundColor(ui::Color::black());
  // The video is the view's surface: beneath the placeholder's image and spinner.
  insertSubview(videoView_, 0);
  if (videoURL_) preparePlayer();
}

OrvikVideoPlayerView::~OrvikVideoPlayerView() {
  // The callbacks capture a bare `this`, so all four subscriptions must end before the view's
  // members go.
  statusObserver_.cancel();
  timeControlStatusObserver_.cancel();
  setObservingPlayerDidReachEnd(false);
  setObservingApplicationDidBecomeActive(false);
}

void OrvikVideoPlayerView::preparePlayer() {
  const auto url = platform::net::URL::parse(*videoURL_);
  if (!url || !url->isHTTP()) {
    // The address comes from the server's page: only http(s) is fetched, so a page cannot make the
    // player read the device's files (file://) or other schemes. The view stays black, as after a
    // failed load.
    DynamicViewLogger::info("video URL is not an http(s) URL; the video is not loaded", "preparePlayer",
                            "OrvikVideoPlayerView.cpp", __LINE__);
    return;
  }
  // A view given no cache gets one of its own, so the code below can rely on it.
  if (!cache_) cache_ = std::make_shared<VideoCache>();
  // The key is the parsed URL's text, not the string passed in; lookup and store must use the same
  // form.
  const std::string key = url->string();
  auto asset = cache_->objectForKey(key);
  if (!asset) {
    // Only a cache miss shows the placeholder. The new asset is stored straight away, before its
    // load has an outcome, so a second view with the same URL shares it.
    showPlaceholder();
    asset = std::make_shared<media::VideoAsset>(*url, media::VideoAssetOptions{.userAgent = userAgent_});
    cache_->setObject(asset, key);
  }

  // The context and the start time are set before the attempt is reported, because `statusChanged`
  // uses both again. The same attempt id thus ties the outcome to its attempt.
  info_ = {
      {"attemptId", platform::Uuid::random().lowercased()},
      {"providerName", "AVPlayer"},
      {"providerVersion", platform::DeviceProfile::current().systemVersion},
      {"screenName", name_},
  };
  startLoadDate_ = platform::Clock::shared().now();
  if (auto listener = listener_.lock()) listener->onAssetLoadAttemptForURL(*url, info_);

  std::shared_ptr<media::AudioEngine> engine;
  {
    // The lock covers only the copy of the pointer; the player is built outside it.
    std::lock_guard lock(gVideoEngineMutex);
    engine = gVideoEngine;
  }
  playerItem_ = std::make_shared<media::VideoPlayerItem>(asset);
  player_ = std::make_shared<media::VideoPlayer>(playerItem_, media::VideoPlayerOptions{.audioEngine = engine});
  // Changes only: the status the item starts with is not one.
  statusObserver_ = playerItem_->statusPublisher().dropFirst().sink(
      [this](media::VideoItemStatus status) { statusChanged(status); });
  timeControlStatusObserver_ = player_->timeControlStatusPublisher().sink(
      [this](media::TimeControlStatus status) { timeControlStatusChanged(status); });
  videoView_->setPlayer(player_);
  videoView_->setVideoGravity(media::VideoGravity::ResizeAspectFill);
  setBackgroundColor(ui::Color::black());
  isMuted_ = false;
  setObservingApplicationDidBecomeActive(false);
}

void OrvikVideoPlayerView::statusChanged(media::VideoItemStatus status) {
  // Seconds since `preparePlayer` took the start time.
  const double elapsed = std::chrono::duration<double>(platform::Clock::shared().now() - startLoadDate_).count();
  auto listener = listener_.lock();
  const auto url = platform::net::URL::parse(videoURL_.value_or(""));
  if (!listener || !url) return;
  if (status == media::VideoItemStatus::ReadyToPlay) {
    listener->onAssetLoadSuccessForURL(*url, elapsed, info_, AssetLoadSuccessDataSource::network);
    return;
  }
  // Any status other than ready counts as a failure here; the reason text tells a failed item from
  // the rest.
  const char* reason = status == media::VideoItemStatus::Failed ? "AVPlayerItemStatusFailed"
                                                                : "AVPlayerItemStatusUnknow";
  listener->onAssetLoadFailureForURL(*url, elapsed, std::make_exception_ptr(VideoLoadError(reason)), info_);
}

void OrvikVideoPlayerView::timeControlStatusChanged(media::TimeControlStatus status) {
  // Waits for actual playback, not just a ready item, so the placeholder covers the view until the
  // video moves.
  if (status == media::TimeControlStatus::Playing) hidePlaceholder();
}

void OrvikVideoPlayerView::play() {
  platform::assertOnMainLoop();
  if (!player_) return;
  // Each call grants the full number of repeats again, even if the video is already playing.
  currentNbOfLoops_ = 0;
  player_->play();
  setObservingPlayerDidReachEnd(true);
  setObservingApplicationDidBecomeActive(true);
}

void OrvikVideoPlayerView::pause() {
  platform::assertOnMainLoop();
  if (!player_) return;
  player_->pause();
  // With both observers off, neither the end of the item nor the app's return can restart a paused
  // video.
  setObservingPlayerDidReachEnd(false);
  setObservingApplicationDidBecomeActive(false);
}

void OrvikVideoPlayerView::setMute(bool muted) {
  isMuted_ = muted;
  if (player_) player_->setMuted(muted);
}

void OrvikVideoPlayerView::setContentMode(ui::ContentMode mode) {
  contentMode_ = mode;
  videoView_->setVideoGravity(gravityFor(mode));
}

void OrvikVideoPlayerView::layoutSubviews() {
  DynamicViewWithPlaceholder::layoutSubviews();
  // The video view is sized by frame, so it must follow the bounds on every layout pass.
  videoView_->setFrame(bounds());
}

void OrvikVideoPlayerView::playerDidReachEnd() {
  // The count is of replays, not showings. With 2 repeats the first two ends restart the video
  // (count 0 to 1, then 1 to 2) and the third stops it, three showings in all; 0 plays it once,
  // and a negative number skips the test.
  if (nbRepeats_ >= 0 && currentNbOfLoops_ >= nbRepeats_) return;  // stays on its last frame
  ++currentNbOfLoops_;
  // The player stands at the end of its item, so it has to go back before it plays again.
  player_->seekToZero();
  player_->play();
}

void OrvikVideoPlayerView::applicationDidBecomeActive() {
  // Rate 0 means the player is standing still. This runs only between `play` and `pause`, since
  // the observer is active only then.
  if (player_ && (player_->rate() == 0 || !player_->error().empty())) player_->play();
}

void OrvikVideoPlayerView::setObservingPlayerDidReachEnd(bool on) {
  if (!on) {
    playerDidReachEndObserver_.cancel();
    return;
  }
  // A repeated `play` keeps the running subscription, and without a player there is no item to
  // watch.
  if (playerDidReachEndObserver_.isActive() || !player_) return;
  // Every player posts its item's end; only this player's item restarts this view.
  playerDidReachEndObserver_ = media::VideoPlayerItem::didPlayToEndTime().sink(
      [this](const std::shared_ptr<media::VideoPlayerItem>& item) {
        if (player_ && item == player_->currentItem()) playerDidReachEnd();
      });
}

void OrvikVideoPlayerView::setObservingApplicationDidBecomeActive(bool on) {
  if (!on) {
    applicationDidBecomeActiveObserver_.cancel();
    return;
  }
  // Already registered, so a second call adds no further observer.
  if (applicationDidBecomeActiveObserver_.isActive()) return;
  applicationDidBecomeActiveObserver_ = platform::system::NotificationCenter::defaultCenter().addObserver(
      std::string(platform::system::kApplicationDidBecomeActiveNotification),
      [this](const platform::system::Notification&) { applicationDidBecomeActive(); });
}

}  // namespace orvik
