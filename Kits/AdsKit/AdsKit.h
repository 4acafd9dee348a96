#pragma once
// The advertising kit's scheduling core. It never talks to an ad network itself: it drives a
// `Mediation`. Its own decisions: a one-time gate that holds every load until the mediation SDK
// says it is initialised and the tracking-permission answer is known; the advertising switch,
// asked before every load and show; the load and show flows with the cooldowns before
// interstitials and app-open ads; the events raised when a show is refused, fails early or a load
// times out; the errors handed back.
//
// Main run loop: every operation is called there and every callback comes back there.
#include <AdsKit/AdsKitTypes.h>
#include <AdsKit/AppOpenSoftLaunchOpportunitiesDetector.h>
#include <AdsKit/Cooldowns.h>
#include <AdsKit/Mediation.h>

#include <Platform/Core/PublisherOperators.h>
#include <Platform/Core/Task.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class UserDefaults;
}
namespace platform::system {
class NotificationCenter;
}

namespace orvik {

class AdsPerformanceTracker;
class MediationTelemetryDispatcher;

class AdsKit : public std::enable_shared_from_this<AdsKit> {
 public:
  using AdType = AdsKitAdType;
  /// No error = success.
  using Completion = std::function<void(std::optional<AdsKitError>)>;
  using Presentation = std::function<void(std::optional<AdsKitError>)>;

  struct Dependencies {
    std::shared_ptr<Mediation> mediation;
    platform::Publisher<Consent> cmpConsentPublisher;
    platform::Publisher<Consent> attAnsweredPublisher;
    std::shared_ptr<AdsKitEventHandler> eventHandler;
    AdsKitConfiguration configuration;
    std::shared_ptr<GlobalAdvertisingSwitch> globalAdvertisingSwitch;
    platform::UserDefaults* userDefaults = nullptr;
    std::string installationId;
    std::weak_ptr<AdRevenueEventDelegate> revenueEventDelegate{};
    std::function<void()> readyToPreloadCompletion{};
    /// The tracker to use (tests); by default the one built from the configuration.
    std::shared_ptr<AdsPerformanceTracker> performanceTracker{};
    /// The default centre unless given.
    platform::system::NotificationCenter* notificationCenter = nullptr;
  };

  /// Builds the core and starts the mediation SDK with the installation id as user identifier.
  static std::shared_ptr<AdsKit> create(Dependencies dependencies);
  ~AdsKit();

  bool isReady() const { return adLoadAvailability_ == AdLoadAvailability::readyToLoad; }
  bool isAppOpenReady() const { return mediation_->isAppOpenReady(); }
  bool readyToPreloadCompletionCalled() const { return readyToPreloadCompletionCalled_; }

  void waitForAdsSDKReady(double timeout, std::function<void(WaitResult)> completion);
  void waitForAppOpenAvailability(const std::optional<std::string>& placementName, double timeout,
                                  std::function<void(WaitResult)> completion);

  void loadInterstitialPlacement(const std::string& name, Completion completion);
  platform::Task<void> loadInterstitialPlacement(std::string name);
  bool isInterstitialPlacementReady(const std::string& name) const { return mediation_->isInterstitialReady(name); }
  void showInterstitialPlacement(const std::optional<std::string>& name, const std::optional<std::string>& origin,
                                 Presentation onPresentation, std::function<void()> onDismiss);

  void preloadAppOpenPlacement(const std::optional<std::string>& name);
  void loadAppOpenPlacement(const std::optional<std::string>& name, std::optional<double> timeout,
                            Completion completion);
  platform::Task<void> loadAppOpenPlacement(std::string name, std::optional<double> timeout);
  void showAppOpenPlacement(const std::optional<std::string>& origin, Presentation onPresentation,
                            std::function<void()> onDismiss);
  void setAppOpenOpportunitiesListener(std::weak_ptr<AppOpenOpportunitiesListener> listener);

  void loadRewardedVideoPlacement(const std::string& name, std::optional<double> timeout, Completion completion);
  platform::Task<void> loadRewardedVideoPlacement(std::string name, std::optional<double> timeout);
  void showRewardedVideoPlacement(const std::optional<std::string>& origin, Presentation onPresentation,
                                  std::function<void(bool rewarded)> onDismiss);

  void displayBannerPlacement(const std::string& name, const std::optional<std::string>& origin,
                              std::shared_ptr<platform::ui::View> container, bool adaptiveBannerSupport,
                              Completion completion);
  platform::Task<void> displayBannerPlacement(std::string name, std::optional<std::string> origin,
                                              std::shared_ptr<platform::ui::View> container,
                                              bool adaptiveBannerSupport);
  void setBanner(const std::string& name, bool displayed) { mediation_->setBanner(name, displayed); }

  /// Runs `resume` once the gate is open: at once when it already is, else when it opens, in
  /// request order.
  void ensureAdsReadyToLoad(std::function<void()> resume);
  platform::Task<void> ensureAdsReadyToLoad();

  CooldownManager& cooldownManager() { return *cooldownManager_; }
  const std::shared_ptr<MediationTelemetryDispatcher>& telemetry() const { return telemetry_; }

 private:
  explicit AdsKit(Dependencies& dependencies);
  void start(Dependencies& dependencies);
  /// Starts the mediation SDK; its completion publishes the SDK as ready.
  void startMediation();
  void openGate(Consent cmp, Consent att);
  bool allowed(AdType type) const {
    return !globalAdvertisingSwitch_ || globalAdvertisingSwitch_->isAdvertisingEnabled(type);
  }
  void raise(const struct AdsKitEvent& event);
  void runAppOpenLoad(std::string name, std::optional<double> timeout, Completion completion);
  std::string askedTooEarlyReason() const;
  static bool isLoadShortage(const PresentationFailure& failure);

  AdLoadAvailability adLoadAvailability_ = AdLoadAvailability::preparing;
  std::shared_ptr<Mediation> mediation_;
  std::shared_ptr<GlobalAdvertisingSwitch> globalAdvertisingSwitch_;
  std::shared_ptr<AdsPerformanceTracker> performanceTracker_;
  std::string installationId_;
  std::shared_ptr<MediationTelemetryDispatcher> telemetry_;
  std::unique_ptr<CooldownManager> cooldownManager_;
  std::unique_ptr<AppOpenSoftLaunchOpportunitiesDetector> appOpenSoftLaunchOpportunitiesDetector_;
  bool readyToPreloadCompletionCalled_ = false;
  std::function<void()> readyToPreloadCompletion_;
  std::vector<std::function<void()>> loadContinuations_;
  std::vector<platform::AnyCancellable> cancellables_;
  std::shared_ptr<AdsKitEventHandler> eventHandler_;
  AdsKitConfiguration configuration_;
  platform::CurrentValueSubject<bool> adsSDKReadySubject_{false};
  platform::Publisher<Consent> attAnsweredPublisher_;
  platform::Publisher<Consent> cmpConsentPublisher_;
  std::vector<platform::TimerId> waitTimers_;
};

}  // namespace orvik
