#pragma once
// The app's view of an executed action's outcome: `ActionStatus` (idle, executing, succeeded,
// failed with an error) converted from the library's exported status classes, and the errors a
// failed action carries (`ActionExecutorError`, and `ActionExecutorNetworkError` for failures the
// library reports as network exceptions, with their HTTP code and error kind).
//
// Values: immutable, any thread.
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <variant>

class MurraActionStatus;

namespace dotwell {

class ActionExecutorError : public std::exception {
 public:
  ActionExecutorError(std::optional<std::string> message, std::optional<std::string> cause);
  ~ActionExecutorError() override;

  const std::optional<std::string>& message() const { return message_; }
  /// The message of the library error's cause.
  const std::optional<std::string>& cause() const { return cause_; }
  /// "Message: <message>" with a message, else "\nReason: <cause>" with a cause, else none.
  std::optional<std::string> errorDescription() const;
  /// The cause.
  const std::optional<std::string>& failureReason() const { return cause_; }
  /// The description, or the empty text.
  const char* what() const noexcept override;

 private:
  std::optional<std::string> message_;
  std::optional<std::string> cause_;
  std::string what_;
};

class ActionExecutorNetworkError final : public ActionExecutorError {
 public:
  ActionExecutorNetworkError(std::optional<std::string> message, std::optional<std::string> cause,
                             std::int64_t httpCode, std::string overHttpErrorKind);

  std::int64_t httpCode() const { return httpCode_; }
  /// The "kind" of the service's error body.
  const std::string& overHttpErrorKind() const { return overHttpErrorKind_; }

 private:
  std::int64_t httpCode_;
  std::string overHttpErrorKind_;
};

struct ActionStatus {
  struct Idle {
    friend bool operator==(const Idle&, const Idle&) = default;
  };
  struct Executing {
    friend bool operator==(const Executing&, const Executing&) = default;
  };
  struct Succeeded {
    friend bool operator==(const Succeeded&, const Succeeded&) = default;
  };
  struct Failed {
    /// Never null.
    std::shared_ptr<const ActionExecutorError> error;
    friend bool operator==(const Failed&, const Failed&) = default;
  };
  std::variant<Idle, Executing, Succeeded, Failed> value;

  static ActionStatus idle() { return {Idle{}}; }
  static ActionStatus executing() { return {Executing{}}; }
  static ActionStatus succeeded() { return {Succeeded{}}; }
  static ActionStatus failed(std::shared_ptr<const ActionExecutorError> error) { return {Failed{std::move(error)}}; }

  bool isSucceeded() const { return std::holds_alternative<Succeeded>(value); }
  /// The error of a failed status, else null.
  const ActionExecutorError* error() const;
  /// Succeeded or failed: the action will not change any more.
  bool isTerminal() const { return isSucceeded() || error() != nullptr; }
  friend bool operator==(const ActionStatus&, const ActionStatus&) = default;
};

/// The app's status of a library status; a failed one carries the error made from the library's
/// (a network exception keeps its code and kind). A status of no known class reads as idle.
ActionStatus asAppStatus(const MurraActionStatus& status);
/// The error the app makes of a library error: its message, its cause's message.
std::shared_ptr<const ActionExecutorError> actionExecutorErrorOf(const std::exception& error);

}  // namespace dotwell
