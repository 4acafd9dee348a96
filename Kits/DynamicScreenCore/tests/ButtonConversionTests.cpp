// The two forms of a button and the translations between them.
#include <DynamicScreenCore/ModelCoding.h>
#include <DynamicScreenCore/PageViewButtonTypeParameter.h>

#include <gtest/gtest.h>

namespace {

using nlohmann::json;
using orvik::ButtonAction;
using orvik::ButtonActionParameter;
using orvik::PageViewButtonTypeParameter;

// Both legacy texts are taken from the library instead of being spelled out, so the tests compare
// against whatever text the conversions themselves use.
const std::string kContinue = ButtonActionParameter::nextActionLegacyEncodingContinue();
const std::string kLeaveContainer = ButtonActionParameter::nextActionLegacyEncodingLeavePageContainer();

std::shared_ptr<PageViewButtonTypeParameter> flat(const char* text) {
  return PageViewButtonTypeParameter::fromJson(json::parse(text));
}

// Callers dereference the result at once, and EXPECT_TRUE does not stop the test, so pass text
// that is expected to decode. Tests of refused input call fromJSON directly and check for null.
std::shared_ptr<const ButtonActionParameter> structured(const char* text) {
  auto parameter = ButtonActionParameter::fromJSON(json::parse(text));
  EXPECT_TRUE(parameter) << text;
  return parameter;
}

TEST(ButtonConversionTest, FlatContinueBecomesLeaveAfterSuccess) {
  const auto button = flat(R"({"action":"continue"})");
  EXPECT_TRUE(button->isOverridden);
  // With nothing but an action in the JSON, the plain text fields become empty texts and
  // insert_tracking becomes false, while the registered variant and the cancel action stay without
  // a value. The conversion depends on that difference: an empty next_action still yields a rule,
  // as checked below, but a missing cancel action yields none.
  EXPECT_EQ(button->actionParameter, "");
  EXPECT_EQ(button->insert_tracking, false);
  EXPECT_EQ(button->next_action, "");
  EXPECT_EQ(button->view_to_open, "");
  EXPECT_FALSE(button->next_action_registered);
  EXPECT_FALSE(button->action_after_cancel);

  const auto made = button->makeButtonActionParameter();
  EXPECT_EQ(made->action, ButtonAction::actionContinue);
  EXPECT_FALSE(made->actionParameters);
  ASSERT_EQ(made->actionsAfterSuccessConditionalRules.size(), 1U);
  // The empty next_action turns into one rule without conditions, which holds a single leave
  // action with the transition "slide".
  const auto& rule = made->actionsAfterSuccessConditionalRules[0];
  EXPECT_TRUE(rule.conditions.empty());
  ASSERT_EQ(rule.value.size(), 1U);
  EXPECT_EQ(rule.value[0]->action, ButtonAction::actionLeave);
  // A dynamic_cast to a reference throws std::bad_cast when the parameters have another type, so
  // the test fails here without a separate null check.
  EXPECT_EQ(dynamic_cast<const orvik::LeaveButtonActionParameters&>(*rule.value[0]->actionParameters).transitionStyle,
            "slide");
  EXPECT_TRUE(made->actionsAfterCancelConditionalRules.empty());
  EXPECT_TRUE(made->isOverridden);
}

TEST(ButtonConversionTest, OpenViewRulesMostSpecificFirst) {
  const auto made =
      flat(
          R"({"action":"open_view","actionParameter":"fade","view_to_open":"home","view_registered_to_open":"profile"})")
          ->makeButtonActionParameter();
  const auto& open = dynamic_cast<const orvik::OpenViewButtonActionParameters&>(*made->actionParameters);
  EXPECT_EQ(open.transitionStyle, "fade");
  // Each filled view field gives one rule. The registered one has to come before the unconditional
  // one: "profile" at index 0, "home" at index 1. The field view_registered_unvalidated_to_open is
  // absent and adds no rule.
  ASSERT_EQ(open.navigationTargetConditionalRules.size(), 2U);
  EXPECT_EQ(open.navigationTargetConditionalRules[0].conditions, PageViewButtonTypeParameter::registeredConditions());
  EXPECT_EQ(open.navigationTargetConditionalRules[0].value, "profile");
  EXPECT_TRUE(open.navigationTargetConditionalRules[1].conditions.empty());
  EXPECT_EQ(open.navigationTargetConditionalRules[1].value, "home");
  // The legacy text comes from the unconditional rule, not from the first one in the list, so it
  // is "home" although "profile" stands before it.
  EXPECT_EQ(made->legacyEncoding(), "home");
}

// Each kind of next-action text survives the trip to the structured form and back, for every
// situation of the flat form.
TEST(ButtonConversionTest, NextActionsRoundTripPerKind) {
  // The four kinds are the empty text, the two reserved legacy texts and a plain view name. None
  // may turn into another on the way; in particular the empty text must not come back as the
  // leave-container text.
  for (const std::string& next : {std::string(), kLeaveContainer, kContinue, std::string("shop")}) {
    auto button = std::make_shared<PageViewButtonTypeParameter>();
    button->action = "login";
    button->actionParameter = "";
    button->insert_tracking = false;
    // All three situations get the same text, so each kind is tried in each field. A rule that
    // went missing or landed under the wrong conditions would leave one of the fields without its
    // value.
    button->next_action = next;
    button->next_action_registered = next;
    button->next_action_registered_unvalidated = next;
    button->view_to_open = "";
    button->action_after_cancel = ButtonActionParameter::fromLegacyEncoding("back");

    // The result is applied to a fresh button, so whatever it holds afterwards came through the
    // structured form and not from the original.
    PageViewButtonTypeParameter back;
    back.applyButtonActionParameter(*button->makeButtonActionParameter());
    EXPECT_EQ(back.action, "login");
    EXPECT_EQ(back.next_action, next);
    EXPECT_EQ(back.next_action_registered, next);
    EXPECT_EQ(back.next_action_registered_unvalidated, next);
    EXPECT_EQ(back.action_after_cancel, button->action_after_cancel);
    EXPECT_TRUE(back.isOverridden);
    // Fields the action does not use come back without a value.
    EXPECT_FALSE(back.actionParameter);
    EXPECT_FALSE(back.insert_tracking);
    EXPECT_FALSE(back.survey_identifier);
    // Unlike the fields checked just above, view_to_open comes back as an empty text and not as a
    // missing value, although login opens no view itself.
    EXPECT_EQ(back.view_to_open, "");
    EXPECT_FALSE(back.view_registered_to_open);
  }
}

TEST(ButtonConversionTest, ParametersRoundTripPerAction) {
  const char* buttons[] = {
      R"({"action":"open_url","actionParameter":"","insert_tracking":true})",
      R"({"action":"answerSurvey","actionParameter":"a1","survey_identifier":"s1"})",
      R"({"action":"facebook_sign_in","actionParameter":"dark"})",
      R"({"action":"leave_page_container","actionParameter":"fade"})",
      R"({"action":"open_view","actionParameter":"fade","view_to_open":"a","view_registered_unvalidated_to_open":"b"})",
      R"({"action":"setContextualStates","contextual_state_actions":[{"contextualStateIdentifier":"theme","targetValue":"dark"}]})",
  };
  // Each text goes from flat to structured, back to flat and to structured again, and the first
  // and last structured forms must be written identically. Comparing the flat fields would fail on
  // those the action does not use, since an empty text there may come back as no value.
  for (const char* text : buttons) {
    const auto button = flat(text);
    PageViewButtonTypeParameter back;
    back.applyButtonActionParameter(*button->makeButtonActionParameter());
    // Fields the action does not use come back without a value; everything it uses survives.
    EXPECT_EQ(platform::json::write(back.makeButtonActionParameter()->toJson(orvik::emptyUserInfo())),
              platform::json::write(button->makeButtonActionParameter()->toJson(orvik::emptyUserInfo())))
        << text;
  }
}

TEST(ButtonConversionTest, UntranslatableFlatButtons) {
  // The answerSurvey button has an answer but no survey_identifier. The same action with the
  // identifier "s1" converts in ParametersRoundTripPerAction, so the missing identifier is what
  // makes it throw here.
  for (const char* text :
       {R"({"action":"requestTrackingPermission"})", R"({"action":"answerSurvey","actionParameter":"a"})"}) {
    EXPECT_THROW(flat(text)->makeButtonActionParameter(), orvik::ButtonParameterConversionError) << text;
  }
}

// The flat form has one next-action field for each of three condition sets: no conditions,
// registered, and registered but not validated. A rule matches a field when its conditions are
// exactly that set.
TEST(ButtonConversionTest, ApplyTakesOnlyTheThreeSituations) {
  const std::string leave =
      R"({"action":"leave_page_container","actionParameters":{"transitionStyle":"s"},"actionsAfterSuccessConditionalRules":[],"isOverridden":false})";
  const std::string cont = R"({"action":"continue","actionsAfterSuccessConditionalRules":[],"isOverridden":false})";
  const std::string login = R"({"action":"login","actionsAfterSuccessConditionalRules":[],"isOverridden":false})";
  // Wraps a list of success rules in a register action, so the cases differ in their rules alone.
  auto parameter = [](const std::string& rules) {
    return R"({"action":"register","actionsAfterSuccessConditionalRules":)" + rules + R"(,"isOverridden":true})";
  };
  // After the name and the JSON come the expected next_action, next_action_registered and
  // next_action_registered_unvalidated. In the first case the rule with validated "false" fills
  // the last field with the continue text, the unconditional rule fills the first with the leave
  // text, and the middle one stays without a value.
  const std::vector<std::tuple<const char*, std::string, std::optional<std::string>, std::optional<std::string>,
                               std::optional<std::string>>>
      cases = {
          {"registered and not validated",
           parameter(R"([{"conditions":{"registered":"true","validated":"false"},"value":[)" + cont +
                     R"(]},{"conditions":{},"value":[)" + leave + "]}]"),
           kLeaveContainer, std::nullopt, kContinue},
          {"a rule with one more condition is not carried",
           parameter(R"([{"conditions":{"registered":"true","x":"1"},"value":[)" + cont +
                     R"(]},{"conditions":{},"value":[)" + cont + "]}]"),
           kContinue, std::nullopt, std::nullopt},
          {"an action without a legacy text gives the empty text",
           parameter(R"([{"conditions":{},"value":[)" + login + "]}]"), std::string(), std::nullopt, std::nullopt},
          {"no unconditional rule", parameter(R"([{"conditions":{"registered":"true"},"value":[)" + cont + "]}]"),
           std::nullopt, std::nullopt, std::nullopt},
      };
  for (const auto& [name, text, next, registered, unvalidated] : cases) {
    const auto decoded = ButtonActionParameter::fromJSON(json::parse(text));
    ASSERT_TRUE(decoded) << name;
    PageViewButtonTypeParameter button;
    // A case without an expected next_action must throw: the flat form cannot do without the
    // unconditional rule, even when a registered rule is present.
    if (!next) {
      EXPECT_THROW(button.applyButtonActionParameter(*decoded), orvik::ButtonParameterConversionError) << name;
      continue;
    }
    button.applyButtonActionParameter(*decoded);
    EXPECT_EQ(button.next_action, next) << name;
    EXPECT_EQ(button.next_action_registered, registered) << name;
    EXPECT_EQ(button.next_action_registered_unvalidated, unvalidated) << name;
  }
}

TEST(ButtonConversionTest, StructuredFormThatCannotBeTranslatedIsReadFlat) {
  // Reads as a structured open-view action, but without an unconditional navigation rule the
  // flat fields cannot express it: the flat keys decide instead.
  const auto button = flat(
      R"({"action":"open_view","actionParameters":{"navigationTargetConditionalRules":[{"value":"a","conditions":{"registered":"true"}}],"transitionStyle":"s"},)"
      R"("actionsAfterSuccessConditionalRules":[],"isOverridden":false,"view_to_open":"flat"})");
  EXPECT_EQ(button->view_to_open, "flat");
  // The structured transition "s" must not show up here. Once the translation fails, nothing of
  // the structured parameters is kept, and the missing flat key gives the empty text.
  EXPECT_EQ(button->actionParameter, "");
}

TEST(ButtonConversionTest, StructuredAnswerSurvey) {
  PageViewButtonTypeParameter button;
  button.applyButtonActionParameter(*structured(
      R"({"action":"answerSurvey","actionParameters":{"surveyId":"s1","answerId":"yes"},"actionsAfterSuccessConditionalRules":[],"isOverridden":false})"));
  // The structured surveyId and answerId land in differently named flat fields: survey_identifier
  // and the general actionParameter.
  EXPECT_EQ(button.survey_identifier, "s1");
  EXPECT_EQ(button.actionParameter, "yes");
}

TEST(ButtonActionTest, DecodingRules) {
  struct Case {
    const char* text;
    bool decodes;
  };
  // What each case turns on, in order: continue needs no parameters, open_view does, login
  // tolerates parameters it does not use, facebook_sign_in refuses an empty parameter object,
  // action names are case-sensitive, the list of success rules is mandatory, and one unknown
  // action inside a rule makes the whole button fail to decode.
  const Case cases[] = {
      {R"({"action":"continue","actionsAfterSuccessConditionalRules":[],"isOverridden":false})", true},
      {R"({"action":"open_view","actionsAfterSuccessConditionalRules":[],"isOverridden":false})", false},
      {R"({"action":"login","actionParameters":{"anything":1},"actionsAfterSuccessConditionalRules":[],"isOverridden":false})",
       true},
      {R"({"action":"facebook_sign_in","actionParameters":{},"actionsAfterSuccessConditionalRules":[],"isOverridden":false})",
       false},
      {R"({"action":"Continue","actionsAfterSuccessConditionalRules":[],"isOverridden":false})", false},
      {R"({"action":"continue","isOverridden":false})", false},
      {R"({"action":"continue","actionsAfterSuccessConditionalRules":[{"conditions":{},"value":[{"action":"bogus"}]}],"isOverridden":false})",
       false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ButtonActionParameter::fromJSON(json::parse(c.text)) != nullptr, c.decodes) << c.text;
  }
  const auto decoded = structured(
      R"({"action":"continue","actionsAfterSuccessConditionalRules":[],"isOverridden":false})");
  // The input has no cancel rules, yet they are written as an empty array. The parameters, which
  // continue does not have, are left out altogether and not written as null.
  EXPECT_EQ(
      platform::json::write(decoded->toJson(orvik::emptyUserInfo())),
      R"({"action":"continue","actionsAfterSuccessConditionalRules":[],"actionsAfterCancelConditionalRules":[],"isOverridden":false})");
}

TEST(ButtonActionTest, DeeplyNestedFollowUpsAreRefused) {
  std::string text = R"({"action":"continue","actionsAfterSuccessConditionalRules":[],"isOverridden":false})";
  // Each pass wraps the text in one more follow-up level, so the innermost action ends up
  // kMaxFollowUpDepth + 2 levels below the outermost. That is clearly past the limit, so the test
  // does not fix the exact depth at which decoding starts to fail.
  for (int i = 0; i < orvik::kMaxFollowUpDepth + 2; ++i) {
    text = R"({"action":"continue","actionsAfterSuccessConditionalRules":[{"conditions":{},"value":[)" + text +
           R"(]}],"isOverridden":false})";
  }
  // Too much nesting is reported in the same way as other undecodable input, by a null result and
  // not by an exception.
  EXPECT_FALSE(ButtonActionParameter::fromJSON(json::parse(text)));
}

TEST(ButtonActionTest, LegacyEncodingAndTargets) {
  const auto open = structured(
      R"({"action":"open_view","actionParameters":{"navigationTargetConditionalRules":[{"value":"a","conditions":{}},{"value":"b","conditions":{"x":"1"}},{"value":"a","conditions":{}}],"transitionStyle":"s"},"actionsAfterSuccessConditionalRules":[],"isOverridden":false})");
  EXPECT_EQ(open->legacyEncoding(), "a");
  const auto targets = open->navigationTargets();
  // The rules name "a", "b" and "a" again. Comparing as sets leaves the order of the targets open,
  // and the size check below is what shows that the repeated "a" was merged.
  EXPECT_EQ(std::set<std::string>(targets.begin(), targets.end()), (std::set<std::string>{"a", "b"}));
  EXPECT_EQ(targets.size(), 2U);

  const auto nested = structured(
      R"({"action":"login","actionsAfterSuccessConditionalRules":[{"conditions":{"registered":"true"},"value":[{"action":"open_view","actionParameters":{"navigationTargetConditionalRules":[{"value":"x","conditions":{}}],"transitionStyle":"s"},"actionsAfterSuccessConditionalRules":[],"isOverridden":false}]}],"isOverridden":true})");
  // A login action has no legacy text of its own, and the one of its follow-up is not borrowed.
  // The targets, in contrast, are collected from follow-up actions as well, so "x" is found.
  EXPECT_FALSE(nested->legacyEncoding());
  EXPECT_EQ(nested->navigationTargets(), std::vector<std::string>{"x"});

  const auto emptyOpen = structured(
      R"({"action":"open_view","actionParameters":{"navigationTargetConditionalRules":[],"transitionStyle":"s"},"actionsAfterSuccessConditionalRules":[],"isOverridden":false})");
  // An open_view action without any navigation rule still decodes, but it has no target to give as
  // its legacy text.
  EXPECT_FALSE(emptyOpen->legacyEncoding());

  for (const std::string& text : {std::string(), kLeaveContainer, kContinue, std::string("shop")}) {
    EXPECT_EQ(ButtonActionParameter::fromLegacyEncoding(text)->legacyEncoding(), text);
  }
}

TEST(ButtonActionTest, AbstractParametersCannotBeWritten) {
  const ButtonActionParameter parameter(ButtonAction::actionLogin,
                                        std::make_shared<orvik::DefaultButtonActionParameters>(), {}, {}, false);
  try {
    parameter.toJson(orvik::emptyUserInfo());
    // Reached when toJson returns normally. Without this line the test would pass even if nothing
    // were thrown.
    ADD_FAILURE() << "written";
  } catch (const std::logic_error& error) {
    EXPECT_STREQ(error.what(),
                 "DefaultButtonActionParamaters is an abstract class, encoding should be overriden by subclass");
  }
}

}  // namespace
