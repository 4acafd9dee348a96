#pragma once
// State flows: a value that changes over time and that collectors follow.
//
// `MutableStateFlow<T>` holds a value; `setValue` stores a new one and wakes the collectors. A
// state flow is distinct by equality (setting an equal value does nothing) and conflated: a slow
// collector skips intermediate values and sees the latest, never the same value twice in a row.
// `collect` delivers the current value first, then each change, and never completes; cancel the
// collecting task (or its scope) to stop, which also takes the collector off `subscriptionCount`.
//
// `watch` is the light way to follow a state on one executor with a plain callback: one job per
// change and no task to wake, with the same conflation and the same count of subscribers.
//
// `Flow::stateIn` shares a cold flow as a state flow, started per `SharingStarted`.
//
// Any thread may read, set and collect; copies of a handle share one state.
#include <Platform/Core/CoroutineScope.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/Flow.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

/// When `stateIn` runs the upstream flow.
struct SharingStarted {
  enum class Kind { Eagerly, Lazily, WhileSubscribed };
  Kind kind = Kind::Eagerly;
  Nanoseconds stopTimeout{0};
  /// How long the last value outlives the stop before going back to the initial value; never
  /// when empty.
  std::optional<Nanoseconds> replayExpiration;

  /// Starts at once and never stops (until the scope is cancelled).
  static const SharingStarted Eagerly;
  /// Starts with the first collector and never stops.
  static const SharingStarted Lazily;
  /// Starts with the first collector; stops once `stopTimeout` passes with none (a collector
  /// that comes back sooner keeps it running). After a stop the value stays, unless
  /// `replayExpiration` passes first, which resets it to the initial value.
  static SharingStarted WhileSubscribed(Nanoseconds stopTimeout = Nanoseconds::zero(),
                                        std::optional<Nanoseconds> replayExpiration = std::nullopt) {
    return SharingStarted{Kind::WhileSubscribed, stopTimeout, replayExpiration};
  }
};

inline const SharingStarted SharingStarted::Eagerly{SharingStarted::Kind::Eagerly, Nanoseconds::zero(), std::nullopt};
inline const SharingStarted SharingStarted::Lazily{SharingStarted::Kind::Lazily, Nanoseconds::zero(), std::nullopt};

namespace detail {

/// A party told directly of each change of a state (a watch), on the setting thread and outside
/// the state's lock; it must only note the change and hand the work elsewhere.
class StateWatcher {
 public:
  virtual ~StateWatcher() = default;
  virtual void changed() = 0;
};

using StateWatchers = std::vector<std::shared_ptr<StateWatcher>>;

/// Logs a watch callback's failure (the watch then ends, as a collection ends on its collector's).
void reportWatchFailure(const std::exception_ptr& error);

template <typename T>
struct StateCore {
  explicit StateCore(T v) : value(std::move(v)) {}

  std::mutex mutex;
  T value;
  std::uint64_t version = 1;
  std::vector<std::shared_ptr<Event>> waiters;  // collectors waiting for a change
  // Copied on write, so a change tells the watchers without holding the lock or copying a list.
  std::shared_ptr<const StateWatchers> watchers;
  SubscriberCount subscribers;

  /// Who to wake after a change, gathered under the lock and woken outside it.
  struct Wake {
    std::vector<std::shared_ptr<Event>> events;
    std::shared_ptr<const StateWatchers> watchers;

    void operator()() {
      setEvents(events);
      if (watchers)
        for (const auto& watcher : *watchers) watcher->changed();
    }
  };

  /// Stores `next` as the new value; call under the lock.
  Wake changeLocked(T next) {
    value = std::move(next);
    ++version;
    Wake wake;
    wake.events.swap(waiters);
    wake.watchers = watchers;
    return wake;
  }

  /// Stores `next` unless equal to the value; true when it changed.
  bool store(T next) {
    Wake wake;
    {
      std::lock_guard lock(mutex);
      if (value == next) return false;
      wake = changeLocked(std::move(next));
    }
    wake();
    return true;
  }

  void addWatcher(std::shared_ptr<StateWatcher> watcher) {
    std::lock_guard lock(mutex);
    auto next = watchers ? std::make_shared<StateWatchers>(*watchers) : std::make_shared<StateWatchers>();
    next->push_back(std::move(watcher));
    watchers = std::move(next);
  }

  void removeWatcher(const StateWatcher* watcher) {
    std::lock_guard lock(mutex);
    if (!watchers) return;
    auto next = std::make_shared<StateWatchers>(*watchers);
    std::erase_if(*next, [watcher](const std::shared_ptr<StateWatcher>& w) { return w.get() == watcher; });
    watchers = next->empty() ? nullptr : std::move(next);
  }
};

/// The shared part of a watch, behind the non-template handle.
class StateWatchControl : public StateWatcher {
 public:
  virtual void cancel() = 0;
  virtual bool isCancelled() const = 0;
};

/// One watch of a state: a job on its executor per change, never two at once.
template <typename T>
class StateWatchJob final : public StateWatchControl, public std::enable_shared_from_this<StateWatchJob<T>> {
 public:
  StateWatchJob(std::shared_ptr<StateCore<T>> core, Executor executor, std::function<void(const T&)> onValue)
      : core_(std::move(core)), executor_(std::move(executor)), onValue_(std::move(onValue)) {}

