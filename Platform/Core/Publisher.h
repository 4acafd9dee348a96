#pragma once
// Publishers: type-erased streams of values that callbacks subscribe to (`sink`), with the
// operators the app's observers use (map, removeDuplicates, prepend, debounce, throttle,
// receiveOn, dropFirst), and `Subject`, a publisher that code sends values into.
//
// Delivery is synchronous: a sink runs on the thread that sends the value, unless an operator
// moves it (debounce, throttle and receiveOn deliver on the executor they are given). Cancelling
// (or destroying) the `AnyCancellable` that `sink` returns stops delivery at once: once `cancel()`
// returns on the delivering thread, the sink is never called again, and the timers of the chain
// are cancelled. A publisher is a cheap value; copies subscribe to the same source.
#include <Platform/Core/Cancellable.h>
#include <Platform/Core/Clock.h>
#include <Platform/Core/Executor.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

template <typename T>
class Publisher {
 public:
  using Sink = std::function<void(const T&)>;
  /// Starts one subscription: sends every value to the sink until the returned cancellable is
  /// cancelled or destroyed.
  using SubscribeFn = std::function<AnyCancellable(Sink)>;

  explicit Publisher(SubscribeFn subscribe) : subscribe_(std::move(subscribe)) {}

  /// Subscribes `receive`; keep the result for as long as values should arrive.
  [[nodiscard]] AnyCancellable sink(Sink receive) const {
    // The gate is what makes cancel immediate: a value already on its way (a snapshot of the
    // subscriber list, a posted job) checks it before calling the sink.
    struct Gate {
      explicit Gate(Sink s) : receive(std::move(s)) {}
      std::atomic<bool> active{true};
      Sink receive;
    };
    auto gate = std::make_shared<Gate>(std::move(receive));
    auto upstream = std::make_shared<AnyCancellable>(subscribe_([gate](const T& value) {
      if (gate->active.load(std::memory_order_acquire)) gate->receive(value);
    }));
    return AnyCancellable([gate, upstream] {
      gate->active.store(false, std::memory_order_release);
      upstream->cancel();
    });
  }

  /// Each value transformed by `transform`.
  template <typename F, typename U = std::decay_t<std::invoke_result_t<F&, const T&>>>
  Publisher<U> map(F transform) const {
    return Publisher<U>([up = *this, transform](typename Publisher<U>::Sink down) mutable {
      return up.sink([transform, down = std::move(down)](const T& value) mutable { down(transform(value)); });
    });
  }

  /// Drops a value equal to the one delivered just before it.
  Publisher removeDuplicates() const {
    return Publisher([up = *this](Sink down) {
      struct State {
        std::mutex mutex;
        std::optional<T> last;
      };
      auto state = std::make_shared<State>();
      return up.sink([state, down = std::move(down)](const T& value) {
        {
          std::lock_guard lock(state->mutex);
          if (state->last && *state->last == value) return;
          state->last = value;
        }
        down(value);
      });
    });
  }

  /// Delivers `value` first, at subscription, then the upstream's values.
  Publisher prepend(T value) const {
    return Publisher([up = *this, value](Sink down) {
      down(value);
      return up.sink(std::move(down));
    });
  }

  /// Skips the first `count` values.
  Publisher dropFirst(std::size_t count = 1) const {
    return Publisher([up = *this, count](Sink down) {
      auto remaining = std::make_shared<std::atomic<std::size_t>>(count);
      return up.sink([remaining, down = std::move(down)](const T& value) {
        std::size_t left = remaining->load();
        while (left > 0) {
          if (remaining->compare_exchange_weak(left, left - 1)) return;
        }
        down(value);
      });
    });
  }

  /// Delivers each value on `executor`, in the order they were sent (for a FIFO executor: the main
  /// loop, a serial queue).
  Publisher receiveOn(Executor executor) const {
    return Publisher([up = *this, executor](Sink down) {
      auto gate = std::make_shared<std::atomic<bool>>(true);
      auto shared = std::make_shared<Sink>(std::move(down));
      auto upstream = std::make_shared<AnyCancellable>(up.sink([gate, shared, executor](const T& value) {
        platform::post(executor, [gate, shared, value] {
          if (gate->load(std::memory_order_acquire)) (*shared)(value);
        });
      }));
      return AnyCancellable([gate, upstream] {
        gate->store(false, std::memory_order_release);
        upstream->cancel();
      });
    });
  }

  /// Delivers a value once `interval` of the shared clock has passed without a newer one, on
  /// `executor`. Values still waiting when the subscription is cancelled are dropped.
  Publisher debounce(Nanoseconds interval, Executor executor) const {
    return Publisher([up = *this, interval, executor](Sink down) {
      auto state = std::make_shared<TimedState>(std::move(down), executor, interval,
                                                [](TimedState& s) { return std::exchange(s.pending, std::nullopt); });
      auto upstream = std::make_shared<AnyCancellable>(up.sink([state](const T& value) {
        std::lock_guard lock(state->mutex);
        if (!state->active) return;
        state->pending = value;
        state->disarm();
        state->arm();
      }));
      return AnyCancellable([state, upstream] {
        state->stop();
        upstream->cancel();
      });
    });
  }

