#pragma once
// The one error type of server-driven screens: a case, an optional description that replaces
// the case's message, and an optional reason the raising code adds.
#include <exception>
#include <optional>
#include <string>

namespace orvik {

class DynamicScreenError : public std::exception {
 public:
  enum class ErrorType {
    additionalStepError,
    inconsistentJSON,
    unsupportedPageContainerType,
    fetchingConfiguration,
    invalidConfiguration,
    wrongPageContainerType,
    missingPageContainer,
    synchronizationRequestSuperseded,
  };

  DynamicScreenError(ErrorType errorType, std::optional<std::string> description = std::nullopt,
                     std::optional<std::string> reason = std::nullopt);
  /// An `additionalStepError` carrying the failed step's error.
  static DynamicScreenError additionalStep(std::exception_ptr underlyingError,
                                           std::optional<std::string> description = std::nullopt,
                                           std::optional<std::string> reason = std::nullopt);

  ErrorType errorType() const { return errorType_; }
  /// The payload of `additionalStepError`; empty for every other case.
  const std::exception_ptr& underlyingError() const { return underlyingError_; }
  const std::optional<std::string>& description() const { return description_; }
  const std::optional<std::string>& reason() const { return reason_; }

  /// The description when present, else the case's message.
  const std::string& errorDescription() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

  /// The message that stands for a case when there is no description. For
  /// `additionalStepError` it is followed directly by the underlying error's description.
  static std::string message(ErrorType type);

 private:
  ErrorType errorType_;
  std::exception_ptr underlyingError_;
  std::optional<std::string> description_;
  std::optional<std::string> reason_;
  std::string message_;
};

}  // namespace orvik
