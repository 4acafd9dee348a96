/*
 * Converts contextual states, and the actions that set them, between JSON and memory. Each
 * fromJson reads through an ObjectReader, and each toJson adds its members in a fixed order that
 * ordered_json preserves.
 */
#include "DynamicScreenCore/ContextualState.h"

#include "DynamicScreenCore/ModelCoding.h"

namespace orvik {

using nlohmann::json;
using nlohmann::ordered_json;

ContextualState::ContextualState(ContextualStateId identifier, std::vector<std::string> values)
    : identifier_(std::move(identifier)), values_(std::move(values)) {}

std::optional<std::string> ContextualState::initialValue() const {
  if (values_.empty()) return std::nullopt;
  return values_.front();
}

std::shared_ptr<const ContextualState> ContextualState::fromJson(const json& value, MemberNames names) {
  const ObjectReader reader(value, names);
  ContextualStateId identifier(reader.requireString("identifier"));
  // Stays in force unless "values" is an array made up of texts alone.
  std::vector<std::string> values{"true", "false"};
  if (const json* raw = reader.optional("values"); raw && raw->is_array()) {
    std::vector<std::string> texts;
    // One element of another type rejects the whole list: ["a", 1, "b"] gives ["true", "false"],
    // not ["a", "b"]. An empty array passes, so values becomes empty and initialValue gives none.
    bool allTexts = true;
    for (const auto& element : *raw) {
      if (!element.is_string()) {
        allTexts = false;
        break;
      }
      texts.push_back(element.get<std::string>());
    }
    if (allTexts) values = std::move(texts);
  }
  return std::make_shared<const ContextualState>(std::move(identifier), std::move(values));
}

ordered_json ContextualState::toJson() const {
  ordered_json out = objectWithRoom(2);
  putMember(out, "identifier", identifier_.rawValue);
  // Written even when the source had no "values", so the default list becomes explicit after a
  // round trip.
  putMember(out, "values", stringArray(values_));
  return out;
}

PageViewContextualStateAction PageViewContextualStateAction::fromJson(const json& value) {
  const ObjectReader reader(value);
  PageViewContextualStateAction action;
  action.contextualStateIdentifier = ContextualStateId(reader.requireString("contextualStateIdentifier"));
  action.targetValue = reader.requireString("targetValue");
  return action;
}

ordered_json PageViewContextualStateAction::toJson() const {
  ordered_json out = objectWithRoom(2);
  putMember(out, "contextualStateIdentifier", contextualStateIdentifier.rawValue);
  putMember(out, "targetValue", targetValue);
  return out;
}

}  // namespace orvik
