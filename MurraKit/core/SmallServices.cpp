/*
 * Wraps the platform's random UUIDs and its clock as upper-case text and a plain millisecond
 * count.
 */
#include <core/SmallServices.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Uuid.h>

#include <chrono>

namespace murra::core {

std::string generateUUID() { return platform::Uuid::random().uppercased(); }

std::int64_t Clock::currentTimeInMillis() {
  const auto since = platform::Clock::shared().now().time_since_epoch();
  // The cast drops the fraction: 1.9 ms becomes 1.
  return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

}  // namespace murra::core