  void start() {
    core_->subscribers.add(1);
    core_->addWatcher(this->shared_from_this());
    schedule();  // the current value
  }

  void changed() override {
    if (!cancelled_.load()) schedule();
  }

  void cancel() override {
    if (cancelled_.exchange(true)) return;
    core_->removeWatcher(this);
    core_->subscribers.add(-1);
  }

  bool isCancelled() const override { return cancelled_.load(); }

 private:
  // At most one job is queued or running: `scheduled_` stays set from the post until the job has
  // told its value, so a pool executor never runs two at once.
  void schedule() {
    if (scheduled_.exchange(true)) return;
    platform::post(executor_, [self = this->shared_from_this()] { self->run(); });
  }

  void run() {
    if (cancelled_.load()) return;
    std::optional<T> next;
    {
      std::lock_guard lock(core_->mutex);
      if (core_->version != seen_) {
        seen_ = core_->version;
        // A value that changed and changed back since the last job is not news.
        if (!last_ || !(*last_ == core_->value)) next = core_->value;
      }
    }
    if (next) {
      last_ = std::move(next);
      try {
        onValue_(*last_);
      } catch (...) {
        reportWatchFailure(std::current_exception());
        cancel();
        return;
      }
    }
    scheduled_.store(false);
    // A change stored while this job ran found it scheduled and posted nothing: look again.
    bool newer = false;
    {
      std::lock_guard lock(core_->mutex);
      newer = core_->version != seen_;
    }
    if (newer && !cancelled_.load()) schedule();
  }

  std::shared_ptr<StateCore<T>> core_;
  Executor executor_;
  std::function<void(const T&)> onValue_;
  std::atomic<bool> scheduled_{false};
  std::atomic<bool> cancelled_{false};
  // Touched by the jobs only, one at a time.
  std::uint64_t seen_ = 0;
  std::optional<T> last_;
};

template <typename T>
Task<void> collectState(std::shared_ptr<StateCore<T>> core, FlowCollector<T> collector) {
  SubscriberScope subscribed(core->subscribers);
  std::shared_ptr<Event> waiting;
  // A cancelled collector takes its wait off the list rather than leaving it for the next change.
  struct Forget {
    StateCore<T>& core;
    std::shared_ptr<Event>& event;
    ~Forget() {
      std::lock_guard lock(core.mutex);
      forgetWaiter(core.waiters, event);
    }
  } forget{*core, waiting};
  std::uint64_t seen = 0;
  std::optional<T> last;
  for (;;) {
    std::optional<T> next;
    {
      std::lock_guard lock(core->mutex);
      forgetWaiter(core->waiters, waiting);
      waiting.reset();
      if (core->version != seen) {
        seen = core->version;
        // A value that changed and changed back while this collector was busy is not news.
        if (!last || !(*last == core->value)) next = core->value;
      } else {
        waiting = makeEvent();
        core->waiters.push_back(waiting);
      }
    }
    if (waiting) {
      co_await waitEvent(waiting);
      continue;
    }
    if (next) {
      last = *next;
      co_await collector(std::move(*next));
    }
  }
}

}  // namespace detail

/// The handle of one `StateFlow::watch`. Copies share the watch; dropping every copy leaves it
/// running, as dropping a task's handle leaves the task running. Any thread.
class StateWatch {
 public:
  StateWatch() = default;
  explicit StateWatch(std::shared_ptr<detail::StateWatchControl> control) : control_(std::move(control)) {}

  /// Ends the watch: it stops counting as a subscriber at once, and once this has returned on the
  /// executor's thread the callback is never called again (from another thread, a call already
  /// running may finish). Idempotent.
  void cancel() const {
    if (control_) control_->cancel();
  }
  bool isCancelled() const { return !control_ || control_->isCancelled(); }

 private:
  std::shared_ptr<detail::StateWatchControl> control_;
};

template <typename T>
class StateFlow {
 public:
  T value() const {
    std::lock_guard lock(core_->mutex);
    return core_->value;
  }

  /// The current value, then every change; never completes.
  Task<void> collect(FlowCollector<T> collector) const { return detail::collectState<T>(core_, std::move(collector)); }

  /// Calls `onValue` on `executor` with the current value, then with each change, one job per
  /// change and never two at once. Conflated as `collect` is: a value replaced before its job runs
  /// is skipped, and the same value is never told twice in a row. Counts as a collector until
  /// cancelled. Cheaper than collecting on a task: a change wakes no coroutine. A callback that
  /// throws ends the watch (logged).
  StateWatch watch(Executor executor, std::function<void(const T&)> onValue) const {
    auto job = std::make_shared<detail::StateWatchJob<T>>(core_, std::move(executor), std::move(onValue));
    job->start();
    return StateWatch(std::move(job));
  }

