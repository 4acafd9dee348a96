/*
 * Converts instants to and from ISO 8601 text, Unix time and calendar days in a time zone, on top
 * of the date library. Failure is reported in three ways: parsing returns nullopt, fromUnixMillis
 * clamps, and the calendar and zone functions throw std::invalid_argument. Instants built from
 * text or from a calendar day pass the range check in toDate, while day arithmetic goes through
 * toSysDays and fromDays and involves no zone.
 */
#include <Platform/Core/DateTime.h>

#include <Platform/Core/DeviceProfile.h>

#include <date/date.h>
#include <date/tz.h>

#include <fmt/format.h>

#include <limits>
#include <stdexcept>

namespace platform {
namespace {

using std::chrono::duration_cast;
using std::chrono::floor;
using Seconds = std::chrono::seconds;
using Nanos = std::chrono::nanoseconds;

/// Reads fixed-width decimal fields and literal characters from the front of a text.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  // Moves on and writes `out` only when all `width` characters are digits; on failure both the
  // position and `out` are as before.
  bool number(std::size_t width, int& out) {
    if (pos_ + width > text_.size()) return false;
    int value = 0;
    for (std::size_t k = 0; k < width; ++k) {
      const char c = text_[pos_ + k];
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    pos_ += width;
    out = value;
    return true;
  }
  // Consumes the character only on a match, so callers can use it to probe for optional or
  // alternative characters.
  bool literal(char c) {
    if (pos_ >= text_.size() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  bool isDigitNext() const { return pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9'; }
  bool atEnd() const { return pos_ == text_.size(); }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

/// Whole seconds since the epoch as a Date, or nullopt when a Date cannot hold them (system
/// clock ticks are nanoseconds: about the years 1678 to 2262).
std::optional<Date> toDate(date::sys_seconds s, Nanos extra = Nanos{0}) {
  // The limits sit one second inside the range, since floor(min) lies below Date::min() and
  // `extra` may add almost a second at the top. Comparing in seconds comes before the conversion
  // to nanoseconds, which could overflow.
  constexpr auto kMin = floor<Seconds>(Date::min().time_since_epoch()).count() + 1;
  constexpr auto kMax = floor<Seconds>(Date::max().time_since_epoch()).count() - 1;
  const auto count = s.time_since_epoch().count();
  if (count < kMin || count > kMax) return std::nullopt;
  return Date(duration_cast<Date::duration>(s.time_since_epoch() + extra));
}

date::sys_days toSysDays(CalendarDay day) {
  const date::year_month_day ymd{date::year{day.year}, date::month{day.month}, date::day{day.day}};
  // The year is tested as the raw int because date::year stores only 16 bits: 70000 would wrap to
  // 4464 and pass ok().
  if (day.year < static_cast<int>(date::year::min()) || day.year > static_cast<int>(date::year::max()) || !ymd.ok()) {
    throw std::invalid_argument(fmt::format("no such calendar day: {}-{}-{}", day.year, day.month, day.day));
  }
  return date::sys_days{ymd};
}

CalendarDay fromDays(date::sys_days days) {
  const date::year_month_day ymd{days};
  return {static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day())};
}

const date::time_zone* zoneNamed(std::string_view zone) {
  // An empty zone means the device's own, and UTC if the device names none.
  std::string name = zone.empty() ? DeviceProfile::current().timeZone : std::string(zone);
  if (name.empty()) name = "UTC";
  try {
    return date::locate_zone(name);
  } catch (const std::runtime_error&) {
    throw std::invalid_argument(fmt::format("unknown time zone \"{}\"", name));
  }
}

}  // namespace

std::optional<Date> parseISO8601(std::string_view text) {
  Scanner in(text);
  int year = 0, month = 0, day = 0;
  if (!in.number(4, year) || !in.literal('-') || !in.number(2, month) || !in.literal('-') || !in.number(2, day)) {
    return std::nullopt;
  }
  const date::year_month_day ymd{date::year{year}, date::month{static_cast<unsigned>(month)},
                                 date::day{static_cast<unsigned>(day)}};
  // Catches days that have the right digits but do not exist, such as 2023-02-29.
  if (!ymd.ok()) return std::nullopt;
  const date::sys_days days{ymd};
  // A date alone stands for midnight UTC.
  if (in.atEnd()) return toDate(days);

  int hour = 0, minute = 0, second = 0;
  if (!in.literal('T') || !in.number(2, hour) || !in.literal(':') || !in.number(2, minute) || !in.literal(':') ||
      !in.number(2, second)) {
    return std::nullopt;
  }
  // A leap second written as :60 is refused too.
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;

  // Digits beyond nanoseconds are accepted and dropped.
  Nanos fraction{0};
  if (in.literal('.')) {
    if (!in.isDigitNext()) return std::nullopt;
    // Weight of the first decimal in nanoseconds, divided by ten per digit: ".25" gives
    // 200,000,000 + 50,000,000. From the tenth digit on it is 0, so further digits are read but
    // add nothing.
    std::int64_t scale = 100'000'000;
    int digit = 0;
    while (in.number(1, digit)) {
      fraction += Nanos{digit * scale};
      scale /= 10;
    }
  }

  Seconds offset{0};
  if (!in.literal('Z')) {
    int sign = 0;
    if (in.literal('+')) {
      sign = 1;
    } else if (in.literal('-')) {
      sign = -1;
    } else {
      return std::nullopt;  // a local time without a zone names no single instant
    }
    int offsetHours = 0, offsetMinutes = 0;
    if (!in.number(2, offsetHours)) return std::nullopt;
    in.literal(':');  // "+01:00" and "+0100" alike
    if (!in.number(2, offsetMinutes)) return std::nullopt;
    if (offsetHours > 23 || offsetMinutes > 59) return std::nullopt;
    // The sign covers hours and minutes together: "-03:30" is -210 minutes, not -3 hours plus 30
    // minutes.
    offset = sign * (std::chrono::hours{offsetHours} + std::chrono::minutes{offsetMinutes});
  }
  if (!in.atEnd()) return std::nullopt;

  const date::sys_seconds local = days + std::chrono::hours{hour} + std::chrono::minutes{minute} + Seconds{second};
  // Local time is UTC plus the offset, so the offset is subtracted: 10:00+02:00 becomes 08:00Z.
  // The fraction counts forward even before 1970: 23:59:59.5 on 1969-12-31 is -1 s + 0.5 s.
  return toDate(local - offset, fraction);
}

std::string formatISO8601(Date date, bool fractionalSeconds) {
  // floor rather than a cast, which would round towards zero: 1 ms before the epoch must land on
  // 1969-12-31 at 23:59:59.999, not on day 0 with a negative time.
  const auto days = floor<date::days>(date);
  const date::year_month_day ymd{days};
  const auto sinceMidnight = date - days;
  const date::hh_mm_ss<Nanos> time{duration_cast<Nanos>(sinceMidnight)};
  std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", static_cast<int>(ymd.year()),
                                 static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                                 time.hours().count(), time.minutes().count(), time.seconds().count());
  if (fractionalSeconds) {
    // Cut to milliseconds, never rounded up, so .9996 prints as .999 and cannot carry into the
    // seconds.
    text += fmt::format(".{:03}", floor<std::chrono::milliseconds>(time.subseconds()).count());
  }
  text += 'Z';
  return text;
}

Date fromUnixMillis(std::int64_t millis) {
  using std::chrono::milliseconds;
  // floor goes below Date::min() here, hence the + 1; for the maximum it already rounds inwards.
  constexpr auto kMin = floor<milliseconds>(Date::min().time_since_epoch()).count() + 1;
  constexpr auto kMax = floor<milliseconds>(Date::max().time_since_epoch()).count();
  if (millis < kMin) return Date::min();
  if (millis > kMax) return Date::max();
  return Date(duration_cast<Date::duration>(milliseconds{millis}));
}

// Rounds towards the past on both sides of the epoch: one nanosecond before it gives -1, not 0.
std::int64_t unixMillis(Date date) { return floor<std::chrono::milliseconds>(date.time_since_epoch()).count(); }

// A double near present-day values resolves only about a quarter of a microsecond, so nanoseconds
// do not survive.
double unixSeconds(Date date) { return std::chrono::duration<double>(date.time_since_epoch()).count(); }

CalendarDay calendarDay(Date date, std::string_view zone) {
  const auto local = zoneNamed(zone)->to_local(date);
  // The day is cut from local time: 23:30Z at +02:00 is 01:30 on the next day. Rewrapping the
  // local day count as sys_days only lets fromDays split it; no zone shift happens.
  return fromDays(date::sys_days{floor<date::days>(local).time_since_epoch()});
}

Date startOfDay(CalendarDay day, std::string_view zone) {
  const date::time_zone* tz = zoneNamed(zone);
  const date::local_seconds midnight{toSysDays(day).time_since_epoch()};
  const date::local_info info = tz->get_info(midnight);
  date::sys_seconds start;
  switch (info.result) {
    case date::local_info::nonexistent:
      start = info.second.begin;  // the clock jumped over midnight: the day begins at the jump
      break;
    case date::local_info::unique:
    case date::local_info::ambiguous:  // midnight happens twice: the first one
    default:
      // `first` holds the offset in force before a transition, which yields the earlier of two
      // midnights. With a +01:00 offset the day starts at 23:00Z on the day before.
      start = date::sys_seconds{(midnight - info.first.offset).time_since_epoch()};
      break;
  }
  const auto result = toDate(start);
  // toSysDays accepts far more years than a Date can hold, so the year 3000 gets this far and
  // fails here.
  if (!result) {
    throw std::invalid_argument(
        fmt::format("calendar day {}-{}-{} is outside the range of a date", day.year, day.month, day.day));
  }
  return *result;
}

// Negative when `b` comes before `a`; leap days count, so 2024-02-28 to 2024-03-01 is 2.
int daysBetween(CalendarDay a, CalendarDay b) { return static_cast<int>((toSysDays(b) - toSysDays(a)).count()); }

int wholeDaysBetween(Date from, Date to, std::string_view zone) {
  const date::time_zone* tz = zoneNamed(zone);
  // Wall-clock times on both sides: their difference counts a 23- or 25-hour day as one day.
  const auto elapsed = tz->to_local(to) - tz->to_local(from);
  // Truncates towards zero: 47 hours is 1 day and -47 hours is -1. From 23:00 to 01:00 the next
  // morning is therefore 0, where daysBetween on the two calendar days gives 1.
  return static_cast<int>(std::chrono::duration_cast<date::days>(elapsed).count());
}

// Going through a day count handles month and year ends, and `days` may be negative: March 1, 2024
// minus 1 is February 29.
CalendarDay addDays(CalendarDay day, int days) { return fromDays(toSysDays(day) + date::days{days}); }

// c_encoding counts from Sunday as 0, so the result runs from 1 for Sunday to 7 for Saturday.
int weekday(CalendarDay day) { return static_cast<int>(date::weekday{toSysDays(day)}.c_encoding()) + 1; }

int daysInMonth(int year, unsigned month) {
  if (month < 1 || month > 12) throw std::invalid_argument(fmt::format("no such month: {}", month));
  if (year < static_cast<int>(date::year::min()) || year > static_cast<int>(date::year::max())) {
    throw std::invalid_argument(fmt::format("year out of range: {}", year));
  }
  // The year matters only for February: 29 days in 2024, 28 in 2023.
  const date::year_month_day_last last{date::year{year}, date::month_day_last{date::month{month}}};
  return static_cast<int>(static_cast<unsigned>(last.day()));
}

}  // namespace platform
