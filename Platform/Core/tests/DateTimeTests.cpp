/*
 * Checks date parsing, formatting, time zones and calendar-day arithmetic, mostly through tables
 * whose rows all run through the same assertions. Instants are compared as Unix milliseconds or as
 * formatted UTC text, and the zone tests build their inputs with at(), so a broken parser shows up
 * there too. Zones are passed by name, which keeps results independent of the machine. The one
 * test of the default zone swaps the process-wide DeviceProfile and has to put it back.
 */
#include <Platform/Core/DateTime.h>
#include <Platform/Core/DeviceProfile.h>

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace platform {
namespace {

using namespace std::chrono_literals;

// Midnight UTC of that day is 1797379200000, and 20:52:32 adds 75,152 seconds.
constexpr std::int64_t kInstant = 1797454352000;  // 2026-12-16T20:52:32Z

// value() throws on text that does not parse, so a mistyped table row fails its test instead of
// yielding some other instant.
Date at(std::string_view iso) { return parseISO8601(iso).value(); }

TEST(DateTimeTests, ParsesTheAcceptedIso8601Forms) {
  struct Case {
    std::string_view text;
    std::int64_t millis;
  };
  // An offset is subtracted to reach UTC: 15:22:32-05:30 becomes 20:52:32Z, and 02:52:32.5+06:00
  // on the 17th falls back to the 16th. Fraction digits count by position, so .1 is 100 ms, not 1
  // ms. A bare date means midnight UTC.
  const Case cases[] = {
      {"2026-12-16T20:52:32Z", kInstant},
      {"2026-12-16T20:52:32.125Z", kInstant + 125},
      {"2026-12-16T20:52:32.1Z", kInstant + 100},
      {"2026-12-16T20:52:32.123456789123Z", kInstant + 123},  // beyond nanoseconds: dropped
      {"2026-12-16T21:52:32+01:00", kInstant},
      {"2026-12-16T21:52:32+0100", kInstant},
      {"2026-12-16T15:22:32-05:30", kInstant},
      {"2026-12-17T02:52:32.5+06:00", kInstant + 500},
      {"2026-12-16", 1797379200000},
      {"1970-01-01T00:00:00Z", 0},
      {"1969-12-31T23:59:59.999Z", -1},
      {"2024-02-29", 1709164800000},
  };
  for (const auto& c : cases) {
    const auto date = parseISO8601(c.text);
    // Has to be an ASSERT: the next check dereferences the optional.
    ASSERT_TRUE(date.has_value()) << c.text;
    EXPECT_EQ(unixMillis(*date), c.millis) << c.text;
  }
}

TEST(DateTimeTests, RefusesAnythingElse) {
  for (const auto* text : {
           "",
           "2026-12-16T20:52:32",        // no zone: not one instant
           "2026-12-16 20:52:32Z",       // space instead of T
           "2026-12-16t20:52:32z",       // lower-case designators
           "2026-12-16T20:52Z",          // no seconds
           "2026-12-16T20:52:32.Z",      // empty fraction
           "2026-12-16T20:52:32+01",     // offset without minutes
           "2026-12-16T20:52:32+1:00",   // one-digit offset
           "2026-12-16T20:52:32+01:60",  // minute out of range
           "2026-12-16T20:52:32Zjunk",   // trailing text
           "2026-12-16T24:00:00Z",       // hour out of range
           "2026-12-16T20:60:00Z",       // minute out of range
           "2026-12-16T20:52:60Z",       // leap seconds are not represented
           "2026-02-29",                 // not a leap year
           "2026-13-01",
           "2026-00-10",
           "20261216",
           "26-12-16",
           "+2026-12-16",
           "1000-01-01T00:00:00Z",  // outside what a Date holds
       }) {
    // Bad text is reported as an empty optional, not as an exception, unlike the bad zones and
    // days further down.
    EXPECT_EQ(parseISO8601(text), std::nullopt) << text;
  }
}

TEST(DateTimeTests, FormatsUtcWithOptionalMilliseconds) {
  struct Case {
    std::int64_t millis;
    std::string_view plain;
    std::string_view fractional;
  };
  // The -1 row needs rounding towards the past: cutting towards zero would print
  // 1970-01-01T00:00:00Z for an instant that still lies in 1969.
  const Case cases[] = {
      {kInstant + 125, "2026-12-16T20:52:32Z", "2026-12-16T20:52:32.125Z"},
      {kInstant, "2026-12-16T20:52:32Z", "2026-12-16T20:52:32.000Z"},
      {0, "1970-01-01T00:00:00Z", "1970-01-01T00:00:00.000Z"},
      {-1, "1969-12-31T23:59:59Z", "1969-12-31T23:59:59.999Z"},
  };
  for (const auto& c : cases) {
    const Date date = fromUnixMillis(c.millis);
    EXPECT_EQ(formatISO8601(date), c.plain);
    EXPECT_EQ(formatISO8601(date, true), c.fractional);
    // The round trip is exact because these inputs are whole milliseconds. The plain form would
    // lose the 125 ms of the first row.
    EXPECT_EQ(parseISO8601(formatISO8601(date, true)), date);
  }
  // Sub-millisecond parts are cut, never rounded up into the next second.
  EXPECT_EQ(formatISO8601(fromUnixMillis(kInstant) + 999999us, true), "2026-12-16T20:52:32.999Z");
}

TEST(DateTimeTests, UnixConversions) {
  EXPECT_EQ(unixMillis(fromUnixMillis(kInstant)), kInstant);
  EXPECT_DOUBLE_EQ(unixSeconds(fromUnixMillis(1500)), 1.5);
  EXPECT_EQ(unixMillis(Date(-1ns)), -1);  // rounds towards the past
  // Millisecond counts beyond the range of a Date clamp to its nearest end rather than wrapping
  // round to an unrelated instant.
  EXPECT_EQ(fromUnixMillis(std::numeric_limits<std::int64_t>::max()), Date::max());
  EXPECT_EQ(fromUnixMillis(std::numeric_limits<std::int64_t>::min()), Date::min());
}

TEST(DateTimeTests, CalendarDayDependsOnTheZone) {
  struct Case {
    std::string_view instant;
    std::string_view zone;
    CalendarDay day;
  };
  // At 23:30Z Berlin (+1) already reads 00:30 on the 17th, while Los Angeles (-8) reads 15:30 on
  // the 16th. Kiritimati (+14) and New York (-5) carry the shift across a year end in both
  // directions. The last row is 01:59:59 in Berlin, one second before the clocks change.
  const Case cases[] = {
      {"2026-12-16T23:30:00Z", "UTC", {2026, 12, 16}},
      {"2026-12-16T23:30:00Z", "Europe/Berlin", {2026, 12, 17}},
      {"2026-12-16T23:30:00Z", "America/Los_Angeles", {2026, 12, 16}},
      {"2026-12-31T10:30:00Z", "Pacific/Kiritimati", {2027, 1, 1}},
      {"2026-01-01T03:00:00Z", "America/New_York", {2025, 12, 31}},
      {"2026-03-29T00:59:59Z", "Europe/Berlin", {2026, 3, 29}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(calendarDay(at(c.instant), c.zone), c.day) << c.instant << " in " << c.zone;
  }
}

TEST(DateTimeTests, StartOfDayAcrossClockChanges) {
  struct Case {
    std::string_view zone;
    CalendarDay day;
    std::string_view start;
    std::chrono::minutes length;  // until the next day starts
  };
  // The length is the distance between two local midnights in UTC. Berlin's 29 March starts at
  // 23:00Z on the 28th and the next day at 22:00Z on the 29th, hence 23 h. Where midnight is
  // skipped, the day starts at the first time that exists.
  const Case cases[] = {
      {"UTC", {2026, 3, 29}, "2026-03-29T00:00:00Z", 24h},
      {"Europe/Berlin", {2026, 3, 28}, "2026-03-27T23:00:00Z", 24h},
      {"Europe/Berlin", {2026, 3, 29}, "2026-03-28T23:00:00Z", 23h},  // clocks go forward at 02:00
      {"Europe/Berlin", {2026, 3, 30}, "2026-03-29T22:00:00Z", 24h},
      {"Europe/Berlin", {2026, 10, 25}, "2026-10-24T22:00:00Z", 25h},  // and back at 03:00
      {"America/New_York", {2026, 3, 8}, "2026-03-08T05:00:00Z", 23h},
      {"America/Havana", {2026, 3, 8}, "2026-03-08T05:00:00Z", 23h},               // midnight skipped: 01:00
      {"America/Santiago", {2026, 9, 6}, "2026-09-06T04:00:00Z", 23h},             // midnight skipped: 01:00
      {"Atlantic/Azores", {2026, 10, 25}, "2026-10-25T00:00:00Z", 25h},            // midnight twice: the first
      {"Australia/Lord_Howe", {2026, 4, 5}, "2026-04-04T13:00:00Z", 24h + 30min},  // half-hour change
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + std::string(c.start));
    const Date start = startOfDay(c.day, c.zone);
    EXPECT_EQ(formatISO8601(start), c.start);
    EXPECT_EQ(startOfDay(addDays(c.day, 1), c.zone) - start, c.length);
    EXPECT_EQ(calendarDay(start, c.zone), c.day);
    // Proves that start is the first instant of the day. In the Azores the second midnight would
    // fail here, since one second before it is 00:59:59 of the same day.
    EXPECT_EQ(calendarDay(start - 1s, c.zone), addDays(c.day, -1));
  }
}

TEST(DateTimeTests, EmptyZoneMeansTheDeviceZone) {
  const DeviceProfile saved = DeviceProfile::current();
  DeviceProfile tokyo = saved;
  tokyo.timeZone = "Asia/Tokyo";
  DeviceProfile::setCurrent(tokyo);
  // Tokyo is nine hours ahead: 20:00Z is 05:00 on the 17th, and midnight of the 17th is 15:00Z on
  // the 16th.
  const auto day = calendarDay(at("2026-12-16T20:00:00Z"));
  const auto start = startOfDay({2026, 12, 17});
  // Every later test in this process sees the current profile, so it is restored as soon as both
  // results are in hand.
  DeviceProfile::setCurrent(saved);

  EXPECT_EQ(day, (CalendarDay{2026, 12, 17}));
  EXPECT_EQ(formatISO8601(start), "2026-12-16T15:00:00Z");
}

TEST(DateTimeTests, UnknownZonesAndDaysAreInvalidArguments) {
  // The names cover an unknown zone, wrong letter case, a relative path and a bare area prefix.
  // The instant and the day passed along are valid, so only the zone can cause the throw.
  for (const auto* zone : {"Mars/Olympus_Mons", "europe/berlin", "../../etc/passwd", "Europe/"}) {
    EXPECT_THROW(calendarDay(fromUnixMillis(0), zone), std::invalid_argument) << zone;
    EXPECT_THROW(startOfDay({2026, 1, 1}, zone), std::invalid_argument) << zone;
  }
  // Here the zone is valid and the day is not. Impossible days are refused, not carried over into
  // the next month, and daysBetween checks its second argument as well.
  EXPECT_THROW(startOfDay({2026, 2, 30}, "UTC"), std::invalid_argument);
  EXPECT_THROW(daysBetween({2026, 1, 1}, {2026, 4, 31}), std::invalid_argument);
  EXPECT_THROW(weekday({2026, 13, 1}), std::invalid_argument);
  EXPECT_THROW(daysInMonth(2026, 0), std::invalid_argument);
  EXPECT_THROW(daysInMonth(2026, 13), std::invalid_argument);
}

TEST(DateTimeTests, CalendarArithmetic) {
  struct Case {
    CalendarDay from;
    int days;
    CalendarDay to;
  };
  // The 10,000-day row spans seven leap days: 27 years make 9,862 days, and the other 138 lead
  // from 1 January to 19 May 2027.
  const Case cases[] = {
      {{2026, 1, 31}, 1, {2026, 2, 1}},  {{2024, 2, 28}, 2, {2024, 3, 1}},  // leap year
      {{2026, 2, 28}, 1, {2026, 3, 1}},  {{2026, 12, 31}, 1, {2027, 1, 1}}, {{2024, 3, 1}, -1, {2024, 2, 29}},
      {{2026, 3, 29}, 0, {2026, 3, 29}}, {{2026, 1, 1}, 365, {2027, 1, 1}}, {{2000, 1, 1}, 10'000, {2027, 5, 19}},
  };
  for (const auto& c : cases) {
    // Each row is used three ways, so addDays and daysBetween must stay exact inverses, sign
    // included.
    EXPECT_EQ(addDays(c.from, c.days), c.to) << c.days;
    EXPECT_EQ(daysBetween(c.from, c.to), c.days) << c.days;
    EXPECT_EQ(daysBetween(c.to, c.from), -c.days) << c.days;
  }
  // Months compare before days, so the 31st of January precedes the 1st of February. The extra
  // parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_LT((CalendarDay{2026, 1, 31}), (CalendarDay{2026, 2, 1}));
}

// Whole days go by the wall clock: a day that a clock change made 23 or 25 hours long is one day,
// and a part of a day does not count, in either direction.
TEST(DateTimeTests, WholeDaysFollowTheWallClock) {
  struct Case {
    std::string_view zone;
    std::string_view from;
    std::string_view to;
    int days;
  };
  // Partial days are cut towards zero: 6 days 23 hours backwards gives -6, not -7. In Berlin,
  // 11:00Z on 28 March and 10:00Z on 29 March are both 12:00 local, so 23 hours make a day. In
  // October 24 hours only reach 11:00 local, one hour short.
  const Case cases[] = {
      {"UTC", "2026-03-01T10:00:00Z", "2026-03-08T10:00:00Z", 7},
      {"UTC", "2026-03-01T10:00:00Z", "2026-03-08T09:59:59Z", 6},
      {"UTC", "2026-03-08T10:00:00Z", "2026-03-01T10:00:00Z", -7},
      {"UTC", "2026-03-08T09:00:00Z", "2026-03-01T10:00:00Z", -6},
      {"Europe/Berlin", "2026-03-28T11:00:00Z", "2026-03-29T10:00:00Z", 1},  // 23 h
      {"Europe/Berlin", "2026-10-24T10:00:00Z", "2026-10-25T10:00:00Z", 0},  // 24 h of a 25-hour day
      {"Europe/Berlin", "2026-10-24T10:00:00Z", "2026-10-25T11:00:00Z", 1},
      {"Asia/Tokyo", "2026-12-16T20:00:00Z", "2026-12-16T20:30:00Z", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(wholeDaysBetween(at(c.from), at(c.to), c.zone), c.days) << c.from << " to " << c.to << " in " << c.zone;
  }
}

TEST(DateTimeTests, WeekdayCountsFromSunday) {
  // Sunday is 1 here, whereas tm_wday in C counts it as 0, so values from there need one added.
  EXPECT_EQ(weekday({2026, 3, 29}), 1);   // Sunday
  EXPECT_EQ(weekday({1970, 1, 1}), 5);    // Thursday
  EXPECT_EQ(weekday({2026, 12, 16}), 4);  // Wednesday
  EXPECT_EQ(weekday({2026, 12, 19}), 7);  // Saturday
}

TEST(DateTimeTests, DaysInMonth) {
  struct Case {
    int year;
    unsigned month;
    int days;
  };
  // Century years are leap only when divisible by 400: 2000 has 29 days in February, 1900 has 28.
  const Case cases[] = {{2026, 1, 31}, {2026, 2, 28}, {2024, 2, 29}, {2000, 2, 29},
                        {1900, 2, 28}, {2026, 4, 30}, {2026, 12, 31}};
  for (const auto& c : cases) EXPECT_EQ(daysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
}

}  // namespace
}  // namespace platform
