#pragma once
// The observable status of one action in the executor (ActionExecutor.ActionStatus in the
// phone's library): Idle (not asked to run), Executing (from the accepted request until its job
// ends), then Succeeded or Failed with the error that made the action fail.
//
// A closed family of plain values, so a variant. Failed values are equal when they carry the
// same error object: errors compare by identity, as the jobs hand one object along (a network
// failure, a message error, or the shared error of the test action).
#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <variant>

namespace murra::v2::action {

/// The error of a failed action; shared and immutable, compared by identity.
using ActionError = std::shared_ptr<const std::exception>;

struct ActionStatusIdle {
  friend bool operator==(const ActionStatusIdle&, const ActionStatusIdle&) = default;
};
struct ActionStatusExecuting {
  friend bool operator==(const ActionStatusExecuting&, const ActionStatusExecuting&) = default;
};
struct ActionStatusSucceeded {
  friend bool operator==(const ActionStatusSucceeded&, const ActionStatusSucceeded&) = default;
};
struct ActionStatusFailed {
  ActionError error;

  ActionStatusFailed copy(ActionError newError) const { return ActionStatusFailed{std::move(newError)}; }
  friend bool operator==(const ActionStatusFailed&, const ActionStatusFailed&) = default;
};

using ActionStatus = std::variant<ActionStatusIdle, ActionStatusExecuting, ActionStatusSucceeded, ActionStatusFailed>;

/// A message error: the kind of error a job reports when it has nothing more specific.
class MessageError : public std::exception {
 public:
  explicit MessageError(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

/// The caught error as an action's error, keeping the original object (and so its type and
/// identity) alive through the exception_ptr; an error that is no std::exception becomes
/// "unknown error".
ActionError actionErrorFrom(const std::exception_ptr& error);

/// The textual form of an error: its message.
std::string errorText(const ActionError& error);

/// "Idle", "Executing", "Succeeded", or "Failed(error=" + the error's text + ")".
std::string toString(const ActionStatus& status);

}  // namespace murra::v2::action

template <>
struct std::hash<murra::v2::action::ActionStatusFailed> {
  std::size_t operator()(const murra::v2::action::ActionStatusFailed& failed) const noexcept {
    return std::hash<murra::v2::action::ActionError>{}(failed.error);
  }
};
