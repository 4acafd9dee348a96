/*
 * Accepts a batch of analytics events, checks it completely and stores each event's text wrapped
 * with the project, app version and receive time. receive tests the headers and labels first, then
 * has EventBatch locate the events through eventsOf, runs checkEvent on each one, and appends them
 * together. A fault throws HttpError before the append, so the store is touched only by an
 * accepted batch.
 */
#include <Platform/Core/Clock.h>
#include <Platform/Core/DateTime.h>
#include <Services/AnalyticsModule.h>
#include <Services/EventBatch.h>
#include <Services/JsonInput.h>
#include <Services/StateStore.h>

#include <nlohmann/json.hpp>
#include <string>

namespace dotwell::services {

namespace {

// Gives the position used in error messages: index 2 becomes "body.events[2]", so a client can
// find the offending event.
std::string eventName(std::size_t index) { return "body.events[" + std::to_string(index) + "]"; }

// The type must match exactly; nothing is converted, so a number sent as a string is refused.
void requireMember(const EventBatch& events, std::size_t index, const char* key, JsonType type) {
  const auto member = events.member(index, key);
  if (!member) throw HttpError(400, eventName(index) + "." + key + " is missing");
  if (member->type != type) throw HttpError(400, eventName(index) + "." + key + " has the wrong type");
}

void checkEvent(const EventBatch& events, std::size_t index) {
  // Has to come first, as the member lookups below presume an object.
  if (events.type(index) != JsonType::object) refuseNonObject(eventName(index), typeName(events.type(index)));
  requireMember(events, index, "event_type", JsonType::string);
  // The optional can be dereferenced because requireMember has just thrown if the member was
  // absent.
  if (events.member(index, "event_type")->text.empty()) throw HttpError(400, eventName(index) + ".event_type is empty");
  requireMember(events, index, "value", JsonType::string);
  requireMember(events, index, "local_event_index", JsonType::integer);
  requireMember(events, index, "local_ts_millis", JsonType::integer);
  requireMember(events, index, "online", JsonType::boolean);
}

// The result refers into body and copies nothing, so body must outlive it.
const nlohmann::json& eventsOf(const nlohmann::json& body) {
  requireObject(body, "body");
  requireOnlyMembers(body, {"events"}, "body");
  const auto events = body.find("events");
  if (events == body.end() || !events->is_array()) throw HttpError(400, "body.events must be an array");
  return *events;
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
  // Only the header's presence is required; its value is dropped and does not reach the records.
  request.requireHeader("X-App-Key");
  // Both go into every record of the batch.
  if (appVersion.size() > kMaxLabelBytes)
    throw HttpError(400, "X-App-Version is longer than " + std::to_string(kMaxLabelBytes) + " bytes");
  const std::string project = request.param("project");
  if (project.size() > kMaxLabelBytes)
    throw HttpError(400, "the project is longer than " + std::to_string(kMaxLabelBytes) + " bytes");

  const auto events = EventBatch::read(request, "events", eventsOf, kMaxEventsPerBatch);
  // Tested before the loop, so a batch with too many events is refused without checking them one
  // by one.
  if (events.size() > kMaxEventsPerBatch) throw HttpError(413, "body.events holds more than 300 events");
  // Every event is checked before any is stored: a refused batch leaves nothing behind. The text
  // whose size is checked is the one stored.
  for (std::size_t i = 0; i < events.size(); ++i) {
    checkEvent(events, i);
    // Named only when refused: a batch that passes builds no names.
    if (events.text(i).size() > kMaxEventBytes) requireStoredLength(events.text(i), kMaxEventBytes, eventName(i));
  }

  // Taken once, so all records of a batch carry the same receive time.
  const std::string receivedAt = platform::formatISO8601(platform::Clock::shared().now());
  // One transaction of appends for the whole batch.
  state_.appendWrappedTexts(kRecordsFile,
                            {{"project", project}, {"app_version", appVersion}, {"received_at", receivedAt}}, "event",
                            events.texts(), kMaxRecords);
  // The count is that of the posted batch, not of the records the store keeps.
  return Response::json({{"status", "ok"}, {"received", events.size()}});
}

}  // namespace dotwell::services