  /// At most one value per `interval` of the shared clock, delivered on `executor`. The first value
  /// after a quiet spell goes out at once and opens an interval; values sent within it are held,
  /// and at its end the held one goes out (the latest of the interval when `latest`, else the
  /// first) and a new interval opens. An interval with nothing held ends the spell.
  Publisher throttle(Nanoseconds interval, Executor executor, bool latest) const {
    return Publisher([up = *this, interval, executor, latest](Sink down) {
      auto state = std::make_shared<TimedState>(std::move(down), executor, interval, [](TimedState& s) {
        auto value = std::exchange(s.pending, std::nullopt);
        if (value)
          s.arm();
        else
          s.windowOpen = false;
        return value;
      });
      auto upstream = std::make_shared<AnyCancellable>(up.sink([state, latest](const T& value) {
        std::lock_guard lock(state->mutex);
        if (!state->active) return;
        if (state->windowOpen) {
          if (latest || !state->pending) state->pending = value;
          return;
        }
        state->windowOpen = true;
        state->deliverSoon(value);
        state->arm();
      }));
      return AnyCancellable([state, upstream] {
        state->stop();
        upstream->cancel();
      });
    });
  }

 private:
  // The shared state of the timed operators. `mutex` guards the fields; the sink is always called
  // with it released, on the operator's executor. When the timer fires, `onFire` (run locked)
  // says what to deliver and may re-arm.
  struct TimedState : std::enable_shared_from_this<TimedState> {
    using OnFire = std::function<std::optional<T>(TimedState&)>;
    TimedState(Sink d, Executor e, Nanoseconds i, OnFire f)
        : down(std::move(d)), executor(std::move(e)), interval(i), onFire(std::move(f)) {}

    std::mutex mutex;
    Sink down;
    Executor executor;
    Nanoseconds interval;
    OnFire onFire;
    bool active = true;
    bool windowOpen = false;
    std::optional<T> pending;
    std::optional<TimerId> timer;
    Clock* clock = nullptr;
    std::uint64_t generation = 0;

    // Called with `mutex` held.
    void arm() {
      clock = &Clock::shared();
      const std::uint64_t gen = ++generation;
      std::weak_ptr<TimedState> weak = this->shared_from_this();
      timer = clock->schedule(interval, executor, [weak, gen] {
        auto self = weak.lock();
        if (!self) return;
        std::optional<T> value;
        {
          std::lock_guard lock(self->mutex);
          if (!self->active || self->generation != gen) return;
          self->timer.reset();
          value = self->onFire(*self);
        }
        if (value) self->deliver(*value);
      });
    }
    // Called with `mutex` held.
    void disarm() {
      if (timer && clock) clock->cancel(*timer);
      timer.reset();
      ++generation;
    }
    // Posts `value` to the executor (never inline, so deliveries keep their order).
    void deliverSoon(const T& value) {
      std::weak_ptr<TimedState> weak = this->shared_from_this();
      platform::post(executor, [weak, value] {
        if (auto self = weak.lock()) self->deliver(value);
      });
    }
    void deliver(const T& value) {
      {
        std::lock_guard lock(mutex);
        if (!active) return;
      }
      down(value);
    }
    void stop() {
      std::lock_guard lock(mutex);
      active = false;
      pending.reset();
      disarm();
    }
  };

  SubscribeFn subscribe_;
};

/// A publisher that code sends values into: every current subscriber gets each value, on the
/// sending thread. Any thread may send and subscribe; copies share the subscribers.
template <typename T>
class Subject {
 public:
  Subject() : state_(std::make_shared<State>()) {}

  void send(const T& value) const {
    std::vector<std::shared_ptr<Entry>> targets;
    {
      std::lock_guard lock(state_->mutex);
      targets = state_->entries;
    }
    for (const auto& entry : targets) {
      if (entry->active.load(std::memory_order_acquire)) entry->receive(value);
    }
  }

  Publisher<T> publisher() const {
    return Publisher<T>(
        [state = state_](typename Publisher<T>::Sink receive) { return subscribe(state, std::move(receive)); });
  }

  std::size_t subscriberCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->entries.size();
  }

 private:
  struct Entry {
    explicit Entry(typename Publisher<T>::Sink r) : receive(std::move(r)) {}
    std::atomic<bool> active{true};
    typename Publisher<T>::Sink receive;
  };
  struct State {
    std::mutex mutex;
    std::vector<std::shared_ptr<Entry>> entries;
  };

  static AnyCancellable subscribe(const std::shared_ptr<State>& state, typename Publisher<T>::Sink receive) {
    auto entry = std::make_shared<Entry>(std::move(receive));
    {
      std::lock_guard lock(state->mutex);
      state->entries.push_back(entry);
    }
    return AnyCancellable([weak = std::weak_ptr<State>(state), entry] {
      entry->active.store(false, std::memory_order_release);
      if (auto s = weak.lock()) {
        std::lock_guard lock(s->mutex);
        s->entries.erase(std::remove(s->entries.begin(), s->entries.end(), entry), s->entries.end());
      }
    });
  }

  std::shared_ptr<State> state_;
};

}  // namespace platform
