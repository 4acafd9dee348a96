/*
 * Checks text that depends on language or on Unicode rules: month and weekday names, date patterns
 * in a time zone, upper-casing, counting the characters a reader sees, and telling letters, marks
 * and numbers from other code points. Language and zone are passed as arguments wherever a
 * function needs them. The last two tests stand outside the platform namespace and therefore
 * qualify the functions they call.
 */
#include <Platform/Core/LocaleText.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace platform {
namespace {

TEST(LocaleText, MonthAndWeekdayNamesFollowTheLanguage) {
  struct Case {
    const char* language;
    // Independent of `day`: the Spanish row asks for the name of January and for the weekday of a
    // date in December.
    int month;
    const char* monthName;
    CalendarDay day;
    const char* weekday;
  };
  // 2025-03-01 was a Saturday, 2026-12-27 a Sunday.
  const Case cases[] = {
      {"en", 3, "March", {2025, 3, 1}, "Saturday"},       {"de", 3, "März", {2025, 3, 1}, "Samstag"},
      {"fr", 12, "décembre", {2026, 12, 27}, "dimanche"}, {"es", 1, "enero", {2026, 12, 27}, "domingo"},
      {"ja", 3, "3月", {2025, 3, 1}, "土曜日"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(monthName(2025, c.month, c.language), c.monthName) << c.language;
    EXPECT_EQ(weekdayName(c.day, c.language), c.weekday) << c.language;
  }
}

TEST(LocaleText, MonthOutsideTheYearIsItsNumber) {
  // 0 and 13 lie just outside either end of the year; the result is the number as text, not an
  // error or a wrapped month.
  EXPECT_EQ(monthName(2025, 0, "en"), "0");
  EXPECT_EQ(monthName(2025, 13, "en"), "13");
}

TEST(LocaleText, PatternFormatsInTheGivenZone) {
  // 23:30 UTC on a Saturday is already Sunday in Tokyo.
  const auto date = startOfDay(CalendarDay{2025, 3, 1}, "UTC") + std::chrono::minutes(23 * 60 + 30);
  EXPECT_EQ(formatDatePattern(date, "EEEE", "en", "UTC"), "Saturday");
  // Tokyo is nine hours ahead of UTC, so the same instant is 08:30 on 2 March there.
  EXPECT_EQ(formatDatePattern(date, "EEEE", "en", "Asia/Tokyo"), "Sunday");
}

TEST(LocaleText, UpperCasingUsesTheLanguagesRules) {
  // The result can be longer than the input, as ß becomes two letters, so casing cannot work one
  // character at a time.
  EXPECT_EQ(upperCased("straße", "de"), "STRASSE");
  EXPECT_EQ(upperCased("mars", "fr"), "MARS");
  // Turkish pairs i with a dotted capital, which is why the language has to reach the casing
  // rules.
  EXPECT_EQ(upperCased("i", "tr"), "İ");
  EXPECT_EQ(upperCased("", "en"), "");
  EXPECT_EQ(upperCased("3月", "ja"), "3月");
}

}  // namespace
}  // namespace platform

TEST(LocaleText, GraphemeCountCountsWhatAPersonSees) {
  struct Case {
    const char* text;
    std::size_t expected;
  };
  // The family is seven code points, four emoji and three joiners, yet counts as one. Regional
  // indicators pair up, so four of them make two flags. The stray-byte literal is split because c
  // is a hex digit and would extend the escape.
  const Case cases[] = {
      {"", 0},
      {"abc", 3},
      {"abcd", 4},
      {"Zo\u00e9", 3},                                                    // precomposed
      {"Zoe\u0301", 3},                                                   // e + combining acute
      {"a\u0301\u0302\u0323", 1},                                         // one letter, three marks
      {"\U0001F600\U0001F600\U0001F600\U0001F600", 4},                    // four emoji, 16 bytes
      {"\U0001F44D\U0001F3FD", 1},                                        // thumbs up, skin tone
      {"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", 1},  // a joined family
      {"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA", 2},                    // two flags
      {"\xE6\x97\xA5\xE6\x9C\xAC", 2},                                    // two ideographs
      {"ab\xFF"
       "c",
       4},  // a stray byte counts once
  };
  for (const auto& c : cases) EXPECT_EQ(platform::graphemeCount(c.text), c.expected) << c.text;
}

TEST(LocaleText, AlphanumericsAreTheLettersMarksAndNumbersOfEveryScript) {
  struct Case {
    char32_t codepoint;
    bool expected;
  };
  // The last row is one past U+10FFFF, the highest code point, and must give false like any other
  // non-letter.
  const Case cases[] = {
      {U'a', true},           {U'Z', true},       {U'7', true},  {U'\u00e9', true},  // é
      {U'\u0301', true},                                                             // combining acute (a mark)
      {U'\u65e5', true},                                                             // 日
      {U'\u0661', true},                                                             // Arabic-Indic one
      {U'\u00bd', true},                                                             // ½, a number
      {U' ', false},          {U'&', false},      {U'=', false}, {U'+', false},
      {U'-', false},          {U'\u00a0', false},  // no-break space
      {U'\U0001F600', false},                      // an emoji is a symbol
      {0x110000, false},
  };
  for (const auto& c : cases) {
    // Cast to an integer so that a failure can print the value: C++20 deletes stream output of
    // char32_t.
    EXPECT_EQ(platform::isAlphanumeric(c.codepoint), c.expected) << static_cast<std::uint32_t>(c.codepoint);
  }
}
