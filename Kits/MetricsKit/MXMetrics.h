#pragma once
// Forwards the platform's metric and diagnostic reports to the metrics endpoint: each payload
// becomes one POST of an object tagged with device and app fields:
//
//   POST <config.url>/insert   Content-Type: application/json, X-App-Key, X-App-Version,
//                              Authorization: Bearer <apiKey> (only with an API key)
//   {"event_type": "mx_metric_payload" | "mx_diagnostic_payload", "value": "<payload JSON as text>",
//    "local_ts_millis", "vendor_id" (left out when absent), "os_version", "os_name",
//    "screen_density", "emitting_app_version", "installation_id"}
//
// Nothing is stored or retried: a payload that fails (a transport failure, or a final status of
// 400 or more; anything below 400 is delivered) is logged (status and URL, never a body or
// header) and dropped.
#include <AnalyticsKit/DeviceFields.h>
#include <MetricsKit/MetricsConfig.h>
#include <Platform/Core/CoroutineScope.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/Task.h>
#include <Platform/System/MetricPayloads.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace platform::net {
class HTTPClient;
}

namespace orvik::metrics {

/// Subscribed on the delivering thread; each payload is sent by its own task on the I/O pool.
class MXMetrics final : public platform::system::MetricPayloadSubscriber,
                        public std::enable_shared_from_this<MXMetrics> {
 public:
  enum class PayloadType { metric, diagnostic };

  /// One forwarded payload, the body of one request. Pure value.
  struct MXMetricEvent {
    PayloadType eventType = PayloadType::metric;
    std::string value;
    std::int64_t localTsMillis = 0;
    std::optional<std::string> vendorId;
    std::string osVersion;
    std::string osName;
    std::string screenDensity;
    std::string emittingAppVersion;
    std::string installationId;
  };

  using DeviceFieldsSource = std::function<platform::Task<analytics::DeviceFields>()>;

  /// `client` must outlive the forwarder (the shared client when null); `deviceFields` reads the
  /// device on the main run loop when unset.
  static std::shared_ptr<MXMetrics> make(MetricsConfig config, platform::net::HTTPClient* client = nullptr,
                                         DeviceFieldsSource deviceFields = {},
                                         platform::Executor executor = platform::ioPool());

  const MetricsConfig& config() const { return config_; }

  void didReceiveMetricPayloads(const std::vector<platform::system::MetricPayload>& payloads) override;
  void didReceiveDiagnosticPayloads(const std::vector<platform::system::MetricPayload>& payloads) override;

  /// Cancels the forwards in flight and waits until they have ended. Runs when the last holder of
  /// the pointer `make` returned lets go.
  void shutdown();

  platform::Task<void> sendMXPayload(PayloadType type, std::string payload);
  platform::Task<void> sendMetricEvent(MXMetricEvent event);

 private:
  MXMetrics(MetricsConfig config, platform::net::HTTPClient* client, DeviceFieldsSource deviceFields,
            platform::Executor executor);
  void receive(PayloadType type, const std::vector<platform::system::MetricPayload>& payloads);

  MetricsConfig config_;
  platform::net::HTTPClient* client_;
  DeviceFieldsSource deviceFields_;
  platform::Executor executor_;
  platform::CoroutineScope forwards_;  // one job per payload being sent
};

/// "mx_metric_payload" / "mx_diagnostic_payload".
std::string_view rawValue(MXMetrics::PayloadType type);
/// "metric" / "diagnostic".
std::string_view toString(MXMetrics::PayloadType type);
void to_json(nlohmann::json& json, const MXMetrics::MXMetricEvent& event);

}  // namespace orvik::metrics
