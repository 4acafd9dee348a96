/*
 * Routes a log line to the app's handler or to the system log. A kit-level call is converted and
 * passed to the six-level entry, which looks at the handler slot once and picks the destination.
 * The system path drops disabled types before it looks up a logger in the process-wide cache. Slot
 * and cache have separate locks.
 */
#include <Logger/OrvikLogsDelegate.h>
#include <Logger/PSDKLogger.h>
#include <Platform/Core/Log.h>
#include <Platform/Core/Task.h>
#include <Primitives/RWLock.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace orvik {

namespace {

using LoggerId = std::pair<std::string, std::string>;  // subsystem, category
using LoggerMap = std::map<LoggerId, std::shared_ptr<const platform::Logger>, std::less<>>;

// Readers search a shared snapshot of the map, so a map must not change once it is published here.
RWLock<std::shared_ptr<const LoggerMap>>& loggerCache() {
  static RWLock<std::shared_ptr<const LoggerMap>> cache(std::make_shared<const LoggerMap>());
  return cache;
}

std::mutex& handlerMutex() {
  static std::mutex mutex;
  return mutex;
}

// Hold handlerMutex() for as long as the returned reference is used.
std::shared_ptr<OrvikLogsDelegate>& handlerSlot() {
  static std::shared_ptr<OrvikLogsDelegate> handler;
  return handler;
}

platform::LogLevel logType(logger::LogLevel level) {
  switch (level) {
    case logger::LogLevel::verbose:
    case logger::LogLevel::debug:
      return platform::LogLevel::Debug;
    case logger::LogLevel::info:
      return platform::LogLevel::Info;
    case logger::LogLevel::warning:
      return platform::LogLevel::Notice;
    case logger::LogLevel::error:
      return platform::LogLevel::Error;
    // Leaves the switch for the final return, which also turns a value outside the enum into
    // Fault.
    case logger::LogLevel::critical:
      break;
  }
  return platform::LogLevel::Fault;
}

std::shared_ptr<const platform::Logger> cachedLogger(std::string_view subsystem, std::string_view category) {
  const LoggerId id{std::string(subsystem), std::string(category)};
  if (auto map = loggerCache().read(); map) {
    if (auto it = map->find(id); it != map->end()) return it->second;
  }
  auto made = std::make_shared<const platform::Logger>(id.first, id.second);
  // Read, insert, write back: two threads missing at once each log through their own logger and
  // the later write stays in the cache.
  auto updated = std::make_shared<LoggerMap>(*loggerCache().read());
  // The private copy is filled before it is published, so no reader meets a map in mid-change.
  updated->emplace(id, made);
  loggerCache().write(std::move(updated));
  return made;
}

}  // namespace

std::shared_ptr<OrvikLogsDelegate> logsHandler() {
  std::lock_guard lock(handlerMutex());
  return handlerSlot();
}

void setLogsHandler(std::shared_ptr<OrvikLogsDelegate> handler) {
  std::lock_guard lock(handlerMutex());
  // The old handler moves into the parameter, which outlives the lock; its destructor can
  // therefore log without blocking on the mutex.
  std::swap(handlerSlot(), handler);
}

void PSDKLogger::log(LogLevel level, std::string_view message, std::exception_ptr error, std::string_view subsystem,
                     std::string_view category, std::string_view function, std::string_view file, int line) {
  log(logger::fromKitLevel(level), message, std::move(error), subsystem, category, function, file, line);
}

void PSDKLogger::log(logger::LogLevel level, std::string_view message, std::exception_ptr error,
                     std::string_view subsystem, std::string_view category, std::string_view function,
                     std::string_view file, int line) {
  // This copy keeps the handler alive through the call even if another thread replaces it, and no
  // lock is held while it runs.
  auto handler = logsHandler();
  if (!handler) {
    systemLog(level, message, error, subsystem, category);
    return;
  }
  std::string text;
  // The 6 covers "[", " - " and "] " (1 + 3 + 2).
  text.reserve(subsystem.size() + category.size() + message.size() + 6);
  text.append("[").append(subsystem).append(" - ").append(category).append("] ").append(message);
  // A negative line becomes 0, since a plain cast would turn -1 into a huge unsigned number.
  handler->logWith(logger::rawValue(level), text, std::move(error), function, file,
                   line < 0 ? 0 : static_cast<std::uint64_t>(line));
}

void PSDKLogger::systemLog(logger::LogLevel level, std::string_view message, const std::exception_ptr& error,
                           std::string_view subsystem, std::string_view category) {
  // Settled before the threshold test, so a verbose line with an error is tested as Error, not
  // Debug.
  const platform::LogLevel type = error ? platform::LogLevel::Error : logType(level);
  // Nothing is formatted for a type that is not enabled.
  if (static_cast<int>(type) < static_cast<int>(platform::logLevel())) return;
  const auto target = cachedLogger(subsystem, category);
  if (error) {
    target->log(type, std::string(message) + ", error: " + platform::describeError(error));
  } else {
    target->log(type, message);
  }
}

std::size_t PSDKLogger::cachedLoggerCount() { return loggerCache().read()->size(); }

}  // namespace orvik
