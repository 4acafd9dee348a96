#pragma once
// Cold flows in the style of the library's Kotlin code: a `Flow<T>` is a recipe that, each time it
// is collected, runs and hands its values to the collector (a coroutine, `FlowCollector<T>`), one
// at a time: the flow waits for the collector to finish with a value before producing the next.
//
// Operators return new flows: map, filter, distinctUntilChanged, debounce, combine; `first()` reads
// one value; `stateIn` (declared here, defined in StateFlow.h) shares a flow as a StateFlow.
// A collection ends when the flow completes, fails (the error reaches `collect`'s awaiter) or the
// collecting task is cancelled. Hot flows (StateFlow, SharedFlow) and channels build on the
// helpers at the bottom of this file; their waits are one-shot `detail::Event`s from Task.h.
//
// Flows are values (copies collect the same recipe) and any thread may collect them; a collector
// runs on the collecting task's executor.
#include <Platform/Core/Clock.h>
#include <Platform/Core/Task.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

class CoroutineScope;
struct SharingStarted;
template <typename T>
class StateFlow;

/// What a full buffer does with one more value: the sender waits, the oldest buffered value is
/// dropped, or the new value is dropped.
enum class BufferOverflow { Suspend, DropOldest, DropLatest };

template <typename T>
using FlowCollector = std::function<Task<void>(T)>;

/// Thrown by `Flow::first()` when the flow completed without a value.
class NoSuchElementError : public std::runtime_error {
 public:
  NoSuchElementError() : std::runtime_error("flow completed without a value") {}
};

namespace detail {

/// Counts a hot flow's collectors and lets a task wait for the count to change. Thread-safe.
class SubscriberCount {
 public:
  SubscriberCount();
  int value() const;
  void add(int delta);
  /// Returns once the count differs from `from`, or once `timeout` of the shared clock has passed
  /// (then returning the count as it is, which may equal `from`).
  Task<int> waitChange(int from, std::optional<Nanoseconds> timeout = std::nullopt) const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

/// Holds one collector's place in a hot flow's count for the collection's lifetime.
class SubscriberScope {
 public:
  explicit SubscriberScope(SubscriberCount& count) : count_(count) { count_.add(1); }
  ~SubscriberScope() { count_.add(-1); }
  SubscriberScope(const SubscriberScope&) = delete;
  SubscriberScope& operator=(const SubscriberScope&) = delete;

 private:
  SubscriberCount& count_;
};

/// Awaits `event` for at most `timeout` of the shared clock; true when the time ran out first.
Task<bool> waitEventFor(std::shared_ptr<Event> event, Nanoseconds timeout);

/// Wakes every event in `events` (taken out of a waiter list under its owner's lock).
void setEvents(std::vector<std::shared_ptr<Event>>& events);

/// Removes `event` from `waiters` (a waiter that stopped waiting). Call under the owner's lock.
void forgetWaiter(std::vector<std::shared_ptr<Event>>& waiters, const std::shared_ptr<Event>& event);

/// Cancels a helper task when the coroutine that started it ends, however it ends.
class CancelOnExit {
 public:
  explicit CancelOnExit(TaskHandle<void> handle) : handle_(std::move(handle)) {}
  ~CancelOnExit() { handle_.cancel(); }
  CancelOnExit(const CancelOnExit&) = delete;
  CancelOnExit& operator=(const CancelOnExit&) = delete;

 private:
  TaskHandle<void> handle_;
};

/// Thrown by a collector to end its collection early; caught by the operator that owns `owner`.
struct AbortFlow {
  const void* owner;
};

}  // namespace detail

template <typename T>
class Flow {
 public:
  using Collector = FlowCollector<T>;
  /// Produces the flow's values into the collector; a coroutine.
  using Body = std::function<Task<void>(Collector)>;

  explicit Flow(Body body) : body_(std::move(body)) {}

  /// Runs the flow, handing each value to `collector`; ends when the flow completes.
  Task<void> collect(Collector collector) const { return run(body_, std::move(collector)); }

  template <typename F, typename U = std::decay_t<std::invoke_result_t<F&, const T&>>>
  Flow<U> map(F transform) const;

  template <typename P>
  Flow filter(P predicate) const;

  /// Drops a value equal to the one emitted just before it.
  Flow distinctUntilChanged() const;

  /// Emits a value once `timeout` has passed without a newer one; the last value is emitted at
  /// once when the upstream completes.
  Flow debounce(Nanoseconds timeout) const {
    return debounce([timeout](const T&) { return timeout; });
  }
  /// As above, with a timeout chosen per value; a zero timeout emits the value at once.
  template <typename F>
  requires std::is_invocable_r_v<Nanoseconds, F&, const T&> Flow debounce(F timeoutFor)
  const;

