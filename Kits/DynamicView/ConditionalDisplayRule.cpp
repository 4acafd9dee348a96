/*
 * Builds display rules from JSON or from legacy conditions and tests them against the screen's
 * context. Either source ends in the same constructor, which normalises the texts, so matching can
 * begin with a plain lookup and turn to normalising context entries only when that fails. Reading
 * is strict: a malformed part yields no rule at all. The decision takes the rules in the order
 * given, so the caller must have sorted them beforehand.
 */
#include <DynamicView/ConditionalDisplayRule.h>

#include <nlohmann/json.hpp>
#include <utf8proc.h>

#include <algorithm>
#include <cstdlib>

namespace orvik {

namespace {

bool isAscii(std::string_view text) {
  // The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass as
  // below 0x80. Empty text counts as ASCII.
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A JSON boolean, or the numbers 0 and 1.
std::optional<bool> readFlag(const nlohmann::json& json, const char* key) {
  auto it = json.find(key);
  if (it == json.end()) return std::nullopt;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_number_integer() || it->is_number_unsigned()) {
    const auto v = it->get<std::int64_t>();
    // Other whole numbers, such as 2, are rejected instead of being read as true.
    if (v == 0 || v == 1) return v == 1;
    return std::nullopt;
  }
  if (it->is_number_float()) {
    const double v = it->get<double>();
    if (v == 0.0 || v == 1.0) return v == 1.0;
  }
  return std::nullopt;
}

std::optional<ConditionalRuleElement> readRuleElement(const nlohmann::json& json, const char* key) {
  auto it = json.find(key);
  if (it == json.end() || !it->is_number()) return std::nullopt;
  // Compared as a double, so 2 and 2.0 read alike while 1.5 and 3 give nothing. A JSON boolean is
  // not a number and is refused above.
  const double v = it->get<double>();
  if (v == 0.0) return ConditionalRuleElement::any;
  if (v == 1.0) return ConditionalRuleElement::yes;
  if (v == 2.0) return ConditionalRuleElement::no;
  return std::nullopt;
}

}  // namespace

std::string normalizedText(std::string_view text) {
  if (isAscii(text)) return std::string(text);  // ASCII is its own canonical form
  utf8proc_uint8_t* out = nullptr;
  // The length is passed explicitly, so a zero byte inside the text does not cut it short. An "e"
  // followed by a combining acute accent becomes the single character "é".
  const auto length = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                                   static_cast<utf8proc_ssize_t>(text.size()), &out,
                                   static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  if (length < 0) return std::string(text);
  std::string result(reinterpret_cast<const char*>(out), static_cast<std::size_t>(length));
  // utf8proc allocates the result with malloc and leaves it to the caller to free.
  std::free(out);
  return result;
}

ConditionalDisplayRule::ConditionalDisplayRule(std::map<std::string, std::string> conditions, bool displayed)
    : displayed_(displayed) {
  // If two keys become equal once normalised, the later one in the map's order wins.
  for (auto& [key, value] : conditions) conditions_.insert_or_assign(normalizedText(key), normalizedText(value));
}

std::optional<ConditionalDisplayRule> ConditionalDisplayRule::initWithJson(const nlohmann::json& json) {
  if (!json.is_object()) return std::nullopt;
  const auto displayed = readFlag(json, "displayed");
  if (!displayed) return std::nullopt;
  auto it = json.find("conditions");
  if (it == json.end() || !it->is_object()) return std::nullopt;
  std::map<std::string, std::string> conditions;
  for (const auto& [key, value] : it->items()) {
    // One value that is not text voids the whole rule; dropping just that condition would make the
    // rule match more often.
    if (!value.is_string()) return std::nullopt;
    conditions.emplace(key, value.get<std::string>());
  }
  return ConditionalDisplayRule(std::move(conditions), *displayed);
}

bool ConditionalDisplayRule::matchWithContext(const DynamicViewContext& context) const {
  // A rule without conditions skips this loop and matches every context.
  for (const auto& [key, value] : conditions_) {
    auto it = context.find(key);
    if (it != context.end() && it->second == value) continue;
    // Slow path for a context whose texts were not stored normalised: only entries with
    // non-ASCII text can differ from their normal form (an all-ASCII entry was judged above).
    bool found = false;
    for (const auto& [ck, cv] : context) {
      if (isAscii(ck) && isAscii(cv)) continue;
      if (normalizedText(ck) == key) {
        // The first context key with the same normal form settles this condition, whether or not
        // its value agrees.
        found = normalizedText(cv) == value;
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}

std::optional<LegacyConditionalDisplayParameters> LegacyConditionalDisplayParameters::initWithJson(
    const nlohmann::json& json) {
  if (!json.is_object()) return std::nullopt;
  const auto displayed = readFlag(json, "displayed");
  const auto registered = readRuleElement(json, "registered");
  const auto validated = readRuleElement(json, "validated");
  if (!displayed || !registered || !validated) return std::nullopt;
  return LegacyConditionalDisplayParameters(*registered, *validated, *displayed);
}

ConditionalDisplayRule LegacyConditionalDisplayParameters::toConditionalDisplayRule() const {
  std::map<std::string, std::string> conditions;
  // A requirement of "any" adds no condition. Registered "yes" with validated "any" gives only
  // registered = "true", and "any" for both gives a rule that always matches.
  const auto add = [&conditions](const char* key, ConditionalRuleElement e) {
    if (e == ConditionalRuleElement::yes) conditions.emplace(key, "true");
    if (e == ConditionalRuleElement::no) conditions.emplace(key, "false");
  };
  add("registered", registered_);
  add("validated", validated_);
  return ConditionalDisplayRule(std::move(conditions), displayed_);
}

std::optional<bool> decidingDisplayFlag(const std::vector<ConditionalDisplayRule>& rules,
                                        const DynamicViewContext& context) {
  for (const auto& rule : rules)
    if (rule.matchWithContext(context)) return rule.displayed();
  // No value is distinct from false: it means that no rule applied, not that the element is
  // hidden.
  return std::nullopt;
}

}  // namespace orvik
