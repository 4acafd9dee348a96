/*
 * Accepts one report per POST, checks its headers and body, and appends one record to the state
 * store. Every check runs before the append, so a refused report leaves no record.
 */
#include <Platform/Core/Clock.h>
#include <Platform/Core/DateTime.h>
#include <Services/JsonInput.h>
#include <Services/MetricsModule.h>
#include <Services/StateStore.h>

#include <nlohmann/json.hpp>

namespace dotwell::services {

void MetricsModule::registerRoutes(Router& router) {
  router.post(kPath, [this](const Request& request) { return receive(request); });
}

Response MetricsModule::receive(const Request& request) {
  request.requireJsonContentType();
  request.requireHeader("X-App-Version");
  request.requireHeader("X-App-Key");

  const nlohmann::json body = request.jsonBody();
  requireObject(body, "body");
  requireOnlyMembers(body,
                     {"event_type", "value", "local_ts_millis", "vendor_id", "os_version", "os_name", "screen_density",
                      "emitting_app_version", "installation_id"},
                     "body");
  const std::string eventType = requireText(body, "event_type", "body");
  if (eventType != "mx_metric_payload" && eventType != "mx_diagnostic_payload") {
    throw HttpError(400, "body.event_type must be \"mx_metric_payload\" or \"mx_diagnostic_payload\"");
  }
  // Checked by hand rather than with requireText, so an empty report is accepted and a long one is
  // not held to that function's length bound.
  const auto value = body.find("value");
  if (value == body.end() || !value->is_string()) throw HttpError(400, "body.value must be a string");
  const auto ts = body.find("local_ts_millis");
  if (ts == body.end() || !ts->is_number_integer()) throw HttpError(400, "body.local_ts_millis must be an integer");
  // Optional, but when present it must be non-empty text like the others.
  if (body.contains("vendor_id")) requireText(body, "vendor_id", "body");
  for (const char* key : {"os_version", "os_name", "screen_density", "emitting_app_version", "installation_id"}) {
    requireText(body, key, "body");
  }

  nlohmann::json recorded = body;
  // Measured on the request's body, because the recorded copy may lose its value next. A value of
  // exactly 65536 bytes is kept; one of 70000 is dropped and only value_bytes 70000 remains.
  // Clients cannot send value_bytes themselves, as it is not an allowed member.
  const std::size_t valueBytes = value->get_ref<const std::string&>().size();
  if (valueBytes > kMaxRecordedValueBytes) recorded.erase("value");
  recorded["value_bytes"] = valueBytes;
  state_.appendRecord(kRecordsFile,
                      {{"project", request.param("project")},
                       {"received_at", platform::formatISO8601(platform::Clock::shared().now())},
                       {"body", std::move(recorded)}},
                      kMaxRecords);
  return Response::json({{"status", "ok"}});
}

}  // namespace dotwell::services
