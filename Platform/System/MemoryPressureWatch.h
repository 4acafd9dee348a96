#pragma once
// The system's memory-warning source on Linux: a pressure-stall trigger on the kernel's memory
// pressure file (/proc/pressure/memory). When tasks stall on memory for longer than the trigger's
// threshold within its window, the kernel wakes the watch's own thread, which hands one
// `onPressure` call to the main run loop (by default the application's memory warning: the
// delegate's callback and the memory-warning notice).
//
// Where the file is missing or refuses the trigger (an older kernel, no pressure accounting, a
// locked-down /proc), `start` gives none and nothing watches: the app simply gets no warnings.
// Nothing of the watch runs on the main loop but the delivered call.
//
// Made and destroyed on any one thread; the destructor stops the thread and waits for it.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace platform::system {

/// When the kernel wakes the watch: tasks stalled on memory for `stall` within `window`.
struct MemoryPressureTrigger {
  std::chrono::microseconds stall{150'000};
  /// Unprivileged processes may only ask for whole multiples of 2 s.
  std::chrono::microseconds window{2'000'000};
};

class MemoryPressureWatch {
 public:
  using Trigger = MemoryPressureTrigger;

  /// The kernel's text for a trigger ("some 150000 2000000").
  static std::string triggerText(const Trigger& trigger);

  /// Watches `pressureFile`; none where it cannot be opened or takes no trigger. `onPressure`
  /// runs on the main run loop (the application's memory warning when unset).
  static std::unique_ptr<MemoryPressureWatch> start(const std::filesystem::path& pressureFile = "/proc/pressure/memory",
                                                    Trigger trigger = {}, std::function<void()> onPressure = nullptr);
  ~MemoryPressureWatch();
  MemoryPressureWatch(const MemoryPressureWatch&) = delete;
  MemoryPressureWatch& operator=(const MemoryPressureWatch&) = delete;

 private:
  MemoryPressureWatch(int pressureFd, int stopFd, std::function<void()> onPressure);
  void run();

  int pressureFd_;
  int stopFd_;
  std::function<void()> onPressure_;
  std::thread thread_;
};

}  // namespace platform::system
