/*
 * Translates a button between flat fields and a structured action with conditional rules. Reading
 * tries the structured form first and copies it into the flat fields with
 * applyButtonActionParameter; if decoding or translation fails with its own error type, readFlat
 * takes the plain keys. Writing either emits the flat fields directly or rebuilds a structured
 * action with makeButtonActionParameter. Both translations use the same condition sets, so a rule
 * built in one direction is found again in the other by comparing conditions for equality.
 */
#include "DynamicScreenCore/PageViewButtonTypeParameter.h"

#include "DynamicScreenCore/ModelCoding.h"

#include <array>

namespace orvik {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

using Field = std::optional<std::string> PageViewButtonTypeParameter::*;

/// One user situation of the flat form: its conditions and the two fields that serve it.
struct Situation {
  // Held by reference, so a set bound here must outlive the table; situations() binds only
  // function-local statics.
  const ContextualConditions& conditions;
  Field nextAction;
  Field view;
};

// Row order becomes rule order in makeButtonActionParameter. With next_action and
// next_action_registered set, the success list is the registered rule followed by the
// unconditional one, so a reader that stops at the first rule that holds meets the narrower one
// first.
const std::array<Situation, 3>& situations() {
  // Empty conditions stand for everyone. This has to be static and come before the rows, because
  // the last row keeps a reference to it.
  static const ContextualConditions anyone;
  static const std::array<Situation, 3> rows{{
      {PageViewButtonTypeParameter::registeredUnvalidatedConditions(),
       &PageViewButtonTypeParameter::next_action_registered_unvalidated,
       &PageViewButtonTypeParameter::view_registered_unvalidated_to_open},
      {PageViewButtonTypeParameter::registeredConditions(), &PageViewButtonTypeParameter::next_action_registered,
       &PageViewButtonTypeParameter::view_registered_to_open},
      {anyone, &PageViewButtonTypeParameter::next_action, &PageViewButtonTypeParameter::view_to_open},
  }};
  return rows;
}

// Turns a missing flat field into a conversion error that names both the action and the field.
// Only absence counts: a field that holds an empty string passes. The result refers to the field
// itself, so it is valid only as long as the button is.
const std::string& required(const std::optional<std::string>& field, const char* name, std::string_view action) {
  if (!field) {
    throw ButtonParameterConversionError(std::string("button action \"") + std::string(action) + "\" needs \"" + name +
                                         "\"");
  }
  return *field;
}

// Fetches the parameter record that belongs to the action. The pointer form of dynamic_cast gives
// null both for a null record and for one of another type, so both cases end in the same error.
// The returned reference is owned by the given parameter.
template <class Record>
const Record& parametersAs(const ButtonActionParameter& parameter) {
  const auto* record = dynamic_cast<const Record*>(parameter.actionParameters.get());
  if (!record) {
    throw ButtonParameterConversionError(std::string("button action \"") + std::string(toString(parameter.action)) +
                                         "\" lacks its parameters");
  }
  return *record;
}

// Looks for a rule whose conditions equal the given set, not for one that a user would satisfy. A
// search for the registered set therefore passes over a rule that also demands a validated state
// of "false". If two rules have equal conditions, the earlier one wins; null means none was found.
// The pointer refers into the given vector.
template <class Value>
const ContextualValueRule<Value>* firstRuleWith(const std::vector<ContextualValueRule<Value>>& rules,
                                                const ContextualConditions& conditions) {
  for (const auto& rule : rules) {
    if (rule.conditions == conditions) return &rule;
  }
  return nullptr;
}

// Flat fields have room for one action per situation, so only the first action of the rule is
// encoded and later ones are left out. A null rule or one without actions gives no text.
std::optional<std::string> legacyTextOfFirstAction(const ActionListRule* rule) {
  if (!rule || rule->value.empty()) return std::nullopt;
  return rule->value.front()->legacyEncoding();
}

// Reads the flat keys, of which only "action" is required. The defaults matter later:
// actionParameter and insert_tracking always end up with a value, so after a flat read the only
// field whose absence can still stop makeButtonActionParameter is survey_identifier. The
// registered variants stay without a value when absent, which keeps them from producing rules of
// their own.
std::shared_ptr<PageViewButtonTypeParameter> readFlat(const ObjectReader& reader) {
  auto out = std::make_shared<PageViewButtonTypeParameter>();
  out->action = reader.requireString("action");
  out->isOverridden = reader.optionalBool("isOverridden").value_or(true);
  out->actionParameter = reader.optionalString("actionParameter").value_or(std::string());
  out->insert_tracking = reader.optionalBool("insert_tracking").value_or(false);
  out->next_action = reader.optionalString("next_action").value_or(std::string());
  out->next_action_registered = reader.optionalString("next_action_registered");
  out->next_action_registered_unvalidated = reader.optionalString("next_action_registered_unvalidated");
  out->view_to_open = reader.optionalString("view_to_open").value_or(std::string());
  out->view_registered_to_open = reader.optionalString("view_registered_to_open");
  out->view_registered_unvalidated_to_open = reader.optionalString("view_registered_unvalidated_to_open");
  if (auto actions = reader.optionalNested("contextual_state_actions", [](const json& v) {
        return readArray(v, PageViewContextualStateAction::fromJson);
      })) {
    out->contextual_state_actions = std::move(*actions);
  }
  out->survey_identifier = reader.optionalString("survey_identifier");
  if (auto after = reader.optionalNested("action_after_cancel",
                                         [](const json& v) { return ButtonActionParameter::fromJson(v); })) {
    out->action_after_cancel = std::move(*after);
  }
  return out;
}

}  // namespace

