/*
 * Converts button actions between their structured JSON, their in-memory objects and the legacy
 * next-action texts. Decoding runs through decodeAction, which reads the parameter record and then
 * the rule lists; each rule's value is again a list of actions, so the decoding helpers call one
 * another with a depth that bounds the recursion. Writing follows the same tree through the toJson
 * methods, passing userInfo down unchanged. Actions are shared as pointers to const, and one table
 * supplies the action texts for both directions. The legacy form keeps just a single text, so
 * converting to it drops follow-ups, conditions and styles.
 */
#include "DynamicScreenCore/ButtonActionParameter.h"

#include "DynamicScreenCore/ModelCoding.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

namespace orvik {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

struct ActionRow {
  ButtonAction action;
  std::string_view text;
};

// Both text lookups and allButtonActions() read this table, so a new action needs a row here,
// placed in the enum's declaration order. The spellings mix snake case and camel case, and they
// are matched exactly, so they cannot be normalised without changing what decodes.
constexpr std::array<ActionRow, 16> kActionRows{{
    {ButtonAction::actionContinue, "continue"},
    {ButtonAction::actionLeavePageContainer, "leave_page_container"},
    {ButtonAction::actionReturnToApp, "return_app"},
    {ButtonAction::actionAppleSignIn, "apple_sign_in"},
    {ButtonAction::actionFBSignIn, "facebook_sign_in"},
    {ButtonAction::actionGoogleSignIn, "google_sign_in"},
    {ButtonAction::actionOpenView, "open_view"},
    {ButtonAction::actionAppAction, "app_action"},
    {ButtonAction::actionOpenURL, "open_url"},
    {ButtonAction::actionRegister, "register"},
    {ButtonAction::actionLogin, "login"},
    {ButtonAction::actionCreateProfile, "createProfile"},
    {ButtonAction::setContextualStates, "setContextualStates"},
    {ButtonAction::actionAnswerSurvey, "answerSurvey"},
    {ButtonAction::actionUnknown, "unknown"},
    {ButtonAction::actionLeave, "leave"},
}};

// Keeps the first occurrence of each text and the order of those: A, B, A gives A, B.
std::vector<std::string> distinct(std::vector<std::string> texts) {
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  for (auto& text : texts) {
    // The set takes its own copy on insert, so the text is still intact when it is moved to the
    // output afterwards.
    if (seen.insert(text).second) out.push_back(std::move(text));
  }
  return out;
}

std::size_t hashOf(const std::string& value) { return std::hash<std::string>{}(value); }
// Hashes the addresses of the shared actions, not their contents: two lists holding the same
// objects in the same order hash alike, while separately decoded copies of one action generally do
// not. Starting from the size brings the length into the hash too.
std::size_t hashOf(const ButtonActionParameterList& value) {
  std::size_t seed = value.size();
  for (const auto& element : value) seed = hashCombine(seed, std::hash<const void*>{}(element.get()));
  return seed;
}

ContextualConditions readConditions(const ObjectReader& reader) {
  ContextualConditions conditions;
  for (auto& [key, text] : reader.requireStringMap("conditions")) {
    conditions.emplace(ContextualStateId(key), std::move(text));
  }
  return conditions;
}

ordered_json writeConditions(const ContextualConditions& conditions) {
  ordered_json out = objectWithRoom(conditions.size());
  for (const auto& [id, text] : conditions) putMember(out, id.rawValue, text);
  return out;
}

// Declared ahead because the recursion is mutual: an action holds rules, and a rule holds actions.
std::shared_ptr<const ButtonActionParameter> decodeAction(const json& value, int depth);

ActionListRule decodeActionListRule(const json& value, int depth) {
  const ObjectReader reader(value);
  ActionListRule rule;
  rule.value = reader.nested("value", [depth](const json& list) {
    // The one place where the depth grows. Actions in a rule's list are one level below the action
    // that owns the rule, while the rule and its list add no level of their own.
    return readArray(list, [depth](const json& element) { return decodeAction(element, depth + 1); });
  });
  rule.conditions = readConditions(reader);
  return rule;
}

std::vector<ActionListRule> decodeActionListRules(const json& value, int depth) {
  return readArray(value, [depth](const json& element) { return decodeActionListRule(element, depth); });
}

// The caller passes the content of "actionParameters", not the whole action. The cases here must
// stay in step with hasParameterRecord(), which decides whether this function is called at all.
std::shared_ptr<const DefaultButtonActionParameters> decodeParameters(ButtonAction action, const json& value) {
  const ObjectReader reader(value);
  switch (action) {
    case ButtonAction::actionOpenView:
      return std::make_shared<const OpenViewButtonActionParameters>(
          reader.nested("navigationTargetConditionalRules",
                        [](const json& list) { return readArray(list, TextRule::fromJson); }),
          reader.requireString("transitionStyle"));
    case ButtonAction::actionOpenURL:
      return std::make_shared<const OpenURLButtonActionParameters>(reader.requireString("url"),
                                                                   reader.requireBool("insertTracking"));
    case ButtonAction::actionFBSignIn:
      return std::make_shared<const FacebookSigninButtonActionParameters>(reader.requireString("buttonStyle"));
    case ButtonAction::actionAppleSignIn:
      return std::make_shared<const AppleSigninButtonActionParameters>(reader.requireString("buttonStyle"));
    case ButtonAction::actionGoogleSignIn:
      return std::make_shared<const GoogleSigninButtonActionParameters>(reader.requireString("buttonStyle"));
    // Both ways of leaving carry the same record, so the action itself is what tells them apart
    // later.
    case ButtonAction::actionLeave:
    case ButtonAction::actionLeavePageContainer:
      return std::make_shared<const LeaveButtonActionParameters>(reader.requireString("transitionStyle"));
    case ButtonAction::setContextualStates:
      return std::make_shared<const SetContextualStateButtonActionParameters>(
          reader.nested("contextualStateActions",
                        [](const json& list) { return readArray(list, PageViewContextualStateAction::fromJson); }));
    case ButtonAction::actionAnswerSurvey:
      return std::make_shared<const AnswerSurveyButtonActionParameters>(reader.requireString("surveyId"),
                                                                        reader.requireString("answerId"));
    default:
      return nullptr;
  }
}

// Decides whether "actionParameters" is required. An action missing from this list has its record
// ignored even when the JSON holds one; an action listed here without a case in decodeParameters()
// would have to supply a record that then decodes to null.
bool hasParameterRecord(ButtonAction action) {
  switch (action) {
    case ButtonAction::actionOpenView:
    case ButtonAction::actionOpenURL:
    case ButtonAction::actionFBSignIn:
    case ButtonAction::actionAppleSignIn:
    case ButtonAction::actionGoogleSignIn:
    case ButtonAction::actionLeave:
    case ButtonAction::actionLeavePageContainer:
    case ButtonAction::setContextualStates:
    case ButtonAction::actionAnswerSurvey:
      return true;
    default:
      return false;
  }
}

std::shared_ptr<const ButtonActionParameter> decodeAction(const json& value, int depth) {
  // Checked before anything is read, so over-deep input stops the recursion early. The outermost
  // action has depth 0 and its direct follow-ups depth 1; a depth equal to kMaxFollowUpDepth is
  // still accepted.
  if (depth > kMaxFollowUpDepth) throw ModelDecodingError("follow-up actions nest too deeply");
  const ObjectReader reader(value);
  const std::string text = reader.requireString("action");
  const auto action = buttonActionFromString(text);
  // A text outside the table is an error and does not turn into actionUnknown; that value comes
  // only from the literal text "unknown".
  if (!action) throw ModelDecodingError("unknown button action \"" + text + "\"", "action");
  std::shared_ptr<const DefaultButtonActionParameters> parameters;
  if (hasParameterRecord(*action)) {
    parameters = reader.nested("actionParameters", [&](const json& v) { return decodeParameters(*action, v); });
  }
  auto success = reader.nested("actionsAfterSuccessConditionalRules",
                               [depth](const json& v) { return decodeActionListRules(v, depth); });
  // Unlike the success rules, the cancel rules may be absent, and absence becomes an empty list
  // below. Writing then puts out an empty array, so a decoded and rewritten action can gain this
  // member.
  auto cancel = reader.optionalNested("actionsAfterCancelConditionalRules",
                                      [depth](const json& v) { return decodeActionListRules(v, depth); });
  const bool isOverridden = reader.requireBool("isOverridden");
  return std::make_shared<const ButtonActionParameter>(*action, std::move(parameters), std::move(success),
                                                       cancel ? std::move(*cancel) : std::vector<ActionListRule>{},
                                                       isOverridden);
}

ordered_json writeActionListRules(const std::vector<ActionListRule>& rules, const json& userInfo) {
  ordered_json out = ordered_json::array();
  for (const auto& rule : rules) out.push_back(rule.toJson(userInfo));
  return out;
}

}  // namespace

