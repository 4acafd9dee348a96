/*
 * Converts the library's status objects and exceptions into the app's own values. `asAppStatus`
 * finds the case by the object's dynamic type, and for a failure `actionExecutorErrorOf` copies
 * out the message, the cause's message and, for network errors, the code and kind. The result
 * keeps no reference to the library's objects.
 */
#include <MurraKitExtension/ActionStatus.h>

#include <v2/ios/MurraKitActionStatus.h>
#include <v2/ios/MurraNetworkException.h>

namespace dotwell {
namespace {

/// The library's errors have a message when their text is not empty.
std::optional<std::string> messageOfLibraryError(const std::exception& error) {
  const char* text = error.what();
  // Null and empty text both mean no message, so `errorDescription` can fall through to the cause
  // instead of giving a bare "Message: ".
  if (text == nullptr || *text == '\0') return std::nullopt;
  return std::string(text);
}

/// A cause travels as the nested exception (std::throw_with_nested).
std::optional<std::string> causeOfLibraryError(const std::exception& error) {
  // Works across unrelated bases because `std::throw_with_nested` throws a type derived from both
  // the error and `std::nested_exception`. The nested pointer is null when no exception was being
  // handled at the time.
  const auto* nested = dynamic_cast<const std::nested_exception*>(&error);
  if (nested == nullptr || nested->nested_ptr() == nullptr) return std::nullopt;
  try {
    // An `exception_ptr` can only be inspected by rethrowing it. One level is unpacked: if A nests
    // B and B nests C, the result is B's message.
    std::rethrow_exception(nested->nested_ptr());
  } catch (const std::exception& cause) {
    return messageOfLibraryError(cause);
  } catch (...) {
    // A cause not derived from `std::exception` offers no text to read.
    return std::nullopt;
  }
}

}  // namespace

// `what_` must stay declared after `message_` and `cause_`: members are initialised in declaration
// order, and `errorDescription` reads both. Keeping the text as a member gives `what()` a pointer
// that is valid as long as the error is.
ActionExecutorError::ActionExecutorError(std::optional<std::string> message, std::optional<std::string> cause)
    : message_(std::move(message)), cause_(std::move(cause)), what_(errorDescription().value_or(std::string{})) {}

ActionExecutorError::~ActionExecutorError() = default;

std::optional<std::string> ActionExecutorError::errorDescription() const {
  if (message_) return "Message: " + *message_;
  if (cause_) return "\nReason: " + *cause_;
  return std::nullopt;
}

const char* ActionExecutorError::what() const noexcept { return what_.c_str(); }

ActionExecutorNetworkError::ActionExecutorNetworkError(std::optional<std::string> message,
                                                       std::optional<std::string> cause, std::int64_t httpCode,
                                                       std::string overHttpErrorKind)
    : ActionExecutorError(std::move(message), std::move(cause)),
      httpCode_(httpCode),
      overHttpErrorKind_(std::move(overHttpErrorKind)) {}

const ActionExecutorError* ActionStatus::error() const {
  const auto* failed = std::get_if<Failed>(&value);
  // `isTerminal` recognises a failure by this pointer being non-null, which is why a `Failed` must
  // hold an error.
  return failed == nullptr ? nullptr : failed->error.get();
}

std::shared_ptr<const ActionExecutorError> actionExecutorErrorOf(const std::exception& error) {
  auto message = messageOfLibraryError(error);
  auto cause = causeOfLibraryError(error);
  if (const auto* network = dynamic_cast<const MurraNetworkException*>(&error)) {
    return std::make_shared<ActionExecutorNetworkError>(std::move(message), std::move(cause), network->httpCode(),
                                                        network->errorKind());
  }
  return std::make_shared<ActionExecutorError>(std::move(message), std::move(cause));
}

ActionStatus asAppStatus(const MurraActionStatus& status) {
  if (dynamic_cast<const MurraActionStatusIdle*>(&status) != nullptr) return ActionStatus::idle();
  if (dynamic_cast<const MurraActionStatusExecuting*>(&status) != nullptr) return ActionStatus::executing();
  if (dynamic_cast<const MurraActionStatusSucceeded*>(&status) != nullptr) return ActionStatus::succeeded();
  if (const auto* failed = dynamic_cast<const MurraActionStatusFailed*>(&status)) {
    const auto error = failed->error();
    // A failure without an error still gets an object, one with neither message nor cause, so the
    // status reads as failed and terminal.
    if (error == nullptr)
      return ActionStatus::failed(std::make_shared<ActionExecutorError>(std::nullopt, std::nullopt));
    return ActionStatus::failed(actionExecutorErrorOf(*error));
  }
  return ActionStatus::idle();
}

}  // namespace dotwell
