#pragma once
// The analytics events endpoint: the analytics kit posts its batches here.
//
//   POST /analytics/<project>/ios/insert   (base URL <services>/analytics/<project>/ios/; the kit
//                                           appends "insert")
//   headers  Content-Type application/json, X-Device-Type "ios", X-App-Version, X-App-Key
//   body     {"events": [...]}: at most kMaxEventsPerBatch events, each an object with at least
//            "event_type", "value" (strings), "local_event_index", "local_ts_millis" (integers)
//            and "online" (boolean); any other member (the device fields, injected extras) is kept
//   answer   200 {"status": "ok", "received": <count>}
//
// An event larger than kMaxEventBytes (as stored) refuses its batch with 413, and a project or
// app version longer than kMaxLabelBytes with 400, so the newest records stay within a known
// size.
//
// Each accepted event is recorded in "analytics_events.json" (the newest kMaxRecords) with the
// project, app version and receive time. The app key and any Authorization header are credentials
// of the app and are never recorded.
#include <Services/ServiceModule.h>

#include <cstddef>

namespace dotwell::services {

/// Keeps its state in the StateStore only; its handler runs on any worker thread.
class AnalyticsModule final : public ServiceModule {
 public:
  static constexpr const char* kPath = "/analytics/:project/ios/insert";
  static constexpr const char* kRecordsFile = "analytics_events.json";
  static constexpr std::size_t kMaxRecords = 5000;
  /// Larger batches are answered 413.
  static constexpr std::size_t kMaxBatchBytes = 4 * 1024 * 1024;
  static constexpr std::size_t kMaxEventsPerBatch = 300;
  /// The project and the app version, each recorded with every event.
  static constexpr std::size_t kMaxLabelBytes = 128;

  explicit AnalyticsModule(StateStore& state) : state_(state) {}

  std::string name() const override { return "analytics"; }
  void registerRoutes(Router& router) override;

 private:
  Response receive(const Request& request);

  StateStore& state_;
};

}  // namespace dotwell::services
