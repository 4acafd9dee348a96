// The repeating timer publisher: one clock timer armed at a time, re-armed from its own firing.
#include <Platform/Core/TimerPublisher.h>

#include <chrono>
#include <mutex>
#include <optional>

namespace platform {

struct TimerPublisher::State : std::enable_shared_from_this<TimerPublisher::State> {
  State(Nanoseconds i, Executor e) : interval(i), executor(std::move(e)) {}

  const Nanoseconds interval;
  const Executor executor;
  std::mutex mutex;
  Subject<WallTime> ticks;
  std::size_t subscribers = 0;
  std::optional<TimerId> timer;
  MonotonicTime nextDeadline;
  // Bumped on every stop, so a firing already posted by a stopped timer does nothing.
  std::uint64_t generation = 0;

  // Called with the mutex held.
  void arm() {
    auto& clock = Clock::shared();
    const auto now = clock.monotonicNow();
    // A deadline that has already passed gives a negative difference, which is raised to zero.
    const auto delay = std::max(Nanoseconds::zero(), std::chrono::duration_cast<Nanoseconds>(nextDeadline - now));
    // Weak, so a pending timer does not keep the state alive once its publishers and subscriptions
    // are gone.
    std::weak_ptr<State> weak = shared_from_this();
    timer = clock.schedule(delay, executor, [weak, generation = generation] {
      if (auto self = weak.lock()) self->fire(generation);
    });
  }

  void fire(std::uint64_t firedGeneration) {
    {
      std::lock_guard lock(mutex);
      if (firedGeneration != generation || subscribers == 0) return;
      const auto now = Clock::shared().monotonicNow();
      nextDeadline += interval;
      // Far behind (a suspended process, a blocked loop): skip the missed ticks.
      if (nextDeadline <= now) {
        const auto behind = std::chrono::duration_cast<Nanoseconds>(now - nextDeadline);
        // Lands on the first grid point after now: with a 10 ms interval, a deadline of 110 and
        // now at 135, behind is 25 and 25 / 10 + 1 = 3 steps lead to 140. The + 1 also moves a
        // deadline equal to now.
        nextDeadline += interval * (behind / interval + 1);
      }
      arm();
    }
    // Sent after the lock is released, because a receiver that subscribes or cancels during
    // delivery takes this same non-recursive mutex.
    ticks.send(Clock::shared().now());
  }

  void connect() {
    std::lock_guard lock(mutex);
    if (subscribers++ > 0) return;
    nextDeadline = Clock::shared().monotonicNow() + interval;
    arm();
  }

  void disconnect() {
    std::lock_guard lock(mutex);
    if (subscribers == 0 || --subscribers > 0) return;
    // After a stop and restart, subscribers is above zero again, so only this number tells an old
    // firing from the new timer's.
    ++generation;
    if (timer) Clock::shared().cancel(*timer);
    timer.reset();
  }
};

// The interval must be positive, since fire() divides by it.
TimerPublisher::TimerPublisher(Nanoseconds interval, Executor executor)
    : state_(std::make_shared<State>(interval > Nanoseconds::zero() ? interval : std::chrono::milliseconds(1),
                                     std::move(executor))) {}

Nanoseconds TimerPublisher::interval() const { return state_->interval; }

bool TimerPublisher::isConnected() const {
  std::lock_guard lock(state_->mutex);
  return state_->subscribers > 0;
}

Publisher<WallTime> TimerPublisher::publisher() const {
  return Publisher<WallTime>([state = state_](Publisher<WallTime>::Sink receive) {
    // Attached before connect(), so the sink is in place when the first tick comes.
    auto upstream = std::make_shared<AnyCancellable>(state->ticks.publisher().sink(std::move(receive)));
    state->connect();
    // Holding state here keeps the timer alive after the TimerPublisher itself is gone, as with
    // the temporary in every().
    return AnyCancellable([state, upstream] {
      upstream->cancel();
      state->disconnect();
    });
  });
}

Publisher<WallTime> every(Nanoseconds interval, Executor executor) {
  return TimerPublisher(interval, std::move(executor)).publisher();
}

}  // namespace platform
