#pragma once
// State flows: a value that changes over time and that collectors follow.
//
// `MutableStateFlow<T>` holds a value; `setValue` stores a new one and wakes the collectors. A
// state flow is distinct by equality (setting an equal value does nothing) and conflated: a slow
// collector skips intermediate values and sees the latest, never the same value twice in a row.
// `collect` delivers the current value first, then each change, and never completes; cancel the
// collecting task (or its scope) to stop, which also takes the collector off `subscriptionCount`.
//
// `Flow::stateIn` shares a cold flow as a state flow, started per `SharingStarted`.
//
// Any thread may read, set and collect; copies of a handle share one state.
#include <Platform/Core/CoroutineScope.h>
#include <Platform/Core/Flow.h>

#include <cstdint>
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

template <typename T>
struct StateCore {
  explicit StateCore(T v) : value(std::move(v)) {}

  std::mutex mutex;
  T value;
  std::uint64_t version = 1;
  std::vector<std::shared_ptr<Event>> waiters;  // collectors waiting for a change
  SubscriberCount subscribers;

  /// Stores `next` unless equal to the value; true when it changed.
  bool store(T next) {
    std::vector<std::shared_ptr<Event>> wake;
    {
      std::lock_guard lock(mutex);
      if (value == next) return false;
      value = std::move(next);
      ++version;
      wake.swap(waiters);
    }
    setEvents(wake);
    return true;
  }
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

template <typename T>
class StateFlow {
 public:
  T value() const {
    std::lock_guard lock(core_->mutex);
    return core_->value;
  }

  /// The current value, then every change; never completes.
  Task<void> collect(FlowCollector<T> collector) const { return detail::collectState<T>(core_, std::move(collector)); }

  Flow<T> asFlow() const {
    return Flow<T>([core = core_](FlowCollector<T> collector) { return detail::collectState<T>(core, std::move(collector)); });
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
    std::vector<std::shared_ptr<detail::Event>> wake;
    {
      std::lock_guard lock(this->core_->mutex);
      if (!(this->core_->value == expect)) return false;
      if (this->core_->value == update) return true;
      this->core_->value = std::move(update);
      ++this->core_->version;
      wake.swap(this->core_->waiters);
    }
    detail::setEvents(wake);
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
