/*
 * Implements the mediation's telemetry interface as a plain forwarder. The receivers and the
 * mediation id are set at construction, and the callbacks only read them, so one object can serve
 * as the telemetry for a mediation's whole life.
 */
#pragma once
// Turns the mediation's six lifecycle callbacks into analytics events, performance-tracking
// events and revenue reports. Keeps no mutable state: any thread.
#include <AdsKit/AdsPerformanceTracker.h>
#include <AdsKit/Mediation.h>

#include <memory>
#include <string>

namespace orvik {

class MediationTelemetryDispatcher final : public MediationTelemetry {
 public:
  MediationTelemetryDispatcher(std::shared_ptr<AdsPerformanceTracker> performanceTracker,
                               std::weak_ptr<AdRevenueEventDelegate> revenueEventDelegate,
                               std::shared_ptr<AdsKitEventHandler> eventHandler, std::string mediationId);

  void mediationRequested(AdsKitAdType adType, const std::string& adUnitId, const std::string& placement) override;
  void mediationTriedToDisplay(AdsKitAdType adType, const std::string& adUnitId, const std::string& placement) override;
  void adLoaded(AdsKitAdType adType, const std::string& adUnitId, const nlohmann::json& payload) override;
  void adFailedToLoad(AdsKitAdType adType, const std::string& adUnitId, const nlohmann::json& errorPayload) override;
  void adImpressionRecorded(AdsKitAdType adType, const std::string& adUnitId, const nlohmann::json& payload) override;
  void adRevenuePaid(AdsKitAdType adType, const std::string& adUnitId, const nlohmann::json& payload,
                     const AdRevenue& revenue) override;

 private:
  std::shared_ptr<AdsPerformanceTracker> performanceTracker_;
  // Weak, so the dispatcher does not prolong the delegate's life; its owner decides how long
  // revenue is reported.
  std::weak_ptr<AdRevenueEventDelegate> revenueEventDelegate_;
  std::shared_ptr<AdsKitEventHandler> eventHandler_;
  // Stamped on the events raised here, which keeps two dispatchers apart when they share one event
  // handler.
  std::string mediationId_;
};

}  // namespace orvik
