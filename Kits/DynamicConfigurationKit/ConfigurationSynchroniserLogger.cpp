/*
 * Keeps the process-wide log delegate in one mutex-guarded slot that setDelegate() swaps and log()
 * reads through delegate() for each line.
 */
#include <DynamicConfigurationKit/ConfigurationSynchroniserLogger.h>

#include <mutex>
#include <utility>

namespace orvik {

namespace {

struct LoggerState {
  std::mutex mutex;
  std::shared_ptr<DynamicConfigurationSynchronizerLoggerDelegate> delegate;
};

LoggerState& loggerState() {
  // Constructed on first use, which the language makes thread-safe, so even logging during static
  // initialisation finds a ready mutex.
  static LoggerState state;
  return state;
}

}  // namespace

std::shared_ptr<DynamicConfigurationSynchronizerLoggerDelegate> ConfigurationSynchroniserLogger::delegate() {
  std::lock_guard lock(loggerState().mutex);
  return loggerState().delegate;
}

void ConfigurationSynchroniserLogger::setDelegate(std::shared_ptr<DynamicConfigurationSynchronizerLoggerDelegate> delegate) {
  std::shared_ptr<DynamicConfigurationSynchronizerLoggerDelegate> replaced;
  {
    std::lock_guard lock(loggerState().mutex);
    replaced = std::exchange(loggerState().delegate, std::move(delegate));
  }
  // The replaced delegate is released outside the lock: its destructor is outside code.
}

void ConfigurationSynchroniserLogger::log(LogLevel level, std::string_view message, std::exception_ptr error,
                                          std::string_view function, std::string_view file, int line) {
  // The copied pointer keeps the delegate alive through the call if another thread replaces it
  // meanwhile; with the lock released, a delegate may itself log without deadlock.
  if (auto target = delegate()) {
    target->log(level, message, std::move(error), kSubsystem, kCategory, function, file, line);
  }
}

}  // namespace orvik
