#pragma once
// Shared flows: a hot stream of events that every current collector receives.
//
// `MutableSharedFlow<T>(replay, extraBufferCapacity, overflow)` keeps the last `replay` values for
// new collectors, and buffers up to `replay + extraBufferCapacity` values that the slowest
// collector has not taken yet. When that buffer is full, `overflow` decides: `Suspend` makes
// `emit` wait until the slowest collector takes a value (and `tryEmit` return false),
// `DropOldest` drops the oldest value the slow collectors have not taken, `DropLatest` drops the
// value being emitted. With no collector, nothing waits: values only refresh the replay cache.
// With no buffer at all (0, 0, Suspend), `emit` waits until every collector has taken the value.
//
// Collecting never completes; cancel the collecting task to stop, which takes the collector off
// `subscriptionCount`. Any thread may emit and collect; copies of a handle share one flow.
#include <Platform/Core/Flow.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

namespace detail {

template <typename T>
struct SharedCore {
  SharedCore(std::size_t r, std::size_t extra, BufferOverflow o) : replay(r), capacity(r + extra), overflow(o) {
    if (o != BufferOverflow::Suspend && capacity == 0)
      throw std::invalid_argument("a shared flow that drops values needs a replay or an extra buffer");
  }

  struct Slot {
    std::optional<T> value;          // empty when its emitter was cancelled before it went out
    std::shared_ptr<Event> emitter;  // the emitter waiting for room, if any
  };

  std::mutex mutex;
  const std::size_t replay;
  const std::size_t capacity;
  const BufferOverflow overflow;
  std::deque<Slot> slots;
  std::uint64_t head = 0;                                    // the index of slots.front()
  std::unordered_map<std::uint64_t, std::uint64_t> cursors;  // collector id -> next index to take
  std::uint64_t nextCollector = 1;
  std::vector<std::shared_ptr<Event>> waiters;  // collectors waiting for a value
  SubscriberCount subscribers;

  std::uint64_t tail() const { return head + slots.size(); }
  std::uint64_t slowest() const {
    std::uint64_t least = tail();
    for (const auto& [id, cursor] : cursors) least = std::min(least, cursor);
    return least;
  }

  // After collectors moved or left: releases the emitters whose values now fit in the buffer,
  // and drops what neither a collector nor the replay cache needs. Called locked.
  void settle(std::vector<std::shared_ptr<Event>>& release) {
    const std::uint64_t least = slowest();
    const std::uint64_t roomEnd = cursors.empty() ? tail() : least + capacity;
    for (std::uint64_t i = head; i < tail() && i < roomEnd; ++i) {
      if (auto& emitter = slots[i - head].emitter) release.push_back(std::exchange(emitter, nullptr));
    }
    const std::uint64_t keepFrom = std::min<std::uint64_t>(least,
                                                           tail() - std::min<std::uint64_t>(replay, slots.size()));
    while (head < keepFrom && !slots.front().emitter) {
      slots.pop_front();
      ++head;
    }
  }

  // Offers `value`. Returns false when the buffer is full and the policy is Suspend with
  // `mayWait` false; sets `waitOn` when the caller must wait for room. Called locked.
  bool offer(T& value, bool mayWait, std::shared_ptr<Event>& waitOn, std::vector<std::shared_ptr<Event>>& wake) {
    if (cursors.empty()) {
      if (replay == 0) return true;  // nobody listens and nothing is kept
      slots.push_back(Slot{std::move(value), nullptr});
      settle(wake);
      return true;
    }
    const std::uint64_t least = slowest();
    const bool full = tail() - least >= capacity;
    if (full) {
      switch (overflow) {
        case BufferOverflow::DropLatest:
          return true;
        case BufferOverflow::DropOldest:
          slots.push_back(Slot{std::move(value), nullptr});
          for (auto& [id, cursor] : cursors) {
            if (cursor == least) ++cursor;
          }
          settle(wake);
          break;
        case BufferOverflow::Suspend:
          if (!mayWait) return false;
          waitOn = makeEvent();
          slots.push_back(Slot{std::move(value), waitOn});
          break;
      }
    } else {
      slots.push_back(Slot{std::move(value), nullptr});
    }
    wake.insert(wake.end(), waiters.begin(), waiters.end());
    waiters.clear();
    return true;
  }
};

template <typename T>
Task<void> emitShared(std::shared_ptr<SharedCore<T>> core, T value) {
  std::shared_ptr<Event> waitOn;
  std::vector<std::shared_ptr<Event>> wake;
  {
    std::lock_guard lock(core->mutex);
    core->offer(value, true, waitOn, wake);
  }
  setEvents(wake);
  if (!waitOn) co_return;
  try {
    co_await waitEvent(waitOn);
  } catch (...) {
    // A cancelled emitter takes back a value that has not gone out yet.
    std::lock_guard lock(core->mutex);
    for (auto& slot : core->slots) {
      if (slot.emitter == waitOn) {
        slot.emitter.reset();
        slot.value.reset();
      }
    }
    throw;
  }
}

template <typename T>
Task<void> collectShared(std::shared_ptr<SharedCore<T>> core, FlowCollector<T> collector) {
  std::uint64_t id;
  {
    std::lock_guard lock(core->mutex);
    id = core->nextCollector++;
    const std::uint64_t replayed = std::min<std::uint64_t>(core->replay, core->slots.size());
    core->cursors[id] = core->tail() - replayed;
  }
  SubscriberScope subscribed(core->subscribers);
  std::shared_ptr<Event> waiting;
  // Leaving frees the values only this collector held back, and the emitters waiting on it.
  struct Leave {
    SharedCore<T>& core;
    std::uint64_t id;
    std::shared_ptr<Event>& event;
    ~Leave() {
      std::vector<std::shared_ptr<Event>> release;
      {
        std::lock_guard lock(core.mutex);
        forgetWaiter(core.waiters, event);
        core.cursors.erase(id);
        core.settle(release);
      }
      setEvents(release);
    }
  } leave{*core, id, waiting};
  for (;;) {
    std::optional<T> next;
    std::vector<std::shared_ptr<Event>> release;
    {
      std::lock_guard lock(core->mutex);
      forgetWaiter(core->waiters, waiting);
      waiting.reset();
      auto& cursor = core->cursors[id];
      if (cursor < core->tail()) {
        next = core->slots[cursor - core->head].value;
        ++cursor;
        core->settle(release);
      } else {
        waiting = makeEvent();
        core->waiters.push_back(waiting);
      }
    }
    setEvents(release);
    if (waiting) {
      co_await waitEvent(waiting);
      continue;
    }
    if (next) co_await collector(std::move(*next));
  }
}

}  // namespace detail

