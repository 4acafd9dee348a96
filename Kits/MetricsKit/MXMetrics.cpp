/*
 * Wraps the metric and diagnostic payloads delivered by the system in JSON events and posts them
 * to the configured metrics address. Each received payload gets its own forward() task, which
 * calls sendMXPayload() to add device and app details and then sendMetricEvent() to make the
 * request. The tasks belong to forwards_, which lets shutdown() cancel and await them. Failures
 * end up as log lines; nothing here retries or stores a payload.
 */
#include <AnalyticsKit/Event.h>
#include <Platform/Core/Utf8.h>
#include <MetricsKit/MXMetrics.h>
#include <MetricsKit/MetricsLogger.h>
#include <Platform/Core/Clock.h>
#include <Platform/Core/Json.h>
#include <Platform/Net/HTTPClient.h>
#include <Platform/Net/URLBuilder.h>
#include <fmt/format.h>

#include <nlohmann/json.hpp>

namespace orvik::metrics {

namespace {
constexpr std::string_view kMXMetricsCategory = "MXMetrics";

// Used when the caller supplies no source of its own; it reads the fields on the main executor.
platform::Task<analytics::DeviceFields> readDeviceFieldsOnMain() {
  co_return co_await analytics::DeviceFields::readOnMain(platform::mainExecutor());
}

// Takes everything by value because the coroutine can outlive the call that launched it; self
// keeps the object alive until the send ends. Exceptions stop here, so a failed payload does not
// affect the others.
platform::Task<void> forward(std::shared_ptr<MXMetrics> self, MXMetrics::PayloadType type, std::string payload) {
  try {
    co_await self->sendMXPayload(type, std::move(payload));
  } catch (...) {
    const char* what = type == MXMetrics::PayloadType::metric ? "metric" : "diagnostic";
    MetricsLogger::log(
        LogLevel::debug,
        fmt::format("Could not send MX {} payload : {}", what, platform::describeError(std::current_exception())),
        kMXMetricsCategory, "didReceive(_:)");
  }
}
}  // namespace

// The event_type text sent to the server. toString() below gives the short form used in log
// messages, so the two are not interchangeable.
std::string_view rawValue(MXMetrics::PayloadType type) {
  return type == MXMetrics::PayloadType::metric ? "mx_metric_payload" : "mx_diagnostic_payload";
}

std::string_view toString(MXMetrics::PayloadType type) {
  return type == MXMetrics::PayloadType::metric ? "metric" : "diagnostic";
}

void to_json(nlohmann::json& json, const MXMetrics::MXMetricEvent& event) {
  json = nlohmann::json::object();
  json["event_type"] = rawValue(event.eventType);
  json["value"] = event.value;
  json["local_ts_millis"] = event.localTsMillis;
  // An unknown vendor id leaves the key out instead of sending null.
  if (event.vendorId) json["vendor_id"] = *event.vendorId;
  json["os_version"] = event.osVersion;
  json["os_name"] = event.osName;
  json["screen_density"] = event.screenDensity;
  json["emitting_app_version"] = event.emittingAppVersion;
  json["installation_id"] = event.installationId;
}

std::shared_ptr<MXMetrics> MXMetrics::make(MetricsConfig config, platform::net::HTTPClient* client,
                                           DeviceFieldsSource deviceFields, platform::Executor executor) {
  // Each forward holds the forwarder; the last user letting go stops those still in flight.
  return platform::shutDownWithLastUser(std::shared_ptr<MXMetrics>(
      new MXMetrics(std::move(config), client, std::move(deviceFields), std::move(executor))));
}

void MXMetrics::shutdown() { forwards_.cancelAndJoin(); }

// A null client means the shared one. A supplied client is kept as a bare pointer, so the caller
// must keep it alive as long as this object. forwards_ is built from executor_, so executor_ has
// to stay declared before it in the class.
MXMetrics::MXMetrics(MetricsConfig config, platform::net::HTTPClient* client, DeviceFieldsSource deviceFields,
                     platform::Executor executor)
    : config_(std::move(config)),
      client_(client ? client : &platform::net::HTTPClient::shared()),
      deviceFields_(deviceFields ? std::move(deviceFields) : readDeviceFieldsOnMain),
      executor_(std::move(executor)),
      forwards_(executor_) {}

void MXMetrics::didReceiveMetricPayloads(const std::vector<platform::system::MetricPayload>& payloads) {
  receive(PayloadType::metric, payloads);
}

void MXMetrics::didReceiveDiagnosticPayloads(const std::vector<platform::system::MetricPayload>& payloads) {
  receive(PayloadType::diagnostic, payloads);
}

void MXMetrics::receive(PayloadType type, const std::vector<platform::system::MetricPayload>& payloads) {
  for (const auto& payload : payloads) {
    // shared_from_this() needs an object already owned by a shared_ptr, which make() provides. The
    // JSON text is copied into the task, so the caller's vector may go away once this returns.
    forwards_.launch(forward(shared_from_this(), type, payload.jsonRepresentation));
  }
}

platform::Task<void> MXMetrics::sendMXPayload(PayloadType type, std::string payload) {
  const analytics::DeviceFields fields = co_await deviceFields_();
  MXMetricEvent event;
  event.eventType = type;
  // The payload travels as one string value inside the event, not as nested JSON. Invalid UTF-8 is
  // replaced first because the JSON library refuses to write it.
  event.value = platform::replacingInvalidUtf8(payload);
  // Taken after the device fields have been read, so it marks when the event was built, not when
  // the system delivered the payload.
  event.localTsMillis =
      std::chrono::duration_cast<std::chrono::milliseconds>(platform::Clock::shared().now().time_since_epoch()).count();
  event.vendorId = fields.vendorId;
  event.osVersion = fields.osVersion;
  event.osName = fields.osName;
  event.screenDensity = analytics::formatScreenDensity(fields.nativeScale);
  event.emittingAppVersion = config_.appVersion;
  event.installationId = config_.installationId;
  MetricsLogger::log(LogLevel::info, fmt::format("📐Send mxMetric event of type :{}", toString(type)),
                     kMXMetricsCategory, "sendMXPayload(_:payload:)");
  co_await sendMetricEvent(std::move(event));
}

platform::Task<void> MXMetrics::sendMetricEvent(MXMetricEvent event) {
  std::string body;
  try {
    body = platform::json::write(nlohmann::json(event));
  } catch (...) {
    co_return;  // nothing JSON cannot carry reaches here: the texts are valid UTF-8
  }
  platform::net::URLRequest request(platform::net::URLBuilder(config_.url).appendingPathSegment("insert").build(),
                                    "POST");
  request.timeoutInterval = std::chrono::seconds(60);
  request.headers.set("Content-Type", "application/json");
  request.headers.set("X-App-Key", config_.regionalizedAppToken);
  request.headers.set("X-App-Version", config_.appVersion);
  if (config_.apiKey) request.headers.set("Authorization", "Bearer " + *config_.apiKey);
  request.body = std::move(body);

  platform::net::Response response;
  try {
    response = co_await client_->data(std::move(request));
  } catch (...) {
    // Logged here as a warning with the error attached, then rethrown, so forward() adds its own
    // debug line. One transport failure therefore leaves two log lines.
    const auto error = std::current_exception();
    MetricsLogger::log(LogLevel::warning, platform::describeError(error), kMXMetricsCategory, "sendMetricEvent(_:)",
                       error);
    throw;
  }
  // Any final status below 400 is success: a 3xx left after the redirects counts as delivered.
  if (response.statusCode() >= 400) {
    MetricsLogger::log(
        LogLevel::warning,
        fmt::format("Request to {} returned {} status code.", config_.url.redacted(), response.statusCode()),
        kMXMetricsCategory, "sendMetricEvent(_:)");
  }
}

}  // namespace orvik::metrics