// Value rules -----------------------------------------------------------------------------------

template <class Value>
ContextualValueRule<Value> ContextualValueRule<Value>::fromJson(const json& value) {
  if constexpr (std::is_same_v<Value, std::string>) {
    const ObjectReader reader(value);
    ContextualValueRule rule;
    rule.value = reader.requireString("value");
    rule.conditions = readConditions(reader);
    return rule;
  } else {
    // A rule decoded on its own counts as depth 0, so the actions in its list start at depth 1,
    // just as they would under an outermost action.
    return decodeActionListRule(value, 0);
  }
}

template <class Value>
ordered_json ContextualValueRule<Value>::toJson(const json& userInfo) const {
  ordered_json out = objectWithRoom(2);
  if constexpr (std::is_same_v<Value, std::string>) {
    putMember(out, "value", value);
  } else {
    ordered_json list = ordered_json::array();
    // Dereferences each element, so a list must not hold null pointers. decodeAction() never
    // returns null, which keeps decoded lists within this rule; lists built by hand must keep to
    // it too.
    for (const auto& action : value) list.push_back(action->toJson(userInfo));
    putMember(out, "value", std::move(list));
  }
  putMember(out, "conditions", writeConditions(conditions));
  return out;
}

// Combines the conditions with the value so that the order in which the conditions are visited
// does not matter.
template <class Value>
std::size_t ContextualValueRule<Value>::hashValue() const {
  std::size_t pairs = 0;
  for (const auto& [id, text] : conditions) {
    // XOR gives the same result in any order. Key and text are mixed into one hash first, so that
    // the pairing counts: {a: 1, b: 2} and {a: 2, b: 1} feed different pairs into it. With no
    // conditions the result stays 0.
    pairs ^= hashCombine(std::hash<std::string>{}(id.rawValue), std::hash<std::string>{}(text));
  }
  return hashCombine(hashCombine(0, pairs), hashOf(value));
}

