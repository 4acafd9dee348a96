#pragma once
// How the library's observable states are built: an entity stream joined with the executor's
// pending actions (`stateWithPendingActions`), then shared as a state flow under one of the
// sharing policies below.
//
// A failure of the entity stream (a repository error) is logged and ends the join; the state keeps
// its last value.
//
// The join runs `transform(latest entity value, pending actions)` for every new pair, drops a
// result equal to the one before it, and publishes the first result at once and each later one
// only once 100 ms of the shared clock pass without a newer one, so a burst of commits and action
// changes shows as one update. The transform runs on the collecting task's executor (the state's
// scope).
//
// Values and recipes: nothing here holds state between collections.
#include <v2/action/ActionExecutor.h>

#include <Platform/Core/Flow.h>
#include <Platform/Core/StateFlow.h>

#include <chrono>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace murra::v2::action {

/// Logs the failure of a live state's upstream (a repository error); the state keeps its value.
void logStateUpstreamFailure(const std::exception_ptr& failure);

/// How long the join waits after a change before publishing the newest state.
inline constexpr std::chrono::milliseconds kPendingActionsDebounce{100};

/// The per-entity states' policy: shared while observed, stopped 4 s after the last observer
/// leaves, back to the initial value 6 s after stopping.
inline platform::SharingStarted ObservableStateWhileSubscribed() {
  return platform::SharingStarted::WhileSubscribed(std::chrono::seconds(4), std::chrono::seconds(6));
}

/// Stopped 5 s after the last observer leaves; the last value stays for good.
inline platform::SharingStarted ObservableStateWhileSubscribedKeepingLastValue() {
  return platform::SharingStarted::WhileSubscribed(std::chrono::seconds(5));
}

/// `upstream`, except that a failure (a store error) is logged and ends the stream quietly, so a
/// state shared from it keeps its last value. Cancellation passes through.
template <typename T>
platform::Flow<T> endingQuietlyOnFailure(platform::Flow<T> upstream) {
  return platform::Flow<T>([upstream](platform::FlowCollector<T> down) -> platform::Task<void> {
    std::exception_ptr failure;
    try {
      co_await upstream.collect(std::move(down));
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) {
      if (platform::isCancellation(failure)) std::rethrow_exception(failure);
      logStateUpstreamFailure(failure);
    }
  });
}

template <typename E, typename F, typename R = std::decay_t<std::invoke_result_t<F&, const E&, const PendingActions&>>>
platform::Flow<R> stateWithPendingActions(ActionExecutor& executor, platform::Flow<E> entity, F transform) {
  auto joined = platform::combine(std::move(entity), executor.observePendingActions().asFlow(), std::move(transform))
                    .distinctUntilChanged();
  return endingQuietlyOnFailure(platform::Flow<R>([joined](platform::FlowCollector<R> down) -> platform::Task<void> {
    // Per collection: a stopped and restarted state publishes its first value at once again.
    auto first = std::make_shared<bool>(true);
    auto debounced = joined.debounce([first](const R&) -> platform::Nanoseconds {
      if (*first) {
        *first = false;
        return platform::Nanoseconds::zero();
      }
      return kPendingActionsDebounce;
    });
    co_await debounced.collect(std::move(down));
  }));
}

}  // namespace murra::v2::action
