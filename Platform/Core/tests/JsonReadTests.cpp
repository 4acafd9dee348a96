/*
 * Checks the typed readers that take a key from a JSON object, in required and optional forms, and
 * the messages of the JsonError they throw. The tests share one parsed document, and
 * expectFailures runs a reader over a table of bad keys, looking for fragments in each message.
 * Errors name the path to the key, including a prefix passed in by a caller that reads a nested
 * object.
 */
#include <Platform/Core/Json.h>

#include <nlohmann/json.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

namespace platform::json {
namespace {

using ::testing::HasSubstr;

const nlohmann::json& document() {
  // max and min are the ends of the signed 64-bit range and overMax is one above it: still a
  // number, but no longer readable as an int64. The local static is parsed once, and references
  // into it stay valid across the tests.
  static const auto doc = parse(R"({
    "int": 5, "negative": -7, "max": 9223372036854775807, "min": -9223372036854775808,
    "overMax": 9223372036854775808, "integralReal": 1.0, "real": 1.5,
    "text": "x", "flag": true, "nothing": null, "list": [1], "object": {"inner": 1}
  })");
  return doc;
}

/// A read that must fail with a JsonError whose message holds every fragment.
struct Failure {
  const char* key;
  std::vector<std::string> fragments;
};

template <class Read>
void expectFailures(const std::vector<Failure>& failures, Read read) {
  for (const auto& f : failures) {
    SCOPED_TRACE(f.key);
    try {
      // The result is dropped because only the exception matters. ADD_FAILURE does not end the
      // test, so a read that wrongly succeeds does not hide the entries after it.
      read(document(), f.key);
      ADD_FAILURE() << "expected JsonError";
    } catch (const JsonError& e) {
      for (const auto& fragment : f.fragments) EXPECT_THAT(e.what(), HasSubstr(fragment));
    }
  }
}

TEST(JsonReadTests, RequireIntRefusesRealsAndOutOfRangeValues) {
  const auto& doc = document();
  EXPECT_EQ(requireInt(doc, "int"), 5);
  EXPECT_EQ(requireInt(doc, "negative"), -7);
  EXPECT_EQ(requireInt(doc, "max"), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(requireInt(doc, "min"), std::numeric_limits<std::int64_t>::min());
  expectFailures(
      {
          {"overMax", {"\"overMax\"", "signed 64-bit range"}},
          {"integralReal", {"\"integralReal\"", "expected an integer", "found a real number"}},
          {"real", {"expected an integer", "found a real number"}},
          {"text", {"expected an integer", "found a string"}},
          {"flag", {"found a boolean"}},
          {"nothing", {"found null"}},
          {"list", {"found an array"}},
          {"absent", {"\"absent\"", "missing"}},
      },
      [](const auto& obj, auto key) { return requireInt(obj, key); });
}

TEST(JsonReadTests, RequireRealAcceptsIntegers) {
  const auto& doc = document();
  EXPECT_EQ(requireReal(doc, "real"), 1.5);
  EXPECT_EQ(requireReal(doc, "integralReal"), 1.0);
  EXPECT_EQ(requireReal(doc, "int"), 5.0);
  EXPECT_EQ(requireReal(doc, "negative"), -7.0);
  // The value is 2 to the power 63, which a double holds exactly, so it can be compared for
  // equality.
  EXPECT_EQ(requireReal(doc, "overMax"), 9223372036854775808.0);
  expectFailures(
      {
          {"text", {"expected a number", "found a string"}},
          {"nothing", {"found null"}},
          {"absent", {"missing"}},
      },
      [](const auto& obj, auto key) { return requireReal(obj, key); });
}

TEST(JsonReadTests, RequireStringAndBoolTakeOnlyTheirType) {
  EXPECT_EQ(requireString(document(), "text"), "x");
  EXPECT_TRUE(requireBool(document(), "flag"));
  expectFailures({{"int", {"expected a string", "found an integer"}}, {"nothing", {"found null"}}},
                 [](const auto& obj, auto key) { return requireString(obj, key); });
  expectFailures({{"int", {"expected a boolean", "found an integer"}}, {"text", {"found a string"}}},
                 [](const auto& obj, auto key) { return requireBool(obj, key); });
}

TEST(JsonReadTests, OptionalReadsTakeMissingAndNullAsAbsentButStillCheckTypes) {
  const auto& doc = document();
  // A key that is not there and a key holding null give the same answer, so a caller cannot tell
  // them apart.
  EXPECT_EQ(optionalInt(doc, "absent"), std::nullopt);
  EXPECT_EQ(optionalInt(doc, "nothing"), std::nullopt);
  EXPECT_EQ(optionalInt(doc, "int"), 5);
  EXPECT_EQ(optionalReal(doc, "nothing"), std::nullopt);
  EXPECT_EQ(optionalReal(doc, "int"), 5.0);
  EXPECT_EQ(optionalString(doc, "nothing"), std::nullopt);
  EXPECT_EQ(optionalString(doc, "text"), "x");
  EXPECT_EQ(optionalBool(doc, "absent"), std::nullopt);
  EXPECT_EQ(optionalBool(doc, "flag"), true);

  // Optional covers presence only: a value that is there but has the wrong type or range throws
  // instead of reading as absent.
  EXPECT_THROW(optionalInt(doc, "integralReal"), JsonError);
  EXPECT_THROW(optionalInt(doc, "overMax"), JsonError);
  EXPECT_THROW(optionalString(doc, "int"), JsonError);
  EXPECT_THROW(optionalBool(doc, "text"), JsonError);
}

TEST(JsonReadTests, ErrorsNameTheKeyPath) {
  const auto& inner = document()["object"];
  // The third argument is the path of the object being read. The reader adds a dot and the key to
  // it, so root.object and inner give root.object.inner in the message.
  EXPECT_EQ(requireInt(inner, "inner", "root.object"), 1);
  try {
    requireString(inner, "inner", "root.object");
    FAIL() << "expected JsonError";
  } catch (const JsonError& e) {
    EXPECT_THAT(e.what(), HasSubstr("\"root.object.inner\""));
    EXPECT_THAT(e.what(), HasSubstr("expected a string"));
  }
}

TEST(JsonReadTests, ReadingFromANonObjectIsAnError) {
  // Handlers for std::runtime_error therefore catch JsonError too.
  static_assert(std::is_base_of_v<std::runtime_error, JsonError>);
  try {
    // Even an optional read throws here: an array has no keys, so this does not count as a missing
    // one.
    optionalInt(document()["list"], "x", "list");
    FAIL() << "expected JsonError";
  } catch (const JsonError& e) {
    EXPECT_THAT(e.what(), HasSubstr("\"list.x\""));
    EXPECT_THAT(e.what(), HasSubstr("found an array"));
  }
}

}  // namespace
}  // namespace platform::json
