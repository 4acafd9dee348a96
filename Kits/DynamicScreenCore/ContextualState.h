#pragma once
// Contextual states (named variables of a page container with their allowed values), the
// generic value rule that pairs conditions on them with a value, and a button's order to set one.
#include "DynamicScreenCore/Identifier.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvik {

enum class MemberNames;

class ContextualState {
 public:
  ContextualState(ContextualStateId identifier, std::vector<std::string> values);

  const ContextualStateId& identifier() const { return identifier_; }
  const std::string& rawIdentifierValue() const { return identifier_.rawValue; }
  const std::vector<std::string>& values() const { return values_; }
  /// The first value, or none for an empty list.
  std::optional<std::string> initialValue() const;

  /// "values" absent, null or anything but an array of texts gives ["true", "false"].
  static std::shared_ptr<const ContextualState> fromJson(const nlohmann::json& json, MemberNames names);
  nlohmann::ordered_json toJson() const;

 private:
  ContextualStateId identifier_;
  std::vector<std::string> values_;
};

/// The conditions of a rule: each named state must hold the given value text.
using ContextualConditions = std::map<ContextualStateId, std::string>;

/// Conditions on the context paired with a value. Ordered by how narrow it is: a rule is less
/// than another when it has strictly more conditions.
template <class Value>
struct ContextualValueRule {
  ContextualConditions conditions;
  Value value;

  /// Reads "value" first, then "conditions".
  static ContextualValueRule fromJson(const nlohmann::json& json);
  /// Writes "value", then "conditions".
  nlohmann::ordered_json toJson(const nlohmann::json& userInfo) const;

  /// Each (identifier, text) pair hashed alone and combined by exclusive or, so the map's order
  /// does not matter; then the value.
  std::size_t hashValue() const;

  friend bool operator==(const ContextualValueRule&, const ContextualValueRule&) = default;
  friend bool operator<(const ContextualValueRule& a, const ContextualValueRule& b) {
    return a.conditions.size() > b.conditions.size();
  }
  friend bool operator>(const ContextualValueRule& a, const ContextualValueRule& b) { return b < a; }
  friend bool operator<=(const ContextualValueRule& a, const ContextualValueRule& b) { return !(b < a); }
  friend bool operator>=(const ContextualValueRule& a, const ContextualValueRule& b) { return !(a < b); }
};

/// A button's order to give a contextual state a value.
struct PageViewContextualStateAction {
  ContextualStateId contextualStateIdentifier;
  std::string targetValue;

  static PageViewContextualStateAction fromJson(const nlohmann::json& json);
  nlohmann::ordered_json toJson() const;
  friend bool operator==(const PageViewContextualStateAction&, const PageViewContextualStateAction&) = default;
};

/// The two condition sets and their identifiers the user status adds to every context.
inline const ContextualStateId kRegisteredStateId{std::string("registered")};
inline const ContextualStateId kValidatedStateId{std::string("validated")};

}  // namespace orvik
