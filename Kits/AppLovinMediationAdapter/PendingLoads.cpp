/*
 * Collects completions that wait for the same load and runs each at most once, on the shared
 * result or on its own timeout. A separate timer delays retries and ignores a callback that was
 * cancelled or replaced. Timer callbacks go through the main run loop.
 */
#include <AppLovinMediationAdapter/PendingLoads.h>

#include <AppLovinMediationAdapter/AppLovinConfiguration.h>

#include <Platform/Core/RunLoop.h>

#include <algorithm>
#include <cmath>

namespace orvik {

PendingLoads::~PendingLoads() {
  for (const auto& entry : entries_)
    if (entry.timeoutTask) platform::Clock::shared().cancel(entry.timeoutTask);
}

void PendingLoads::add(MediationCompletion completion, double timeoutSeconds,
                       std::optional<AdsMediationError> timeoutError) {
  Entry entry{++lastId_, std::move(completion), 0, std::move(timeoutError)};
  // Without a timeout error no timer is started and `timeoutSeconds` is ignored. With one, the
  // object must be owned by a `shared_ptr`, or the weak reference is empty and the timeout does
  // nothing.
  if (entry.timeoutError) {
    // Negative, infinite and NaN limits become 0, because converting a non-finite duration to
    // integer nanoseconds is undefined.
    const double seconds = std::isfinite(timeoutSeconds) ? std::max(0.0, timeoutSeconds) : 0.0;
    std::weak_ptr<PendingLoads> weak = weak_from_this();
    entry.timeoutTask = platform::Clock::shared().schedule(
        std::chrono::duration_cast<platform::Nanoseconds>(std::chrono::duration<double>(seconds)),
        platform::RunLoop::main().executor(), [weak, id = entry.id] {
          if (auto self = weak.lock()) self->expire(id);
        });
  }
  entries_.push_back(std::move(entry));
}

void PendingLoads::completeAll(std::optional<AdsMediationError> error) {
  // The list is emptied before any completion runs, so a completion that calls `add` starts a new
  // entry instead of changing the list being walked.
  auto taken = std::move(entries_);
  entries_.clear();
  for (auto& entry : taken) {
    if (entry.timeoutTask) platform::Clock::shared().cancel(entry.timeoutTask);
    if (entry.completion) entry.completion(error);
  }
}

void PendingLoads::expire(std::uint64_t id) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
  // The entry may already have been completed; ids come from a rising counter, so a late timer
  // cannot match a newer entry.
  if (it == entries_.end()) return;
  // Removed before the call, since the completion may itself change `entries_`.
  Entry entry = std::move(*it);
  entries_.erase(it);
  if (entry.completion) entry.completion(entry.timeoutError);
}

AppLovinRetryTimer::~AppLovinRetryTimer() { cancel(); }

void AppLovinRetryTimer::schedule(int attempt, std::function<void()> retry) {
  cancel();
  // Guards against a callback already queued when the timer is cancelled. If the counter goes from
  // 3 to 4 here, `armed` is 4; a later `cancel` makes it 5 and the queued callback does nothing.
  // The counter is shared with the callback, so it can still be read after the timer object is
  // gone.
  const std::uint64_t armed = *generation_;
  timer_ = platform::Clock::shared().schedule(appLovinRetryDelay(attempt), platform::RunLoop::main().executor(),
                                              [generation = generation_, armed, retry = std::move(retry)] {
                                                if (*generation == armed) retry();
                                              });
}

void AppLovinRetryTimer::cancel() {
  ++*generation_;
  if (timer_) platform::Clock::shared().cancel(timer_);
  timer_ = 0;
}

}  // namespace orvik
