#pragma once
// Channels: a queue between coroutines, each value received by exactly one receiver, in the
// order sent.
//
// Capacity: `Channel<T>::Rendezvous` (0: a send waits for a receiver), a bound n, or
// `Channel<T>::Unlimited`. When the buffer is full, `BufferOverflow` decides: `Suspend` makes
// `send` wait (and `trySend` return false), `DropOldest` drops the oldest buffered value,
// `DropLatest` drops the value sent. A dropping rendezvous channel keeps one value (it conflates).
// `close()` ends sending; receivers still take what is buffered (and what waiting senders hold),
// then `receive` throws ClosedReceiveChannelError.
//
// Built on the one-shot events of Task.h rather than asio's channels, so it needs nothing of asio
// beyond awaitables and a waiter never holds a lock. Any thread may send and receive; copies of
// a handle share one channel.
#include <Platform/Core/Flow.h>

#include <cstddef>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace platform {

/// Thrown by `receive` on a closed channel with nothing left to take.
class ClosedReceiveChannelError : public std::runtime_error {
 public:
  ClosedReceiveChannelError();
};

/// Thrown by `send` on a closed channel.
class ClosedSendChannelError : public std::runtime_error {
 public:
  ClosedSendChannelError();
};

namespace detail {

template <typename T>
struct ChannelCore {
  ChannelCore(std::size_t c, BufferOverflow o)
      : capacity(c == 0 && o != BufferOverflow::Suspend ? 1 : c), overflow(o) {}

  struct Sender {
    T value;
    std::shared_ptr<Event> event;
  };
  enum class Offer { Sent, Closed, Full };

  std::mutex mutex;
  const std::size_t capacity;
  const BufferOverflow overflow;
  std::deque<T> buffer;
  std::deque<std::shared_ptr<Sender>> senders;    // waiting for room, in the order they came
  std::vector<std::shared_ptr<Event>> receivers;  // waiting for a value
  bool closed = false;

  // A waiting receiver is as good as room: the value goes to it as soon as it wakes.
  bool hasRoom() const { return buffer.size() < capacity || buffer.size() < receivers.size(); }

  // Called locked.
  Offer offer(T& value, std::vector<std::shared_ptr<Event>>& wake) {
    if (closed) return Offer::Closed;
    if (!senders.empty() || !hasRoom()) {
      switch (overflow) {
        case BufferOverflow::Suspend:
          return Offer::Full;
        case BufferOverflow::DropLatest:
          return Offer::Sent;
        case BufferOverflow::DropOldest:
          if (!buffer.empty()) buffer.pop_front();
          break;
      }
    }
    buffer.push_back(std::move(value));
    wake.insert(wake.end(), receivers.begin(), receivers.end());
    return Offer::Sent;
  }

  // Takes the next value, refilling the buffer from waiting senders. Called locked.
  std::optional<T> take(std::vector<std::shared_ptr<Event>>& release) {
    std::optional<T> out;
    if (!buffer.empty()) {
      out = std::move(buffer.front());
      buffer.pop_front();
    } else if (!senders.empty()) {
      out = std::move(senders.front()->value);
      release.push_back(senders.front()->event);
      senders.pop_front();
    }
    while (!senders.empty() && buffer.size() < capacity) {
      buffer.push_back(std::move(senders.front()->value));
      release.push_back(senders.front()->event);
      senders.pop_front();
    }
    return out;
  }
};

template <typename T>
Task<void> sendTo(std::shared_ptr<ChannelCore<T>> core, T value) {
  using Core = ChannelCore<T>;
  std::shared_ptr<typename Core::Sender> waiting;
  std::vector<std::shared_ptr<Event>> wake;
  {
    std::lock_guard lock(core->mutex);
    switch (core->offer(value, wake)) {
      case Core::Offer::Sent:
        break;
      case Core::Offer::Closed:
        throw ClosedSendChannelError();
      case Core::Offer::Full:
        waiting = std::make_shared<typename Core::Sender>(typename Core::Sender{std::move(value), makeEvent()});
        core->senders.push_back(waiting);
        // A rendezvous receiver takes straight from a waiting sender.
        wake.insert(wake.end(), core->receivers.begin(), core->receivers.end());
        break;
    }
  }
  for (const auto& event : wake) setEvent(event);
  if (!waiting) co_return;
  try {
    co_await waitEvent(waiting->event);
  } catch (...) {
    // A cancelled sender takes back a value that was not taken yet.
    std::lock_guard lock(core->mutex);
    std::erase(core->senders, waiting);
    throw;
  }
}

template <typename T>
Task<std::optional<T>> receiveFrom(std::shared_ptr<ChannelCore<T>> core) {
  std::shared_ptr<Event> waiting;
  struct Forget {
    ChannelCore<T>& core;
    std::shared_ptr<Event>& event;
    ~Forget() {
      std::lock_guard lock(core.mutex);
      forgetWaiter(core.receivers, event);
    }
  } forget{*core, waiting};
  for (;;) {
    std::optional<T> value;
    std::vector<std::shared_ptr<Event>> release;
    bool closed = false;
    {
      std::lock_guard lock(core->mutex);
      forgetWaiter(core->receivers, waiting);
      waiting.reset();
      value = core->take(release);
      if (!value) {
        if (core->closed) {
          closed = true;
        } else {
          waiting = makeEvent();
          core->receivers.push_back(waiting);
        }
      }
    }
    for (const auto& event : release) setEvent(event);
    if (value) co_return value;
    if (closed) co_return std::nullopt;
    co_await waitEvent(waiting);
  }
}

}  // namespace detail

