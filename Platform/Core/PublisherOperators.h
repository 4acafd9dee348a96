#pragma once
// More of the publishers the advertising kit's gate and waits are written with: `filter`,
// `first`, `combineLatest` of three, and `CurrentValueSubject`, a subject that holds a current
// value. Same delivery rules as Publisher.h: synchronous on the sending thread, cancel is
// immediate.
#include <Platform/Core/Publisher.h>

#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <utility>

namespace platform {

/// Only the values for which `predicate` holds.
template <typename T, typename F>
Publisher<T> filter(Publisher<T> upstream, F predicate) {
  return Publisher<T>([upstream, predicate](typename Publisher<T>::Sink down) mutable {
    return upstream.sink([predicate, down = std::move(down)](const T& value) mutable {
      if (predicate(value)) down(value);
    });
  });
}

/// The first value only; the upstream subscription ends with it.
template <typename T>
Publisher<T> first(Publisher<T> upstream) {
  return Publisher<T>([upstream](typename Publisher<T>::Sink down) {
    struct State {
      std::mutex mutex;
      bool done = false;
      AnyCancellable upstream;
    };
    auto state = std::make_shared<State>();
    auto subscription = upstream.sink([state, down = std::move(down)](const T& value) {
      {
        std::lock_guard lock(state->mutex);
        if (state->done) return;
        state->done = true;
      }
      down(value);
    });
    {
      std::lock_guard lock(state->mutex);
      // A value delivered during the subscription itself already ended it: the subscription then
      // goes out of scope below and cancels.
      if (!state->done) state->upstream = std::move(subscription);
    }
    return AnyCancellable([state] {
      AnyCancellable held;
      {
        std::lock_guard lock(state->mutex);
        state->done = true;
        held = std::move(state->upstream);
      }
      held.cancel();
    });
  });
}

/// A subject that holds a current value: a new subscriber gets it first, then every later one.
/// Any thread; copies share the value and the subscribers.
template <typename T>
class CurrentValueSubject {
 public:
  explicit CurrentValueSubject(T initial) : state_(std::make_shared<State>(std::move(initial))) {}

  T value() const {
    std::lock_guard lock(state_->mutex);
    return state_->value;
  }
  void send(const T& value) const {
    {
      std::lock_guard lock(state_->mutex);
      state_->value = value;
    }
    state_->subject.send(value);
  }
  Publisher<T> publisher() const {
    return Publisher<T>([state = state_](typename Publisher<T>::Sink receive) {
      // Subscribed before the current value is read, so a concurrent send is never lost.
      auto shared = std::make_shared<typename Publisher<T>::Sink>(std::move(receive));
      auto upstream = state->subject.publisher().sink([shared](const T& v) { (*shared)(v); });
      T current = [&] {
        std::lock_guard lock(state->mutex);
        return state->value;
      }();
      (*shared)(current);
      return upstream;
    });
  }

 private:
  struct State {
    explicit State(T v) : value(std::move(v)) {}
    std::mutex mutex;
    T value;
    Subject<T> subject;
  };
  std::shared_ptr<State> state_;
};

/// The latest values of three publishers together, each time one of them delivers once all three
/// have delivered at least once.
template <typename A, typename B, typename C>
Publisher<std::tuple<A, B, C>> combineLatest(Publisher<A> a, Publisher<B> b, Publisher<C> c) {
  using Out = std::tuple<A, B, C>;
  return Publisher<Out>([a, b, c](typename Publisher<Out>::Sink down) {
    struct State {
      std::mutex mutex;
      std::optional<A> a;
      std::optional<B> b;
      std::optional<C> c;
      typename Publisher<Out>::Sink down;
    };
    auto state = std::make_shared<State>();
    state->down = std::move(down);
    auto emit = [state] {
      std::optional<Out> out;
      {
        std::lock_guard lock(state->mutex);
        if (state->a && state->b && state->c) out.emplace(*state->a, *state->b, *state->c);
      }
      if (out) state->down(*out);
    };
    auto set = [state, emit](auto member, const auto& value) {
      {
        std::lock_guard lock(state->mutex);
        (*state).*member = value;
      }
      emit();
    };
    auto ca = std::make_shared<AnyCancellable>(a.sink([set](const A& v) { set(&State::a, v); }));
    auto cb = std::make_shared<AnyCancellable>(b.sink([set](const B& v) { set(&State::b, v); }));
    auto cc = std::make_shared<AnyCancellable>(c.sink([set](const C& v) { set(&State::c, v); }));
    return AnyCancellable([ca, cb, cc] {
      ca->cancel();
      cb->cancel();
      cc->cancel();
    });
  });
}

}  // namespace platform
