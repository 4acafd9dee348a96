/*
 * Builds the error that the kit throws. Its message is either the caller's description or the
 * general text for the type, while the reason is kept apart and never enters the message.
 */
#include "DynamicScreenCore/DynamicScreenError.h"

#include <Platform/Core/Task.h>

#include <utility>

namespace orvik {

std::string DynamicScreenError::message(ErrorType type) {
  switch (type) {
    case ErrorType::additionalStepError:
      // The trailing space matters, since additionalStep appends the cause's text directly.
      return "An error occurred during additional loading step ";
    case ErrorType::inconsistentJSON:
      return "Inconsistent JSON error";
    case ErrorType::unsupportedPageContainerType:
      return "Unsupported PageContainer type";
    case ErrorType::fetchingConfiguration:
      return "Fetching configuration error";
    case ErrorType::invalidConfiguration:
      return "Invalid configuration";
    case ErrorType::wrongPageContainerType:
      return "Wrong PageContainer type";
    case ErrorType::missingPageContainer:
      return "Missing PageContainer";
    case ErrorType::synchronizationRequestSuperseded:
      return "Synchronization Cancelled: superseded by a request with a newer manifest";
  }
  // Reached only by a value with no case above; leaving out a default lets compilers warn about a
  // missing enumerator.
  return {};
}

DynamicScreenError::DynamicScreenError(ErrorType errorType, std::optional<std::string> description,
                                       std::optional<std::string> reason)
    : errorType_(errorType), description_(std::move(description)), reason_(std::move(reason)) {
  // Tests for presence, not content: an empty description gives an empty message.
  message_ = description_ ? *description_ : message(errorType_);
}

DynamicScreenError DynamicScreenError::additionalStep(std::exception_ptr underlyingError,
                                                      std::optional<std::string> description,
                                                      std::optional<std::string> reason) {
  DynamicScreenError error(ErrorType::additionalStepError, std::move(description), std::move(reason));
  error.underlyingError_ = std::move(underlyingError);
  // Reads the member because the parameter was moved from above. If the cause is described as
  // "timeout", the message ends in "loading step timeout"; a given description is left as it is.
  if (!error.description_) error.message_ += platform::describeError(error.underlyingError_);
  return error;
}

}  // namespace orvik
