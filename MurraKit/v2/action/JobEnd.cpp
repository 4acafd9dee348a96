#include <v2/action/JobEnd.h>

#include <exception>
#include <memory>

namespace murra::v2::action {

// The error object itself is kept (its type and identity), and cancellation is not a failure of
// the job: it passes through to whoever cancelled.
platform::Task<ActionStatus> endingWithStatus(platform::Task<ActionStatus> job) {
  std::exception_ptr error;
  try {
    co_return co_await std::move(job);
  } catch (...) {
    error = std::current_exception();
  }
  if (platform::isCancellation(error)) std::rethrow_exception(error);
  co_return ActionStatusFailed{actionErrorFrom(error)};
}

ActionStatus failedWithMessage(std::string message) {
  return ActionStatusFailed{std::make_shared<const MessageError>(std::move(message))};
}

ActionStatus failedWithNetworkError(const network::Error& error) {
  return ActionStatusFailed{std::make_shared<const network::NetworkException>(error.asNetworkException())};
}

}  // namespace murra::v2::action