template <typename T>
class Channel {
 public:
  static constexpr std::size_t Rendezvous = 0;
  static constexpr std::size_t Unlimited = std::numeric_limits<std::size_t>::max();

  explicit Channel(std::size_t capacity = Rendezvous, BufferOverflow overflow = BufferOverflow::Suspend)
      : core_(std::make_shared<detail::ChannelCore<T>>(capacity, overflow)) {}

  /// Sends `value`, waiting while a Suspend buffer is full. Throws ClosedSendChannelError once
  /// closed. Cancelling a waiting send withdraws the value.
  Task<void> send(T value) const { return detail::sendTo<T>(core_, std::move(value)); }

  /// Sends without waiting; false when closed or when `send` would have waited.
  bool trySend(T value) const {
    std::vector<std::shared_ptr<detail::Event>> wake;
    typename detail::ChannelCore<T>::Offer result;
    {
      std::lock_guard lock(core_->mutex);
      result = core_->offer(value, wake);
    }
    for (const auto& event : wake) detail::setEvent(event);
    return result == detail::ChannelCore<T>::Offer::Sent;
  }

  /// The next value; waits for one. Throws ClosedReceiveChannelError once closed and drained.
  Task<T> receive() const { return receiveOrThrow(core_); }

  /// The next value, or nothing once closed and drained: `while (auto v = co_await ch.receiveCatching())`.
  Task<std::optional<T>> receiveCatching() const { return detail::receiveFrom<T>(core_); }

  /// The next value if one is ready.
  std::optional<T> tryReceive() const {
    std::vector<std::shared_ptr<detail::Event>> release;
    std::optional<T> value;
    {
      std::lock_guard lock(core_->mutex);
      value = core_->take(release);
    }
    for (const auto& event : release) detail::setEvent(event);
    return value;
  }

  /// Ends sending; idempotent. Receivers drain what is left.
  void close() const {
    std::vector<std::shared_ptr<detail::Event>> wake;
    {
      std::lock_guard lock(core_->mutex);
      core_->closed = true;
      wake = core_->receivers;
    }
    for (const auto& event : wake) detail::setEvent(event);
  }

  bool isClosedForSend() const {
    std::lock_guard lock(core_->mutex);
    return core_->closed;
  }
  /// Closed, with nothing left to receive.
  bool isClosedForReceive() const {
    std::lock_guard lock(core_->mutex);
    return core_->closed && core_->buffer.empty() && core_->senders.empty();
  }

  /// A flow of the received values, completing when the channel is closed and drained. Each
  /// value goes to one collector, so collect it once.
  Flow<T> receiveAsFlow() const {
    return Flow<T>([core = core_](FlowCollector<T> collector) { return drainInto(core, std::move(collector)); });
  }

 private:
  static Task<T> receiveOrThrow(std::shared_ptr<detail::ChannelCore<T>> core) {
    auto value = co_await detail::receiveFrom<T>(std::move(core));
    if (!value) throw ClosedReceiveChannelError();
    co_return std::move(*value);
  }
  static Task<void> drainInto(std::shared_ptr<detail::ChannelCore<T>> core, FlowCollector<T> collector) {
    while (auto value = co_await detail::receiveFrom<T>(core)) co_await collector(std::move(*value));
  }

  std::shared_ptr<detail::ChannelCore<T>> core_;
};

}  // namespace platform