  /// The first value; the collection stops there. Throws NoSuchElementError for an empty flow.
  Task<T> first() const;

  /// Shares this flow as a state flow in `scope` (see StateFlow.h, which defines it).
  StateFlow<T> stateIn(CoroutineScope& scope, const SharingStarted& started, T initialValue) const;

 private:
  static Task<void> run(Body body, Collector collector) { co_await body(std::move(collector)); }

  Body body_;
};

/// A flow of the given values, in order.
template <typename T>
Flow<T> flowOf(std::vector<T> values) {
  return Flow<T>([values](FlowCollector<T> collector) -> Task<void> {
    // The body is kept alive by Flow::run for the whole collection, so the capture is safe.
    for (const T& value : values) co_await collector(value);
  });
}

namespace detail {

template <typename T, typename U, typename F>
Task<void> mapFlow(Flow<T> up, F transform, FlowCollector<U> down) {
  co_await up.collect([&transform, &down](T value) -> Task<void> { co_await down(transform(std::move(value))); });
}

template <typename T, typename P>
Task<void> filterFlow(Flow<T> up, P predicate, FlowCollector<T> down) {
  co_await up.collect([&predicate, &down](T value) -> Task<void> {
    if (predicate(static_cast<const T&>(value))) co_await down(std::move(value));
  });
}

template <typename T>
Task<void> distinctFlow(Flow<T> up, FlowCollector<T> down) {
  std::optional<T> last;
  co_await up.collect([&last, &down](T value) -> Task<void> {
    if (last && *last == value) co_return;
    last = value;
    co_await down(std::move(value));
  });
}

/// Collects `up` on its own task, handing each value to `onValue` and the end (null or the error)
/// to `onEnd`. The hand-off never suspends, so a slow downstream never holds the upstream back;
/// the operators that use it keep only what they need (the latest value).
template <typename T>
Task<void> pump(Flow<T> up, std::function<void(T)> onValue, std::function<void(std::exception_ptr)> onEnd) {
  std::exception_ptr error;
  try {
    co_await up.collect([&onValue](T value) -> Task<void> {
      onValue(std::move(value));
      co_return;
    });
  } catch (...) {
    error = std::current_exception();
  }
  onEnd(error);
}

template <typename T>
struct LatestSlot {
  std::mutex mutex;
  std::optional<T> latest;  // the newest value the consumer has not taken
  bool done = false;
  std::exception_ptr error;
  std::shared_ptr<Event> wake;  // armed by the consumer while it waits

  void put(T value) {
    std::shared_ptr<Event> event;
    {
      std::lock_guard lock(mutex);
      latest = std::move(value);
      event = std::exchange(wake, nullptr);
    }
    if (event) setEvent(event);
  }
  void finish(std::exception_ptr e) {
    std::shared_ptr<Event> event;
    {
      std::lock_guard lock(mutex);
      done = true;
      error = e;
      event = std::exchange(wake, nullptr);
    }
    if (event) setEvent(event);
  }
};

template <typename T, typename F>
Task<void> debounceFlow(Flow<T> up, F timeoutFor, FlowCollector<T> down) {
  auto slot = std::make_shared<LatestSlot<T>>();
  auto executor = co_await asio::this_coro::executor;
  CancelOnExit producer(spawn(executor, pump<T>(
                                            up, [slot](T value) { slot->put(std::move(value)); },
                                            [slot](std::exception_ptr error) { slot->finish(error); })));
  std::optional<T> pending;  // taken from upstream, waiting out its timeout
  for (;;) {
    Nanoseconds timeout{0};
    if (pending) {
      timeout = timeoutFor(static_cast<const T&>(*pending));
      if (timeout <= Nanoseconds::zero()) {
        T value = std::move(*pending);
        pending.reset();
        co_await down(std::move(value));
      }
    }
    std::shared_ptr<Event> event;
    std::optional<T> next;
    bool done = false;
    std::exception_ptr error;
    {
      std::lock_guard lock(slot->mutex);
      if (slot->latest) {
        next = std::exchange(slot->latest, std::nullopt);
      } else if (slot->done) {
        done = true;
        error = slot->error;
      } else {
        slot->wake = makeEvent();
        event = slot->wake;
      }
    }
    if (event) {
      if (!pending) {
        co_await waitEvent(event);
      } else if (co_await waitEventFor(event, timeout)) {
        T value = std::move(*pending);
        pending.reset();
        co_await down(std::move(value));
      }
      continue;
    }
    if (next) {
      pending = std::move(next);  // a newer value replaces one still waiting
      continue;
    }
    if (done) {
      if (error) std::rethrow_exception(error);
      if (pending) co_await down(std::move(*pending));
      co_return;
    }
  }
}

template <typename A, typename B>
struct CombineSlots {
  std::mutex mutex;
  std::optional<A> a;
  std::optional<B> b;
  std::uint64_t version = 0;
  bool doneA = false;
  bool doneB = false;
  std::exception_ptr error;
  std::shared_ptr<Event> wake;