// Names both states, so it is not equal to the registered set even though it describes registered
// users too. The two translations rely on that difference to keep the situations apart.
const ContextualConditions& PageViewButtonTypeParameter::registeredUnvalidatedConditions() {
  static const ContextualConditions conditions{{kRegisteredStateId, "true"}, {kValidatedStateId, "false"}};
  return conditions;
}

const ContextualConditions& PageViewButtonTypeParameter::registeredConditions() {
  static const ContextualConditions conditions{{kRegisteredStateId, "true"}};
  return conditions;
}

// Each form gets its own new object, so fields set by a structured attempt that fails halfway
// cannot leak into the flat result. Only the two expected error types lead to the flat form; other
// exceptions reach the caller, as do errors from the flat read itself.
std::shared_ptr<PageViewButtonTypeParameter> PageViewButtonTypeParameter::fromJson(const json& value) {
  const ObjectReader reader(value);
  std::shared_ptr<const ButtonActionParameter> structured;
  // Without its required list the structured form cannot read; skip the attempt.
  if (reader.find("actionsAfterSuccessConditionalRules")) {
    try {
      structured = ButtonActionParameter::fromJson(value);
    } catch (const ModelDecodingError&) {
      // Not the structured form: the flat keys below decide.
    }
  }
  if (structured) {
    auto out = std::make_shared<PageViewButtonTypeParameter>();
    try {
      out->applyButtonActionParameter(*structured);
      return out;
    } catch (const ButtonParameterConversionError&) {
      // A structured form the flat fields cannot express is read in the flat form instead.
    }
  }
  return readFlat(reader);
}

// The nested cancel action receives the same userInfo, so the flag that chose this button's form
// is passed on to it as well.
ordered_json PageViewButtonTypeParameter::toJson(const json& userInfo) const {
  if (!usesLegacyEncoding(userInfo)) return makeButtonActionParameter()->toJson(userInfo);
  // Thirteen is the number of members written when every optional field has a value; a new member
  // should raise it.
  ordered_json out = objectWithRoom(13);
  putMember(out, "action", action);
  putMember(out, "isOverridden", isOverridden);
  if (actionParameter) putMember(out, "actionParameter", *actionParameter);
  if (insert_tracking) putMember(out, "insert_tracking", *insert_tracking);
  // The list holds pointers to the fields so the strings are not copied, hence the double
  // dereference: one for the pointer, one for the optional. Its order is the order of the keys in
  // the output.
  for (const auto& [key, field] : std::initializer_list<std::pair<const char*, const std::optional<std::string>*>>{
           {"next_action", &next_action},
           {"next_action_registered", &next_action_registered},
           {"next_action_registered_unvalidated", &next_action_registered_unvalidated},
           {"view_to_open", &view_to_open},
           {"view_registered_to_open", &view_registered_to_open},
           {"view_registered_unvalidated_to_open", &view_registered_unvalidated_to_open}}) {
    if (*field) putMember(out, key, **field);
  }
  ordered_json actions = ordered_json::array();
  for (const auto& stateAction : contextual_state_actions) actions.push_back(stateAction.toJson());
  // Written even when the list is empty, unlike the optional members around it.
  putMember(out, "contextual_state_actions", std::move(actions));
  if (survey_identifier) putMember(out, "survey_identifier", *survey_identifier);
  if (action_after_cancel) putMember(out, "action_after_cancel", action_after_cancel->toJson(userInfo));
  return out;
}

