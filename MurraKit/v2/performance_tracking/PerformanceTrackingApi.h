#pragma once
// The performance-tracking service: one data point per POST to "<base URL>/performance", a JSON
// object {"application_version", "murra_sdk_version", "event_type", "details" (JSON text inside a
// string), "format_version": "2", "attempt_id", "local_time" (Unix milliseconds, read last)}.
// The answer's body is not read.
//
// The request is bounded by `requestTimeout` (10 s by default): the library's first report is
// sent at start beside the first catalog page, and a dead host must not hold the executor.
// Any thread once built; the listener is set once, before any call.
#include <v2/models/LocalId.h>
#include <v2/network/Api.h>

#include <Platform/Core/Clock.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace murra::v2::performance_tracking {

class PerformanceTrackingApi : public network::Api {
 public:
  virtual platform::Task<network::Response<network::Nothing>> sendDataPoint(models::LocalId attemptId,
                                                                            std::string eventType,
                                                                            std::string details) = 0;
};

/// The library version the data points name.
inline constexpr const char* kMurraSdkVersion = "0.32.00";

class PerformanceTrackingApiImpl final : public PerformanceTrackingApi {
 public:
  using Clock = std::function<std::int64_t()>;

  PerformanceTrackingApiImpl(std::string baseUrl, std::string appVersion, std::string murraSdkVersion, Clock clock,
                             std::shared_ptr<network::MurraHttpClient> httpClient,
                             platform::Nanoseconds requestTimeout = std::chrono::seconds(10));

  void setExceptionListener(std::shared_ptr<network::ExceptionListener> listener) override;
  platform::Task<network::Response<network::Nothing>> sendDataPoint(models::LocalId attemptId, std::string eventType,
                                                                    std::string details) override;

  /// The data point's text, with `localTime` as its "local_time".
  std::string dataPointBody(const models::LocalId& attemptId, const std::string& eventType, const std::string& details,
                            std::int64_t localTime) const;

 private:
  std::string baseUrl_;
  std::string appVersion_;
  std::string murraSdkVersion_;
  Clock clock_;
  std::shared_ptr<network::MurraHttpClient> httpClient_;
  platform::Nanoseconds requestTimeout_;
  std::shared_ptr<network::ExceptionListener> listener_;
};

}  // namespace murra::v2::performance_tracking
