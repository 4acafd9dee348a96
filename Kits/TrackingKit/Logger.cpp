/*
 * Keeps the process's one logger delegate behind a mutex and passes log calls on to it, dropping
 * them while none is set.
 */
#include <TrackingKit/Logger.h>

#include <mutex>

namespace orvik::tracking {

namespace {
// Function-local statics are built on first use, so logging does not depend on the initialisation
// order of other globals.
std::mutex& delegateMutex() {
  static std::mutex mutex;
  return mutex;
}
std::shared_ptr<TrackingKitLoggerDelegate>& delegateSlot() {
  static std::shared_ptr<TrackingKitLoggerDelegate> slot;
  return slot;
}
// "a/b/Logger.cpp" gives "Logger.cpp"; a path without a slash comes back whole.
std::string_view fileName(std::string_view path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}
}  // namespace

std::shared_ptr<TrackingKitLoggerDelegate> Logger::delegate() {
  std::lock_guard lock(delegateMutex());
  // The copy is made under the lock and keeps the delegate alive through log() even if it is
  // replaced meanwhile.
  return delegateSlot();
}

void Logger::setDelegate(std::shared_ptr<TrackingKitLoggerDelegate> delegate) {
  std::lock_guard lock(delegateMutex());
  delegateSlot() = std::move(delegate);
}

void Logger::log(LogLevel level, std::string_view message, std::string_view category, std::string_view function,
                 std::exception_ptr error, std::source_location location) {
  // Called outside the lock: the delegate may log elsewhere, or even replace itself.
  if (auto target = delegate()) {
    target->log(level, message, std::move(error), kSubsystem, category, function, fileName(location.file_name()),
                static_cast<int>(location.line()));
  }
}

}  // namespace orvik::tracking