// The member templates are defined in this source file, so other translation units can link
// against them only for the two value types instantiated here. A third type needs its own line.
template struct ContextualValueRule<std::string>;
template struct ContextualValueRule<ButtonActionParameterList>;

// Actions ---------------------------------------------------------------------------------------

const std::array<ButtonAction, 16>& allButtonActions() {
  // Built once, on first use, by copying the table's action column; the returned reference stays
  // valid for later callers. The order promised to callers is simply the order of the rows.
  static const std::array<ButtonAction, 16> all = [] {
    std::array<ButtonAction, 16> out{};
    for (std::size_t i = 0; i < kActionRows.size(); ++i) out[i] = kActionRows[i].action;
    return out;
  }();
  return all;
}

std::string_view toString(ButtonAction action) {
  for (const auto& row : kActionRows) {
    if (row.action == action) return row.text;
  }
  // An enum value with no row gives an empty text instead of an error.
  return {};
}

std::optional<ButtonAction> buttonActionFromString(std::string_view text) {
  for (const auto& row : kActionRows) {
    if (row.text == text) return row.action;
  }
  return std::nullopt;
}

// Parameter records -----------------------------------------------------------------------------

ordered_json DefaultButtonActionParameters::toJson(const json&) const {
  // Reached when a plain base record is stored as an action's parameters and that action is
  // written. Actions without parameters should hold a null pointer, which the writer skips.
  throw std::logic_error(
      "DefaultButtonActionParamaters is an abstract class, encoding should be overriden by subclass");
}

ordered_json OpenViewButtonActionParameters::toJson(const json& userInfo) const {
  ordered_json rules = ordered_json::array();
  for (const auto& rule : navigationTargetConditionalRules) rules.push_back(rule.toJson(userInfo));
  ordered_json out = objectWithRoom(2);
  putMember(out, "navigationTargetConditionalRules", std::move(rules));
  putMember(out, "transitionStyle", transitionStyle);
  return out;
}

// Gathers the targets of all the rules without looking at their conditions, since which rule
// applies depends on the contextual states at run time.
std::vector<std::string> OpenViewButtonActionParameters::navigationTargets() const {
  std::vector<std::string> values;
  for (const auto& rule : navigationTargetConditionalRules) values.push_back(rule.value);
  return distinct(std::move(values));
}

