#pragma once
// Leveled logging with a subsystem and a category, as every module logs.
//
// A `Logger` is a cheap value naming where a line comes from; lines go to one process-wide sink
// (standard error by default). Secrets are never passed to a logger: callers log ids, sizes and
// outcomes, not tokens or passwords. Thread-safe: any thread may log.
#include <fmt/core.h>

#include <functional>
#include <string>
#include <string_view>

namespace platform {

enum class LogLevel { Debug, Info, Notice, Warning, Error, Fault, Off };

std::string_view toString(LogLevel level);

/// One emitted line, as a capturing sink sees it.
struct LogRecord {
  LogLevel level;
  std::string subsystem;
  std::string category;
  std::string message;
};

class Logger {
 public:
  Logger(std::string subsystem, std::string category);

  const std::string& subsystem() const { return subsystem_; }
  const std::string& category() const { return category_; }

  void log(LogLevel level, std::string_view message) const;

  template <typename... Args>
  void debug(fmt::format_string<Args...> f, Args&&... args) const {
    emit(LogLevel::Debug, f, std::forward<Args>(args)...);
  }
  template <typename... Args>
  void info(fmt::format_string<Args...> f, Args&&... args) const {
    emit(LogLevel::Info, f, std::forward<Args>(args)...);
  }
  template <typename... Args>
  void notice(fmt::format_string<Args...> f, Args&&... args) const {
    emit(LogLevel::Notice, f, std::forward<Args>(args)...);
  }
  template <typename... Args>
  void warning(fmt::format_string<Args...> f, Args&&... args) const {
    emit(LogLevel::Warning, f, std::forward<Args>(args)...);
  }
  template <typename... Args>
  void error(fmt::format_string<Args...> f, Args&&... args) const {
    emit(LogLevel::Error, f, std::forward<Args>(args)...);
  }
  template <typename... Args>
  void fault(fmt::format_string<Args...> f, Args&&... args) const {
    emit(LogLevel::Fault, f, std::forward<Args>(args)...);
  }

 private:
  template <typename... Args>
  void emit(LogLevel level, fmt::format_string<Args...> f, Args&&... args) const {
    if (!isEnabled(level)) return;
    log(level, fmt::vformat(f, fmt::make_format_args(args...)));
  }
  static bool isEnabled(LogLevel level);

  std::string subsystem_;
  std::string category_;
};

/// Lines below `level` are dropped. Default: Info (Debug with DOTWELL_LOG=debug in the environment).
void setLogLevel(LogLevel level);
LogLevel logLevel();

/// Replaces the process-wide sink (tests capture lines with it); an empty function restores
/// standard error. The sink may be called from any thread, one line at a time.
using LogSink = std::function<void(const LogRecord&)>;
void setLogSink(LogSink sink);

}  // namespace platform

/// Defines a module's one logger, `name()`, made on first use; each module defines it once, in a
/// header of its own (the scheme is in Platform/Core/README.md, "Logging"). It lives for the whole
/// process, so a pool thread still logging while the exit handlers run finds it whole.
#define PLATFORM_MODULE_LOGGER(name, subsystem, category)                                              \
  inline const ::platform::Logger& name() {                                                            \
    static const ::platform::Logger* const moduleLogger = new ::platform::Logger{subsystem, category}; \
    return *moduleLogger;                                                                              \
  }
