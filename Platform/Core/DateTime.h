#pragma once
// Dates as instants on the system clock, their ISO 8601 text, and calendar days in a named
// IANA time zone (the operating system's time-zone database).
//
// Zone arguments: an IANA name such as "Europe/Berlin"; empty means the device's zone
// (DeviceProfile::current().timeZone). An unknown name throws std::invalid_argument.
#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

using Date = std::chrono::system_clock::time_point;

/// Accepts "2026-12-16T20:52:32Z", fractional seconds ("…32.125Z"), offsets "+01:00" and "+0100",
/// and a bare date "2026-12-16" (midnight UTC). A time without a zone is refused as ambiguous.
std::optional<Date> parseISO8601(std::string_view text);
/// Always UTC with "Z"; with fractional seconds, milliseconds ("2026-12-16T20:52:32.125Z").
std::string formatISO8601(Date date, bool fractionalSeconds = false);

/// Out-of-range inputs saturate at the earliest or latest representable Date.
Date fromUnixMillis(std::int64_t millis);
/// Whole milliseconds, rounded towards the past.
std::int64_t unixMillis(Date date);
double unixSeconds(Date date);

struct CalendarDay {
  int year;
  unsigned month;  // 1...12
  unsigned day;    // 1...31
  friend auto operator<=>(const CalendarDay&, const CalendarDay&) = default;
};

CalendarDay calendarDay(Date date, std::string_view zone = {});
/// The first instant of the day in the zone; where midnight is skipped by a clock change, the
/// instant the day begins (e.g. 01:00 local), and where it repeats, the earlier one.
/// Functions taking a CalendarDay throw std::invalid_argument for a day that does not exist.
Date startOfDay(CalendarDay day, std::string_view zone = {});
/// Calendar days from `a` to `b` (negative when b is earlier).
int daysBetween(CalendarDay a, CalendarDay b);
/// Whole days from `from` to `to` as a calendar in the zone counts them: a day is over when the
/// wall clock shows the time of `from` again, however long a clock change made that day.
/// Rounded towards zero, so negative when `to` is earlier.
int wholeDaysBetween(Date from, Date to, std::string_view zone = {});
CalendarDay addDays(CalendarDay day, int days);
/// 1 = Sunday ... 7 = Saturday.
int weekday(CalendarDay day);
int daysInMonth(int year, unsigned month);

}  // namespace platform
