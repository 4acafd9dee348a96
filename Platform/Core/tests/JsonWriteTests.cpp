/*
 * Pins the exact text the JSON writer gives for strings, numbers, nested containers and integer
 * lists, and the values it refuses with JsonError. Most tests are tables pairing a value with its
 * literal output, and where the round trip matters the text is parsed again. The two append
 * functions are compared with nlohmann's own dump or with a literal. One ordered sample document
 * feeds both the compact and the pretty test, so a change to it must be carried into both expected
 * texts.
 */
#include <Platform/Core/Json.h>
#include <Platform/Core/JsonAppend.h>
#include <Platform/Core/Utf8.h>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace platform::json {
namespace {

TEST(JsonWriteTests, EscapesStringsAsThePhoneDoes) {
  struct Case {
    std::string input;
    std::string escaped;
    // Differs from `escaped` in the a/b row alone: turning slash escaping off must leave the other
    // escapes as they are.
    std::string withoutSlashEscape;
  };
  const Case cases[] = {
      {"a/b", R"("a\/b")", R"("a/b")"},
      {"quote\" backslash\\", R"("quote\" backslash\\")", R"("quote\" backslash\\")"},
      {"\n\t\b\f\r", R"("\n\t\b\f\r")", R"("\n\t\b\f\r")"},
      {std::string("\0\x01\x1f", 3), R"("\u0000\u0001\u001f")", R"("\u0000\u0001\u001f")"},
      {"\x7f", "\"\x7f\"", "\"\x7f\""},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\"",
       "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(write(nlohmann::json(c.input)), c.escaped) << c.input;
    EXPECT_EQ(write(nlohmann::json(c.input), {.escapeSlashes = false}), c.withoutSlashEscape) << c.input;
    EXPECT_EQ(parse(c.escaped), c.input);  // and it reads back
  }
}

TEST(JsonWriteTests, RefusesStringsThatAreNotUtf8) {
  // In order: a lead byte with nothing after it, an overlong slash, a surrogate, a value above
  // U+10FFFF, a stray continuation byte, and a three-byte sequence cut after two.
  for (const auto* bad : {"\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF5\x80\x80\x80", "a\x80z", "\xE2\x82"}) {
    EXPECT_THROW(write(nlohmann::json(std::string(bad))), JsonError) << bad;
  }
}

TEST(JsonWriteTests, IllFormedUtf8IsReplacedAndValidTextKept) {
  EXPECT_EQ(platform::replacingInvalidUtf8("ok \xC3\xA9"), "ok \xC3\xA9");
  // The literals are split before the b because b is a hex digit and would be read as part of the
  // escape. EF BF BD is U+FFFD, the replacement character.
  EXPECT_EQ(platform::replacingInvalidUtf8(std::string("a\xff") + "b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(platform::replacingInvalidUtf8(""), "");
}

TEST(JsonWriteTests, WritesNumbersInShortestRoundTripForm) {
  struct Case {
    nlohmann::json value;
    std::string text;
  };
  // Whole doubles print without a fraction, and in plain digits up to 2^54, while 1e17 takes an
  // exponent. On the small side 0.0001 is still plain and 0.00001 becomes 1e-05, with two exponent
  // digits.
  const Case cases[] = {
      {2.0, "2"},
      {-2.0, "-2"},
      {0.0, "0"},
      {1.5, "1.5"},
      {0.1, "0.1"},
      {1.0 / 3.0, "0.3333333333333333"},
      {123456789.125, "123456789.125"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {-1.25e-7, "-1.25e-07"},
      {1e16, "10000000000000000"},
      {18014398509481984.0, "18014398509481984"},  // 2^54, the last plain value
      {1e17, "1e+17"},
      {1.5e300, "1.5e+300"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
      {std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(write(c.value), c.text) << c.value.dump();
    // The two 64-bit limits are held as integers and skip this check. Reading back as double
    // compares by value, since a text such as "2" no longer shows that it came from a float.
    if (c.value.is_number_float()) {
      EXPECT_EQ(parse(c.text).get<double>(), c.value.get<double>()) << c.text;
    }
  }
}

TEST(JsonWriteTests, RefusesNonFiniteNumbers) {
  EXPECT_THROW(write(nlohmann::json(std::nan(""))), JsonError);
  // The infinity sits behind a valid element, so the refusal must also reach values inside a
  // container.
  EXPECT_THROW(write(nlohmann::json::array({1, std::numeric_limits<double>::infinity()})), JsonError);
}

nlohmann::ordered_json sample() {
  nlohmann::ordered_json value;
  value["name"] = "Dot";
  value["tags"] = {"a", "b"};
  value["empty"] = nlohmann::ordered_json::object();
  value["none"] = nlohmann::ordered_json::array();
  // Each inner list is a pair starting with a string, so nlohmann builds an object here, whereas
  // the plain strings of "tags" become an array.
  value["nested"] = {{"x", 1}, {"url", "a/b"}};
  value["flag"] = false;
  value["nothing"] = nullptr;
  return value;
}

// Lists of integers are written in blocks: lists shorter and longer than a block, numbers that
// straddle a block's end, and the widest numbers all read back as the same list.
TEST(JsonWriteTests, AppendedIntegerListsReadBackAsWritten) {
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  std::vector<std::vector<std::int64_t>> cases = {{}, {0}, {-2, 7, 12}, {kMin, kMax}};
  // kMin prints as 20 characters, the widest an int64 gets, so 204 of them with commas and
  // brackets come to 4080 + 203 + 2 = 4285 characters.
  for (std::size_t length : {203u, 204u, 205u, 2000u}) cases.emplace_back(length, kMin);
  std::vector<std::int64_t> mixed;
  // Mixes widths from one character to nine: 4 stays 4, 3 becomes -23757 and 4998 becomes
  // -39579162.
  for (std::int64_t i = 0; i < 5000; ++i) mixed.push_back(i % 3 == 0 ? -i * 7919 : i);
  cases.push_back(mixed);
  for (const auto& values : cases) {
    // The text starts non-empty to show that the numbers are added after what is already there.
    std::string text = "x";
    appendIntegers(text, values);
    EXPECT_EQ(text, "x" + nlohmann::json(values).dump()) << values.size() << " numbers";
  }
  std::string rows;
  appendIntegerRows(rows, {{1, -2}, {}, {kMax}});
  EXPECT_EQ(rows, "[[1,-2],[],[9223372036854775807]]");
}

TEST(JsonWriteTests, CompactFormHasNoSpaces) {
  EXPECT_EQ(write(sample()), R"({"name":"Dot","tags":["a","b"],"empty":{},"none":[],"nested":{"x":1,"url":"a\/b"},)"
                             R"("flag":false,"nothing":null})");
}

TEST(JsonWriteTests, PrettyFormIndentsTwoSpacesWithSpacedColons) {
  // Only the layout option is set, so the slash in the url is still escaped. Empty containers stay
  // on one line.
  EXPECT_EQ(write(sample(), {.prettyPrinted = true}), R"({
  "name" : "Dot",
  "tags" : [
    "a",
    "b"
  ],
  "empty" : {},
  "none" : [],
  "nested" : {
    "x" : 1,
    "url" : "a\/b"
  },
  "flag" : false,
  "nothing" : null
})");
  EXPECT_EQ(write(nlohmann::json::array(), {.prettyPrinted = true}), "[]");
  EXPECT_EQ(write(nlohmann::json(7), {.prettyPrinted = true}), "7");
}

TEST(JsonWriteTests, KeyOrderFollowsTheContainerUnlessSorted) {
  nlohmann::ordered_json ordered;
  ordered["b"] = 1;
  ordered["a"] = {{"z", 1}, {"y", 2}};
  ordered["B"] = 3;
  EXPECT_EQ(write(ordered), R"({"b":1,"a":{"z":1,"y":2},"B":3})");
  // Sorting goes by character code, which puts "B" before "a", and it reaches the nested object
  // too.
  EXPECT_EQ(write(ordered, {.sortedKeys = true}), R"({"B":3,"a":{"y":2,"z":1},"b":1})");
  // nlohmann::json keeps its keys sorted whatever the options say.
  EXPECT_EQ(write(nlohmann::json::parse(ordered.dump())), R"({"B":3,"a":{"y":2,"z":1},"b":1})");
}

}  // namespace
}  // namespace platform::json
