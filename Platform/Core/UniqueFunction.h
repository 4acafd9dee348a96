/*
 * Hides a callable's type behind a heap-allocated Concept, whose virtual call reaches the Model
 * that stores the callable. Moving the wrapper hands over only the pointer, so the callable stays
 * where it was built and the source is left empty.
 */
#pragma once
// A move-only function wrapper: holds callables that own move-only state (a coroutine handler,
// a promise), which std::function cannot.
#include <memory>
#include <type_traits>
#include <utility>

namespace platform {

template <typename Signature>
class UniqueFunction;

template <typename R, typename... Args>
class UniqueFunction<R(Args...)> {
 public:
  UniqueFunction() = default;
  UniqueFunction(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)

  // Excluding UniqueFunction itself keeps this template from wrapping one wrapper inside another
  // of the same type.
  template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, UniqueFunction> &&
                                                    std::is_invocable_r_v<R, F&, Args...>>>
  UniqueFunction(F&& f)  // NOLINT(google-explicit-constructor)
      : impl_(std::make_unique<Model<std::decay_t<F>>>(std::forward<F>(f))) {}

  UniqueFunction(UniqueFunction&&) noexcept = default;
  UniqueFunction& operator=(UniqueFunction&&) noexcept = default;
  UniqueFunction(const UniqueFunction&) = delete;
  UniqueFunction& operator=(const UniqueFunction&) = delete;

  explicit operator bool() const { return impl_ != nullptr; }

  // Requires a non-empty wrapper; test operator bool first when it may be empty.
  R operator()(Args... args) { return impl_->call(std::forward<Args>(args)...); }

 private:
  struct Concept {
    virtual ~Concept() = default;
    virtual R call(Args... args) = 0;
  };
  template <typename F>
  struct Model final : Concept {
    explicit Model(F&& f) : fn(std::move(f)) {}
    // Used for lvalues, which are copied; it is instantiated only on use, so a move-only F still
    // compiles.
    explicit Model(const F& f) : fn(f) {}
    R call(Args... args) override { return std::invoke(fn, std::forward<Args>(args)...); }
    F fn;
  };
  std::unique_ptr<Concept> impl_;
};

}  // namespace platform