ordered_json OpenURLButtonActionParameters::toJson(const json&) const {
  ordered_json out = objectWithRoom(2);
  putMember(out, "url", url);
  putMember(out, "insertTracking", insertTracking);
  return out;
}

ordered_json SigninButtonActionParameters::toJson(const json&) const {
  ordered_json out = objectWithRoom(1);
  putMember(out, "buttonStyle", buttonStyle);
  return out;
}

ordered_json LeaveButtonActionParameters::toJson(const json&) const {
  ordered_json out = objectWithRoom(1);
  putMember(out, "transitionStyle", transitionStyle);
  return out;
}

ordered_json SetContextualStateButtonActionParameters::toJson(const json&) const {
  ordered_json list = ordered_json::array();
  for (const auto& action : contextualStateActions) list.push_back(action.toJson());
  ordered_json out = objectWithRoom(1);
  putMember(out, "contextualStateActions", std::move(list));
  return out;
}

ordered_json AnswerSurveyButtonActionParameters::toJson(const json&) const {
  ordered_json out = objectWithRoom(2);
  putMember(out, "surveyId", surveyId);
  putMember(out, "answerId", answerId);
  return out;
}

// ButtonActionParameter -------------------------------------------------------------------------

ButtonActionParameter::ButtonActionParameter(ButtonAction action,
                                             std::shared_ptr<const DefaultButtonActionParameters> actionParameters,
                                             std::vector<ActionListRule> actionsAfterSuccessConditionalRules,
                                             std::vector<ActionListRule> actionsAfterCancelConditionalRules,
                                             bool isOverridden)
    : action(action),
      actionParameters(std::move(actionParameters)),
      actionsAfterSuccessConditionalRules(std::move(actionsAfterSuccessConditionalRules)),
      actionsAfterCancelConditionalRules(std::move(actionsAfterCancelConditionalRules)),
      isOverridden(isOverridden) {}

// Lets decoding errors reach the caller as exceptions, whereas fromJSON(), whose name differs only
// in case, gives null for JSON errors.
std::shared_ptr<const ButtonActionParameter> ButtonActionParameter::fromJson(const json& value, int depth) {
  return decodeAction(value, depth);
}

ordered_json ButtonActionParameter::toJson(const json& userInfo) const {
  ordered_json out = objectWithRoom(5);
  putMember(out, "action", std::string(toString(action)));
  // The member is left out when there is no record, which matches decoding: actions without a
  // parameter record are not asked for one.
  if (actionParameters) putMember(out, "actionParameters", actionParameters->toJson(userInfo));
  putMember(out, "actionsAfterSuccessConditionalRules",
            writeActionListRules(actionsAfterSuccessConditionalRules, userInfo));
  putMember(out, "actionsAfterCancelConditionalRules",
            writeActionListRules(actionsAfterCancelConditionalRules, userInfo));
  putMember(out, "isOverridden", isOverridden);
  return out;
}

std::shared_ptr<const ButtonActionParameter> ButtonActionParameter::fromJSON(const json& dictionary) {
  // Turned away before the round trip below, so arrays, strings and null never reach the
  // serialiser.
  if (!dictionary.is_object()) return nullptr;
  try {
    // The dictionary goes through the serialiser first, as a dictionary of arbitrary values
    // would: a value JSON cannot carry gives none.
    const json data = platform::json::parse(platform::json::write(dictionary), kMaxModelFileBytes);
    // Decodes the reparsed copy, so the result never depends on the caller's dictionary staying
    // alive.
    return decodeAction(data, 0);
  } catch (const platform::json::JsonError&) {
    // Only exceptions that are a JsonError end as null; others pass through to the caller.
    return nullptr;
  }
}

// Gives none for actions the old form cannot express, such as sign-in or opening a URL.
// Follow-ups, conditions and the transition style are not carried over even when a text is
// returned.
std::optional<std::string> ButtonActionParameter::legacyEncoding() const {
  switch (action) {
    case ButtonAction::actionContinue:
      return nextActionLegacyEncodingContinue();
    case ButtonAction::actionLeavePageContainer:
      return nextActionLegacyEncodingLeavePageContainer();
    // Two actions share one text, so the trip is not reversible for both: actionReturnToApp
    // written here reads back through fromLegacyEncoding() as actionLeave.
    case ButtonAction::actionReturnToApp:
    case ButtonAction::actionLeave:
      return nextActionLegacyEncodingReturnToApp();
    case ButtonAction::actionOpenView: {
      const auto* open = dynamic_cast<const OpenViewButtonActionParameters*>(actionParameters.get());
      // The cast gives null both for a missing record and for one of another type, and the
      // emptiness check must come before back(), which is undefined on an empty vector.
      if (!open || open->navigationTargetConditionalRules.empty()) return std::nullopt;
      // The last rule stands for the whole list: rules leading to A and then B give B, whatever
      // their conditions say.
      return open->navigationTargetConditionalRules.back().value;
    }
    default:
      return std::nullopt;
  }
}

