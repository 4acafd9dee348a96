/*
 * Pins down how JSON keys are converted between camelCase and snake_case, first on single strings
 * and then on whole documents. Tables of input and expected output cover how words are split and
 * joined. The document tests then check that the conversions reach nested objects and arrays,
 * leave values and key order alone, and refuse two keys that become one.
 */
#include <Platform/Core/Json.h>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace platform::json {
namespace {

struct Case {
  std::string_view input;
  std::string_view expected;
};

TEST(JsonKeyCaseTests, ToSnakeCaseSplitsWordsAndAcronyms) {
  // A run of capitals is one word, but its last capital opens the next word when a lowercase
  // letter follows: HTTPSProxyURL splits into HTTPS, Proxy and URL. Digits stay with the word
  // before them, so HTTP2Enabled gives http2_enabled.
  const Case cases[] = {
      {"userId", "user_id"},
      {"URLString", "url_string"},
      {"appleID", "apple_id"},
      {"myURL", "my_url"},
      {"HTTPSProxyURL", "https_proxy_url"},
      {"value2x", "value2x"},
      {"isHTTP2Enabled", "is_http2_enabled"},
      {"id", "id"},
      {"ID", "id"},
      {"already_snake", "already_snake"},
      {"_privateKey", "_private_key"},
      {"snake_Mixed", "snake_mixed"},
      {"", ""},
      {"caf\xC3\xA9Name", "caf\xC3\xA9_name"},  // non-ASCII bytes pass through
  };
  for (const auto& c : cases) EXPECT_EQ(toSnakeCase(c.input), c.expected) << c.input;
}

TEST(JsonKeyCaseTests, ToCamelCaseJoinsWordsAndKeepsEdgeUnderscores) {
  // Only underscores between words are dropped, and a run of them counts as one: __both__ends__
  // keeps two at each edge and loses the inner two.
  const Case cases[] = {
      {"user_id", "userId"},
      {"url_string", "urlString"},
      {"apple_id", "appleId"},
      {"USER_ID", "userId"},
      {"a__b", "aB"},
      {"_private_key", "_privateKey"},
      {"trailing_", "trailing_"},
      {"__both__ends__", "__bothEnds__"},
      {"userId", "userId"},  // no inner underscore: unchanged
      {"value_2x", "value2x"},
      {"___", "___"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(toCamelCase(c.input), c.expected) << c.input;
}

TEST(JsonKeyCaseTests, ConversionRewritesNestedKeysButNeverValues) {
  const auto camel = nlohmann::json::parse(R"({
    "userId": "someValue",
    "profileInfo": {"avatarURL": "avatarURL", "tagList": [{"tagName": "t"}, "plainString", 3]},
    "emptyList": [], "nullValue": null
  })");
  const auto snake = nlohmann::json::parse(R"({
    "user_id": "someValue",
    "profile_info": {"avatar_url": "avatarURL", "tag_list": [{"tag_name": "t"}, "plainString", 3]},
    "empty_list": [], "null_value": null
  })");
  EXPECT_EQ(convertKeysToSnakeCase(camel), snake);
  // The way back is not an exact inverse: the key avatarURL became avatar_url, which returns as
  // avatarUrl.
  EXPECT_EQ(convertKeysFromSnakeCase(snake), nlohmann::json::parse(R"({
    "userId": "someValue",
    "profileInfo": {"avatarUrl": "avatarURL", "tagList": [{"tagName": "t"}, "plainString", 3]},
    "emptyList": [], "nullValue": null
  })"));
  EXPECT_EQ(convertKeysToSnakeCase(nlohmann::json("notAnObject")), "notAnObject");
}

TEST(JsonKeyCaseTests, OrderedObjectsKeepTheirKeyOrder) {
  // ordered_json keeps insertion order where plain json sorts its keys, so zeta staying before
  // alpha shows that the result was not sorted.
  nlohmann::ordered_json value;
  value["zetaValue"] = 1;
  value["alphaValue"] = 2;
  EXPECT_EQ(write(convertKeysToSnakeCase(value)), R"({"zeta_value":1,"alpha_value":2})");
}

TEST(JsonKeyCaseTests, KeysThatCollideAfterConversionAreAnError) {
  // Both inner keys become user_id. They sit in an object inside an array, so the collision has to
  // be noticed below the top level too.
  const auto value = nlohmann::json::parse(R"({"outer": [{"userId": 1, "user_id": 2}]})");
  EXPECT_THROW(convertKeysToSnakeCase(value), JsonError);
  EXPECT_THROW(convertKeysFromSnakeCase(nlohmann::json::parse(R"({"a_b": 1, "aB": 2})")), JsonError);
}

}  // namespace
}  // namespace platform::json
