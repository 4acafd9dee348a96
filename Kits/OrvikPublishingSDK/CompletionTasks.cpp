/*
 * Awaits a task and hands its outcome to a handler, called after the try so its own exceptions are
 * not caught here.
 */
#include <OrvikPublishingSDK/CompletionTasks.h>

namespace orvik {

platform::Task<void> completeWithError(platform::Task<void> operation,
                                       std::function<void(std::exception_ptr error)> completion) {
  std::exception_ptr error;
  try {
    co_await std::move(operation);
  } catch (...) {
    error = std::current_exception();
  }
  if (completion) completion(error);
}

}  // namespace orvik
