// Contextual states, value rules (equality, hashing, order) and their JSON forms.
#include <DynamicScreenCore/ButtonActionParameter.h>
#include <DynamicScreenCore/ModelCoding.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using nlohmann::json;
using orvik::TextRule;

// The default value lets a test vary the conditions alone, or pass a second value to vary just
// that.
TextRule rule(orvik::ContextualConditions conditions, std::string value = "v") {
  return TextRule{std::move(conditions), std::move(value)};
}

TEST(ContextualStateTest, ValuesDefaultToTrueFalse) {
  struct Case {
    const char* json;
    std::vector<std::string> values;
    std::optional<std::string> initial;
  };
  // An array made up of strings alone is taken as given; a lone string, a mixed array, null or a
  // missing key falls back to true and false. The empty array counts as given, so it stays empty
  // and leaves no initial value. Otherwise the initial value is the first entry: "dark" for
  // ["dark","light"].
  const Case cases[] = {
      {R"({"identifier":"theme"})", {"true", "false"}, "true"},
      {R"({"identifier":"theme","values":"dark"})", {"true", "false"}, "true"},
      {R"({"identifier":"theme","values":["a",1]})", {"true", "false"}, "true"},
      {R"({"identifier":"theme","values":null})", {"true", "false"}, "true"},
      {R"({"identifier":"theme","values":[]})", {}, std::nullopt},
      {R"({"identifier":"theme","values":["dark","light"]})", {"dark", "light"}, "dark"},
  };
  for (const auto& c : cases) {
    const auto state = orvik::ContextualState::fromJson(json::parse(c.json), orvik::MemberNames::Exact);
    EXPECT_EQ(state->values(), c.values) << c.json;
    EXPECT_EQ(state->initialValue(), c.initial) << c.json;
    EXPECT_EQ(state->rawIdentifierValue(), "theme");
  }
  // The fallback is written out, so a state read without values gains the key when it is written.
  EXPECT_EQ(platform::json::write(
                orvik::ContextualState::fromJson(json::parse(cases[0].json), orvik::MemberNames::Exact)->toJson()),
            R"({"identifier":"theme","values":["true","false"]})");
  // A malformed identifier has no fallback, unlike malformed values: it fails the read.
  EXPECT_THROW(orvik::ContextualState::fromJson(json::parse(R"({"identifier":1})"), orvik::MemberNames::Exact),
               orvik::ModelDecodingError);
}

// More conditions sort first: two before one, one before none. Rules with the same count are
// equivalent in this order without being equal, so both <= and >= hold for one and otherOne. An
// ordered set using it would keep just one of them.
TEST(ContextualValueRuleTest, OrderCountsConditionsOnly) {
  const auto two = rule({{"a", "1"}, {"b", "2"}});
  const auto one = rule({{"c", "3"}});
  const auto otherOne = rule({{"z", "9"}}, "other");
  const auto none = rule({});
  EXPECT_LT(two, one);
  EXPECT_LT(one, none);
  EXPECT_FALSE(one < otherOne);
  EXPECT_FALSE(otherOne < one);
  EXPECT_LE(one, otherOne);
  EXPECT_GE(one, otherOne);
  EXPECT_GT(none, two);
  EXPECT_FALSE(none < none);

  // The input is the exact reverse of the expected order, so leaving it untouched cannot pass.
  std::vector<TextRule> rules{none, one, two};
  std::stable_sort(rules.begin(), rules.end());
  EXPECT_EQ(rules, (std::vector<TextRule>{two, one, none}));
}

TEST(ContextualValueRuleTest, EqualityAndHash) {
  EXPECT_EQ(rule({{"a", "1"}}), rule({{"a", "1"}}));
  EXPECT_EQ(rule({{"a", "1"}}).hashValue(), rule({{"a", "1"}}).hashValue());
  EXPECT_NE(rule({{"a", "1"}}), rule({{"a", "2"}}));
  EXPECT_NE(rule({{"a", "1"}}), rule({{"a", "1"}, {"b", "1"}}));
  EXPECT_NE(rule({{"a", "1"}}), rule({{"a", "1"}}, "w"));
  // The pairs are hashed alone: swapping a key's value with another key's value changes the hash.
  EXPECT_NE(rule({{"a", "1"}, {"b", "2"}}).hashValue(), rule({{"a", "2"}, {"b", "1"}}).hashValue());
  EXPECT_NE(rule({{"a", "1"}}).hashValue(), rule({{"a", "1"}}, "w").hashValue());
}

TEST(ContextualValueRuleTest, JsonWritesValueFirst) {
  // A plain nlohmann object sorts its keys, which would put conditions first, so the value-first
  // order has to come from toJson.
  const auto decoded = TextRule::fromJson(json::parse(R"({"conditions":{},"value":"target"})"));
  EXPECT_EQ(platform::json::write(decoded.toJson(orvik::emptyUserInfo())), R"({"value":"target","conditions":{}})");
  // An unconditional rule still needs the conditions key, holding an empty object.
  EXPECT_THROW(TextRule::fromJson(json::parse(R"({"value":"target"})")), orvik::ModelDecodingError);
  EXPECT_THROW(TextRule::fromJson(json::parse(R"({"value":"t","conditions":{"a":1}})")), orvik::ModelDecodingError);
}

TEST(IdentifierTest, WritesTheBareRawValue) {
  EXPECT_EQ(orvik::toJson(orvik::ContextualStateId("theme")), "theme");
  // Lower-case text parses, but the id is written in upper case.
  const auto uuid = *platform::Uuid::parse("0f0e0d0c-0b0a-0908-0706-050403020100");
  EXPECT_EQ(orvik::toJson(orvik::PageContainerId(uuid)), "0F0E0D0C-0B0A-0908-0706-050403020100");
  EXPECT_EQ(std::hash<orvik::ContextualStateId>{}(orvik::ContextualStateId("x")), std::hash<std::string>{}("x"));
  const orvik::IdentifierCodingKey key(orvik::SurveyQuestionId("q1"));
  EXPECT_EQ(key.identifier<orvik::Survey::Question>(), orvik::SurveyQuestionId("q1"));
}

}  // namespace
