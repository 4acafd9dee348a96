// The client's JSON coding: the helper's settable date formatter and coders with their defaults,
// decimals as JSON strings, and JSON values made from any encodable value.
#include <AccountKit/REST/CodableHelper.h>
#include <AccountKit/REST/Decimal.h>
#include <AccountKit/REST/JSONValue.h>

#include <Platform/Core/Json.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace orvik::account::test {
namespace {

/// Writes every date as its seconds since 1970 and reads them back.
class SecondsFormatter final : public DateFormatter {
 public:
  // The cast drops the fraction, so 1714979289.010 s becomes "1714979289" and reads back ten
  // milliseconds earlier.
  std::string string(platform::Date date) const override {
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(date.time_since_epoch()).count());
  }
  // std::stoll throws both for text without a number and for one out of range. Each becomes none
  // here, which is how a formatter reports text it can't read.
  std::optional<platform::Date> date(std::string_view text) const override {
    try {
      return platform::Date(std::chrono::seconds(std::stoll(std::string(text))));
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
};

/// Writes every value as the same text.
class FixedEncoder final : public JSONEncoder {
 public:
  // Ignores its input, so finding "fixed" in a result proves that the helper went through this
  // encoder.
  std::string encode(const nlohmann::json&) const override { return "fixed"; }
};

// The ten milliseconds let the tests tell the formatters apart: the default one writes them, the
// one for seconds drops them.
const platform::Date kDate = platform::Date(std::chrono::milliseconds(1714979289010));  // 2024-05-06T07:08:09.010Z

TEST(CodableHelperTests, DefaultsWriteTheWireDatesAndPrettyPrint) {
  CodableHelper coding;
  EXPECT_TRUE(std::dynamic_pointer_cast<const OpenISO8601DateFormatter>(coding.dateFormatter()));
  EXPECT_EQ(coding.jsonEncoder()->encodeDate(kDate), "2024-05-06T07:08:09.010Z");
  EXPECT_EQ(coding.jsonDecoder()->decodeDate("2024-05-06T07:08:09.010Z"), kDate);
  // The expected layout has a space on both sides of the colon, while the JSON library's own
  // indented dump puts one only after it.
  EXPECT_EQ(coding.encode(nlohmann::json{{"a", 1}}), "{\n  \"a\" : 1\n}");
  EXPECT_EQ(coding.parse(R"({"a":1})"), (nlohmann::json{{"a", 1}}));
  EXPECT_EQ(coding.jsonEncoder(), coding.jsonEncoder()) << "a default coder is made once";
  EXPECT_EQ(coding.jsonDecoder(), coding.jsonDecoder());
  // Text the formatter can't read becomes an exception at the decoder, not an empty result.
  EXPECT_THROW(coding.jsonDecoder()->decodeDate("06/05/2024"), platform::json::JsonError);
}

TEST(CodableHelperTests, AFormatterSetBeforeTheFirstUseIsTheDefaultCodersOne) {
  CodableHelper coding;
  auto seconds = std::make_shared<SecondsFormatter>();
  // Has to come before the first use of either coder, because a default coder takes the formatter
  // that is set at the time it is made.
  coding.setDateFormatter(seconds);
  EXPECT_EQ(coding.dateFormatter(), seconds);
  EXPECT_EQ(coding.jsonEncoder()->encodeDate(kDate), "1714979289");
  EXPECT_EQ(coding.jsonDecoder()->decodeDate("1714979289"), platform::Date(std::chrono::seconds(1714979289)));
}

TEST(CodableHelperTests, AFormatterSetAfterTheFirstUseLeavesTheDefaultCodersAsTheyAre) {
  CodableHelper coding;
  (void)coding.parse("{}");
  (void)coding.encode(nlohmann::json::object());
  // The parse and encode above have already made both default coders. The helper reports the new
  // formatter, but those coders go on with the one they were made with.
  coding.setDateFormatter(std::make_shared<SecondsFormatter>());
  EXPECT_TRUE(std::dynamic_pointer_cast<const SecondsFormatter>(coding.dateFormatter()));
  EXPECT_EQ(coding.jsonDecoder()->decodeDate("2024-05-06T07:08:09.010Z"), kDate);
  EXPECT_EQ(coding.jsonEncoder()->encodeDate(kDate), "2024-05-06T07:08:09.010Z");
}

TEST(CodableHelperTests, CodersSetByTheCallerAreUsed) {
  CodableHelper coding;
  auto encoder = std::make_shared<FixedEncoder>();
  // This decoder brings its own formatter. The helper's is never changed, yet "60" is read as 60
  // seconds.
  auto decoder = std::make_shared<JSONDecoder>(std::make_shared<SecondsFormatter>());
  coding.setJsonEncoder(encoder);
  coding.setJsonDecoder(decoder);
  EXPECT_EQ(coding.jsonEncoder(), encoder);
  EXPECT_EQ(coding.jsonDecoder(), decoder);
  EXPECT_EQ(coding.encode(nlohmann::json{{"a", 1}}), "fixed");
  EXPECT_EQ(coding.jsonDecoder()->decodeDate("60"), platform::Date(std::chrono::seconds(60)));
  EXPECT_THROW(coding.parse("not json"), platform::json::JsonError);
}

TEST(DecimalTests, PlainTextBothWays) {
  struct Case {
    const char* text;
    std::optional<std::string> written;  // none: not a decimal
  };
  // Written text is normalised: an exponent is resolved by moving the point, so 25E-3 becomes
  // 0.025, and a plus sign, needless zeros and the sign of zero disappear. Thousands separators
  // and trailing letters are refused, not skipped.
  const Case cases[] = {
      {"12.5", "12.5"},
      {"-0.25", "-0.25"},
      {"+3", "3"},
      {"007.500", "7.5"},
      {"1.5e3", "1500"},
      {"25E-3", "0.025"},
      {".5", "0.5"},
      {"5.", "5"},
      {"-0", "0"},
      {"0.000", "0"},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"1,5", std::nullopt},
      {"1 000", std::nullopt},
      {"12abc", std::nullopt},
      {"1e", std::nullopt},
      {"1e999999999", std::nullopt},                              // out of range, and no endless exponent
      {"123456789012345678901234567890123456789", std::nullopt},  // 39 significant digits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto value = Decimal::parse(c.text);
    // Stops the test on a mismatch, so once a value is present the expected text below is present
    // too.
    ASSERT_EQ(value.has_value(), c.written.has_value());
    if (value) {
      EXPECT_EQ(value->text(), *c.written);
      EXPECT_EQ(Decimal::parse(value->text()), value) << "the written text reads back the same";
    }
  }
}

TEST(DecimalTests, CodedAsAStringUnderItsKey) {
  nlohmann::json object = nlohmann::json::object();
  encodeDecimal(object, "price", *Decimal::parse("12.50"));
  encodeDecimalIfPresent(object, "discount", std::nullopt);
  // The price is a JSON string without its trailing zero, and the absent discount has no key at
  // all, not even a null.
  EXPECT_EQ(object, (nlohmann::json{{"price", "12.5"}}));
  EXPECT_EQ(decodeDecimal(object, "price"), *Decimal::parse("12.5"));
  EXPECT_EQ(decodeDecimalIfPresent(object, "discount"), std::nullopt);
  // An explicit null counts as absent, just like a missing key.
  EXPECT_EQ(decodeDecimalIfPresent(nlohmann::json{{"discount", nullptr}}, "discount"), std::nullopt);

  try {
    decodeDecimal(nlohmann::json{{"price", "twelve"}}, "price");
    FAIL() << "a text that is no decimal was read";
  } catch (const TypeMismatchError& error) {
    // The error names the key both in its text and in its coding path, so a caller can tell which
    // field was bad.
    EXPECT_STREQ(error.what(), "The key price couldn't be converted to a Decimal value");
    EXPECT_EQ(error.type(), "Decimal");
    EXPECT_EQ(error.codingPath(), std::vector<std::string>{"price"});
  }
  // A number is not the string the wire holds, and a missing key is missing.
  EXPECT_THROW(decodeDecimal(nlohmann::json{{"price", 12.5}}, "price"), platform::json::JsonError);
  EXPECT_THROW(decodeDecimal(nlohmann::json::object(), "price"), platform::json::JsonError);
  // Only an absent or null value is forgiven; a value that is there but can't be read throws here
  // as well.
  EXPECT_THROW(decodeDecimalIfPresent(nlohmann::json{{"price", "x"}}, "price"), TypeMismatchError);
}

struct Sample {
  std::string name;
  std::int64_t count = 0;
  double ratio = 0;
  bool on = false;
  std::optional<std::string> note;
};

// Found by the JSON library through the argument's namespace. The note is added only when set, so
// an absent one leaves no key.
void to_json(nlohmann::json& json, const Sample& sample) {
  json = {{"name", sample.name}, {"count", sample.count}, {"ratio", sample.ratio}, {"on", sample.on}};
  if (sample.note) json["note"] = *sample.note;
}

struct Unwritable {};
// JSON has no form for NaN, which the library would write as null. Converting such a value must
// throw, so the loss can't pass unnoticed.
void to_json(nlohmann::json& json, const Unwritable&) { json = std::nan(""); }

TEST(JSONValueTests, FromAnyEncodableValue) {
  const JSONValue value = JSONValue::fromEncodable(Sample{"a/b", 3, 0.5, true, std::nullopt});
  EXPECT_EQ(value, JSONValue::object({{"name", "a/b"}, {"count", 3}, {"ratio", 0.5}, {"on", true}}));
  // The integer has to stay an integer; turned into 3.0 it would lose its kind on the way.
  EXPECT_TRUE(value["count"]->isInt());
  // Looking up a key gives a pointer, which is null when the key is missing, so callers must check
  // it before use.
  EXPECT_EQ(value["note"], nullptr) << "an absent field stays absent";
  EXPECT_EQ(JSONValue::fromEncodable(std::vector<int>{1, 2}), JSONValue(JSONValue::Array{JSONValue(1), JSONValue(2)}));
  EXPECT_EQ(JSONValue::fromEncodable(std::string("x")), JSONValue("x"));
  EXPECT_THROW(JSONValue::fromEncodable(Unwritable{}), platform::json::JsonError);
}

}  // namespace
}  // namespace orvik::account::test
