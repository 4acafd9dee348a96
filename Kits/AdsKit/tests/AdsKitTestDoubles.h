#pragma once
// A scripted mediation, a recording event handler and a recording tracker for the core's tests.
#include <AdsKit/AdsKit.h>
#include <AdsKit/AdsPerformanceTracker.h>

#include <nlohmann/json.hpp>

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace orvik::adskit_test {

// Holds copies, because the handler gets both values by reference and a test looks at them after
// that call has ended.
struct RecordedEvent {
  std::string name;
  nlohmann::json parameters;
};

class RecordingAdsEventHandler final : public AdsKitEventHandler {
 public:
  void handle(const std::string& eventName, const nlohmann::json& parameters) override {
    events.push_back({eventName, parameters});
  }
  std::vector<RecordedEvent> events;
};

// The four reports share one counter, so a test learns how many arrived but not which: a load
// followed by an impression gives 2.
class NullPerformanceTracker final : public AdsPerformanceTracker {
 public:
  void trackLoaded(AdsKitAdType, const std::string&, const nlohmann::json&) override { ++tracked; }
  void trackFailedToLoad(AdsKitAdType, const std::string&, const nlohmann::json&) override { ++tracked; }
  void trackImpression(AdsKitAdType, const std::string&, const nlohmann::json&) override { ++tracked; }
  void trackPaid(AdsKitAdType, const std::string&, const nlohmann::json&) override { ++tracked; }
  int tracked = 0;
};

/// Records every call; loads and shows answer from what the test scripted, or wait for the test
/// to answer them (`pendingLoads`, `pendingShows`).
class ScriptedMediation final : public Mediation {
 public:
  std::string mediationId() const override { return "max"; }
  bool isInitialized() const override { return initialized; }
  bool isAppOpenReady() const override { return appOpenReady; }
  std::optional<std::string> lastLoadedInterstitialPlacementName() const override { return lastInterstitial; }
  std::optional<std::string> loadedAppOpenPlacementName() const override { return lastAppOpen; }
  std::vector<std::string> placementNames(AdsKitAdType type) const override {
    // Only app-open names can be scripted; every other format answers with an empty list.
    return type == AdsKitAdType::appOpen ? appOpenNames : std::vector<std::string>{};
  }
  void initialize(const std::string& userIdentifier, std::shared_ptr<MediationTelemetry>,
                  std::function<void()> completion) override {
    userId = userIdentifier;
    // Kept, not run: the start stays open until the test calls `initCompletion`. `initialized`
    // does not change here either, so a test that needs it sets it. A second call replaces the
    // kept completion.
    initCompletion = std::move(completion);
  }
  void setConsent(Consent cmp, Consent att) override { consents.emplace_back(cmp, att); }
  void loadInterstitial(const std::string& name, LoadCompletion completion) override {
    calls.push_back("loadInterstitial:" + name);
    lastInterstitial = name;
    // A null `exception_ptr`, the default, means the load succeeds.
    if (interstitialLoadError)
      completion(interstitialLoadError);
    else
      completion(nullptr);
  }
  bool isInterstitialReady(const std::string&) const override { return false; }
  void showInterstitial(const std::optional<std::string>& name, const std::optional<std::string>&,
                        PresentedCallback presented, std::function<void()> dismissed) override {
    // A missing name is logged as empty text, so the entry is then "showInterstitial:" with
    // nothing after the colon.
    calls.push_back("showInterstitial:" + name.value_or(""));
    presented(showFailure);
    // Dismissal comes only after a presentation without failure, as for a real ad that never
    // reached the screen. With `showFailure` set, the caller gets one callback instead of two.
    if (!showFailure) dismissed();
  }
  void loadRewardedVideo(const std::string& name, std::optional<double>, LoadFailureCompletion completion) override {
    calls.push_back("loadRewardedVideo:" + name);
    completion(loadFailure);
  }
  void showRewardedVideo(const std::optional<std::string>&, PresentedCallback presented,
                         std::function<void(bool)> dismissed) override {
    calls.push_back("showRewardedVideo");
    presented(showFailure);
    if (!showFailure) dismissed(rewardOnShow);
  }
  void loadAppOpen(const std::string& name, std::optional<double>, LoadFailureCompletion completion) override {
    calls.push_back("loadAppOpen:" + name);
    lastAppOpen = name;
    completion(loadFailure);
  }
  void showAppOpen(const std::optional<std::string>&, PresentedCallback presented,
                   std::function<void()> dismissed) override {
    calls.push_back("showAppOpen");
    presented(showFailure);
    if (!showFailure) dismissed();
  }
  void showBanner(const std::string& name, const std::optional<std::string>&, std::shared_ptr<platform::ui::View>, bool,
                  LoadCompletion completion) override {
    calls.push_back("showBanner:" + name);
    // Banners succeed whatever `loadFailure` holds.
    completion(nullptr);
  }
  void setBanner(const std::string& name, bool displayed) override {
    // `setBanner("home", true)` is logged as "setBanner:home:1", and hiding it as
    // "setBanner:home:0".
    calls.push_back("setBanner:" + name + (displayed ? ":1" : ":0"));
  }

  bool initialized = false;
  bool appOpenReady = false;
  bool rewardOnShow = true;
  std::optional<std::string> lastInterstitial;
  std::optional<std::string> lastAppOpen;
  std::vector<std::string> appOpenNames;
  std::string userId;
  std::function<void()> initCompletion;
  // Each pair is the `cmp` value, then the `att` value. They are kept apart from `calls`, so their
  // order relative to loads and shows is not recorded.
  std::vector<std::pair<Consent, Consent>> consents;
  std::vector<std::string> calls;
  std::exception_ptr interstitialLoadError;
  // Shared by rewarded-video and app-open loads; interstitials use `interstitialLoadError`. It
  // stays in force for later loads until the test clears it.
  std::optional<LoadFailure> loadFailure;
  // Shared by the three full-screen formats, and likewise stays until cleared.
  std::optional<PresentationFailure> showFailure;
};

// Every format is enabled until a test lists it in `refusedTypes`; listing one twice changes
// nothing.
class FormatSwitch final : public GlobalAdvertisingSwitch {
 public:
  bool isAdvertisingEnabled(AdsKitAdType type) const override {
    for (auto refused : refusedTypes)
      if (refused == type) return false;
    return true;
  }
  std::vector<AdsKitAdType> refusedTypes;
};

}  // namespace orvik::adskit_test
