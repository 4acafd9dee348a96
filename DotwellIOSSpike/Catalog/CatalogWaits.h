#pragma once
// The bounded waits of the catalog model's tasks (internal).
#include <Platform/Core/Clock.h>
#include <Platform/Core/Task.h>

#include <chrono>
#include <exception>
#include <utility>

namespace dotwell::catalog_waits {

inline platform::Nanoseconds seconds(double value) {
  return std::chrono::duration_cast<platform::Nanoseconds>(std::chrono::duration<double>(value));
}

/// A wait on a neighbour that may not answer: ends with TimeoutError after `limit` seconds.
template <typename T>
platform::Task<T> bounded(double limit, platform::Task<T> task) {
  return platform::withTimeout<T>(platform::Clock::shared(), seconds(limit), std::move(task));
}

/// Inside a catch: shutting the model down cancels its tasks, so a cancellation goes on up;
/// every other failure of a neighbour is an answer.
inline void rethrowIfCancelled() {
  if (platform::isCancellation(std::current_exception())) throw;
}

/// A guard for calls that carry their own time-out: a little more, so the neighbour answers
/// first when it keeps its word.
inline constexpr double kGuardSlackSeconds = 2;

}  // namespace dotwell::catalog_waits
