#pragma once
// `AICredits`: the user's allowance of text-to-picture generations. Starting or retrying a
// generation consumes one, dismissing a pending one gives it back, and once a day (when the
// instance is created) the count is topped up to 5; credits above 5 are never taken away.
//
// The count is kept in user defaults ("ai_credits", an integer) with the start of the local day
// of the last top-up ("ai_credits_day", seconds since 1970 as a real). Any change of that start
// of day (a new day, another time zone, the clock set back) counts as a new day. Every change of
// `count` is published first and stored at once. The count never goes below 0.
//
// Lives on the main loop.
#include <Platform/Core/Published.h>
#include <Platform/Storage/UserDefaults.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace dotwell {

class AICredits {
 public:
  static constexpr platform::DefaultsKey<std::int64_t> kCountKey{"ai_credits"};
  static constexpr platform::DefaultsKey<double> kDayKey{"ai_credits_day"};
  static constexpr std::int64_t kDailyAllowance = 5;

  /// Created on first use over the standard defaults, in the device's time zone.
  static AICredits& shared();
  /// Replaces the shared instance (tests); nullptr builds a fresh one on the next access.
  static void setShared(std::unique_ptr<AICredits> credits);

  /// Reads the stored count and runs the daily top-up. `timeZone` names the user's zone (IANA);
  /// null or empty: the device's.
  explicit AICredits(platform::UserDefaults& defaults, std::function<std::string()> timeZone = {});
  AICredits(const AICredits&) = delete;
  AICredits& operator=(const AICredits&) = delete;

  const platform::Published<std::int64_t>& count() const { return count_; }

  void add(std::int64_t n);
  /// Takes n, stopping at 0; never refuses.
  void consume(std::int64_t n);
  /// Negative counts become 0 (the admin panel sets the count here).
  void setCount(std::int64_t n);

 private:
  void store(std::int64_t value);

  platform::UserDefaults& defaults_;
  platform::Published<std::int64_t> count_;
};

}  // namespace dotwell