  Flow<T> asFlow() const {
    return Flow<T>(
        [core = core_](FlowCollector<T> collector) { return detail::collectState<T>(core, std::move(collector)); });
  }

  /// Collectors running now.
  int subscriptionCount() const { return core_->subscribers.value(); }
  /// Returns once the number of collectors differs from `from`, or once `timeout` has passed.
  Task<int> subscriptionCountChange(int from, std::optional<Nanoseconds> timeout = std::nullopt) const {
    return core_->subscribers.waitChange(from, timeout);
  }

 protected:
  explicit StateFlow(std::shared_ptr<detail::StateCore<T>> core) : core_(std::move(core)) {}

  std::shared_ptr<detail::StateCore<T>> core_;
};

template <typename T>
class MutableStateFlow : public StateFlow<T> {
 public:
  explicit MutableStateFlow(T initial) : StateFlow<T>(std::make_shared<detail::StateCore<T>>(std::move(initial))) {}

  /// Stores `value`; collectors are woken only when it differs from the current value.
  void setValue(T value) const { this->core_->store(std::move(value)); }

  /// Stores `update` if the value equals `expect`; false (and nothing stored) otherwise.
  bool compareAndSet(const T& expect, T update) const {
    typename detail::StateCore<T>::Wake wake;
    {
      std::lock_guard lock(this->core_->mutex);
      if (!(this->core_->value == expect)) return false;
      if (this->core_->value == update) return true;
      wake = this->core_->changeLocked(std::move(update));
    }
    wake();
    return true;
  }

  /// Replaces the value with `transform(value)`, atomically against other updates (retrying when
  /// another thread set the value meanwhile, so `transform` may run more than once).
  template <typename F>
  void update(F transform) const {
    for (;;) {
      T current = this->value();
      T next = transform(static_cast<const T&>(current));
      if (compareAndSet(current, std::move(next))) return;
    }
  }

  StateFlow<T> asStateFlow() const { return *this; }
};

namespace detail {

template <typename T>
Task<void> pumpIntoState(Flow<T> up, MutableStateFlow<T> state) {
  co_await up.collect([&state](T value) -> Task<void> {
    state.setValue(std::move(value));
    co_return;
  });
}

template <typename T>
Task<void> shareWhileSubscribed(Flow<T> up, MutableStateFlow<T> state, SharingStarted started, T initial) {
  auto executor = co_await asio::this_coro::executor;
  TaskHandle<void> job;
  struct Stop {
    TaskHandle<void>& job;
    ~Stop() { job.cancel(); }
  } stopOnExit{job};
  bool running = false;
  int count = state.subscriptionCount();
  for (;;) {
    if (count > 0) {
      if (!running) {
        job = spawn(executor, pumpIntoState<T>(up, state));
        running = true;
      }
      count = co_await state.subscriptionCountChange(count);
      continue;
    }
    if (running) {
      if (started.stopTimeout > Nanoseconds::zero()) {
        count = co_await state.subscriptionCountChange(0, started.stopTimeout);
        if (count > 0) continue;  // a collector came back in time: keep the upstream
      }
      job.cancel();
      try {
        co_await job.value();  // let it end, so no late value lands after a reset
      } catch (...) {
        // Its cancellation (or its failure, already logged by nobody else) ends it either way.
      }
      job = {};
      running = false;
      if (started.replayExpiration) {
        if (*started.replayExpiration > Nanoseconds::zero()) {
          count = co_await state.subscriptionCountChange(0, *started.replayExpiration);
          if (count > 0) continue;
        }
        state.setValue(initial);
      }
    }
    count = co_await state.subscriptionCountChange(count);
  }
}

template <typename T>
Task<void> shareState(Flow<T> up, MutableStateFlow<T> state, SharingStarted started, T initial) {
  switch (started.kind) {
    case SharingStarted::Kind::Eagerly:
      co_await pumpIntoState<T>(up, state);
      break;
    case SharingStarted::Kind::Lazily:
      while (state.subscriptionCount() == 0) co_await state.subscriptionCountChange(0);
      co_await pumpIntoState<T>(up, state);
      break;
    case SharingStarted::Kind::WhileSubscribed:
      co_await shareWhileSubscribed<T>(up, state, started, initial);
      break;
  }
}

}  // namespace detail

template <typename T>
StateFlow<T> Flow<T>::stateIn(CoroutineScope& scope, const SharingStarted& started, T initialValue) const {
  MutableStateFlow<T> state(initialValue);
  scope.launch(detail::shareState<T>(*this, state, started, std::move(initialValue)));
  return state.asStateFlow();
}

}  // namespace platform
