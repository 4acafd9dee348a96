#include <Platform/Core/LocaleText.h>

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(LocaleText, MonthAndWeekdayNamesFollowTheLanguage) {
  struct Case {
    const char* language;
    int month;
    const char* monthName;
    CalendarDay day;
    const char* weekday;
  };
  // 2025-03-01 was a Saturday, 2026-12-27 a Sunday.
  const Case cases[] = {
      {"en", 3, "March", {2025, 3, 1}, "Saturday"},
      {"de", 3, "März", {2025, 3, 1}, "Samstag"},
      {"fr", 12, "décembre", {2026, 12, 27}, "dimanche"},
      {"es", 1, "enero", {2026, 12, 27}, "domingo"},
      {"ja", 3, "3月", {2025, 3, 1}, "土曜日"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(monthName(2025, c.month, c.language), c.monthName) << c.language;
    EXPECT_EQ(weekdayName(c.day, c.language), c.weekday) << c.language;
  }
}

TEST(LocaleText, MonthOutsideTheYearIsItsNumber) {
  EXPECT_EQ(monthName(2025, 0, "en"), "0");
  EXPECT_EQ(monthName(2025, 13, "en"), "13");
}

TEST(LocaleText, PatternFormatsInTheGivenZone) {
  // 23:30 UTC on a Saturday is already Sunday in Tokyo.
  const auto date = startOfDay(CalendarDay{2025, 3, 1}, "UTC") + std::chrono::minutes(23 * 60 + 30);
  EXPECT_EQ(formatDatePattern(date, "EEEE", "en", "UTC"), "Saturday");
  EXPECT_EQ(formatDatePattern(date, "EEEE", "en", "Asia/Tokyo"), "Sunday");
}

TEST(LocaleText, UpperCasingUsesTheLanguagesRules) {
  EXPECT_EQ(upperCased("straße", "de"), "STRASSE");
  EXPECT_EQ(upperCased("mars", "fr"), "MARS");
  EXPECT_EQ(upperCased("i", "tr"), "İ");
  EXPECT_EQ(upperCased("", "en"), "");
  EXPECT_EQ(upperCased("3月", "ja"), "3月");
}

}  // namespace
}  // namespace platform
