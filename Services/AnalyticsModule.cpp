#include <Platform/Core/Clock.h>
#include <Platform/Core/DateTime.h>
#include <Services/AnalyticsModule.h>
#include <Services/JsonInput.h>
#include <Services/StateStore.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace dotwell::services {

namespace {

void requireMember(const nlohmann::json& event, const char* key, nlohmann::json::value_t type1,
                   nlohmann::json::value_t type2, const std::string& what) {
  const auto it = event.find(key);
  if (it == event.end()) throw HttpError(400, what + "." + key + " is missing");
  if (it->type() != type1 && it->type() != type2) throw HttpError(400, what + "." + key + " has the wrong type");
}

void checkEvent(const nlohmann::json& event, const std::string& what) {
  using T = nlohmann::json::value_t;
  requireObject(event, what);
  requireMember(event, "event_type", T::string, T::string, what);
  if (event["event_type"].get_ref<const std::string&>().empty()) throw HttpError(400, what + ".event_type is empty");
  requireMember(event, "value", T::string, T::string, what);
  requireMember(event, "local_event_index", T::number_integer, T::number_unsigned, what);
  requireMember(event, "local_ts_millis", T::number_integer, T::number_unsigned, what);
  requireMember(event, "online", T::boolean, T::boolean, what);
}

}  // namespace

void AnalyticsModule::registerRoutes(Router& router) {
  // A full batch of 300 events stays far below this.
  router.post(
      kPath, [this](const Request& request) { return receive(request); }, BodyLimits::upTo(kMaxBatchBytes));
}

Response AnalyticsModule::receive(const Request& request) {
  request.requireJsonContentType();
  if (request.requireHeader("X-Device-Type") != "ios") throw HttpError(400, "X-Device-Type must be \"ios\"");
  const std::string appVersion = request.requireHeader("X-App-Version");
  request.requireHeader("X-App-Key");
  // Both go into every record of the batch.
  if (appVersion.size() > kMaxLabelBytes)
    throw HttpError(400, "X-App-Version is longer than " + std::to_string(kMaxLabelBytes) + " bytes");
  const std::string project = request.param("project");
  if (project.size() > kMaxLabelBytes)
    throw HttpError(400, "the project is longer than " + std::to_string(kMaxLabelBytes) + " bytes");

  const nlohmann::json body = request.jsonBody();
  requireObject(body, "body");
  requireOnlyMembers(body, {"events"}, "body");
  const auto events = body.find("events");
  if (events == body.end() || !events->is_array()) throw HttpError(400, "body.events must be an array");
  if (events->size() > kMaxEventsPerBatch) throw HttpError(413, "body.events holds more than 300 events");
  // Every event is checked before any is stored: a refused batch leaves nothing behind. The text
  // whose size is checked is the one stored.
  std::vector<std::string> texts;
  texts.reserve(events->size());
  for (std::size_t i = 0; i < events->size(); ++i) {
    const std::string what = "body.events[" + std::to_string(i) + "]";
    checkEvent((*events)[i], what);
    texts.push_back(requireStoredText((*events)[i], kMaxEventBytes, what));
  }

  const std::string receivedAt = platform::formatISO8601(platform::Clock::shared().now());
  // One transaction of appends for the whole batch.
  state_.appendWrappedTexts(kRecordsFile,
                            {{"project", project}, {"app_version", appVersion}, {"received_at", receivedAt}}, "event",
                            texts, kMaxRecords);
  return Response::json({{"status", "ok"}, {"received", events->size()}});
}

}  // namespace dotwell::services
