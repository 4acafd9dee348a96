/*
 * Logs launch steps against one shared origin, using a steady clock that wall-clock adjustments
 * cannot shift.
 */
#include <Shell/LaunchTrace.h>

#include <Platform/Core/Log.h>

#include <chrono>
#include <mutex>
#include <optional>

namespace dotwell {

namespace {
PLATFORM_MODULE_LOGGER(launchTraceLog, "com.velloro.dotwell", "Lifecycle")
}  // namespace

void markLaunchStep(std::string_view step) {
  static std::mutex mutex;
  static std::optional<std::chrono::steady_clock::time_point> origin;
  // Taken before locking, so waiting for the mutex adds nothing to the step's time.
  const auto now = std::chrono::steady_clock::now();
  std::lock_guard lock(mutex);
  if (!origin) origin = now;
  const auto ms = std::chrono::duration<double, std::milli>(now - *origin).count();
  launchTraceLog().info("[Launch] step={} ms={:.1f}", step, ms);
}

}  // namespace dotwell
