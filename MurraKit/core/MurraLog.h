#pragma once
// The community library's loggers, one per package (the scheme is in Platform/Core/README.md,
// "Logging").
//
// The library writes its lines only once its console destination is installed: the object graph
// installs it when it is created for a DEBUG build or a network log level other than NONE, and it
// stays installed for the rest of the process. Before that (a RELEASE build logging NONE) every
// library log call writes nothing. Any thread.
#include <Platform/Core/Log.h>

#include <utility>

namespace murra::core {

/// Whether the library's log calls reach the process's log sink.
bool consoleLogDestinationInstalled();
/// Installs the destination; true when this call installed it (false when it already was).
bool installConsoleLogDestination();
/// Tests only: back to "not installed", as a fresh process starts.
void uninstallConsoleLogDestinationForTesting();

/// A platform logger whose lines pass only while the console destination is installed.
class MurraLogger {
 public:
  MurraLogger(const char* subsystem, const char* category) : logger_(subsystem, category) {}

  template <typename... Args>
  void debug(fmt::format_string<Args...> f, Args&&... args) const {
    if (consoleLogDestinationInstalled()) logger_.debug(f, std::forward<Args>(args)...);
  }
  template <typename... Args>
  void info(fmt::format_string<Args...> f, Args&&... args) const {
    if (consoleLogDestinationInstalled()) logger_.info(f, std::forward<Args>(args)...);
  }
  template <typename... Args>
  void notice(fmt::format_string<Args...> f, Args&&... args) const {
    if (consoleLogDestinationInstalled()) logger_.notice(f, std::forward<Args>(args)...);
  }
  template <typename... Args>
  void warning(fmt::format_string<Args...> f, Args&&... args) const {
    if (consoleLogDestinationInstalled()) logger_.warning(f, std::forward<Args>(args)...);
  }
  template <typename... Args>
  void error(fmt::format_string<Args...> f, Args&&... args) const {
    if (consoleLogDestinationInstalled()) logger_.error(f, std::forward<Args>(args)...);
  }
  template <typename... Args>
  void fault(fmt::format_string<Args...> f, Args&&... args) const {
    if (consoleLogDestinationInstalled()) logger_.fault(f, std::forward<Args>(args)...);
  }

 private:
  platform::Logger logger_;
};

}  // namespace murra::core

/// One library logger, `name()`, made on first use and kept for the whole process.
#define MURRA_MODULE_LOGGER(name, category)                                                                         \
  inline const ::murra::core::MurraLogger& name() {                                                                 \
    static const ::murra::core::MurraLogger* const moduleLogger = new ::murra::core::MurraLogger{"com.orvik.murra", \
                                                                                                 category};         \
    return *moduleLogger;                                                                                           \
  }

namespace murra {
MURRA_MODULE_LOGGER(databaseLog, "Database")
MURRA_MODULE_LOGGER(actionLog, "Actions")
MURRA_MODULE_LOGGER(remoteFileLog, "RemoteFileSystem")
MURRA_MODULE_LOGGER(networkLog, "Network")
MURRA_MODULE_LOGGER(facadeLog, "MurraKit")
MURRA_MODULE_LOGGER(storageLog, "Storage")
}  // namespace murra
