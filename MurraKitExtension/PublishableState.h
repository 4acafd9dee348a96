#pragma once
// Library state flows as the app observes them.
//
// `PublishableState`: a current value and a publisher of values. `FlowPublishableState` turns a
// library state flow into one that observes the library only while someone listens: the first
// subscriber starts one observation, the last one to cancel closes it, and a later subscriber
// starts a new one. Each subscriber first receives the value that was current when the publisher
// was obtained, then every value the library reports while it stays subscribed (so the current
// value may come twice in a row; consumers that care drop duplicates).
//
// `ActionStatusStream` (from `asAsyncStream`): the statuses of one action as an awaitable stream,
// buffered without bound; destroying or closing it closes the library observation. It never ends
// by itself.
//
// Library observations deliver on the main loop, so values reach subscribers there; subscribing
// and cancelling may happen on any thread.
#include <MurraKitExtension/ActionStatus.h>
#include <MurraKitExtension/SynchronizableData.h>

#include <v2/ios/MurraKitFlows.h>
#include <v2/ios/MurraKitMurraManagerWrapper.h>

#include <Platform/Core/Channel.h>
#include <Platform/Core/Publisher.h>
#include <Platform/Core/Task.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dotwell {

template <typename Output>
class PublishableState {
 public:
  virtual ~PublishableState() = default;
  /// The current output, read now.
  virtual Output value() const = 0;
  /// Never fails; starts with the output current now.
  virtual platform::Publisher<Output> publisher() = 0;
};

template <typename LibraryValue, typename Output>
class FlowPublishableState final : public PublishableState<Output>,
                                   public std::enable_shared_from_this<FlowPublishableState<LibraryValue, Output>> {
 public:
  using Flow = MurraKitCStateFlow<LibraryValue>;
  using Transform = std::function<Output(const LibraryValue&)>;

  static std::shared_ptr<FlowPublishableState> make(std::shared_ptr<Flow> flow, Transform transform) {
    return std::shared_ptr<FlowPublishableState>(new FlowPublishableState(std::move(flow), std::move(transform)));
  }

  Output value() const override { return transform_(flow_->value()); }

  platform::Publisher<Output> publisher() override {
    // The subscription and cancellation hooks keep the state alive; the library's observation
    // block holds it weakly.
    auto self = this->shared_from_this();
    return platform::Publisher<Output>([self, current = value()](typename platform::Publisher<Output>::Sink receive) {
      receive(current);
      auto subscription = std::make_shared<platform::AnyCancellable>(self->internalSubject_.publisher().sink(receive));
      self->subscriptionStarted();
      return platform::AnyCancellable([self, subscription] {
        subscription->cancel();
        self->subscriptionCancelled();
      });
    });
  }

 private:
  FlowPublishableState(std::shared_ptr<Flow> flow, Transform transform)
      : flow_(std::move(flow)), transform_(std::move(transform)) {}

  void subscriptionStarted() {
    std::lock_guard lock(mutex_);
    if (++activeSubscriptions_ != 1) return;
    std::weak_ptr<FlowPublishableState> weak = this->shared_from_this();
    auto observation = flow_->observeBlock([weak](const LibraryValue& libraryValue) {
      if (const auto state = weak.lock()) state->internalSubject_.send(state->transform_(libraryValue));
    });
    // A flow that delivered at once to a subscriber that cancelled right away left no one.
    if (activeSubscriptions_ == 0) {
      observation->close();
      return;
    }
    closableFlow_ = std::move(observation);
  }

  void subscriptionCancelled() {
    std::lock_guard lock(mutex_);
    if (activeSubscriptions_ == 0 || --activeSubscriptions_ != 0) return;
    if (closableFlow_) std::exchange(closableFlow_, nullptr)->close();
  }

  std::shared_ptr<Flow> flow_;
  Transform transform_;
  platform::Subject<Output> internalSubject_;
  // Guards the two below; recursive because a flow may deliver, and a subscriber cancel, while
  // the observation is being started.
  std::recursive_mutex mutex_;
  std::size_t activeSubscriptions_ = 0;
  std::shared_ptr<MurraKitCloseable> closableFlow_;
};

using ActionStatusFlow = MurraKitCStateFlow<std::shared_ptr<const MurraActionStatus>>;

/// An entity's state, absent data while the library holds none.
template <typename Entity>
std::shared_ptr<PublishableState<SynchronizableData<std::optional<Entity>>>> asPublishableState(
    std::shared_ptr<MurraKitCStateFlow<MurraKitState<Entity>>> flow) {
  return FlowPublishableState<MurraKitState<Entity>, SynchronizableData<std::optional<Entity>>>::make(
      std::move(flow), [](const MurraKitState<Entity>& state) { return synchronizableData(state); });
}
std::shared_ptr<PublishableState<SynchronizableData<std::vector<std::string>>>> asPublishableState(
    std::shared_ptr<MurraKitCStateFlow<MurraKitStateLocalIdArray>> flow);
std::shared_ptr<PublishableState<MurraKitMurraActionArray>> asPublishableState(
    std::shared_ptr<MurraKitCStateFlow<MurraKitMurraActionArray>> flow);
std::shared_ptr<PublishableState<ActionStatus>> asPublishableState(std::shared_ptr<ActionStatusFlow> flow);

class ActionStatusStream {
 public:
  ActionStatusStream(platform::Channel<ActionStatus> channel, std::shared_ptr<MurraKitCloseable> observation);
  ~ActionStatusStream();
  ActionStatusStream(ActionStatusStream&& other) noexcept;
  ActionStatusStream& operator=(ActionStatusStream&&) = delete;
  ActionStatusStream(const ActionStatusStream&) = delete;
  ActionStatusStream& operator=(const ActionStatusStream&) = delete;

  /// The next status; none once the stream is closed.
  platform::Task<std::optional<ActionStatus>> next() const { return channel_.receiveCatching(); }
  /// Closes the library observation; a waiting `next` answers none.
  void close();

 private:
  platform::Channel<ActionStatus> channel_;
  std::shared_ptr<MurraKitCloseable> observation_;
};

/// The action's statuses, converted, starting with the current one.
ActionStatusStream asAsyncStream(const std::shared_ptr<ActionStatusFlow>& flow);

/// The first succeeded or failed status of the action (at once for one that already ended), or
/// none when `timeoutSeconds` of the shared clock pass first or the calling task is cancelled. A
/// negative or non-finite time-out counts as none. The observation is closed on the way out.
platform::Task<std::optional<ActionStatus>> awaitTerminalStatus(std::shared_ptr<ActionStatusFlow> flow,
                                                                double timeoutSeconds);

}  // namespace dotwell
