#pragma once
// A button's action in its structured form: the action, the parameter record the action needs,
// the follow-up actions after success and after a cancel (each list guarded by conditions on
// the contextual states) and the legacy next-action texts shared with older page files.
#include "DynamicScreenCore/ContextualState.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvik {

enum class ButtonAction {
  actionContinue,
  actionLeavePageContainer,
  actionReturnToApp,
  actionAppleSignIn,
  actionFBSignIn,
  actionGoogleSignIn,
  actionOpenView,
  actionAppAction,
  actionOpenURL,
  actionRegister,
  actionLogin,
  actionCreateProfile,
  setContextualStates,
  actionAnswerSurvey,
  actionUnknown,
  actionLeave,
};

/// Every action, in declaration order.
const std::array<ButtonAction, 16>& allButtonActions();
std::string_view toString(ButtonAction action);
/// Exact, case-sensitive; none for a text outside the table.
std::optional<ButtonAction> buttonActionFromString(std::string_view text);

/// The base of every action's parameter record. It has no fields and is never decoded; writing
/// it is a programming error (std::logic_error).
class DefaultButtonActionParameters {
 public:
  virtual ~DefaultButtonActionParameters() = default;
  virtual nlohmann::ordered_json toJson(const nlohmann::json& userInfo) const;
  /// The navigation target keys the record can lead to.
  virtual std::vector<std::string> navigationTargets() const { return {}; }
};

using TextRule = ContextualValueRule<std::string>;

class OpenViewButtonActionParameters final : public DefaultButtonActionParameters {
 public:
  OpenViewButtonActionParameters(std::vector<TextRule> navigationTargetConditionalRules, std::string transitionStyle)
      : navigationTargetConditionalRules(std::move(navigationTargetConditionalRules)),
        transitionStyle(std::move(transitionStyle)) {}
  nlohmann::ordered_json toJson(const nlohmann::json& userInfo) const override;
  /// The rules' values, each once.
  std::vector<std::string> navigationTargets() const override;
  std::vector<TextRule> navigationTargetConditionalRules;
  std::string transitionStyle;
};

class OpenURLButtonActionParameters final : public DefaultButtonActionParameters {
 public:
  OpenURLButtonActionParameters(std::string url, bool insertTracking)
      : url(std::move(url)), insertTracking(insertTracking) {}
  nlohmann::ordered_json toJson(const nlohmann::json& userInfo) const override;
  std::string url;
  bool insertTracking;
};

/// The three sign-in records share their one field.
class SigninButtonActionParameters : public DefaultButtonActionParameters {
 public:
  explicit SigninButtonActionParameters(std::string buttonStyle) : buttonStyle(std::move(buttonStyle)) {}
  nlohmann::ordered_json toJson(const nlohmann::json& userInfo) const override;
  std::string buttonStyle;
};
class AppleSigninButtonActionParameters final : public SigninButtonActionParameters {
  using SigninButtonActionParameters::SigninButtonActionParameters;
};
class FacebookSigninButtonActionParameters final : public SigninButtonActionParameters {
  using SigninButtonActionParameters::SigninButtonActionParameters;
};
class GoogleSigninButtonActionParameters final : public SigninButtonActionParameters {
  using SigninButtonActionParameters::SigninButtonActionParameters;
};

class LeaveButtonActionParameters final : public DefaultButtonActionParameters {
 public:
  explicit LeaveButtonActionParameters(std::string transitionStyle) : transitionStyle(std::move(transitionStyle)) {}
  nlohmann::ordered_json toJson(const nlohmann::json& userInfo) const override;
  std::string transitionStyle;
};

class SetContextualStateButtonActionParameters final : public DefaultButtonActionParameters {
 public:
  explicit SetContextualStateButtonActionParameters(std::vector<PageViewContextualStateAction> contextualStateActions)
      : contextualStateActions(std::move(contextualStateActions)) {}
  nlohmann::ordered_json toJson(const nlohmann::json& userInfo) const override;
  std::vector<PageViewContextualStateAction> contextualStateActions;
};

class AnswerSurveyButtonActionParameters final : public DefaultButtonActionParameters {
 public:
  AnswerSurveyButtonActionParameters(std::string surveyId, std::string answerId)
      : surveyId(std::move(surveyId)), answerId(std::move(answerId)) {}
  nlohmann::ordered_json toJson(const nlohmann::json& userInfo) const override;
  std::string surveyId;
  std::string answerId;
};

class ButtonActionParameter;
using ButtonActionParameterList = std::vector<std::shared_ptr<const ButtonActionParameter>>;
using ActionListRule = ContextualValueRule<ButtonActionParameterList>;

class ButtonActionParameter {
 public:
  ButtonActionParameter(ButtonAction action, std::shared_ptr<const DefaultButtonActionParameters> actionParameters,
                        std::vector<ActionListRule> actionsAfterSuccessConditionalRules,
                        std::vector<ActionListRule> actionsAfterCancelConditionalRules, bool isOverridden);

  ButtonAction action;
  std::shared_ptr<const DefaultButtonActionParameters> actionParameters;
  std::vector<ActionListRule> actionsAfterSuccessConditionalRules;
  std::vector<ActionListRule> actionsAfterCancelConditionalRules;
  bool isOverridden;

  /// Decodes the structured form; follow-ups nest at most kMaxFollowUpDepth deep.
  static std::shared_ptr<const ButtonActionParameter> fromJson(const nlohmann::json& json, int depth = 0);
  nlohmann::ordered_json toJson(const nlohmann::json& userInfo) const;

  /// The decoded action of a JSON dictionary, or none when it does not decode.
  static std::shared_ptr<const ButtonActionParameter> fromJSON(const nlohmann::json& dictionary);

  /// The action's legacy next-action text, or none.
  std::optional<std::string> legacyEncoding() const;
  /// Every navigation target key the action and its follow-ups can lead to, each once.
  std::vector<std::string> navigationTargets() const;

  /// Reads a legacy next-action text as an action (empty success and cancel lists, not overridden).
  static std::shared_ptr<const ButtonActionParameter> fromLegacyEncoding(const std::string& text);

  static const std::string& nextActionLegacyEncodingReturnToApp();
  static const std::string& nextActionLegacyEncodingLeavePageContainer();
  static const std::string& nextActionLegacyEncodingContinue();
  /// The three texts above, in that order.
  static const std::array<std::string, 3>& allNextActionLegacyEncodings();

  /// The button features the app declares in its manifest.
  struct Features {
    static constexpr const char* actionLeavePageContainer = "action_leave_page_container";
    static constexpr const char* actionAnswerSurvey = "action_answer_survey";
    static constexpr const char* actionAfterSuccessContinue = "action_after_success_continue";
    static constexpr const char* actionAfterCancel = "action_after_cancel";
    static std::vector<std::string> all();
  };
};

}  // namespace orvik
