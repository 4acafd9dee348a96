#pragma once
// The two forms of a page view's display conditions: rules on contextual states, and the legacy
// conditions on the user's registered and validated status. The model keeps them in order and
// writes them back; the renderer evaluates them.
#include "DynamicScreenCore/ContextualState.h"

#include <nlohmann/json_fwd.hpp>

namespace orvik {

struct PageViewConditionalRuleHolder {
  ContextualConditions conditions;
  bool displayed = true;

  static PageViewConditionalRuleHolder fromJson(const nlohmann::json& json);
  /// "displayed", then "conditions".
  nlohmann::ordered_json toJson() const;
  friend bool operator==(const PageViewConditionalRuleHolder&, const PageViewConditionalRuleHolder&) = default;
};

/// Written as its number.
enum class ConditionalRuleElement { any = 0, yes = 1, no = 2 };

struct PageViewLegacyConditionalDisplayParameters {
  ConditionalRuleElement registered = ConditionalRuleElement::any;
  ConditionalRuleElement validated = ConditionalRuleElement::any;
  bool displayed = true;

  static PageViewLegacyConditionalDisplayParameters fromJson(const nlohmann::json& json);
  nlohmann::ordered_json toJson() const;
  friend bool operator==(const PageViewLegacyConditionalDisplayParameters&,
                         const PageViewLegacyConditionalDisplayParameters&) = default;
};

}  // namespace orvik
