#pragma once
// Display rules of page elements: a rule pairs conditions on the screen's context (state id →
// value text) with whether the element is then shown. In an element's list the first matching
// rule decides; no match changes nothing. Legacy conditions (registered / validated
// requirements) convert to rules and are sorted narrowest first.
//
// Texts compare by Unicode canonical equivalence: rule texts are normalised (NFC) once when the
// rule is made, and the context manager stores its texts normalised, so matching compares bytes;
// a context built elsewhere is normalised on the slow path. Immutable; any thread.
#include <DynamicScreenCore/PageViewConditionalRules.h>

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {
class View;
}

namespace orvik {

/// The context: every contextual state's current value, and "registered" / "validated".
using DynamicViewContext = std::map<std::string, std::string>;

/// The text in Unicode canonical composed form (NFC); invalid UTF-8 is returned unchanged.
std::string normalizedText(std::string_view text);

class ConditionalDisplayRule {
 public:
  ConditionalDisplayRule(std::map<std::string, std::string> conditions, bool displayed);

  /// None unless "displayed" is a boolean (or the number 0 or 1) and "conditions" an object of
  /// texts; other keys are ignored.
  static std::optional<ConditionalDisplayRule> initWithJson(const nlohmann::json& json);

  bool displayed() const { return displayed_; }
  const std::map<std::string, std::string>& conditions() const { return conditions_; }
  /// Every condition's state is present in the context with an equal value.
  bool matchWithContext(const DynamicViewContext& context) const;
  /// Strictly more conditions than the other.
  bool isMoreNarrowThan(const ConditionalDisplayRule& other) const {
    return conditions_.size() > other.conditions_.size();
  }

 private:
  std::map<std::string, std::string> conditions_;  // normalised
  bool displayed_;
};

class LegacyConditionalDisplayParameters {
 public:
  LegacyConditionalDisplayParameters(ConditionalRuleElement registered, ConditionalRuleElement validated,
                                     bool displayed)
      : registered_(registered), validated_(validated), displayed_(displayed) {}

  /// None unless "displayed" is a boolean (or 0 / 1) and "registered" and "validated" are the
  /// whole numbers 0, 1 or 2.
  static std::optional<LegacyConditionalDisplayParameters> initWithJson(const nlohmann::json& json);

  ConditionalRuleElement registered() const { return registered_; }
  ConditionalRuleElement validated() const { return validated_; }
  bool displayed() const { return displayed_; }
  ConditionalDisplayRule toConditionalDisplayRule() const;

 private:
  ConditionalRuleElement registered_;
  ConditionalRuleElement validated_;
  bool displayed_;
};

/// The first rule that matches decides; none when no rule matches.
std::optional<bool> decidingDisplayFlag(const std::vector<ConditionalDisplayRule>& rules,
                                        const DynamicViewContext& context);

/// An element view with its rules, kept by the slide for re-evaluation.
class ContextualRulesByView {
 public:
  ContextualRulesByView(std::shared_ptr<platform::ui::View> view, std::vector<ConditionalDisplayRule> rules)
      : view_(std::move(view)), rules_(std::move(rules)) {}
  const std::shared_ptr<platform::ui::View>& view() const { return view_; }
  const std::vector<ConditionalDisplayRule>& rules() const { return rules_; }

 private:
  std::shared_ptr<platform::ui::View> view_;
  std::vector<ConditionalDisplayRule> rules_;
};

}  // namespace orvik
