#include <Primitives/WithTimeout.h>

#include <Platform/Core/Channel.h>

#include <asio/this_coro.hpp>

#include <cstdint>
#include <exception>

namespace orvik::detail {

namespace {

// Success is an empty error. The buffer is unbounded so that neither side ever waits to deliver;
// only the first delivery is read.
using Outcomes = platform::Channel<std::exception_ptr>;

platform::Task<void> runOperation(platform::Task<void> operation, Outcomes outcomes) {
  try {
    co_await std::move(operation);
    outcomes.trySend(nullptr);
  } catch (...) {
    outcomes.trySend(std::current_exception());
  }
}

}  // namespace

platform::Nanoseconds clampedTimeLimit(double seconds) {
  if (!(seconds > 0)) return platform::Nanoseconds::zero();
  if (seconds >= kMaxTimeoutSeconds) seconds = kMaxTimeoutSeconds;
  // Whole nanoseconds, the fraction cut off; in range because of the clamp above.
  return platform::Nanoseconds(static_cast<std::int64_t>(seconds * 1e9));
}

platform::Task<void> raceAgainstTimer(platform::Nanoseconds limit, platform::Task<void> operation) {
  auto executor = co_await asio::this_coro::executor;
  Outcomes outcomes(Outcomes::Unlimited);
  auto operationTask = platform::spawn(executor, runOperation(std::move(operation), outcomes));
  // A bare clock timer rather than a sleeping task: most limits are cancelled long before they
  // run out, and cancelling a timer costs a map erase where stopping a task costs a hop.
  auto& clock = platform::Clock::shared();
  const platform::TimerId timer = clock.schedule(
      limit, executor, [outcomes]() mutable { outcomes.trySend(std::make_exception_ptr(TimeoutError())); });
  std::exception_ptr first;
  try {
    first = co_await outcomes.receive();
  } catch (...) {
    operationTask.cancel();
    clock.cancel(timer);
    throw;
  }
  operationTask.cancel();
  clock.cancel(timer);
  if (first) std::rethrow_exception(first);
}

}  // namespace orvik::detail
