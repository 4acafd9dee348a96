#pragma once
// The four small adapters the facade builds at start: the event handler (core events and
// consent-flow events to the publishing kits' analytics), the revenue reporter (paid revenue to
// the attribution service and an optional analytics bridge), the mediation wrapper (the
// mediation interface as the core's `Mediation`) and the telemetry forwarder (lifecycle callbacks
// to the core's telemetry).
#include <AdsKit/Mediation.h>
#include <AdsMediationInterface/AdsMediation.h>
#include <AttributionServiceInterface/AttributionService.h>
#include <CMPInterface/CMP.h>
#include <ExternalDependencies/AdRevenueEvent.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orvik {

class AdvertisingEventDelegate;

/// Where the handler's events go: the publishing facade's forwarding (tests give a recorder).
class AdvertisingEventSink {
 public:
  virtual ~AdvertisingEventSink() = default;
  virtual void forwardAdvertisingEvent(const std::string& name, const nlohmann::json& parameters) = 0;
  virtual AdvertisingEventDelegate* adEventsForwarder() = 0;
};

/// The publishing facade's own sink (`Orvik`).
std::shared_ptr<AdvertisingEventSink> makePublishingEventSink();

/// Any thread.
class AdvertisingEventHandler final : public AdsKitEventHandler, public CMPEventHandler {
 public:
  explicit AdvertisingEventHandler(std::shared_ptr<AdvertisingEventSink> sink) : sink_(std::move(sink)) {}
  void handle(const std::string& eventName, const nlohmann::json& parameters) override;
  void handleCMPEvent(const CMPEvent& event) override;

  /// The parameter map of a consent-flow event: only its set fields.
  static nlohmann::json parameters(const CMPEvent& event);

 private:
  std::shared_ptr<AdvertisingEventSink> sink_;
};

enum class RevenueEventPayloadKey { adPlatform, adUnitName, adFormat, adValue, currency, adSource };

/// The app's analytics revenue bridge (none in this app).
class AnalyticsRevenueEventBridge {
 public:
  virtual ~AnalyticsRevenueEventBridge() = default;
  virtual std::map<std::string, RevenueEventPayloadKey> revenueEventKeys() const = 0;
  virtual void logRevenueEvent(const nlohmann::json& parameters) = 0;
};

/// The host-facing record of one revenue report (an empty placement counts as none).
AdRevenueEvent adRevenueEvent(const AdRevenue& revenue);
/// The same revenue as the attribution service takes it.
AttributionServiceAdRevenueEvent attributionRevenueEvent(const AdRevenueEvent& event);

/// Builds an `AdRevenueEvent` for each revenue report and hands it to the publishing facade's
/// ad-events forwarder (as the attribution service's record), and to the analytics bridge.
class AdRevenueReporter final : public AdRevenueEventDelegate {
 public:
  explicit AdRevenueReporter(std::shared_ptr<AdvertisingEventSink> sink) : sink_(std::move(sink)) {}
  void setAnalyticsRevenueEventBridge(std::weak_ptr<AnalyticsRevenueEventBridge> bridge) {
    bridge_ = std::move(bridge);
  }
  void didReceiveAdRevenue(const AdRevenue& revenue) override;

 private:
  std::weak_ptr<AnalyticsRevenueEventBridge> bridge_;
  std::shared_ptr<AdvertisingEventSink> sink_;
};

/// The lifecycle callbacks of the mediation interface, handed to the core's telemetry.
class MediationTelemetryForwarder final : public AdLifecycleObserver {
 public:
  explicit MediationTelemetryForwarder(std::shared_ptr<MediationTelemetry> telemetry)
      : telemetry_(std::move(telemetry)) {}
  void didRequestAd(AdType adType, const std::string& adUnitId, const std::string& placement) override;
  void willTryToDisplayAd(AdType adType, const std::string& adUnitId, const std::string& placement) override;
  void didLoadAd(AdType adType, const std::string& adUnitId, const AdPayload& payload) override;
  void didFailToLoadAd(AdType adType, const std::string& adUnitId, const AdErrorPayload& errorPayload) override;
  void didRecordImpression(AdType adType, const std::string& adUnitId, const AdPayload& payload) override;
  void didPayRevenue(AdType adType, const std::string& adUnitId, const AdPayload& payload,
                     const AdRevenueInfo& revenue) override;

 private:
  std::shared_ptr<MediationTelemetry> telemetry_;
};

/// The mediation interface as the core's `Mediation`: errors and consents converted.
class MediationAdapter final : public Mediation {
 public:
  explicit MediationAdapter(std::shared_ptr<AdsMediation> mediation) : mediation_(std::move(mediation)) {}

  std::string mediationId() const override { return mediation_->mediationId(); }
  bool isInitialized() const override { return mediation_->isInitialized(); }
  bool isAppOpenReady() const override { return mediation_->isAppOpenReady(); }
  std::optional<std::string> lastLoadedInterstitialPlacementName() const override {
    return mediation_->lastLoadedInterstitialPlacementName();
  }
  std::optional<std::string> loadedAppOpenPlacementName() const override {
    return mediation_->loadedAppOpenPlacementName();
  }
  std::vector<std::string> placementNames(AdsKitAdType type) const override;
  void initialize(const std::string& userIdentifier, std::shared_ptr<MediationTelemetry> telemetry,
                  std::function<void()> completion) override;
  void setConsent(Consent cmp, Consent att) override;
  void loadInterstitial(const std::string& name, LoadCompletion completion) override;
  bool isInterstitialReady(const std::string& placementName) const override {
    return mediation_->isInterstitialReady(placementName);
  }
  void showInterstitial(const std::optional<std::string>& placementName, const std::optional<std::string>& origin,
                        PresentedCallback presented, std::function<void()> dismissed) override;
  void loadRewardedVideo(const std::string& name, std::optional<double> timeout,
                         LoadFailureCompletion completion) override;
  void showRewardedVideo(const std::optional<std::string>& origin, PresentedCallback presented,
                         std::function<void(bool)> dismissed) override;
  void loadAppOpen(const std::string& name, std::optional<double> timeout, LoadFailureCompletion completion) override;
  void showAppOpen(const std::optional<std::string>& origin, PresentedCallback presented,
                   std::function<void()> dismissed) override;
  void showBanner(const std::string& name, const std::optional<std::string>& origin,
                  std::shared_ptr<platform::ui::View> container, bool adaptiveBannerSupport,
                  LoadCompletion completion) override;
  void setBanner(const std::string& name, bool displayed) override { mediation_->setBannerVisibility(name, displayed); }

  /// The core's view of a presentation error of `format`.
  static PresentationFailure presentationFailure(AdType format, const AdsMediationError& error);

 private:
  std::shared_ptr<AdsMediation> mediation_;
};

AdType mediationAdType(AdsKitAdType type);
AdsKitAdType adsKitAdType(AdType type);
UserConsent userConsent(Consent consent);

}  // namespace orvik
