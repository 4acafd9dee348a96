#pragma once
// What a view keeps beyond its value, found and bound by the engine before each `body()`:
//
// - `State<T>`: view-local state, kept by the node while the view keeps its identity (a new
//   identity starts again from the initial value). Setting it rebuilds the view.
// - `Binding<T>`: a read-write handle to state owned elsewhere (`state.binding()`).
// - `ObservedObject<T>`: an object derived from `ObservableObject`; any change it announces
//   rebuilds the views that hold it.
// - `EnvironmentObject<T>`: the same, for an object put into the environment above with
//   `.environmentObject(obj)`.
// - `Environment<K>`: an environment value (`*ds` reads it).
//
// Members of a view; the view's value copies share the bound storage, so a closure that
// captures a copy (`[count = count]`) writes the live state. Lives on the main run loop.
#include <Platform/Core/Published.h>
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/Node.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace platform::ui::decl {

namespace detail {
/// The part of a state box the engine knows: who to rebuild when it changes.
struct StateBoxBase {
  std::weak_ptr<NodeHandle> owner;
  void changed() const {
    if (auto h = owner.lock(); h && h->node) h->node->invalidate();
  }
};
}  // namespace detail

template <typename T>
class Binding {
 public:
  Binding(std::function<T()> get, std::function<void(T)> set) : get_(std::move(get)), set_(std::move(set)) {}
  /// A binding to a value that never changes (writes are dropped).
  static Binding constant(T value) {
    return Binding([value] { return value; }, [](T) {});
  }

  T get() const { return get_(); }
  T operator*() const { return get_(); }
  void set(T value) const { set_(std::move(value)); }

 private:
  std::function<T()> get_;
  std::function<void(T)> set_;
};

template <typename T>
class State : public DynamicProperty {
 public:
  State() : box_(std::make_shared<Box>(T())) {}
  State(T initial) : box_(std::make_shared<Box>(std::move(initial))) {}  // NOLINT(google-explicit-constructor)

  const T& get() const { return box_->value; }
  const T& operator*() const { return box_->value; }
  const T* operator->() const { return &box_->value; }
  /// Stores the value and rebuilds the view that owns the state (with the current transaction).
  void set(T value) const {
    box_->value = std::move(value);
    box_->changed();
  }
  Binding<T> binding() const {
    return Binding<T>([box = box_] { return box->value; },
                      [box = box_](T v) {
                        box->value = std::move(v);
                        box->changed();
                      });
  }

  void bind(Node& node, std::size_t index) override {
    auto& slot = node.propertySlot(index);
    if (!slot) {
      slot = box_;
    } else {
      box_ = std::static_pointer_cast<Box>(slot);
    }
    // A box kept while its view was out of the tree (a lazy stack's child) wakes its new node.
    box_->owner = node.handle();
  }

 private:
  struct Box : detail::StateBoxBase {
    explicit Box(T v) : value(std::move(v)) {}
    T value;
  };
  mutable std::shared_ptr<Box> box_;
};

/// The base of the stores views observe. Derived classes announce their published properties
/// once (`observe(a, b)` in their constructor); a change of any of them is announced through
/// `objectWillChange()`, as is a call to `sendChange()`.
class ObservableObject {
 public:
  virtual ~ObservableObject() = default;
  Publisher<int> objectWillChange() const { return willChange_.publisher(); }
  void sendChange() const { willChange_.send(0); }

 protected:
  template <typename... P>
  void observe(P&... published) {
    (subscribeTo(published), ...);
  }

 private:
  template <typename T>
  void subscribeTo(Published<T>& p) {
    p.publisher().dropFirst().sink([this](const T&) { sendChange(); }).store(bag_);
  }
  Subject<int> willChange_;
  std::vector<AnyCancellable> bag_;
};

namespace detail {
struct ObservationSlot {
  const void* object = nullptr;
  std::weak_ptr<NodeHandle> owner;
  AnyCancellable subscription;
};
/// Rebuilds the node whenever `object` announces a change (once per object per node).
void observe(Node& node, std::size_t index, const ObservableObject* object);
}  // namespace detail

template <typename T>
class ObservedObject : public DynamicProperty {
 public:
  ObservedObject(std::shared_ptr<T> object) : object_(std::move(object)) {}  // NOLINT(google-explicit-constructor)
  T& operator*() const { return *object_; }
  T* operator->() const { return object_.get(); }
  const std::shared_ptr<T>& get() const { return object_; }
  void bind(Node& node, std::size_t index) override { detail::observe(node, index, object_.get()); }

 private:
  std::shared_ptr<T> object_;
};

template <typename T>
class EnvironmentObject : public DynamicProperty {
 public:
  EnvironmentObject() = default;
  /// Throws std::logic_error naming the type when no view above provided one.
  T& operator*() const { return *get(); }
  T* operator->() const { return get().get(); }
  const std::shared_ptr<T>& get() const {
    if (!object_)
      throw std::logic_error(std::string("no environment object of type ") + typeid(T).name() + " above this view");
    return object_;
  }
  void bind(Node& node, std::size_t index) override {
    const void* found = node.environment().find(typeid(std::shared_ptr<T>));
    object_ = found ? *static_cast<const std::shared_ptr<T>*>(found) : nullptr;
    detail::observe(node, index, object_.get());
  }

 private:
  std::shared_ptr<T> object_;
};

template <typename K>
class Environment : public DynamicProperty {
 public:
  Environment() : value_(K::defaultValue()) {}
  const typename K::Value& operator*() const { return value_; }
  const typename K::Value* operator->() const { return &value_; }
  const typename K::Value& get() const { return value_; }
  void bind(Node& node, std::size_t) override { value_ = node.environment().template get<K>(); }

 private:
  typename K::Value value_;
};

}  // namespace platform::ui::decl
