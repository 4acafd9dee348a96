/*
 * Supplies a mediation that answers inside each call and a start function that wraps the facade
 * around it with every outside answer fixed. A test derives from the mediation, overrides the
 * calls it wants to record or hold back, and passes the instance to the start function. The facade
 * then reaches that same instance through its environment, so the test can watch and answer it
 * directly. Callers clear the shared facade before starting and run their loop afterwards.
 */
#pragma once
// Starts the advertising facade over a test's mediation, with the tracking answer already known,
// for the placement and banner tests.
#include <OrvikAdvertisingSDK/OrvikAdvertising.h>

#include <Platform/Storage/UserDefaults.h>
#include <Platform/Vendors/ConsentPlatform.h>

#include <memory>

namespace dotwell::ads_test {

// Discards the facade's events and offers no delegate to forward them to, so tests see only the
// mediation calls, reports and logs.
class SilentAdvertisingSink final : public orvik::AdvertisingEventSink {
 public:
  void forwardAdvertisingEvent(const std::string&, const nlohmann::json&) override {}
  orvik::AdvertisingEventDelegate* adEventsForwarder() override { return nullptr; }
};

/// A mediation that is initialised, fills every load at once and presents every show at once;
/// tests override the calls they script.
class InstantAdsMediation : public orvik::AdsMediation {
 public:
  std::string mediationId() const override { return "max"; }
  // True even before initialize is called, just as isInterstitialReady is true without a load. A
  // test that needs a not-ready state has to override these.
  bool isInitialized() const override { return true; }
  std::optional<std::string> loadedAppOpenPlacementName() const override { return std::nullopt; }
  bool isAppOpenReady() const override { return false; }
  std::optional<std::string> lastLoadedInterstitialPlacementName() const override { return std::nullopt; }
  std::vector<std::string> placementNames(orvik::AdType) const override { return {}; }
  void loadInterstitial(const std::string&, orvik::MediationCompletion completion) override {
    completion(std::nullopt);
  }
  bool isInterstitialReady(const std::string&) const override { return true; }
  // Display and close both arrive before the call returns, in that order, so the ad is never left
  // on screen. Tests that look at the state in between override this and keep the callbacks.
  void showInterstitial(const std::optional<std::string>&, const std::optional<std::string>&,
                        orvik::MediationPresentation presented, std::function<void()> dismissed) override {
    presented(std::nullopt);
    dismissed();
  }
  void loadRewardedVideo(const std::string&, std::optional<double>, orvik::MediationCompletion c) override {
    c(std::nullopt);
  }
  void showRewardedVideo(const std::optional<std::string>&, orvik::MediationPresentation p,
                         std::function<void(bool)> d) override {
    p(std::nullopt);
    d(true);
  }
  void loadAppOpen(const std::string&, std::optional<double>, orvik::MediationCompletion c) override {
    c(std::nullopt);
  }
  // Answers the display only; the close callback is left unnamed and is not called.
  void showAppOpen(const std::optional<std::string>&, orvik::MediationPresentation p, std::function<void()>) override {
    p(std::nullopt);
  }
  void showBanner(const std::string&, const std::optional<std::string>&, std::shared_ptr<platform::ui::View>, bool,
                  orvik::MediationCompletion c) override {
    c(std::nullopt);
  }
  void setBannerVisibility(const std::string&, bool) override {}
  void initialize(const std::string&, std::shared_ptr<orvik::AdLifecycleObserver>, std::function<void()> c) override {
    c();
  }
  void setConsent(orvik::UserConsent, orvik::UserConsent) override {}
};

inline void startScriptedFacade(std::shared_ptr<orvik::AdsMediation> mediation, platform::UserDefaults& defaults,
                                std::optional<std::function<bool(orvik::AdsKitAdType)>> advertisingSwitch,
                                int attStatus) {
  orvik::AdvertisingEnvironment e;
  e.readConfiguration = [] { return std::optional<std::string>("{}"); };
  // Hands out the caller's instance whatever the configuration says, which lets the test keep its
  // own pointer to the mediation in use.
  e.makeMediation = [mediation](const orvik::AdvertisingConfiguration&) { return mediation; };
  e.eventSink = std::make_shared<SilentAdvertisingSink>();
  // Stored as a plain address: the defaults must outlive the facade, so fixtures clear the shared
  // facade before their defaults are destroyed.
  e.userDefaults = &defaults;
  e.consentPlatform = std::make_shared<platform::vendors::ScriptedConsentPlatform>(defaults);
  e.isAttDetermined = [] { return true; };
  e.attAuthorizationStatus = [attStatus] { return attStatus; };
  e.installationId = [] { return std::string("i"); };
  e.appId = [] { return std::string("a"); };
  orvik::OrvikAdvertising::initialize(std::move(advertisingSwitch), nullptr, e);
}

}  // namespace dotwell::ads_test
