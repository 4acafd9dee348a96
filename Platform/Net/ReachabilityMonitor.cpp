/*
 * Polls a probe on a timer, combines its answer with an optional forced value, and posts a notice
 * to the executor when the combined status moves. Timer callbacks and posted notices hold the
 * shared state weakly, so neither keeps it alive once the monitor is gone. One mutex guards the
 * answers, the observers and the timer id, and it is released before the probe or an observer
 * runs.
 */
#include <Platform/Net/ReachabilityMonitor.h>

#include <ifaddrs.h>
#include <net/if.h>

#include <map>
#include <mutex>
#include <vector>

namespace platform::net {

struct ReachabilityMonitor::State : std::enable_shared_from_this<State> {
  State(Executor e, Probe p, Nanoseconds interval, Clock& c)
      : executor(std::move(e)), probe(std::move(p)), pollInterval(interval), clock(c) {}

  Executor executor;
  Probe probe;
  Nanoseconds pollInterval;
  Clock& clock;

  mutable std::mutex mutex;
  bool probed = true;  // the probe's last answer
  std::optional<bool> forced;
  std::map<std::uint64_t, std::shared_ptr<Observer>> observers;
  std::uint64_t nextObserver = 1;
  TimerId timer = 0;
  bool stopped = false;

  // The caller must hold `mutex`. A forced value wins: forced false with probed true gives false.
  bool effectiveLocked() const { return forced.value_or(probed); }

  // Applies a change made under the lock: tells observers on the executor if the status moved.
  void changed(bool before, bool after) {
    if (before == after) return;
    std::vector<std::shared_ptr<Observer>> toCall;
    {
      // The mutex is not recursive, so `changed` must be called after the caller has released it.
      std::lock_guard lock(mutex);
      for (auto& [id, o] : observers) toCall.push_back(o);
    }
    const auto status = after ? PathStatus::Satisfied : PathStatus::Unsatisfied;
    post(executor, [weak = weak_from_this(), toCall = std::move(toCall), status] {
      auto self = weak.lock();
      if (!self) return;
      // The lock is dropped before each call, so an observer may read the status or cancel a
      // subscription without deadlock. `toCall` shares ownership, so an observer that cancels
      // itself stays alive until it returns.
      for (auto& o : toCall) {
        {
          // An observer cancelled by an earlier one in this round is not called.
          std::lock_guard lock(self->mutex);
          bool live = false;
          for (auto& [id, current] : self->observers) live = live || current == o;
          if (!live) continue;
        }
        (*o)(status);
      }
    });
  }

  void probeNow() {
    // Runs outside the lock so that a slow probe does not block `status()`.
    const bool result = probe();
    bool before = false;
    bool after = false;
    {
      std::lock_guard lock(mutex);
      // Both values are taken in the same critical section as the write. While a status is forced,
      // a new probe answer is stored but before equals after, so nobody is told.
      before = effectiveLocked();
      probed = result;
      after = effectiveLocked();
    }
    changed(before, after);
  }

  void schedule() {
    // Checking `stopped` and storing `timer` under one lock pairs with the destructor: either it
    // finds the new timer id to cancel, or this call sees `stopped` and arms nothing.
    std::lock_guard lock(mutex);
    if (stopped) return;
    timer = clock.schedule(pollInterval, executor, [weak = weak_from_this()] {
      if (auto self = weak.lock()) {
        self->probeNow();
        self->schedule();
      }
    });
  }
};

ReachabilityMonitor::ReachabilityMonitor(Executor executor, Probe probe, Nanoseconds pollInterval, Clock& clock)
    : state_(std::make_shared<State>(std::move(executor), probe ? std::move(probe) : Probe(&hasActiveNetworkInterface),
                                     pollInterval, clock)) {
  // No lock is needed, as no other thread can see the state yet. Probing before the timer starts
  // makes the first `status()` a real answer, and no change is announced for it.
  state_->probed = state_->probe();
  state_->schedule();
}

ReachabilityMonitor::~ReachabilityMonitor() {
  std::lock_guard lock(state_->mutex);
  state_->stopped = true;
  state_->clock.cancel(state_->timer);
}

std::shared_ptr<ReachabilityMonitor> ReachabilityMonitor::sharedPointer() {
  // It probes the real interfaces for the whole process, so it polls on a real clock of its own
  // (not on whichever clock a test has installed) and is never destroyed.
  static auto* clock = new SystemClock();
  static auto* monitor = new std::shared_ptr<ReachabilityMonitor>(
      std::make_shared<ReachabilityMonitor>(ioPool(), Probe(), std::chrono::seconds(3), *clock));
  return *monitor;
}

ReachabilityMonitor& ReachabilityMonitor::shared() { return *sharedPointer(); }

PathStatus ReachabilityMonitor::status() const {
  std::lock_guard lock(state_->mutex);
  return state_->effectiveLocked() ? PathStatus::Satisfied : PathStatus::Unsatisfied;
}

void ReachabilityMonitor::setForcedStatus(std::optional<bool> reachable) {
  bool before = false;
  bool after = false;
  {
    std::lock_guard lock(state_->mutex);
    before = state_->effectiveLocked();
    state_->forced = reachable;
    after = state_->effectiveLocked();
  }
  // Clearing the override can notify too: forced false over a probed true moves the status to
  // Satisfied.
  state_->changed(before, after);
}

std::optional<bool> ReachabilityMonitor::forcedStatus() const {
  std::lock_guard lock(state_->mutex);
  return state_->forced;
}

AnyCancellable ReachabilityMonitor::observe(Observer observer) {
  std::uint64_t id = 0;
  {
    std::lock_guard lock(state_->mutex);
    // Ids only rise and the map iterates by key, which gives the subscription order in which
    // observers are called.
    id = state_->nextObserver++;
    state_->observers.emplace(id, std::make_shared<Observer>(std::move(observer)));
  }
  // The weak pointer lets the cancellable outlive the monitor; cancelling then does nothing.
  return AnyCancellable([weak = std::weak_ptr<State>(state_), id] {
    if (auto s = weak.lock()) {
      std::lock_guard lock(s->mutex);
      s->observers.erase(id);
    }
  });
}

void ReachabilityMonitor::refresh() { state_->probeNow(); }

bool ReachabilityMonitor::hasActiveNetworkInterface() {
  ifaddrs* list = nullptr;
  // A failed query counts as no network.
  if (::getifaddrs(&list) != 0) return false;
  bool found = false;
  for (auto* a = list; a != nullptr && !found; a = a->ifa_next) {
    const auto flags = a->ifa_flags;
    // `ifa_addr` may be null for an interface without an address, and such an entry does not
    // count.
    found = a->ifa_addr != nullptr && (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
  }
  ::freeifaddrs(list);
  return found;
}

}  // namespace platform::net
