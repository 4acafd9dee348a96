#pragma once
// Small services the object graph builds once and hands out: the UUID source for new local ids,
// and the wall clock in Unix milliseconds.
// Any thread.
#include <cstdint>
#include <string>

namespace murra::core {

/// A new random UUID text: 36 characters, upper-case hexadecimal in groups of 8-4-4-4-12.
std::string generateUUID();

class UuidManager {
 public:
  virtual ~UuidManager() = default;
  virtual std::string uuid() = 0;
};

class UuidManagerImpl final : public UuidManager {
 public:
  std::string uuid() override { return generateUUID(); }
};

class Clock {
 public:
  /// Milliseconds since 1970-01-01 UTC, from the platform clock (virtual in tests).
  static std::int64_t currentTimeInMillis();
};

}  // namespace murra::core
