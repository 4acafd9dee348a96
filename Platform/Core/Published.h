#pragma once
// `Published<T>`: an observable property, as stores expose their state to screens.
//
// Subscribing to `publisher()` delivers the current value at once, then every value set. The
// publisher emits in "will set" order, as the phone's published properties do: subscribers are
// told the new value *before* it is stored, so a subscriber that reads `get()` during delivery
// still sees the old value. Code that needs the stored value reads the delivered one.
//
// Lives on the main loop: `set` is asserted there in debug builds, and subscribers are called
// on it, synchronously, in the order they subscribed. Values are delivered even when equal to
// the stored one; chain `removeDuplicates()` to skip those.
#include <Platform/Core/Publisher.h>
#include <Platform/Core/RunLoop.h>

#include <memory>
#include <utility>

namespace platform {

template <typename T>
class Published {
 public:
  Published() : state_(std::make_shared<State>(T())) {}
  explicit Published(T initial) : state_(std::make_shared<State>(std::move(initial))) {}
  Published(const Published&) = delete;
  Published& operator=(const Published&) = delete;

  const T& get() const { return state_->value; }
  operator const T&() const { return state_->value; }  // NOLINT(google-explicit-constructor)

  /// Tells every subscriber the new value, then stores it.
  void set(T value) {
    assertOnMainLoop();
    state_->subject.send(value);
    state_->value = std::move(value);
  }
  Published& operator=(T value) {
    set(std::move(value));
    return *this;
  }

  /// The current value at subscription, then every value set. Subscriptions (and the publisher
  /// itself) may outlive the property; they then receive nothing more.
  Publisher<T> publisher() const {
    return Publisher<T>([state = state_](typename Publisher<T>::Sink receive) {
      receive(state->value);
      return state->subject.publisher().sink(std::move(receive));
    });
  }

 private:
  struct State {
    explicit State(T v) : value(std::move(v)) {}
    T value;
    Subject<T> subject;
  };
  std::shared_ptr<State> state_;
};

}  // namespace platform
