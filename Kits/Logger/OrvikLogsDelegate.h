#pragma once
// What the app implements to take over the publishing kits' whole log. Installed once by the
// facade before any kit exists; while one is installed nothing goes to the system log.
#include <cstdint>
#include <exception>
#include <memory>
#include <string_view>

namespace orvik {

/// Called synchronously on the thread of each log call: implementations are thread-safe.
class OrvikLogsDelegate {
 public:
  virtual ~OrvikLogsDelegate() = default;
  /// `level` is a raw value of OrvikLogLevel (0...5); `message` is "[<subsystem> - <category>] <text>".
  virtual void logWith(int level, std::string_view message, std::exception_ptr error, std::string_view function,
                       std::string_view file, std::uint64_t line) = 0;
};

/// The process-wide handler; none by default. Any thread.
std::shared_ptr<OrvikLogsDelegate> logsHandler();
void setLogsHandler(std::shared_ptr<OrvikLogsDelegate> handler);

}  // namespace orvik
