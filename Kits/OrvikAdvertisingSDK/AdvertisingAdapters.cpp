/*
 * Translates between the advertising kit's types and those of the publishing and mediation SDKs.
 * Events and revenue flow outwards through the sink and, for revenue, also through a bridge.
 * `MediationAdapter` passes load and show calls to the mediation and converts the errors that come
 * back, while `MediationTelemetryForwarder` carries the mediation's ad callbacks to the kit's
 * telemetry. Errors cross the boundary as exception pointers, and an empty pointer or optional
 * means success.
 */
#include <OrvikAdvertisingSDK/AdvertisingAdapters.h>

#include <Logger/AdsEventDelegate.h>
#include <OrvikPublishingSDK/Orvik.h>

#include <nlohmann/json.hpp>

namespace orvik {
namespace {

// Connects the sink interface to the static functions of `Orvik`, so the rest of the code depends
// only on the interface.
class PublishingEventSink final : public AdvertisingEventSink {
 public:
  void forwardAdvertisingEvent(const std::string& name, const nlohmann::json& parameters) override {
    Orvik::forwardAdvertisingEvent(name, parameters);
  }
  AdvertisingEventDelegate* adEventsForwarder() override {
    // The member keeps a reference to the forwarder, because the raw pointer returned below owns
    // nothing. The pointer is meant for immediate use: the next call may replace the object behind
    // it. It is null when there is no forwarder.
    forwarder_ = Orvik::adEventsForwarder();
    return forwarder_.get();
  }

