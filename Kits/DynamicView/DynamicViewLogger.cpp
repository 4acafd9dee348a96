/*
 * Delivers log lines to one process-wide delegate, kept as a weak pointer in a function-local
 * static behind a mutex. info() is log() at the info level with no error attached.
 */
#include <DynamicView/DynamicViewLogger.h>

#include <mutex>

namespace orvik {

namespace {
std::mutex& loggerDelegateMutex() {
  static std::mutex m;
  return m;
}
std::weak_ptr<DynamicViewLoggerDelegate>& loggerDelegateSlot() {
  static std::weak_ptr<DynamicViewLoggerDelegate> d;
  return d;
}
// Keeps what follows the last slash: "Kits/DynamicView/A.cpp" gives "A.cpp", and a path without a
// slash comes back whole.
std::string_view fileNameOf(std::string_view path) {
  auto slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}
}  // namespace

void DynamicViewLogger::setDelegate(std::weak_ptr<DynamicViewLoggerDelegate> delegate) {
  std::lock_guard lock(loggerDelegateMutex());
  loggerDelegateSlot() = std::move(delegate);
}

void DynamicViewLogger::info(std::string_view message, std::string_view function, std::string_view file,
                             std::int64_t line) {
  log(kInfoLevel, message, nullptr, function, file, line);
}

void DynamicViewLogger::log(std::int64_t level, std::string_view message, DynamicViewErrorRef error,
                            std::string_view function, std::string_view file, std::int64_t line) {
  std::shared_ptr<DynamicViewLoggerDelegate> delegate;
  {
    std::lock_guard lock(loggerDelegateMutex());
    // The strong reference keeps the delegate alive through the call. The lock ends with this
    // block, so a delegate that itself logs or calls setDelegate() does not deadlock.
    delegate = loggerDelegateSlot().lock();
  }
  if (!delegate) return;
  delegate->log(level, std::string(message), std::move(error), std::string(kSubsystem), std::string(kCategory),
                std::string(function), std::string(fileNameOf(file)), line);
}

}  // namespace orvik