template <typename T>
class SharedFlow {
 public:
  /// Every value emitted from now on (after the replayed ones); never completes.
  Task<void> collect(FlowCollector<T> collector) const { return detail::collectShared<T>(core_, std::move(collector)); }

  Flow<T> asFlow() const {
    return Flow<T>(
        [core = core_](FlowCollector<T> collector) { return detail::collectShared<T>(core, std::move(collector)); });
  }

  /// The values a new collector would receive first, oldest first.
  std::vector<T> replayCache() const {
    std::lock_guard lock(core_->mutex);
    std::vector<T> out;
    const std::size_t n = std::min(core_->replay, core_->slots.size());
    for (std::size_t i = core_->slots.size() - n; i < core_->slots.size(); ++i) {
      if (core_->slots[i].value) out.push_back(*core_->slots[i].value);
    }
    return out;
  }

  int subscriptionCount() const { return core_->subscribers.value(); }
  /// Returns once the number of collectors differs from `from`, or once `timeout` has passed.
  Task<int> subscriptionCountChange(int from, std::optional<Nanoseconds> timeout = std::nullopt) const {
    return core_->subscribers.waitChange(from, timeout);
  }

 protected:
  explicit SharedFlow(std::shared_ptr<detail::SharedCore<T>> core) : core_(std::move(core)) {}

  std::shared_ptr<detail::SharedCore<T>> core_;
};

template <typename T>
class MutableSharedFlow : public SharedFlow<T> {
 public:
  /// Throws std::invalid_argument for a dropping policy with no buffer to drop from.
  explicit MutableSharedFlow(std::size_t replay = 0, std::size_t extraBufferCapacity = 0,
                             BufferOverflow overflow = BufferOverflow::Suspend)
      : SharedFlow<T>(std::make_shared<detail::SharedCore<T>>(replay, extraBufferCapacity, overflow)) {}

  /// Hands `value` to every collector; waits while a Suspend buffer is full. Cancelling a waiting
  /// emit withdraws the value.
  Task<void> emit(T value) const { return detail::emitShared<T>(this->core_, std::move(value)); }

  /// Emits without waiting; false (and nothing emitted) when `emit` would have waited.
  bool tryEmit(T value) const {
    std::shared_ptr<detail::Event> none;
    std::vector<std::shared_ptr<detail::Event>> wake;
    bool accepted;
    {
      std::lock_guard lock(this->core_->mutex);
      accepted = this->core_->offer(value, false, none, wake);
    }
    detail::setEvents(wake);
    return accepted;
  }

  /// Forgets the replayed values (values collectors have not taken yet stay theirs).
  void resetReplayCache() const {
    std::lock_guard lock(this->core_->mutex);
    auto& core = *this->core_;
    const std::uint64_t least = core.slowest();
    while (core.head < least && !core.slots.front().emitter) {
      core.slots.pop_front();
      ++core.head;
    }
  }

  SharedFlow<T> asSharedFlow() const { return *this; }
};

}  // namespace platform
