#pragma once
// The app's glue between its screens and the advertising facade for full-screen ads: one rewarded
// placement and two interstitial placements, preloads once the facade is ready, a retry of a
// failed interstitial load, a 30-second gap between full-screen ads, one full-screen flow at a
// time, the loading overlay over each request, and every phase recorded as ad context, "[Ads]"
// log line and, for what the player sees, analytics.
//
// A presentation callback that never comes ends its flow after `presentationTimeLimit` (10 s)
// as not shown; callbacks the mediation drops unanswered end it on the next turn (an interstitial
// that appeared counts as shown, a rewarded video grants nothing), so no ending leaves the busy
// flag up or the loading overlay held over a screen that no longer answers. A failed
// interstitial load is retried every 30 s, for as long as it keeps failing.
//
// Main run loop: every operation, the tasks and the facade's callbacks run there.
#include <AdsKit/AdsKitTypes.h>
#include <Content/Analytics.h>

#include <Platform/Core/Task.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dotwell {

inline constexpr std::string_view kRewardedPlacement = "QRZ_rewarded_regular";
inline constexpr std::string_view kInterstitialHighPlacement = "QRZ_fullscreen_high_cpm";
inline constexpr std::string_view kInterstitialPlacement = "QRZ_fullscreen";

/// An error of an ad flow as the ad context records it.
struct AdsFlowError {
  std::string domain;
  std::int64_t code = 0;
  std::string description;
};

class Ads {
 public:
  enum class RewardedVideoError { sdkUnavailable, anotherFullscreenIsPresenting, preloadDidNotStart, rewardNotGranted };
  static AdsFlowError error(RewardedVideoError error);

  enum class LoadState { idle, loading, ready };
  enum class PreloadState { notStarted, running, ready };

  static constexpr std::chrono::seconds kFullscreenGap{30};
  static constexpr std::chrono::seconds kInterstitialRetry{30};

  /// The app's advertising switch: interstitials, rewarded videos and banners only.
  static bool advertisingSwitch(orvik::AdsKitAdType type);
  /// Once per process: the first interstitial comes no earlier than 30 s after launch.
  static void markLaunch();
  static void startRewardedPreload();
  static void preloadInterstitials();
  /// `originValue` is the interstitial origin's wire value.
  static platform::Task<bool> showInterstitialIfEligible(std::string originValue, std::optional<std::string> drawingId,
                                                         bool showsLoader);
  /// True when the reward is to be granted; a failure has already been told to the player.
  static platform::Task<bool> showRewarded(Analytics::RewardedVideoOrigin origin, std::optional<std::string> drawingId);

  /// The admin switch that grants rewards without ads ("admin_no_rvs"); off until set.
  static void setAdminNoRvs(std::function<bool()> adminNoRvs);
  /// The time limit of a presentation callback (a setting).
  static void setPresentationTimeLimit(std::chrono::milliseconds limit);

  // State, read by the shell and tests.
  static bool isPresentingFullscreen();
  static PreloadState rewardedPreloadState();
  static LoadState interstitialLoadState(std::string_view placement);
  static bool hasPendingRetry(std::string_view placement);
  /// Starts the in-game interval over (the colouring screen, when a drawing starts).
  static void resetInGameInterval();
  static std::chrono::system_clock::time_point inGameIntervalStart();
  /// Every static back to its first value, every task cancelled (tests).
  static void reset();

 private:
  static platform::Task<bool> presentInterstitial(std::string placement, std::string origin,
                                                  std::optional<std::string> drawingId);
  static void loadInterstitial(const std::string& placement);
  static void scheduleInterstitialRetry(const std::string& placement);
  static platform::Task<void> awaitRewardedPreload();
  static platform::Task<bool> presentRewarded(Analytics::RewardedVideoOrigin origin,
                                              std::shared_ptr<std::optional<AdsFlowError>> box);
  static void reportRewardedFailure(const AdsFlowError& error, Analytics::RewardedVideoOrigin origin,
                                    const std::optional<std::string>& drawingId);
};

}  // namespace dotwell