// Walks the tree depth first: own targets, then those of the success follow-ups, then those of the
// cancel follow-ups. With own target A, a success follow-up leading to B and A, and a cancel
// follow-up leading to C, the result is A, B, C.
std::vector<std::string> ButtonActionParameter::navigationTargets() const {
  std::vector<std::string> targets;
  if (actionParameters) targets = actionParameters->navigationTargets();
  for (const auto* rules : {&actionsAfterSuccessConditionalRules, &actionsAfterCancelConditionalRules}) {
    for (const auto& rule : *rules) {
      for (const auto& followUp : rule.value) {
        auto more = followUp->navigationTargets();
        targets.insert(targets.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
      }
    }
  }
  // Each follow-up has already removed its own repeats, but the same target can still come from
  // several branches, so the joined list is filtered again.
  return distinct(std::move(targets));
}

// Never fails: the three reserved texts are tested first, and whatever is left over is taken as a
// navigation target. A target equal to a reserved text could therefore not be reached through this
// form.
std::shared_ptr<const ButtonActionParameter> ButtonActionParameter::fromLegacyEncoding(const std::string& text) {
  if (text == nextActionLegacyEncodingReturnToApp()) {
    return std::make_shared<const ButtonActionParameter>(
        ButtonAction::actionLeave, std::make_shared<const LeaveButtonActionParameters>("slide"),
        std::vector<ActionListRule>{}, std::vector<ActionListRule>{}, false);
  }
  if (text == nextActionLegacyEncodingLeavePageContainer()) {
    return std::make_shared<const ButtonActionParameter>(
        ButtonAction::actionLeavePageContainer, std::make_shared<const LeaveButtonActionParameters>("slide"),
        std::vector<ActionListRule>{}, std::vector<ActionListRule>{}, false);
  }
  if (text == nextActionLegacyEncodingContinue()) {
    return std::make_shared<const ButtonActionParameter>(
        ButtonAction::actionContinue, nullptr, std::vector<ActionListRule>{}, std::vector<ActionListRule>{}, false);
  }
  // The single rule has no conditions and carries the text as its value, so legacyEncoding() on
  // the result gives the same text back. No check is made that the target exists.
  return std::make_shared<const ButtonActionParameter>(
      ButtonAction::actionOpenView,
      std::make_shared<const OpenViewButtonActionParameters>(std::vector<TextRule>{TextRule{{}, text}}, "slide"),
      std::vector<ActionListRule>{}, std::vector<ActionListRule>{}, false);
}

const std::string& ButtonActionParameter::nextActionLegacyEncodingReturnToApp() {
  return allNextActionLegacyEncodings()[0];
}
const std::string& ButtonActionParameter::nextActionLegacyEncodingLeavePageContainer() {
  return allNextActionLegacyEncodings()[1];
}
const std::string& ButtonActionParameter::nextActionLegacyEncodingContinue() {
  return allNextActionLegacyEncodings()[2];
}
// The accessors above pick their text by index, so reordering the entries would swap the meaning
// of stored page texts. The array is a function-local static, which keeps the returned references
// valid after the call.
const std::array<std::string, 3>& ButtonActionParameter::allNextActionLegacyEncodings() {
  static const std::array<std::string, 3> texts{"", "212d2a9a-3cc4-46b3-982e-ade6acc82a9a",
                                                "570a2506-d964-49ab-bbe1-0f1018314c30"};
  return texts;
}

// Returns a fresh vector of the feature texts on each call; a feature constant added to the struct
// is not reported until it is listed here as well.
std::vector<std::string> ButtonActionParameter::Features::all() {
  return {actionLeavePageContainer, actionAnswerSurvey, actionAfterSuccessContinue, actionAfterCancel};
}

}  // namespace orvik
