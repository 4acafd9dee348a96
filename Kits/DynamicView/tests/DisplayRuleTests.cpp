/*
 * Checks display rules from reading to decision: a rule holds text conditions and a displayed
 * flag, and matches a context when its conditions find equal values under equal keys there. Rules
 * are built directly or through JSON readers that give an empty optional for refused input, and
 * the registered/validated form is converted into the same rule type. The last step walks a list
 * in order and takes the flag of the first rule that matches. The tests share no state, so they
 * can run in any order.
 */
#include <DynamicView/ConditionalDisplayRule.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace orvik {
namespace {

using nlohmann::json;

// A refused text is recorded as a failure but does not end the test; value_or then supplies a rule
// without conditions and with displayed false, so callers get a usable object instead of an
// exception.
ConditionalDisplayRule ruleOf(const char* text) {
  auto rule = ConditionalDisplayRule::initWithJson(json::parse(text));
  EXPECT_TRUE(rule.has_value()) << text;
  return rule.value_or(ConditionalDisplayRule({}, false));
}

TEST(DisplayRuleMatching, ComparesTextsByCanonicalEquivalence) {
  // "é" composed (U+00E9) in the rule, decomposed (e + U+0301) in the context, and back.
  const std::string composed = "caf\xC3\xA9";
  const std::string decomposed = "cafe\xCC\x81";
  struct Case {
    std::string ruleValue;
    DynamicViewContext context;
    bool matches;
  };
  // Values are compared as text, so "02" does not equal "2" and "True" does not equal "true".
  // Context keys the rule does not name, such as "other", have no effect, while a named key
  // missing from the context means no match.
  const Case cases[] = {
      {"2", {{"level", "2"}, {"other", "x"}}, true},
      {"2", {{"level", "02"}}, false},
      {"2", {}, false},
      {"true", {{"level", "True"}}, false},
      {composed, {{"level", decomposed}}, true},
      {decomposed, {{"level", composed}}, true},
      {composed, {{"level", "cafe"}}, false},
  };
  for (const auto& c : cases) {
    const ConditionalDisplayRule rule({{"level", c.ruleValue}}, true);
    EXPECT_EQ(rule.matchWithContext(c.context), c.matches) << c.ruleValue;
  }
  // Keys too: a decomposed key in the rule finds the composed key of the context.
  const ConditionalDisplayRule keyed({{decomposed, "1"}}, false);
  EXPECT_TRUE(keyed.matchWithContext({{composed, "1"}}));
}

TEST(DisplayRuleMatching, RuleWithoutConditionsMatchesEverything) {
  EXPECT_TRUE(ConditionalDisplayRule({}, true).matchWithContext({}));
  EXPECT_FALSE(ConditionalDisplayRule({{"a", "1"}}, true).matchWithContext({}));
}

TEST(DisplayRuleReading, RefusesMalformedJson) {
  const char* refused[] = {
      R"({"conditions": {"a": "1"}})",
      R"({"displayed": true})",
      R"({"displayed": "yes", "conditions": {}})",
      R"({"displayed": 2, "conditions": {}})",
      R"({"displayed": true, "conditions": {"a": 1}})",
      R"({"displayed": true, "conditions": ["a"]})",
      R"([1, 2])",
  };
  for (const char* text : refused) EXPECT_FALSE(ConditionalDisplayRule::initWithJson(json::parse(text))) << text;
  // The numbers 1 and 0 stand for true and false, whereas 2 is refused above. Unknown keys such as
  // "extra" are skipped, not treated as malformed.
  EXPECT_TRUE(ruleOf(R"({"displayed": 1, "conditions": {}, "extra": 3})").displayed());
  EXPECT_FALSE(ruleOf(R"({"displayed": 0, "conditions": {"a": "b"}})").displayed());
}

TEST(LegacyDisplayCondition, ReadsWholeNumbersAndConverts) {
  // Both numbers must be present and be whole values from 0 to 2, and "displayed" is required as
  // well.
  const char* refused[] = {
      R"({"displayed": true, "registered": 3, "validated": 0})",
      R"({"displayed": true, "registered": -1, "validated": 0})",
      R"({"displayed": true, "registered": 1.5, "validated": 0})",
      R"({"displayed": true, "registered": 1})",
      R"({"registered": 1, "validated": 1})",
  };
  for (const char* text : refused)
    EXPECT_FALSE(LegacyConditionalDisplayParameters::initWithJson(json::parse(text))) << text;

  const auto legacy = LegacyConditionalDisplayParameters::initWithJson(
      json::parse(R"({"displayed": false, "registered": 1, "validated": 2})"));
  ASSERT_TRUE(legacy);
  const auto rule = legacy->toConditionalDisplayRule();
  // 1 turns into the text "true" and 2 into "false"; the any element below adds no condition, so a
  // rule made of two of them matches every context.
  EXPECT_EQ(rule.conditions(), (std::map<std::string, std::string>{{"registered", "true"}, {"validated", "false"}}));
  EXPECT_FALSE(rule.displayed());

  const auto any = LegacyConditionalDisplayParameters(ConditionalRuleElement::any, ConditionalRuleElement::any, true)
                       .toConditionalDisplayRule();
  EXPECT_TRUE(any.conditions().empty());
  EXPECT_TRUE(any.matchWithContext({{"registered", "true"}}));
}

TEST(DisplayRuleSelection, FirstMatchDecidesAndNarrownessCountsConditions) {
  const ConditionalDisplayRule two({{"a", "1"}, {"b", "2"}}, false);
  const ConditionalDisplayRule oneA({{"a", "1"}}, true);
  const ConditionalDisplayRule oneB({{"b", "9"}}, true);
  // Two conditions beat one. Equal counts give false both ways, even with different keys, which
  // keeps the comparison strict and fit for sorting.
  EXPECT_TRUE(two.isMoreNarrowThan(oneA));
  EXPECT_FALSE(oneA.isMoreNarrowThan(two));
  EXPECT_FALSE(oneA.isMoreNarrowThan(oneB));
  EXPECT_FALSE(oneB.isMoreNarrowThan(oneA));

  // Both rules match this context, so swapping them swaps the answer. With a = "0" neither
  // matches, and the result is empty, which callers can tell apart from a rule that says false.
  EXPECT_EQ(decidingDisplayFlag({oneA, two}, {{"a", "1"}, {"b", "2"}}), true);
  EXPECT_EQ(decidingDisplayFlag({two, oneA}, {{"a", "1"}, {"b", "2"}}), false);
  EXPECT_EQ(decidingDisplayFlag({two, oneA}, {{"a", "0"}}), std::nullopt);
  EXPECT_EQ(decidingDisplayFlag({}, {}), std::nullopt);
}

}  // namespace
}  // namespace orvik