ActionListRule PageViewButtonTypeParameter::makeNextActionParameter(ContextualConditions conditions,
                                                                    const std::string& nextAction) {
  return ActionListRule{std::move(conditions), {ButtonActionParameter::fromLegacyEncoding(nextAction)}};
}

// Builds the structured action in three steps: the record for the action, the success rules, the
// cancel rules. Throws if the action text is unknown or a field the action needs has no value;
// nothing in the button changes.
std::shared_ptr<const ButtonActionParameter> PageViewButtonTypeParameter::makeButtonActionParameter() const {
  const auto parsed = buttonActionFromString(action);
  if (!parsed) throw ButtonParameterConversionError("\"" + action + "\" names no button action");
  std::shared_ptr<const DefaultButtonActionParameters> parameters;
  switch (*parsed) {
    case ButtonAction::actionLeavePageContainer:
    case ButtonAction::actionLeave:
      parameters = std::make_shared<const LeaveButtonActionParameters>(
          required(actionParameter, "actionParameter", action));
      break;
    case ButtonAction::actionAppleSignIn:
      parameters = std::make_shared<const AppleSigninButtonActionParameters>(
          required(actionParameter, "actionParameter", action));
      break;
    case ButtonAction::actionFBSignIn:
      parameters = std::make_shared<const FacebookSigninButtonActionParameters>(
          required(actionParameter, "actionParameter", action));
      break;
    case ButtonAction::actionGoogleSignIn:
      parameters = std::make_shared<const GoogleSigninButtonActionParameters>(
          required(actionParameter, "actionParameter", action));
      break;
    case ButtonAction::actionOpenView: {
      // One navigation rule per view field that has a value. For example, view_to_open "a" and
      // view_registered_to_open "b" give a registered rule with "b", then an unconditional rule
      // with "a". The transition style travels in actionParameter.
      std::vector<TextRule> rules;
      for (const auto& row : situations()) {
        if (const auto& view = this->*row.view) rules.push_back(TextRule{row.conditions, *view});
      }
      parameters = std::make_shared<const OpenViewButtonActionParameters>(
          std::move(rules), required(actionParameter, "actionParameter", action));
      break;
    }
    case ButtonAction::actionOpenURL:
      // Checked by hand because required() handles only text fields.
      if (!insert_tracking)
        throw ButtonParameterConversionError("button action \"open_url\" needs \"insert_tracking\"");
      parameters = std::make_shared<const OpenURLButtonActionParameters>(
          required(actionParameter, "actionParameter", action), *insert_tracking);
      break;
    case ButtonAction::setContextualStates:
      parameters = std::make_shared<const SetContextualStateButtonActionParameters>(contextual_state_actions);
      break;
    case ButtonAction::actionAnswerSurvey:
      parameters = std::make_shared<const AnswerSurveyButtonActionParameters>(
          required(survey_identifier, "survey_identifier", action),
          required(actionParameter, "actionParameter", action));
      break;
    // The remaining actions carry no record, so parameters stays null; their success and cancel
    // rules are still built below.
    default:
      break;
  }
  std::vector<ActionListRule> success;
  for (const auto& row : situations()) {
    // Presence decides, not content: a next action that is set but empty is still passed on to be
    // parsed.
    if (const auto& next = this->*row.nextAction) success.push_back(makeNextActionParameter(row.conditions, *next));
  }
  std::vector<ActionListRule> cancel;
  // The flat form has a single cancel action for all users, so it becomes one rule without
  // conditions.
  if (action_after_cancel) cancel.push_back(ActionListRule{{}, {action_after_cancel}});
  return std::make_shared<const ButtonActionParameter>(*parsed, std::move(parameters), std::move(success),
                                                       std::move(cancel), isOverridden);
}

