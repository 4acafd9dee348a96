/*
 * Reads and writes the two kinds of display condition, both of which pair a displayed flag with
 * what must hold. Every key is required, so a missing one fails the read instead of falling back
 * to the struct's defaults.
 */
#include "DynamicScreenCore/PageViewConditionalRules.h"

#include "DynamicScreenCore/ModelCoding.h"

#include <fmt/format.h>

namespace orvik {

using nlohmann::json;
using nlohmann::ordered_json;

PageViewConditionalRuleHolder PageViewConditionalRuleHolder::fromJson(const json& value) {
  const ObjectReader reader(value);
  PageViewConditionalRuleHolder out;
  out.displayed = reader.requireBool("displayed");
  // Plain text keys are wrapped as state ids here, and toJson unwraps them through rawValue.
  for (auto& [key, text] : reader.requireStringMap("conditions")) {
    out.conditions.emplace(ContextualStateId(key), std::move(text));
  }
  return out;
}

ordered_json PageViewConditionalRuleHolder::toJson() const {
  ordered_json conditionsJson = objectWithRoom(conditions.size());
  for (const auto& [id, text] : conditions) putMember(conditionsJson, id.rawValue, text);
  ordered_json out = objectWithRoom(2);
  putMember(out, "displayed", displayed);
  putMember(out, "conditions", std::move(conditionsJson));
  return out;
}

namespace {

// Checks the range before the cast, because the cast itself would accept any number: 2 becomes
// ConditionalRuleElement::no, while 3 would match no enumerator and throws here, with the key
// attached to the error.
ConditionalRuleElement readElement(const ObjectReader& reader, std::string_view key) {
  const auto number = reader.requireInt(key);
  if (number < 0 || number > 2) {
    throw ModelDecodingError(fmt::format("expected 0, 1 or 2, found {}", number), std::string(key));
  }
  return static_cast<ConditionalRuleElement>(number);
}

}  // namespace

PageViewLegacyConditionalDisplayParameters PageViewLegacyConditionalDisplayParameters::fromJson(const json& value) {
  const ObjectReader reader(value);
  PageViewLegacyConditionalDisplayParameters out;
  out.registered = readElement(reader, "registered");
  out.validated = readElement(reader, "validated");
  out.displayed = reader.requireBool("displayed");
  return out;
}

ordered_json PageViewLegacyConditionalDisplayParameters::toJson() const {
  ordered_json out = objectWithRoom(3);
  // Written as a number, since readElement accepts only integers.
  putMember(out, "registered", static_cast<int>(registered));
  putMember(out, "validated", static_cast<int>(validated));
  putMember(out, "displayed", displayed);
  return out;
}

}  // namespace orvik
