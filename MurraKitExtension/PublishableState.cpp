/*
 * Adapts library flows for the app, either as publishable states or as an async stream of action
 * statuses. The stream joins a channel to a library observation, and awaitTerminalStatus reads it
 * until a terminal status arrives or the time runs out.
 */
#include <MurraKitExtension/PublishableState.h>

#include <Platform/Core/Clock.h>

#include <chrono>
#include <cmath>

namespace dotwell {
namespace {

// Holds the stream by reference across suspensions, so the stream must outlive the task.
// Non-terminal statuses are skipped, and a stream that ends first gives nullopt.
platform::Task<std::optional<ActionStatus>> firstTerminalStatusOf(const ActionStatusStream& stream) {
  while (auto status = co_await stream.next()) {
    if (status->isTerminal()) co_return status;
  }
  co_return std::nullopt;
}

}  // namespace

std::shared_ptr<PublishableState<SynchronizableData<std::vector<std::string>>>> asPublishableState(
    std::shared_ptr<MurraKitCStateFlow<MurraKitStateLocalIdArray>> flow) {
  return FlowPublishableState<MurraKitStateLocalIdArray, SynchronizableData<std::vector<std::string>>>::make(
      std::move(flow), [](const MurraKitStateLocalIdArray& ids) { return synchronizableData(ids); });
}

std::shared_ptr<PublishableState<MurraKitMurraActionArray>> asPublishableState(
    std::shared_ptr<MurraKitCStateFlow<MurraKitMurraActionArray>> flow) {
  return FlowPublishableState<MurraKitMurraActionArray, MurraKitMurraActionArray>::make(
      std::move(flow), [](const MurraKitMurraActionArray& actions) { return actions; });
}

std::shared_ptr<PublishableState<ActionStatus>> asPublishableState(std::shared_ptr<ActionStatusFlow> flow) {
  return FlowPublishableState<std::shared_ptr<const MurraActionStatus>, ActionStatus>::make(
      std::move(flow), [](const std::shared_ptr<const MurraActionStatus>& status) {
        // A null status counts as idle, as it does in asAsyncStream.
        return status ? asAppStatus(*status) : ActionStatus::idle();
      });
}

ActionStatusStream::ActionStatusStream(platform::Channel<ActionStatus> channel,
                                       std::shared_ptr<MurraKitCloseable> observation)
    : channel_(std::move(channel)), observation_(std::move(observation)) {}

// Taking the observation leaves the source null, so its destructor won't close the channel both
// objects share.
ActionStatusStream::ActionStatusStream(ActionStatusStream&& other) noexcept
    : channel_(other.channel_), observation_(std::exchange(other.observation_, nullptr)) {}

ActionStatusStream::~ActionStatusStream() { close(); }

void ActionStatusStream::close() {
  if (observation_) {
    // The member is cleared before the call, so a repeated or nested close does nothing.
    std::exchange(observation_, nullptr)->close();
    channel_.close();
  }
}

ActionStatusStream asAsyncStream(const std::shared_ptr<ActionStatusFlow>& flow) {
  // Created before observing starts, so early statuses are queued, and unlimited so a slow reader
  // loses none.
  platform::Channel<ActionStatus> channel(platform::Channel<ActionStatus>::Unlimited);
  auto observation = flow->observeBlock([channel](const std::shared_ptr<const MurraActionStatus>& status) {
    channel.trySend(status ? asAppStatus(*status) : ActionStatus::idle());
  });
  return ActionStatusStream(std::move(channel), std::move(observation));
}

}  // namespace dotwell

namespace dotwell {

platform::Task<std::optional<ActionStatus>> awaitTerminalStatus(std::shared_ptr<ActionStatusFlow> flow,
                                                                double timeoutSeconds) {
  // 2.5 stays 2.5, but -1, NaN and infinity all become 0. Infinity therefore doesn't mean waiting
  // forever.
  const double seconds = std::isfinite(timeoutSeconds) && timeoutSeconds > 0 ? timeoutSeconds : 0.0;
  const auto timeout = std::chrono::duration_cast<platform::Nanoseconds>(std::chrono::duration<double>(seconds));
  // Declared outside the try block so it outlives the reading task. Its destructor ends the
  // observation on every exit.
  ActionStatusStream stream = asAsyncStream(flow);
  try {
    platform::Task<std::optional<ActionStatus>> reading = firstTerminalStatusOf(stream);
    co_return co_await platform::withTimeout(platform::Clock::shared(), timeout, std::move(reading));
  } catch (const platform::TimeoutError&) {
    co_return std::nullopt;
  } catch (const std::exception& e) {
    // Cancellation gives nullopt, just like a timeout, so callers can't tell them apart. Other
    // errors propagate.
    if (!platform::isCancellation(e)) throw;
    co_return std::nullopt;
  }
}

}  // namespace dotwell