 private:
  std::shared_ptr<AdsEventDelegate> forwarder_;
};

// Picks the revenue field that answers one payload key. Some names differ: `adUnitName` is filled
// with the ad unit id, `adValue` with the event revenue and `adSource` with the monetization
// network.
nlohmann::json revenueValue(const AdRevenue& revenue, RevenueEventPayloadKey key) {
  switch (key) {
    case RevenueEventPayloadKey::adPlatform:
      return revenue.adPlatform;
    case RevenueEventPayloadKey::adUnitName:
      return revenue.adUnitId;
    case RevenueEventPayloadKey::adFormat:
      return revenue.adFormat;
    case RevenueEventPayloadKey::adValue:
      return revenue.eventRevenue;
    case RevenueEventPayloadKey::currency:
      return revenue.currencyIso4217Code;
    case RevenueEventPayloadKey::adSource:
      return revenue.monetizationNetwork;
  }
  // Reached only by a value outside the listed keys, which becomes JSON null. Without a `default`
  // label, a compiler can warn when a new key is not handled.
  return nullptr;
}

// Packs the error into an exception pointer without throwing it, so it can travel through a
// callback. The receiver gets the `AdsMediationException` back by rethrowing the pointer.
std::exception_ptr thrown(const AdsMediationError& error) {
  return std::make_exception_ptr(AdsMediationException(error));
}

}  // namespace

std::shared_ptr<AdvertisingEventSink> makePublishingEventSink() { return std::make_shared<PublishingEventSink>(); }

// Converts by number, so both enums must give each ad format the same value. Reordering or
// inserting a format on one side alone would still compile and turn one format into another.
AdType mediationAdType(AdsKitAdType type) { return static_cast<AdType>(static_cast<int>(type)); }
AdsKitAdType adsKitAdType(AdType type) { return static_cast<AdsKitAdType>(static_cast<int>(type)); }

// Maps by name, so unlike the ad types above, the two enums may number their cases differently.
UserConsent userConsent(Consent consent) {
  switch (consent) {
    case Consent::undetermined:
      return UserConsent::undetermined;
    case Consent::notApplicable:
      return UserConsent::notApplicable;
    case Consent::granted:
      return UserConsent::granted;
    case Consent::denied:
      return UserConsent::denied;
  }
  // A value outside the enum counts as undetermined, which claims neither consent nor refusal.
  return UserConsent::undetermined;
}

// Event handler -------------------------------------------------------------------------------

void AdvertisingEventHandler::handle(const std::string& eventName, const nlohmann::json& parameters) {
  sink_->forwardAdvertisingEvent(eventName, parameters);
}

nlohmann::json AdvertisingEventHandler::parameters(const CMPEvent& event) {
  // Starts as an empty object because a default-constructed json is null. An event with no
  // optional field set therefore gives {}.
  nlohmann::json map = nlohmann::json::object();
  // Only fields that are set get a key, so the receiver can tell an absent value from an empty or
  // zero one. An event with nothing but the attempt id "a1" becomes {"attempt_id": "a1"}.
  if (event.mediationId) map["med_id"] = *event.mediationId;
  if (event.attemptId) map["attempt_id"] = *event.attemptId;
  if (event.errorMessage) map["message"] = *event.errorMessage;
  if (event.timeSinceInfoUpdateStart) map["elapsed_time_since_updating"] = *event.timeSinceInfoUpdateStart;
  if (event.timeSinceConsentFormLoadStart) map["elapsed_time_since_loading"] = *event.timeSinceConsentFormLoadStart;
  if (event.timeSinceConsentFormShowStart) map["elapsed_time_since_showing"] = *event.timeSinceConsentFormShowStart;
  return map;
}

void AdvertisingEventHandler::handleCMPEvent(const CMPEvent& event) {
  // Without a forwarder the event is dropped and its parameters are not built.
  if (auto* forwarder = sink_->adEventsForwarder()) forwarder->sendAdsEvent(event.type, parameters(event));
}

// Revenue -------------------------------------------------------------------------------------

AdRevenueEvent adRevenueEvent(const AdRevenue& revenue) {
  AdRevenueEvent event;
  event.monetizationNetwork = revenue.monetizationNetwork;
  event.currencyIso4217Code = revenue.currencyIso4217Code;
  event.eventRevenue = revenue.eventRevenue;
  event.adType = revenue.adType;
  // An empty placement is treated like a missing one: both "" and no value leave the field unset,
  // while "level_end" is copied.
  if (revenue.placement && !revenue.placement->empty()) event.placement = revenue.placement;
  event.adUnitId = revenue.adUnitId;
  return event;
}

// Copies the fields one by one into the attribution type, where `eventRevenue` is called
// `revenue`. An unset placement stays unset.
AttributionServiceAdRevenueEvent attributionRevenueEvent(const AdRevenueEvent& event) {
  AttributionServiceAdRevenueEvent out;
  out.monetizationNetwork = event.monetizationNetwork;
  out.currencyIso4217Code = event.currencyIso4217Code;
  out.revenue = event.eventRevenue;
  out.adType = event.adType;
  out.placement = event.placement;
  out.adUnitId = event.adUnitId;
  return out;
}

// Reports one payment to two receivers that do not depend on each other; if either is missing, the
// other still gets its report. The forwarder receives the typed event, the bridge a JSON object.
void AdRevenueReporter::didReceiveAdRevenue(const AdRevenue& revenue) {
  if (auto* forwarder = sink_->adEventsForwarder())
    forwarder->sendAdRevenueEvent(attributionRevenueEvent(adRevenueEvent(revenue)));
  // The bridge is held weakly, so the reporter does not keep it alive. The locked pointer does so
  // for the length of this block.
  if (auto bridge = bridge_.lock()) {
    nlohmann::json map = nlohmann::json::object();
    // The bridge decides which values it wants and under which names. If it maps "value" to
    // `adValue` and the revenue is 0.02, the object holds {"value": 0.02}. With no keys, an empty
    // object is still logged.
    for (const auto& [name, key] : bridge->revenueEventKeys()) map[name] = revenueValue(revenue, key);
    bridge->logRevenueEvent(map);
  }
}

// Telemetry forwarder -------------------------------------------------------------------------

void MediationTelemetryForwarder::didRequestAd(AdType adType, const std::string& adUnitId,
                                               const std::string& placement) {
  telemetry_->mediationRequested(adsKitAdType(adType), adUnitId, placement);
}
void MediationTelemetryForwarder::willTryToDisplayAd(AdType adType, const std::string& adUnitId,
                                                     const std::string& placement) {
  telemetry_->mediationTriedToDisplay(adsKitAdType(adType), adUnitId, placement);
}
void MediationTelemetryForwarder::didLoadAd(AdType adType, const std::string& adUnitId, const AdPayload& payload) {
  // The payload wrapper is opened here, so telemetry receives its content and needs no mediation
  // type.
  telemetry_->adLoaded(adsKitAdType(adType), adUnitId, payload.payload());
}
void MediationTelemetryForwarder::didFailToLoadAd(AdType adType, const std::string& adUnitId,
                                                  const AdErrorPayload& errorPayload) {
  telemetry_->adFailedToLoad(adsKitAdType(adType), adUnitId, errorPayload.payload());
}
void MediationTelemetryForwarder::didRecordImpression(AdType adType, const std::string& adUnitId,
                                                      const AdPayload& payload) {
  telemetry_->adImpressionRecorded(adsKitAdType(adType), adUnitId, payload.payload());
}
void MediationTelemetryForwarder::didPayRevenue(AdType adType, const std::string& adUnitId, const AdPayload& payload,
                                                const AdRevenueInfo& info) {
  // Builds the kit's own revenue type from the mediation's. The placement is taken as it is, even
  // when empty; `adRevenueEvent` is where empty ones are dropped.
  AdRevenue revenue;
  revenue.monetizationNetwork = info.monetizationNetwork;
  revenue.adPlatform = info.adPlatform;
  revenue.placement = info.placement;
  revenue.currencyIso4217Code = info.currencyIso4217Code;
  revenue.eventRevenue = info.eventRevenue;
  revenue.adType = info.adType;
  revenue.adUnitId = info.adUnitId;
  revenue.valuePrecision = info.valuePrecision;
  revenue.adFormat = info.adformat;
  // The format passed first comes from the callback's own argument, while `revenue.adType` comes
  // from `info`.
  telemetry_->adRevenuePaid(adsKitAdType(adType), adUnitId, payload.payload(), revenue);
}

// Mediation wrapper ---------------------------------------------------------------------------

std::vector<std::string> MediationAdapter::placementNames(AdsKitAdType type) const {
  return mediation_->placementNames(mediationAdType(type));
}

void MediationAdapter::initialize(const std::string& userIdentifier, std::shared_ptr<MediationTelemetry> telemetry,
                                  std::function<void()> completion) {
  // The forwarder stands between the two sides: the mediation calls it with its own ad types, and
  // the telemetry hears of them in the kit's types.
  mediation_->initialize(userIdentifier, std::make_shared<MediationTelemetryForwarder>(std::move(telemetry)),
                         std::move(completion));
}

void MediationAdapter::setConsent(Consent cmp, Consent att) {
  // Both arguments have the same type, so swapping them would compile. The order is the consent
  // platform's answer first, then the tracking permission.
  mediation_->setConsent(userConsent(cmp), userConsent(att));
}

void MediationAdapter::loadInterstitial(const std::string& name, LoadCompletion completion) {
  mediation_->loadInterstitial(name, [completion = std::move(completion)](std::optional<AdsMediationError> error) {
    // Success is a null exception pointer, so the completion can test its argument like any
    // pointer.
    completion(error ? thrown(*error) : nullptr);
  });
}

// Reduces a mediation error to a reason the kit understands and keeps the full error as an
// exception pointer. The format decides which codes are looked at, since each format has its own
// set.
PresentationFailure MediationAdapter::presentationFailure(AdType format, const AdsMediationError& error) {
  using M = AdsMediationError::Code;
  using R = PresentationFailure::Reason;
  // The reason starts as undetermined and stays so for any code not matched below.
  PresentationFailure failure{thrown(error), R::undetermined};
  switch (format) {
    case AdType::interstitial:
      // For interstitials, an earlier load error says more than the state of the ad and takes
      // precedence. A still-loading ad whose last load ended in no fill gives `loadErrorNoFill`,
      // not `loading`; without an earlier error it gives `loading`.
      if (error.code == M::interstitialNotLoaded || error.code == M::interstitialStillLoading) {
        if (!error.lastLoadingErrorCode) {
          failure.reason = error.code == M::interstitialNotLoaded ? R::notLoaded : R::loading;
        } else if (error.lastLoadingErrorCode->kind == AdsMediationError::InternalError::Kind::noFill) {
          failure.reason = R::loadErrorNoFill;
        } else {
          failure.reason = R::loadErrorOther;
          // The raw code is passed on only for this reason; a no-fill result is already fully
          // described by its own.
          failure.loadErrorCode = error.lastLoadingErrorCode->rawErrorCode;
        }
      } else if (error.code == M::interstitialAlreadyPresenting) {
        failure.reason = R::presenting;
      }
      break;
    case AdType::reward:
      // Rewarded videos are judged by the code alone; a last loading error is not consulted. An
      // error has one code, so at most one of these lines applies.
      if (error.code == M::rewardedVideoNotLoaded) failure.reason = R::notLoaded;
      if (error.code == M::rewardedVideoStillLoading) failure.reason = R::loading;
      if (error.code == M::rewardedVideoAlreadyPresenting) failure.reason = R::presenting;
      break;
    case AdType::appOpen:
      if (error.code == M::appOpenNotLoaded) failure.reason = R::notLoaded;
      if (error.code == M::appOpenStillLoading) failure.reason = R::loading;
      if (error.code == M::appOpenAlreadyPresenting) failure.reason = R::presenting;
      break;
    // These formats have no reasons of their own here, so the failure carries just the error and
    // the undetermined reason.
    case AdType::banner:
    case AdType::native:
      break;
  }
  return failure;
}

void MediationAdapter::showInterstitial(const std::optional<std::string>& placementName,
                                        const std::optional<std::string>& origin, PresentedCallback presented,
                                        std::function<void()> dismissed) {
  // `presented` is called with no value when the ad came up and with a mapped failure otherwise.
  // The format is fixed here because the error codes are read per format.
  mediation_->showInterstitial(
      placementName, origin,
      [presented = std::move(presented)](std::optional<AdsMediationError> error) {
        if (error)
          presented(presentationFailure(AdType::interstitial, *error));
        else
          presented(std::nullopt);
      },
      std::move(dismissed));
}

void MediationAdapter::loadRewardedVideo(const std::string& name, std::optional<double> timeout,
                                         LoadFailureCompletion completion) {
  mediation_->loadRewardedVideo(name, timeout,
                                [completion = std::move(completion)](std::optional<AdsMediationError> error) {
                                  // Success is an empty optional here, unlike `loadInterstitial`,
                                  // because a failure carries a duration besides the error.
                                  if (!error) return completion(std::nullopt);
                                  LoadFailure failure{thrown(*error)};
                                  // The duration is copied only for a timeout. For other codes the
                                  // field keeps its initial value, so a set duration marks a
                                  // timeout.
                                  if (error->code == AdsMediationError::Code::rewardedVideoPlacementTimedOut)
                                    failure.timedOutDuration = error->duration;
                                  completion(failure);
                                });
}

void MediationAdapter::showRewardedVideo(const std::optional<std::string>& origin, PresentedCallback presented,
                                         std::function<void(bool)> dismissed) {
  // Works like `showInterstitial`, except that `dismissed` takes a bool and failures are read with
  // the rewarded video codes.
  mediation_->showRewardedVideo(
      origin,
      [presented = std::move(presented)](std::optional<AdsMediationError> error) {
        if (error)
          presented(presentationFailure(AdType::reward, *error));
        else
          presented(std::nullopt);
      },
      std::move(dismissed));
}

void MediationAdapter::loadAppOpen(const std::string& name, std::optional<double> timeout,
                                   LoadFailureCompletion completion) {
  mediation_->loadAppOpen(name, timeout, [completion = std::move(completion)](std::optional<AdsMediationError> error) {
    if (!error) return completion(std::nullopt);
    LoadFailure failure{thrown(*error)};
    // App open ads have their own timeout code. Testing for the rewarded video one would leave the
    // duration unset.
    if (error->code == AdsMediationError::Code::appOpenTimedOut) failure.timedOutDuration = error->duration;
    completion(failure);
  });
}

void MediationAdapter::showAppOpen(const std::optional<std::string>& origin, PresentedCallback presented,
                                   std::function<void()> dismissed) {
  // Failures are read with the app open codes; a code of another format would leave the reason
  // undetermined.
  mediation_->showAppOpen(
      origin,
      [presented = std::move(presented)](std::optional<AdsMediationError> error) {
        if (error)
          presented(presentationFailure(AdType::appOpen, *error));
        else
          presented(std::nullopt);
      },
      std::move(dismissed));
}

void MediationAdapter::showBanner(const std::string& name, const std::optional<std::string>& origin,
                                  std::shared_ptr<platform::ui::View> container, bool adaptiveBannerSupport,
                                  LoadCompletion completion) {
  // A banner reports through a single completion with an exception pointer, as loading an
  // interstitial does, so no `PresentationFailure` is built for it.
  mediation_->showBanner(name, origin, std::move(container), adaptiveBannerSupport,
                         [completion = std::move(completion)](std::optional<AdsMediationError> error) {
                           completion(error ? thrown(*error) : nullptr);
                         });
}

}  // namespace orvik
