/*
 * Routes each mediation callback to the receivers that need it. Requests and display attempts
 * become analytics events, while loads, load failures and impressions go to the performance
 * tracker alone. A paid notice goes to the tracker, then the revenue delegate, then analytics. No
 * callback depends on an earlier one.
 */
#include <AdsKit/MediationTelemetryDispatcher.h>

#include <AdsKit/AdsKitEvent.h>

#include <nlohmann/json.hpp>

namespace orvik {

// The tracker and the event handler are called without a null check, so both must be set; the
// delegate may be empty or expire at any time.
MediationTelemetryDispatcher::MediationTelemetryDispatcher(std::shared_ptr<AdsPerformanceTracker> performanceTracker,
                                                           std::weak_ptr<AdRevenueEventDelegate> revenueEventDelegate,
                                                           std::shared_ptr<AdsKitEventHandler> eventHandler,
                                                           std::string mediationId)
    : performanceTracker_(std::move(performanceTracker)),
      revenueEventDelegate_(std::move(revenueEventDelegate)),
      eventHandler_(std::move(eventHandler)),
      mediationId_(std::move(mediationId)) {}

// The ad unit id goes out as the mediation's placement and `placement` as the core's own: with id
// "max", unit "U" and placement "P", the parameters hold med_id max, med_placement U and
// orvik_placement P.
void MediationTelemetryDispatcher::mediationRequested(AdsKitAdType adType, const std::string& adUnitId,
                                                      const std::string& placement) {
  AdsKitEvent event{AdsKitEvent::Kind::mediationRequest, adType, placement};
  event.mediationId = mediationId_;
  event.mediationPlacement = adUnitId;
  eventHandler_->handle(event.name(), event.parameters());
}

void MediationTelemetryDispatcher::mediationTriedToDisplay(AdsKitAdType adType, const std::string& adUnitId,
                                                           const std::string& placement) {
  AdsKitEvent event{AdsKitEvent::Kind::mediationTryToDisplay, adType, placement};
  event.mediationId = mediationId_;
  event.mediationPlacement = adUnitId;
  eventHandler_->handle(event.name(), event.parameters());
}

void MediationTelemetryDispatcher::adLoaded(AdsKitAdType adType, const std::string& adUnitId,
                                            const nlohmann::json& payload) {
  performanceTracker_->trackLoaded(adType, adUnitId, payload);
}

void MediationTelemetryDispatcher::adFailedToLoad(AdsKitAdType adType, const std::string& adUnitId,
                                                  const nlohmann::json& errorPayload) {
  performanceTracker_->trackFailedToLoad(adType, adUnitId, errorPayload);
}

void MediationTelemetryDispatcher::adImpressionRecorded(AdsKitAdType adType, const std::string& adUnitId,
                                                        const nlohmann::json& payload) {
  performanceTracker_->trackImpression(adType, adUnitId, payload);
}

void MediationTelemetryDispatcher::adRevenuePaid(AdsKitAdType adType, const std::string& adUnitId,
                                                 const nlohmann::json& payload, const AdRevenue& revenue) {
  performanceTracker_->trackPaid(adType, adUnitId, payload);
  // Locked for this call only. If the delegate has gone, the tracker and the event handler still
  // get their share.
  if (auto delegate = revenueEventDelegate_.lock()) delegate->didReceiveAdRevenue(revenue);
  // The adImpression event is raised on payment, not in adImpressionRecorded, because it carries
  // the revenue and its precision.
  AdsKitEvent event{AdsKitEvent::Kind::adImpression, adType};
  event.mediationId = mediationId_;
  event.value = revenue.eventRevenue;
  event.valuePrecision = revenue.valuePrecision;
  eventHandler_->handle(event.name(), event.parameters());
}

}  // namespace orvik
