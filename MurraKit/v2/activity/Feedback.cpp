/*
 * Builds a feedback event and renders it two ways: as the JSON body to be delivered, and as a text
 * form that shows the same four values plus the action's id.
 */
#include <v2/activity/Feedback.h>

#include <core/TextForm.h>

#include <nlohmann/json.hpp>

#include <utility>

namespace murra::v2::action {

Feedback::Feedback(std::string eventType, std::string value, std::string appVersion, std::int64_t localTsMillis)
    : eventType_(std::move(eventType)),
      value_(std::move(value)),
      appVersion_(std::move(appVersion)),
      localTsMillis_(localTsMillis) {}
// Takes the id from the caller; the shorter constructor leaves it to the base class's default
// constructor.
Feedback::Feedback(models::LocalId id, std::string eventType, std::string value, std::string appVersion,
                   std::int64_t localTsMillis)
    : ActionOf(std::move(id)),
      eventType_(std::move(eventType)),
      value_(std::move(value)),
      appVersion_(std::move(appVersion)),
      localTsMillis_(localTsMillis) {}
std::string Feedback::getSerializedType() const { return "feedback_action"; }
nlohmann::ordered_json Feedback::toSerializedJson() const {
  // ordered_json writes members in the order they are added, and the action's id is not among
  // them.
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  body["event_type"] = eventType_;
  body["value"] = value_;
  body["app_version"] = appVersion_;
  body["local_ts_millis"] = localTsMillis_;
  return body;
}
std::string Feedback::toString() const {
  return core::TextForm("Feedback")
      .field("id", id())
      .field("eventType", eventType_)
      .field("value", value_)
      .field("appVersion", appVersion_)
      .field("localTsMillis", localTsMillis_)
      .str();
}

}  // namespace murra::v2::action
