// The progress time environment: the stable text hash over UTF-16 code units, UTC day numbers
// and local day texts.
#include "ProgressTestFixture.h"

namespace dotwell::progress_test {
namespace {

TEST(StableStringHashTest, HashesUtf16CodeUnits) {
  struct Case {
    const char* name;
    std::string text;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"empty", "", 0},
      {"one letter", "a", 97},
      {"abc", "abc", 96354},
      // "é" is one UTF-16 unit, 0xE9.
      {"two-byte character", "\xC3\xA9", 0xE9},
      // U+1F600 is the surrogate pair D83D DE00: 0xD83D * 31 + 0xDE00.
      {"beyond the basic plane", "\xF0\x9F\x98\x80", 0xD83D * 31 + 0xDE00},
      {"pair then ascii", "\xF0\x9F\x98\x80x", (0xD83D * 31 + 0xDE00) * 31 + 'x'},
      // Wraps as a signed 32-bit value (Java's String.hashCode gives the same).
      {"wraps negative", "polygenelubricants", static_cast<std::int32_t>(0x80000000u)},
      {"a longer id", "5f2b8c1e-drawing", 621804177},
      // An ill-formed byte counts as U+FFFD.
      {"ill-formed byte", "\xFF", 0xFFFD},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(stableStringHash(c.text), c.expected);
  }
}

class ProgressDayTest : public ProgressFixture {};

TEST_F(ProgressDayTest, UtcDayNumbersAndLocalDayTexts) {
  struct Case {
    const char* name;
    const char* instant;
    std::int64_t utcDay;
    const char* zone;
    const char* localDay;
    int weekday;
  };
  const Case cases[] = {
      {"epoch", "1970-01-01T00:00:00Z", 0, "UTC", "1970-01-01", 5},
      {"last second of the first day", "1970-01-01T23:59:59Z", 0, "UTC", "1970-01-01", 5},
      {"before the epoch truncates toward zero", "1969-12-31T12:00:00Z", 0, "UTC", "1969-12-31", 4},
      {"Tokyo is already on the next day", "2026-12-17T16:00:00Z", 20804, "Asia/Tokyo", "2026-12-18", 6},
      {"Los Angeles is still on the day before", "2026-12-18T01:00:00Z", 20805, "America/Los_Angeles", "2026-12-17", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parsed = platform::parseISO8601(c.instant);
    ASSERT_TRUE(parsed.has_value());
    const auto date = *parsed;
    setZone(c.zone);
    EXPECT_EQ(progress_time::utcDayNumber(date), c.utcDay);
    EXPECT_EQ(progress_time::localDayString(date), c.localDay);
    EXPECT_EQ(progress_time::localWeekday(date), c.weekday);
  }
}

}  // namespace
}  // namespace dotwell::progress_test
