#pragma once
// A current value that can be read at any time and watched as an asynchronous stream.
//
// Each `stream()` is one subscription: its first element is the value current when it was made,
// then every later accepted `send`. A send equal to the current value is dropped. A subscriber
// keeps only the newest undelivered element, so a slow one costs no memory and always ends on the
// current value. A stream ends (next() gives nothing) once the subject is gone and the element it
// still holds was read; destroying a stream, or cancelling the task reading it, ends the
// subscription.
//
// Deliveries happen with the subject's lock held: putting an element into a subscriber's buffer
// never blocks and runs no outside code, and doing it under the lock keeps two concurrent sends
// from reaching a subscriber in the opposite order to the one in which they became current.
#include <Primitives/Lock.h>

#include <Platform/Core/Channel.h>
#include <Platform/Core/Task.h>
#include <Platform/Core/Uuid.h>

#include <concepts>
#include <cstddef>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace orvik {

/// Any thread.
template <std::equality_comparable Element>
class AsyncSubject {
  using Buffer = platform::Channel<Element>;

  struct State {
    explicit State(Element initial) : currentValue(std::move(initial)) {}
    Lock lock;
    Element currentValue;
    std::map<platform::Uuid, Buffer> continuations;
  };

 public:
  /// One subscriber's elements. Single consumer; lives on the consumer's task. Move-only.
  class Stream {
   public:
    Stream(Stream&&) noexcept = default;
    Stream& operator=(Stream&& other) noexcept {
      if (this != &other) {
        unsubscribe();
        state_ = std::move(other.state_);
        id_ = other.id_;
        buffer_ = std::move(other.buffer_);
      }
      return *this;
    }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    ~Stream() { unsubscribe(); }

    /// The next element; waits for one. Nothing once the subject is gone and drained, or once a
    /// read was cancelled. Cancelling the waiting task ends the subscription for good (as
    /// dropping the stream does) and throws the cancellation error.
    platform::Task<std::optional<Element>> next() { return nextFrom(buffer_, state_, id_); }

   private:
    friend class AsyncSubject;
    Stream(std::weak_ptr<State> state, platform::Uuid id, Buffer buffer)
        : state_(std::move(state)), id_(id), buffer_(std::move(buffer)) {}

    // By value: the task reading may outlive a moved-from or destroyed stream object.
    static platform::Task<std::optional<Element>> nextFrom(Buffer buffer, std::weak_ptr<State> state,
                                                           platform::Uuid id) {
      std::optional<Element> element;
      std::exception_ptr error;
      try {
        element = co_await buffer.receiveCatching();
      } catch (...) {
        error = std::current_exception();
      }
      if (error) {
        if (platform::isCancellation(error)) {
          terminate(state, id);
          buffer.close();
        }
        std::rethrow_exception(error);
      }
      co_return element;
    }

    static void terminate(const std::weak_ptr<State>& weakState, platform::Uuid id) {
      if (auto state = weakState.lock()) state->lock.withLock([&] { state->continuations.erase(id); });
    }

    // The termination handler: holds the subject weakly and does nothing once it is gone.
    void unsubscribe() {
      terminate(state_, id_);
      state_.reset();
    }

    std::weak_ptr<State> state_;
    platform::Uuid id_;
    Buffer buffer_;
  };

  explicit AsyncSubject(Element initial) : state_(std::make_shared<State>(std::move(initial))) {}
  ~AsyncSubject() {
    // Ends every stream: a subscriber reads what it holds, then nothing.
    auto buffers = state_->lock.withLock([&] {
      std::vector<Buffer> all;
      for (auto& [id, buffer] : state_->continuations) all.push_back(buffer);
      state_->continuations.clear();
      return all;
    });
    for (auto& buffer : buffers) buffer.close();
  }
  AsyncSubject(const AsyncSubject&) = delete;
  AsyncSubject& operator=(const AsyncSubject&) = delete;

  Element value() const {
    return state_->lock.withLock([&] { return state_->currentValue; });
  }

  /// A new, independent subscription starting with the current value.
  Stream stream() {
    const auto id = platform::Uuid::random();
    Buffer buffer(Buffer::Rendezvous, platform::BufferOverflow::DropOldest);  // keeps the newest one
    state_->lock.withLock([&] {
      state_->continuations.emplace(id, buffer);
      buffer.trySend(state_->currentValue);
    });
    return Stream(state_, id, std::move(buffer));
  }

  /// Stores and delivers `value` unless it equals the current value.
  void send(Element value) {
    state_->lock.withLock([&] {
      if (state_->currentValue == value) return;
      state_->currentValue = std::move(value);
      for (auto& [id, buffer] : state_->continuations) buffer.trySend(state_->currentValue);
    });
  }

  /// How many subscriptions are live (for diagnostics and tests).
  std::size_t subscriptionCount() const {
    return state_->lock.withLock([&] { return state_->continuations.size(); });
  }

 private:
  std::shared_ptr<State> state_;
};

}  // namespace orvik
