#pragma once
// Observable streams as the app sees them. `observeBlock` starts watching the stream on the
// main run loop and calls the block there with every value (for a state stream: the current
// value right after the call, then every value that differs from the one before), one at a time,
// until `close` is called on the returned handle. `close` may be called from any thread and more
// than once; once it has returned on the main thread the block is never called again (called
// elsewhere, deliveries stop at the next value). Releasing the stream or the handle does not end
// an observation. `value` reads the current value without subscribing.
//
// Only the library makes streams; each maps the library's values to exported ones as it hands
// them out. Any thread.
#include <MurraKitExport.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/StateFlow.h>

#include <functional>
#include <memory>
#include <utility>

/// The cancellation handle of one observation.
class MURRAKIT_EXPORT MurraKitCloseable {
 public:
  virtual ~MurraKitCloseable();
  virtual void close() = 0;

 protected:
  MurraKitCloseable() = default;
};

/// The library's one kind of observation handle: a watch of a state flow on the main run loop.
class MURRAKIT_EXPORT MurraKitObservation final : public MurraKitCloseable {
 public:
  explicit MurraKitObservation(platform::StateWatch watch);
  ~MurraKitObservation() override;

  void close() override;
  bool isClosed() const;

 private:
  platform::StateWatch watch_;
};

template <typename T>
class MurraKitCFlow {
 public:
  using Block = std::function<void(const T&)>;
  virtual ~MurraKitCFlow() = default;
  virtual std::shared_ptr<MurraKitCloseable> observeBlock(Block block) = 0;

 protected:
  MurraKitCFlow() = default;
};

template <typename T>
class MurraKitCStateFlow : public MurraKitCFlow<T> {
 public:
  /// The current value now; no subscription is made.
  virtual T value() const = 0;

 protected:
  MurraKitCStateFlow() = default;
};

namespace murra::v2::ios {

/// A state stream over a library state flow and the mapping of its values; `keepAlive` is what
/// keeps the flow's upstream running (the observable state that owns it).
template <typename S, typename T>
class MappedStateFlow final : public MurraKitCStateFlow<T> {
 public:
  MappedStateFlow(platform::StateFlow<S> source, std::function<T(const S&)> map,
                  std::shared_ptr<const void> keepAlive = nullptr)
      : source_(std::move(source)), map_(std::move(map)), keepAlive_(std::move(keepAlive)) {}

  T value() const override { return map_(source_.value()); }

  std::shared_ptr<MurraKitCloseable> observeBlock(typename MurraKitCFlow<T>::Block block) override {
    // The watch holds the mapping, the block and what keeps the upstream running until closed.
    auto deliver = [map = map_, keepAlive = keepAlive_, block = std::move(block)](const S& value) {
      (void)keepAlive;
      block(map(value));
    };
    return std::make_shared<MurraKitObservation>(source_.watch(platform::mainExecutor(), std::move(deliver)));
  }

 private:
  platform::StateFlow<S> source_;
  std::function<T(const S&)> map_;
  std::shared_ptr<const void> keepAlive_;
};

template <typename S>
std::shared_ptr<MurraKitCStateFlow<S>> unmappedStateFlow(platform::StateFlow<S> source,
                                                         std::shared_ptr<const void> keepAlive = nullptr) {
  return std::make_shared<MappedStateFlow<S, S>>(
      std::move(source), [](const S& value) { return value; }, std::move(keepAlive));
}

}  // namespace murra::v2::ios
