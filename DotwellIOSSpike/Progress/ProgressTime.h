#pragma once
// The one time environment of the progress stores: the current instant from the shared clock
// (`platform::Clock::shared()`, a virtual clock in tests), the device's time zone (the device
// profile's, replaceable for tests) and the stable text hash the unlock and secret rules share.
//
// Two kinds of day are used on purpose: the play streak counts UTC day numbers (the day changes at
// midnight UTC everywhere), while the gift countdown and the painted-cell milestones follow the
// local calendar ("yyyy-MM-dd" in the device's zone, changing at local midnight).
//
// Pure functions; any thread.
#include <Platform/Core/DateTime.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace dotwell::progress_time {

/// The current instant of the shared clock.
platform::Date now();

/// Whole days since 1970-01-01 00:00 UTC, truncated towards zero (as a division of the seconds
/// since the epoch by 86,400).
std::int64_t utcDayNumber(platform::Date date);

/// The device's IANA zone, or the zone a test installed with `setTimeZoneOverride`.
std::string timeZone();
/// Replaces the device's zone for the progress stores (tests); empty restores the device's.
void setTimeZoneOverride(std::string zone);

/// The local calendar day of `date` as "yyyy-MM-dd" (digits in the POSIX locale, four-digit year
/// padded with zeros) in `zone`, or the progress zone when `zone` is empty.
std::string localDayString(platform::Date date, std::string_view zone = {});

/// The weekday of `date` in the progress zone: 1 = Sunday ... 7 = Saturday.
int localWeekday(platform::Date date);

}  // namespace dotwell::progress_time

namespace dotwell {

/// h = h * 31 + u over the UTF-16 code units u of `text` (read as UTF-8; characters beyond the
/// basic plane become surrogate pairs, an ill-formed byte counts as U+FFFD), wrapping as a signed
/// 32-bit integer. Independent of process, platform and locale: "" gives 0, "a" 97, "abc" 96354.
std::int32_t stableStringHash(std::string_view text);

}  // namespace dotwell