// Overwrites every flat field from the structured action. It throws when the record does not fit
// the action, or when a needed rule without conditions is missing. By then some fields are already
// changed, so after an exception the object should be discarded, as fromJson does.
void PageViewButtonTypeParameter::applyButtonActionParameter(const ButtonActionParameter& parameter) {
  action = std::string(toString(parameter.action));
  isOverridden = parameter.isOverridden;
  actionParameter.reset();
  insert_tracking.reset();
  survey_identifier.reset();
  // Set to an empty string rather than to no value, so the flat output has this key for actions
  // that open no view too.
  view_to_open = std::string();
  view_registered_to_open.reset();
  view_registered_unvalidated_to_open.reset();
  contextual_state_actions.clear();

  switch (parameter.action) {
    case ButtonAction::actionLeavePageContainer:
    case ButtonAction::actionLeave:
      actionParameter = parametersAs<LeaveButtonActionParameters>(parameter).transitionStyle;
      break;
    case ButtonAction::actionAppleSignIn:
      actionParameter = parametersAs<AppleSigninButtonActionParameters>(parameter).buttonStyle;
      break;
    case ButtonAction::actionFBSignIn:
      actionParameter = parametersAs<FacebookSigninButtonActionParameters>(parameter).buttonStyle;
      break;
    case ButtonAction::actionGoogleSignIn:
      actionParameter = parametersAs<GoogleSigninButtonActionParameters>(parameter).buttonStyle;
      break;
    case ButtonAction::actionOpenURL: {
      const auto& open = parametersAs<OpenURLButtonActionParameters>(parameter);
      actionParameter = open.url;
      insert_tracking = open.insertTracking;
      break;
    }
    case ButtonAction::actionAnswerSurvey: {
      const auto& answer = parametersAs<AnswerSurveyButtonActionParameters>(parameter);
      actionParameter = answer.answerId;
      survey_identifier = answer.surveyId;
      break;
    }
    case ButtonAction::actionOpenView: {
      const auto& open = parametersAs<OpenViewButtonActionParameters>(parameter);
      const auto& rules = open.navigationTargetConditionalRules;
      const auto* anyone = firstRuleWith(rules, ContextualConditions{});
      // The fallback view is mandatory, while the two registered variants are optional. Rules with
      // any other conditions have no flat field and are not carried over.
      if (!anyone) throw ButtonParameterConversionError("open_view has no navigation rule without conditions");
      view_to_open = anyone->value;
      if (const auto* rule = firstRuleWith(rules, registeredConditions())) view_registered_to_open = rule->value;
      if (const auto* rule = firstRuleWith(rules, registeredUnvalidatedConditions())) {
        view_registered_unvalidated_to_open = rule->value;
      }
      actionParameter = open.transitionStyle;
      break;
    }
    case ButtonAction::setContextualStates:
      contextual_state_actions =
          parametersAs<SetContextualStateButtonActionParameters>(parameter).contextualStateActions;
      break;
    default:
      break;
  }

  const auto& success = parameter.actionsAfterSuccessConditionalRules;
  // An empty list is accepted and means no next action. A list that has rules but no unconditional
  // one throws instead, since next_action would have nothing to take its text from.
  if (success.empty()) {
    next_action = std::string();
    next_action_registered.reset();
    next_action_registered_unvalidated.reset();
  } else {
    const auto* anyone = firstRuleWith(success, ContextualConditions{});
    if (!anyone) throw ButtonParameterConversionError("no after-success rule without conditions");
    // An unconditional rule with an empty action list gives an empty text here, while the
    // registered variants below are left without a value in that case.
    next_action = legacyTextOfFirstAction(anyone).value_or(std::string());
    next_action_registered = legacyTextOfFirstAction(firstRuleWith(success, registeredConditions()));
    next_action_registered_unvalidated = legacyTextOfFirstAction(
        firstRuleWith(success, registeredUnvalidatedConditions()));
  }

  action_after_cancel.reset();
  const auto& cancel = parameter.actionsAfterCancelConditionalRules;
  // Takes the first action of the first cancel rule, whatever its conditions; further rules and
  // actions have no place in the flat form.
  if (!cancel.empty() && !cancel.front().value.empty()) action_after_cancel = cancel.front().value.front();
}

}  // namespace orvik
