/*
 * Awaits one notification and sorts the outcome: completion gives true, cancellation gives
 * nothing, and other errors propagate.
 */
#include <Primitives/AwaitNotification.h>

#include <Platform/System/NotificationCenter.h>

#include <exception>

namespace orvik {

platform::Task<std::optional<bool>> awaitNotification(platform::system::NotificationCenter& center, std::string name) {
  std::exception_ptr failure;
  try {
    auto next = center.notification(std::move(name));
    // Whatever the wait yields is discarded; only its completion counts.
    co_await std::move(next);
    co_return true;
  } catch (...) {
    failure = std::current_exception();
  }
  if (platform::isCancellation(failure)) co_return std::nullopt;
  std::rethrow_exception(failure);
}

}  // namespace orvik
