#pragma once
// Running an asynchronous operation against a time limit, and the error of an expired limit.
//
// The operation and a timer race; whichever ends first decides, and the loser is cancelled
// without being waited for: an operation that ignores cancellation runs on to its end and its
// result is dropped. Time is the shared clock's, so tests drive it with a virtual clock.
#include <Platform/Core/Clock.h>
#include <Platform/Core/Task.h>

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace orvik {

/// The time limit ran out. All values are equal. It is a `platform::TimeoutError` too, so code
/// that handles the platform's timeouts handles this one.
class TimeoutError : public platform::TimeoutError {
 public:
  TimeoutError() = default;
  friend bool operator==(const TimeoutError&, const TimeoutError&) { return true; }
};

namespace detail {

/// The longest limit honoured; larger ones (infinity included) are cut to it. It keeps every
/// deadline the clocks compute (now + limit, in signed 64-bit nanoseconds) far from overflow.
inline constexpr double kMaxTimeoutSeconds = 100.0 * 365.25 * 24 * 60 * 60;

/// `seconds` (> 0) as whole nanoseconds, cut to kMaxTimeoutSeconds before it is converted.
platform::Nanoseconds clampedTimeLimit(double seconds);

/// Races `operation` against a timer of `limit` on the caller's executor: returns when the
/// operation succeeded first, rethrows its error when it failed first, throws TimeoutError when
/// the timer won, and the cancellation error when the caller is cancelled. Both are cancelled
/// before it returns.
platform::Task<void> raceAgainstTimer(platform::Nanoseconds limit, platform::Task<void> operation);

template <typename T>
using Slot = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <typename T>
platform::Task<void> storeInto(platform::Task<T> operation, std::shared_ptr<std::optional<Slot<T>>> out) {
  if constexpr (std::is_void_v<T>) {
    co_await std::move(operation);
    out->emplace();
  } else {
    out->emplace(co_await std::move(operation));
  }
}

}  // namespace detail

/// Runs `operation` with a limit of `seconds`. A limit that is not greater than zero (NaN
/// included) throws TimeoutError at once without starting the operation. Otherwise gives the
/// operation's result, or throws its error, TimeoutError, or the cancellation error when the
/// awaiting task is cancelled.
template <typename T>
platform::Task<T> withTimeout(double seconds, platform::Task<T> operation) {
  if (!(seconds > 0)) throw TimeoutError();
  auto result = std::make_shared<std::optional<detail::Slot<T>>>();
  co_await detail::raceAgainstTimer(detail::clampedTimeLimit(seconds),
                                    detail::storeInto<T>(std::move(operation), result));
  if constexpr (!std::is_void_v<T>) co_return std::move(**result);
}

}  // namespace orvik
