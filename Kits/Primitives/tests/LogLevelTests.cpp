// LogLevel: raw values, order, and its coding as a bare integer.
#include <Primitives/LogLevel.h>

#include <Platform/Core/Json.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace orvik {
namespace {

// Takes each level in kAllLogLevels to its raw integer and to JSON and back, then checks that
// other integers and JSON types are refused.
TEST(LogLevelTest, RawValuesInOrder) {
  const int expected[] = {10, 20, 30, 40, 50};
  // Asserted, since the loop below indexes `expected` by the size of kAllLogLevels.
  ASSERT_EQ(kAllLogLevels.size(), std::size(expected));
  for (std::size_t i = 0; i < kAllLogLevels.size(); ++i) {
    EXPECT_EQ(rawValue(kAllLogLevels[i]), expected[i]);
    EXPECT_EQ(logLevelFromRawValue(expected[i]), kAllLogLevels[i]);
  }
  // 35 lies between two levels and is not rounded to either; 0 and 60 lie beyond the ends.
  for (int other : {0, 35, 60, -10}) EXPECT_EQ(logLevelFromRawValue(other), std::nullopt) << other;
}

TEST(LogLevelTest, CodedAsTheBareNumber) {
  EXPECT_EQ(nlohmann::json(LogLevel::critical).dump(), "50");
  EXPECT_EQ(nlohmann::json::parse("30").get<LogLevel>(), LogLevel::warning);
  for (LogLevel level : kAllLogLevels) EXPECT_EQ(nlohmann::json(level).get<LogLevel>(), level);
}

TEST(LogLevelTest, OtherNumbersAndTypesDoNotDecode) {
  // "30" in quotes and 30.5 are close to a valid level but must not be converted to it; the last
  // number does not fit a 32-bit integer.
  for (const char* text : {"35", "0", "\"30\"", "30.5", "{\"level\":30}", "null", "99999999999"}) {
    EXPECT_THROW(nlohmann::json::parse(text).get<LogLevel>(), platform::json::JsonError) << text;
  }
}

}  // namespace
}  // namespace orvik
