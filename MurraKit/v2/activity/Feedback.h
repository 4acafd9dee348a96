#pragma once
// One feedback event of the app (a post viewed, colouring started or ended), delivered to the
// feedback service. `value` is the event's payload as text, passed on unchanged: it travels as a
// JSON string even when its text is a JSON document. Never stored.
//
// A value: immutable, safe to share between threads.
#include <v2/action/Action.h>

#include <cstdint>
#include <string>
#include <tuple>

namespace murra::v2::action {

class Feedback final : public ActionOf<Feedback> {
 public:
  Feedback(std::string eventType, std::string value, std::string appVersion, std::int64_t localTsMillis);
  Feedback(models::LocalId id, std::string eventType, std::string value, std::string appVersion,
           std::int64_t localTsMillis);

  const std::string& eventType() const { return eventType_; }
  const std::string& value() const { return value_; }
  const std::string& appVersion() const { return appVersion_; }
  std::int64_t localTsMillis() const { return localTsMillis_; }
  /// "feedback_action".
  std::string getSerializedType() const override;
  nlohmann::ordered_json toSerializedJson() const override;
  std::string toString() const override;
  auto fields() const { return std::tie(eventType_, value_, appVersion_, localTsMillis_); }

 private:
  std::string eventType_;
  std::string value_;
  std::string appVersion_;
  std::int64_t localTsMillis_;
};

}  // namespace murra::v2::action
