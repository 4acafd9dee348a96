#pragma once
// A button's type parameters in the flat form the renderer reads, and the two translations
// between it and the structured `ButtonActionParameter`. Reading accepts both forms; writing
// gives the flat form under the legacy-encoding flag and the structured form otherwise.
#include "DynamicScreenCore/ButtonActionParameter.h"
#include "DynamicScreenCore/PageViewTypeParameter.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvik {

/// A button whose two forms cannot be translated into each other. Caught at the button's
/// boundary: a read falls back to the flat form, a write fails its page's encoding.
class ButtonParameterConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PageViewButtonTypeParameter final : public PageViewTypeParameter {
 public:
  std::string action;
  std::optional<std::string> actionParameter;
  bool isOverridden = true;
  std::optional<bool> insert_tracking;
  std::optional<std::string> next_action;
  std::optional<std::string> next_action_registered;
  std::optional<std::string> next_action_registered_unvalidated;
  std::optional<std::string> view_to_open;
  std::optional<std::string> view_registered_to_open;
  std::optional<std::string> view_registered_unvalidated_to_open;
  std::vector<PageViewContextualStateAction> contextual_state_actions;
  std::shared_ptr<const ButtonActionParameter> action_after_cancel;  // none when null
  std::optional<std::string> survey_identifier;

  /// Writes the flat form when the legacy-encoding flag is set, else the structured form
  /// (throws ButtonParameterConversionError when the flat fields do not translate).
  nlohmann::ordered_json toJson(const nlohmann::json& userInfo) const override;
  /// The structured form when it reads and translates, else the flat form.
  static std::shared_ptr<PageViewButtonTypeParameter> fromJson(const nlohmann::json& json);

  /// The flat fields as a structured action parameter.
  std::shared_ptr<const ButtonActionParameter> makeButtonActionParameter() const;
  /// Sets the flat fields from a structured action parameter; fields the steps do not set are
  /// left without a value.
  void applyButtonActionParameter(const ButtonActionParameter& parameter);
  /// One after-success rule holding the action that a legacy next-action text stands for.
  static ActionListRule makeNextActionParameter(ContextualConditions conditions, const std::string& nextAction);

  /// The three user situations of the flat form, most specific first.
  static const ContextualConditions& registeredUnvalidatedConditions();
  static const ContextualConditions& registeredConditions();
};

}  // namespace orvik
