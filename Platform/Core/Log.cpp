#include <Platform/Core/Log.h>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>

namespace platform {
namespace {

LogLevel initialLevel() {
  const char* env = std::getenv("DOTWELL_LOG");
  if (env == nullptr) return LogLevel::Info;
  const std::string_view v(env);
  if (v == "debug") return LogLevel::Debug;
  if (v == "warning") return LogLevel::Warning;
  if (v == "error") return LogLevel::Error;
  if (v == "off") return LogLevel::Off;
  return LogLevel::Info;
}

std::atomic<LogLevel>& levelSlot() {
  static std::atomic<LogLevel> level{initialLevel()};
  return level;
}

struct SinkState {
  std::mutex mutex;
  LogSink sink;
  std::shared_ptr<spdlog::logger> stderrLogger;
};

SinkState& sinkState() {
  // Lives for the whole process: a pool thread may still log while the exit handlers run (a
  // request retrying as a test program or the app quits), after a static would have gone.
  static SinkState* const state = new SinkState;
  return *state;
}

spdlog::level::level_enum toSpd(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return spdlog::level::debug;
    case LogLevel::Info:
      return spdlog::level::info;
    case LogLevel::Notice:
      return spdlog::level::info;
    case LogLevel::Warning:
      return spdlog::level::warn;
    case LogLevel::Error:
      return spdlog::level::err;
    case LogLevel::Fault:
      return spdlog::level::critical;
    case LogLevel::Off:
      return spdlog::level::off;
  }
  return spdlog::level::info;
}

}  // namespace

std::string_view toString(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Notice:
      return "notice";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
    case LogLevel::Fault:
      return "fault";
    case LogLevel::Off:
      return "off";
  }
  return "info";
}

Logger::Logger(std::string subsystem, std::string category)
    : subsystem_(std::move(subsystem)), category_(std::move(category)) {}

bool Logger::isEnabled(LogLevel level) {
  return level != LogLevel::Off && level >= levelSlot().load(std::memory_order_relaxed);
}

void Logger::log(LogLevel level, std::string_view message) const {
  if (!isEnabled(level)) return;
  auto& state = sinkState();
  std::lock_guard lock(state.mutex);
  if (state.sink) {
    state.sink(LogRecord{level, subsystem_, category_, std::string(message)});
    return;
  }
  if (!state.stderrLogger) {
    // Not registered by name: the community library carries its own copy of this layer, and
    // the two would otherwise meet in spdlog's one registry and refuse the second "dotwell".
    state.stderrLogger = std::make_shared<spdlog::logger>("dotwell",
                                                          std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    state.stderrLogger->set_pattern("%Y-%m-%d %H:%M:%S.%e %^%l%$ %v");
    state.stderrLogger->set_level(spdlog::level::trace);
  }
  state.stderrLogger->log(toSpd(level), "[{}:{}] {}", subsystem_, category_, message);
}

void setLogLevel(LogLevel level) { levelSlot().store(level); }
LogLevel logLevel() { return levelSlot().load(); }

void setLogSink(LogSink sink) {
  auto& state = sinkState();
  std::lock_guard lock(state.mutex);
  state.sink = std::move(sink);
}

}  // namespace platform
