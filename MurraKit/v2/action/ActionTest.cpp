/*
 * Implements the test action `Wait`: its two parameters, their JSON and text forms, and the error
 * its failures share.
 */
#include <v2/action/ActionTest.h>

#include <core/TextForm.h>

#include <nlohmann/json.hpp>

#include <utility>

namespace murra::v2::action::ActionTest {

Wait::Wait(std::int64_t delayMillis, bool success) : delayMillis_(delayMillis), success_(success) {}

Wait::Wait(models::LocalId id, std::int64_t delayMillis, bool success)
    : ActionOf(std::move(id)), delayMillis_(delayMillis), success_(success) {}

std::string Wait::getSerializedType() const { return "action_test_wait"; }

// The body leaves out the id, which `toString` does include.
nlohmann::ordered_json Wait::toSerializedJson() const {
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  body["delay_millis"] = delayMillis_;
  body["success"] = success_;
  return body;
}

std::string Wait::toString() const {
  return core::TextForm("Wait").field("id", id()).field("delayMillis", delayMillis_).field("success", success_).str();
}

const ActionError& Wait::sharedError() {
  // Initialised once, even with concurrent first calls; since errors compare by identity, two
  // Failed statuses carrying it are equal.
  static const ActionError error = std::make_shared<const MessageError>("An error occurred.");
  return error;
}

}  // namespace murra::v2::action::ActionTest
