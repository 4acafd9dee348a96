// The non-template machinery of the flows: subscriber counts with change waits, and timed waits
// on events. Kept here so that the flow headers need nothing of asio beyond awaitables.
#include <Platform/Core/Flow.h>

#include <asio/this_coro.hpp>

#include <algorithm>

namespace platform::detail {

struct SubscriberCount::State {
  mutable std::mutex mutex;
  int count = 0;
  std::vector<std::shared_ptr<Event>> waiters;
};

SubscriberCount::SubscriberCount() : state_(std::make_shared<State>()) {}

int SubscriberCount::value() const {
  std::lock_guard lock(state_->mutex);
  return state_->count;
}

void SubscriberCount::add(int delta) {
  std::vector<std::shared_ptr<Event>> waiters;
  {
    std::lock_guard lock(state_->mutex);
    state_->count += delta;
    waiters.swap(state_->waiters);
  }
  setEvents(waiters);
}

Task<int> SubscriberCount::waitChange(int from, std::optional<Nanoseconds> timeout) const {
  auto state = state_;
  for (;;) {
    auto event = makeEvent();
    {
      std::lock_guard lock(state->mutex);
      if (state->count != from) co_return state->count;
      // Waiters that gave up (timed out, cancelled) leave set events behind; drop them here.
      std::erase_if(state->waiters, [](const std::shared_ptr<Event>& e) { return isEventSet(*e); });
      state->waiters.push_back(event);
    }
    if (!timeout) {
      co_await waitEvent(event);
    } else if (co_await waitEventFor(event, *timeout)) {
      std::lock_guard lock(state->mutex);
      co_return state->count;
    }
  }
}

Task<bool> waitEventFor(std::shared_ptr<Event> event, Nanoseconds timeout) {
  Clock& clock = Clock::shared();
  auto executor = co_await asio::this_coro::executor;
  auto timedOut = std::make_shared<std::atomic<bool>>(false);
  const TimerId timer = clock.schedule(timeout, executor, [event, timedOut] {
    timedOut->store(true);
    setEvent(event);
  });
  // The timer goes with the wait, however the wait ends.
  struct Disarm {
    Clock& clock;
    TimerId id;
    ~Disarm() { clock.cancel(id); }
  } disarm{clock, timer};
  co_await waitEvent(event);
  co_return timedOut->load();
}

void setEvents(std::vector<std::shared_ptr<Event>>& events) {
  for (const auto& event : events) setEvent(event);
  events.clear();
}

void forgetWaiter(std::vector<std::shared_ptr<Event>>& waiters, const std::shared_ptr<Event>& event) {
  if (!event) return;
  std::erase(waiters, event);
}

}  // namespace platform::detail
