#include <BoardModel/HexColor.h>

#include <gtest/gtest.h>

#include <string>

namespace dotwell {
namespace {

TEST(HexColor, ParsesTheWrittenForms) {
  struct Case {
    std::string text;
    std::uint32_t expected;  // 0x00BBGGRR
  };
  const Case cases[] = {
      {"#abc", 0xCCBBAA},
      {"abc", 0xCCBBAA},
      {"#aabbcc", 0xCCBBAA},
      {"#aabbccdd", 0xCCBBAA},
      {"#AABBCC", 0xCCBBAA},
      {"ff0000", 0x0000FF},
      {"#00ff00", 0x00FF00},
      {"0000ff", 0xFF0000},
      {"#f0a", 0xAA00FF},
      {"#ffffff", 0xFFFFFF},
      {"#000000", 0x000000},
      {"", 0},
      {"#", 0},
      {"zzzzzz", 0},
      {"not a colour", 0},
      // Scanning stops at the first character that is not a hex digit: 0x12 is blue 0x12.
      {"12gg34", 0x120000},
      // Two characters are not the short form: they scan as the number 0xAB.
      {"ab", 0xAB0000},
      // Only the first "#" is dropped.
      {"##aabbcc", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseHexColor(c.text), c.expected) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace dotwell
