/*
 * Checks what parse accepts, what it refuses and how its JsonError messages read, with tryParse
 * giving nullopt instead of throwing. Besides malformed input, the tests cover the limits on byte
 * size, nesting depth and object members. Valid text is then checked for keeping integers apart
 * from reals and for surviving a write and a second parse.
 */
#include <Platform/Core/Json.h>

#include <nlohmann/json.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

namespace platform::json {
namespace {

using ::testing::HasSubstr;

TEST(JsonParseTests, MalformedTextIsAClearError) {
  // Some entries are nearly valid: the byte C3 opens a two-byte UTF-8 sequence that is cut off,
  // 1e400 is beyond the range of a double, and JSON forbids the leading zero in 01.
  for (const auto* text : {"", "   ", "{", "[1,]", R"({"a":1} x)", "nul", "'a'", "// note\n1", "{a:1}", "[\"\xC3\"]",
                           "1e400", "\"unterminated", "[01]"}) {
    SCOPED_TRACE(text);
    try {
      parse(text);
      ADD_FAILURE() << "expected JsonError";
    } catch (const JsonError& e) {
      EXPECT_THAT(e.what(), HasSubstr("invalid JSON"));
      EXPECT_THAT(e.what(), ::testing::Not(HasSubstr("[json.exception")));
    }
    EXPECT_EQ(tryParse(text), std::nullopt);
  }
}

// The parser quotes the token it stopped in: a damaged file's string that never closes would put
// the file itself into the reason, which log lines carry. It keeps a short, escaped excerpt.
TEST(JsonParseTests, TheReasonQuotesAShortEscapedExcerptOfTheText) {
  std::string noise = "{\"key\": \"";
  for (int i = 0; i < 5000; ++i) noise += static_cast<char>(0x41 + i % 26);
  noise += "\x1B";  // the control character the string stops at, after 5000 letters
  try {
    parse(noise);
    ADD_FAILURE() << "expected JsonError";
  } catch (const JsonError& e) {
    const std::string what = e.what();
    // The text is over 5000 bytes long, so a message under 300 cannot hold the whole token.
    EXPECT_LT(what.size(), 300u);
    EXPECT_THAT(what, HasSubstr("invalid JSON: parse error"));
    EXPECT_THAT(what, ::testing::Not(HasSubstr("\x1B")));
  }
}

TEST(JsonParseTests, OversizedTextIsRefusedBeforeParsing) {
  // The limit is inclusive: five bytes pass a limit of 5. The refused text below differs only by a
  // trailing space, which JSON allows, so its size alone causes the error.
  EXPECT_EQ(parse("[1,2]", 5), nlohmann::json::array({1, 2}));
  try {
    parse("[1,2] ", 5);
    FAIL() << "expected JsonError";
  } catch (const JsonError& e) {
    EXPECT_THAT(e.what(), HasSubstr("6 bytes"));
    EXPECT_THAT(e.what(), HasSubstr("limit of 5 bytes"));
  }
  EXPECT_EQ(tryParse("[1,2] ", 5), std::nullopt);
}

TEST(JsonParseTests, NestingIsBoundedAndStringsDoNotCount) {
  const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_NO_THROW(parse(nested(kMaxDepth)));
  EXPECT_THROW(parse(nested(kMaxDepth + 1)), JsonError);
  EXPECT_THROW(parse(std::string(100'000, '{')), JsonError);  // never reaches a recursive walk

  const std::string brackets(kMaxDepth + 10, '[');
  // The key holds an escaped quote before its brackets. A depth count that took this quote for the
  // end of the string would count the brackets and pass the limit.
  const auto inString = parse("{\"a\\\"" + brackets + "\": \"" + brackets + "\"}");
  EXPECT_EQ(inString.size(), 1u);
}

TEST(JsonParseTests, TheShapeCheckNamesTheBoundATextPasses) {
  using Bound = JsonShapeError::Bound;
  const ShapeLimits limits{.maxDepth = 2, .maxMembers = 3, .maxObjectMembers = 2};
  struct Case {
    const char* text;
    std::optional<Bound> refused;
  };
  // Three members in one object stay within maxMembers but pass maxObjectMembers. Two objects with
  // two members each respect the bound per object, but their total of four passes maxMembers.
  const Case cases[] = {
      {R"([[1]])", std::nullopt},
      {R"([[[1]]])", Bound::depth},
      {R"({"a":{"b":1}})", std::nullopt},
      {R"({"a":1,"b":2,"c":3})", Bound::objectMembers},
      {R"([{"a":1,"b":2},{"c":3}])", std::nullopt},
      {R"([{"a":1,"b":2},{"c":3,"d":4}])", Bound::members},
      {R"(["[[[{:::", "\"[[["])", std::nullopt},  // inside strings nothing counts
      {R"({"a":[1,2,3,4,5,6]})", std::nullopt},   // array elements are not members
      {"not json [[", std::nullopt},              // left to the parse to name
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      checkShape(c.text, limits);
      EXPECT_EQ(c.refused, std::nullopt);
    } catch (const JsonShapeError& e) {
      // Wrapping the bound in an optional lets it be compared with nullopt, so a refusal of a text
      // that should pass fails the test as well.
      EXPECT_EQ(std::optional(e.bound), c.refused);
    }
  }
}

TEST(JsonParseTests, KeepsIntegersAndRealsApart) {
  // The spelling decides the type: a fraction or an exponent makes a number real even when its
  // value is whole, so 1e2 cannot be read as the integer 100.
  const auto doc = parse(R"({"i": 1, "r": 1.0, "e": 1e2, "n": -0})");
  EXPECT_TRUE(doc["i"].is_number_integer());
  EXPECT_TRUE(doc["r"].is_number_float());
  EXPECT_TRUE(doc["e"].is_number_float());
  EXPECT_EQ(requireInt(doc, "i"), 1);
  EXPECT_THROW(requireInt(doc, "r"), JsonError);
  EXPECT_THROW(requireInt(doc, "e"), JsonError);
  EXPECT_EQ(requireInt(doc, "n"), 0);
}

TEST(JsonParseTests, WriteThenParseGivesTheSameValue) {
  const auto doc = parse(R"({"s": "a/b\u00e9\n\u0001", "a": [1, -2, 2.5, 1e-9, 1e300, true, null, {}],
                             "o": {"k": []}})");
  for (const bool pretty : {false, true}) {
    for (const bool slashes : {false, true}) {
      const WriteOptions options{.prettyPrinted = pretty, .escapeSlashes = slashes};
      EXPECT_EQ(parse(write(doc, options)), doc) << write(doc, options);
    }
  }
}

}  // namespace
}  // namespace platform::json