  template <typename Change>
  void change(Change apply) {
    std::shared_ptr<Event> event;
    {
      std::lock_guard lock(mutex);
      apply(*this);
      ++version;
      event = std::exchange(wake, nullptr);
    }
    if (event) setEvent(event);
  }
};

template <typename A, typename B, typename R, typename F>
Task<void> combineFlow(Flow<A> flowA, Flow<B> flowB, F combiner, FlowCollector<R> down) {
  using Slots = CombineSlots<A, B>;
  auto slots = std::make_shared<Slots>();
  auto executor = co_await asio::this_coro::executor;
  auto ended = [slots](bool first) {
    return [slots, first](std::exception_ptr error) {
      slots->change([&](Slots& s) {
        (first ? s.doneA : s.doneB) = true;
        if (error && !s.error) s.error = error;
      });
    };
  };
  CancelOnExit pumpA(
      spawn(executor, pump<A>(
                          flowA, [slots](A v) { slots->change([&](Slots& s) { s.a = std::move(v); }); }, ended(true))));
  CancelOnExit pumpB(spawn(
      executor, pump<B>(
                    flowB, [slots](B v) { slots->change([&](Slots& s) { s.b = std::move(v); }); }, ended(false))));
  std::uint64_t seen = 0;
  for (;;) {
    std::shared_ptr<Event> event;
    std::optional<A> a;
    std::optional<B> b;
    std::exception_ptr error;
    bool finished = false;
    {
      std::lock_guard lock(slots->mutex);
      if (slots->error) {
        error = slots->error;
      } else if (slots->version != seen && slots->a && slots->b) {
        seen = slots->version;
        a = slots->a;
        b = slots->b;
      } else if ((slots->doneA && slots->doneB) || (slots->doneA && !slots->a) || (slots->doneB && !slots->b)) {
        finished = true;  // both ended, or one ended without a value: nothing more can come
      } else {
        seen = slots->version;
        slots->wake = makeEvent();
        event = slots->wake;
      }
    }
    if (error) std::rethrow_exception(error);
    if (finished) co_return;
    if (event) {
      co_await waitEvent(event);
      continue;
    }
    co_await down(combiner(static_cast<const A&>(*a), static_cast<const B&>(*b)));
  }
}

template <typename T>
Task<T> firstOf(Flow<T> flow) {
  std::optional<T> out;
  try {
    co_await flow.collect([&out](T value) -> Task<void> {
      out.emplace(std::move(value));
      throw AbortFlow{&out};
      co_return;
    });
  } catch (const AbortFlow& abort) {
    if (abort.owner != &out) throw;
  }
  if (!out) throw NoSuchElementError();
  co_return std::move(*out);
}

}  // namespace detail

template <typename T>
template <typename F, typename U>
Flow<U> Flow<T>::map(F transform) const {
  return Flow<U>([up = *this, transform](FlowCollector<U> down) {
    return detail::mapFlow<T, U, F>(up, transform, std::move(down));
  });
}

template <typename T>
template <typename P>
Flow<T> Flow<T>::filter(P predicate) const {
  return Flow(
      [up = *this, predicate](Collector down) { return detail::filterFlow<T, P>(up, predicate, std::move(down)); });
}

template <typename T>
Flow<T> Flow<T>::distinctUntilChanged() const {
  return Flow([up = *this](Collector down) { return detail::distinctFlow<T>(up, std::move(down)); });
}

template <typename T>
template <typename F>
requires std::is_invocable_r_v<Nanoseconds, F&, const T&> Flow<T> Flow<T>::debounce(F timeoutFor)
const {
  return Flow(
      [up = *this, timeoutFor](Collector down) { return detail::debounceFlow<T, F>(up, timeoutFor, std::move(down)); });
}

template <typename T>
Task<T> Flow<T>::first() const {
  return detail::firstOf<T>(*this);
}

/// Emits `combiner(a, b)` with the latest value of each flow, once both have emitted and again
/// whenever either emits. Values that arrive while the downstream is busy are conflated to the
/// latest pair. Completes when both flows have completed (or one completed without a value).
template <typename A, typename B, typename F, typename R = std::decay_t<std::invoke_result_t<F&, const A&, const B&>>>
Flow<R> combine(Flow<A> flowA, Flow<B> flowB, F combiner) {
  return Flow<R>([flowA, flowB, combiner](FlowCollector<R> down) {
    return detail::combineFlow<A, B, R, F>(flowA, flowB, combiner, std::move(down));
  });
}

}  // namespace platform
