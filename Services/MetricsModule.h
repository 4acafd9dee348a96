#pragma once
// The metrics endpoint: the metrics kit forwards each of the platform's metric and diagnostic
// reports here, one request per report.
//
//   POST /metrics/<project>/ios/insert   (base URL <services>/metrics/<project>/ios; the kit appends
//                                         "insert")
//   headers  Content-Type application/json, X-App-Version, X-App-Key
//   body     exactly {"event_type": "mx_metric_payload" | "mx_diagnostic_payload", "value" (the
//            report's JSON as a string), "local_ts_millis" (integer), "vendor_id" (optional),
//            "os_version", "os_name", "screen_density", "emitting_app_version", "installation_id"}
//   answer   200 {"status": "ok"}
//
// Each accepted report is recorded in "metric_payloads.json" (the newest kMaxRecords): the body
// with its "value" kept only up to kMaxRecordedValueBytes (longer ones are recorded by size), the
// project and the receive time. The app key and any Authorization header are never recorded.
#include <Services/ServiceModule.h>

#include <cstddef>

namespace dotwell::services {

/// Keeps its state in the StateStore only; its handler runs on any worker thread.
class MetricsModule final : public ServiceModule {
 public:
  static constexpr const char* kPath = "/metrics/:project/ios/insert";
  static constexpr const char* kRecordsFile = "metric_payloads.json";
  static constexpr std::size_t kMaxRecords = 200;
  static constexpr std::size_t kMaxRecordedValueBytes = 64 * 1024;

  explicit MetricsModule(StateStore& state) : state_(state) {}

  std::string name() const override { return "metrics"; }
  void registerRoutes(Router& router) override;

 private:
  Response receive(const Request& request);

  StateStore& state_;
};

}  // namespace dotwell::services
