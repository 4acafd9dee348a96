/*
 * Reads and writes the appearance of a page view: geometry, colors, shadow, gradient, animations
 * and display conditions. Nested parts are delegated to their own fromJson and toJson, with small
 * helpers for lists of numbers and of objects. Optional members keep absence distinct from an
 * empty value, so a key that was not read is not written back.
 */
#include "DynamicScreenCore/PageViewParameter.h"

#include "DynamicScreenCore/ModelCoding.h"

namespace orvik {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

std::vector<double> readReals(const json& value) { return readArray(value, readReal); }

ordered_json realArray(const std::vector<double>& values) {
  ordered_json out = ordered_json::array();
  for (double v : values) out.push_back(v);
  return out;
}

// Works for any element type with a toJson method and keeps the order of the list.
template <class T>
ordered_json objectArray(const std::vector<T>& values) {
  ordered_json out = ordered_json::array();
  for (const auto& v : values) out.push_back(v.toJson());
  return out;
}

}  // namespace

PageViewGradientParameter PageViewGradientParameter::fromJson(const json& value) {
  const ObjectReader reader(value);
  PageViewGradientParameter out;
  out.gradientColors = reader.requireStrings("gradientColors");
  // Positions are read as numbers one by one, so a single entry that is not a number fails the
  // gradient.
  out.positions = reader.nested("positions", readReals);
  out.angle = reader.requireReal("angle");
  return out;
}

ordered_json PageViewGradientParameter::toJson() const {
  ordered_json out = objectWithRoom(3);
  putMember(out, "gradientColors", stringArray(gradientColors));
  putMember(out, "positions", realArray(positions));
  putMember(out, "angle", angle);
  return out;
}

PageViewParameter PageViewParameter::fromJson(const json& value) {
  const ObjectReader reader(value);
  PageViewParameter out;
  out.size = reader.optionalNested("size", readReals);
  out.position = reader.optionalNested("position", readReals);
  out.margins = reader.optionalNested("margins", [](const json& v) {
    // Checked first because the loop below needs keys: on an array or a number, it.key() would
    // throw the JSON library's own exception instead of a ModelDecodingError, and null would pass
    // as an empty set of margins.
    if (!v.is_object())
      throw ModelDecodingError(std::string("expected an object, found ") + std::string(platform::json::kindOf(v)));
    std::map<std::string, double> margins;
    for (auto it = v.begin(); it != v.end(); ++it) {
      try {
        margins.emplace(it.key(), readReal(it.value()));
      } catch (ModelDecodingError& error) {
        error.prependKey(it.key());
        throw;
      }
    }
    return margins;
  });
  out.cornerRadius = reader.requireReal("cornerRadius");
  out.backgroundColor = reader.requireString("backgroundColor");
  out.gradientParameter = reader.optionalNested("gradientParameter", PageViewGradientParameter::fromJson);
  out.alpha = reader.requireReal("alpha");
  out.borderWidth = reader.requireReal("borderWidth");
  out.borderColor = reader.requireString("borderColor");
  out.shadowColor = reader.optionalString("shadowColor");
  out.shadowOpacity = reader.optionalReal("shadowOpacity");
  out.shadowOffset = reader.optionalNested("shadowOffset", readReals);
  out.shadowRadius = reader.optionalReal("shadowRadius");
  // Required, unlike the two condition lists below: a view without animations must carry an empty
  // array.
  out.animations = reader.nested("animations",
                                 [](const json& v) { return readArray(v, PageViewAnimationParameters::fromJson); });
  // The legacy conditions and the newer rules are read independently, so a view may hold both,
  // either or neither.
  out.conditionalParameters = reader.optionalNested("conditionalParameters", [](const json& v) {
    return readArray(v, PageViewLegacyConditionalDisplayParameters::fromJson);
  });
  out.conditionalDisplayRules = reader.optionalNested(
      "conditionalDisplayRules", [](const json& v) { return readArray(v, PageViewConditionalRuleHolder::fromJson); });
  out.hidden = reader.optionalBool("hidden");
  return out;
}

ordered_json PageViewParameter::toJson() const {
  // Seventeen is the member count when every optional part is present.
  ordered_json out = objectWithRoom(17);
  if (size) putMember(out, "size", realArray(*size));
  if (position) putMember(out, "position", realArray(*position));
  if (margins) {
    // Margins form an object keyed by name, not an array like size and position.
    ordered_json m = objectWithRoom(margins->size());
    for (const auto& [key, v] : *margins) putMember(m, key, v);
    putMember(out, "margins", std::move(m));
  }
  putMember(out, "cornerRadius", cornerRadius);
  putMember(out, "backgroundColor", backgroundColor);
  if (gradientParameter) putMember(out, "gradientParameter", gradientParameter->toJson());
  putMember(out, "alpha", alpha);
  putMember(out, "borderWidth", borderWidth);
  putMember(out, "borderColor", borderColor);
  if (shadowColor) putMember(out, "shadowColor", *shadowColor);
  if (shadowOpacity) putMember(out, "shadowOpacity", *shadowOpacity);
  if (shadowOffset) putMember(out, "shadowOffset", realArray(*shadowOffset));
  if (shadowRadius) putMember(out, "shadowRadius", *shadowRadius);
  // Written even when empty, because fromJson requires the key.
  putMember(out, "animations", objectArray(animations));
  // A list that is present but empty is written as an empty array, so it stays distinct from no
  // list at all.
  if (conditionalParameters) putMember(out, "conditionalParameters", objectArray(*conditionalParameters));
  if (conditionalDisplayRules) putMember(out, "conditionalDisplayRules", objectArray(*conditionalDisplayRules));
  if (hidden) putMember(out, "hidden", *hidden);
  return out;
}

}  // namespace orvik
