#pragma once
// Whether the device has a network path. On Linux the path is satisfied when a non-loopback
// interface is up and running; the monitor probes that on the shared clock every `pollInterval`
// and tells observers when the status changes. `setForcedStatus` overrides the probe (offline
// mode, tests) until it is cleared.
//
// Thread-safe: any thread may read and force the status; observers are called on the monitor's
// executor (the main loop by default), in the order they subscribed.
#include <Platform/Core/Cancellable.h>
#include <Platform/Core/Clock.h>
#include <Platform/Core/Executor.h>

#include <functional>
#include <memory>
#include <optional>

namespace platform::net {

enum class PathStatus { Satisfied, Unsatisfied };

class ReachabilityMonitor {
 public:
  using Probe = std::function<bool()>;
  using Observer = std::function<void(PathStatus)>;

  /// Starts probing at once. `probe` defaults to `hasActiveNetworkInterface`.
  explicit ReachabilityMonitor(Executor executor = mainExecutor(), Probe probe = {},
                               Nanoseconds pollInterval = std::chrono::seconds(3), Clock& clock = Clock::shared());
  ~ReachabilityMonitor();
  ReachabilityMonitor(const ReachabilityMonitor&) = delete;
  ReachabilityMonitor& operator=(const ReachabilityMonitor&) = delete;

  /// The process's monitor, created on first use.
  static ReachabilityMonitor& shared();
  static std::shared_ptr<ReachabilityMonitor> sharedPointer();

  PathStatus status() const;
  bool isReachable() const { return status() == PathStatus::Satisfied; }

  /// true/false: the status is that, whatever the probe says; nullopt: the probe decides again.
  void setForcedStatus(std::optional<bool> reachable);
  std::optional<bool> forcedStatus() const;

  /// Calls `observer` on each change of status until the cancellable goes.
  AnyCancellable observe(Observer observer);

  /// Probes now instead of at the next poll.
  void refresh();

  /// True when a non-loopback interface is up and running.
  static bool hasActiveNetworkInterface();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace platform::net
