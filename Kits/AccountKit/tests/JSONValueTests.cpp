// Any JSON value as a value type.
#include <AccountKit/REST/JSONValue.h>
#include <AccountKit/REST/NullEncodable.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace orvik::account::test {
namespace {

// Checks that JSON text becomes a value that remembers which kind it holds, and that a three-state
// field survives the trip to JSON and back. The JSONValue tests mostly go through parse, which
// lets nlohmann read the text and then converts the result. The NullEncodable test works on
// nlohmann objects directly.
JSONValue parse(const char* text) { return nlohmann::json::parse(text).get<JSONValue>(); }

TEST(JSONValueTests, NumbersBooleansAndNullKeepTheirCase) {
  EXPECT_TRUE(parse("3").isInt());
  EXPECT_TRUE(parse("3.5").isDouble());
  EXPECT_TRUE(parse("true").isBool());
  EXPECT_TRUE(parse("null").isNull());
  // This number is too large for a signed 64-bit integer, so it becomes a double instead of
  // wrapping or failing.
  EXPECT_TRUE(parse("18446744073709551615").isDouble());
  const JSONValue list = parse(R"([1, "a", null])");
  EXPECT_EQ(list, JSONValue(JSONValue::Array{JSONValue(1), JSONValue("a"), JSONValue(nullptr)}));
  EXPECT_EQ(nlohmann::json(list).dump(), R"([1,"a",null])");
}

// Subscripts return pointers. An index out of range, a negative index or the wrong kind of
// container gives nullptr, so check before dereferencing.
TEST(JSONValueTests, SubscriptsAnswerOnlyForTheirCase) {
  const JSONValue list = parse("[1, 2]");
  EXPECT_EQ(list[std::int64_t{1}]->intValue(), 2);
  EXPECT_EQ(list[std::int64_t{-1}], nullptr);
  EXPECT_EQ(list[std::int64_t{2}], nullptr);
  EXPECT_EQ(list["a"], nullptr);
  const JSONValue object = parse(R"({"a": {"b": true}})");
  EXPECT_EQ((*object["a"])["b"]->boolValue(), true);
  EXPECT_EQ(object[std::int64_t{0}], nullptr);
}

TEST(JSONValueTests, RepeatedKeyKeepsTheLastValueAndHashIgnoresOrder) {
  const JSONValue object = JSONValue::object({{"k", 1}, {"k", 2}});
  EXPECT_EQ(object["k"]->intValue(), 2);
  EXPECT_EQ(parse(R"({"a":1,"b":2})").hashValue(), parse(R"({"b":2,"a":1})").hashValue());
  // Integer and double are separate cases, so equal numbers still compare unequal.
  EXPECT_NE(JSONValue(1), JSONValue(1.0));
}

}  // namespace
}  // namespace orvik::account::test

namespace orvik::account::test {
namespace {

TEST(NullEncodableTests, ThreeStatesOnTheWire) {
  using Field = NullEncodable<std::string>;
  nlohmann::json object = nlohmann::json::object();
  // Nothing leaves the key out, while null writes it with a JSON null.
  Field::encodeNothing().encodeField(object, "a");
  Field::encodeNull().encodeField(object, "b");
  Field::encodeValue("x").encodeField(object, "c");
  EXPECT_EQ(object, nlohmann::json({{"b", nullptr}, {"c", "x"}}));
  EXPECT_EQ(Field::decode(nlohmann::json(nullptr)), Field::encodeNull());
  // A value of the wrong type decodes as nothing instead of throwing.
  EXPECT_EQ(Field::decode(nlohmann::json(3)), Field::encodeNothing());
  EXPECT_EQ(Field::decode(nlohmann::json("y")), Field::encodeValue("y"));
}

}  // namespace
}  // namespace orvik::account::test
