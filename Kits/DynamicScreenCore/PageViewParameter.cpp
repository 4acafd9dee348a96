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
  out.positions = reader.nested("positions", readReals);
  out.angle = reader.requireReal("angle");
  return out;
}

ordered_json PageViewGradientParameter::toJson() const {
  ordered_json out = ordered_json::object();
  out.emplace("gradientColors", stringArray(gradientColors));
  out.emplace("positions", realArray(positions));
  out.emplace("angle", angle);
  return out;
}

PageViewParameter PageViewParameter::fromJson(const json& value) {
  const ObjectReader reader(value);
  PageViewParameter out;
  out.size = reader.optionalNested("size", readReals);
  out.position = reader.optionalNested("position", readReals);
  out.margins = reader.optionalNested("margins", [](const json& v) {
    if (!v.is_object()) throw ModelDecodingError(std::string("expected an object, found ") + std::string(platform::json::kindOf(v)));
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
  out.animations = reader.nested("animations", [](const json& v) { return readArray(v, PageViewAnimationParameters::fromJson); });
  out.conditionalParameters = reader.optionalNested("conditionalParameters", [](const json& v) {
    return readArray(v, PageViewLegacyConditionalDisplayParameters::fromJson);
  });
  out.conditionalDisplayRules = reader.optionalNested(
      "conditionalDisplayRules", [](const json& v) { return readArray(v, PageViewConditionalRuleHolder::fromJson); });
  out.hidden = reader.optionalBool("hidden");
  return out;
}

ordered_json PageViewParameter::toJson() const {
  ordered_json out = ordered_json::object();
  if (size) out.emplace("size", realArray(*size));
  if (position) out.emplace("position", realArray(*position));
  if (margins) {
    ordered_json m = ordered_json::object();
    for (const auto& [key, v] : *margins) m.emplace(key, v);
    out.emplace("margins", std::move(m));
  }
  out.emplace("cornerRadius", cornerRadius);
  out.emplace("backgroundColor", backgroundColor);
  if (gradientParameter) out.emplace("gradientParameter", gradientParameter->toJson());
  out.emplace("alpha", alpha);
  out.emplace("borderWidth", borderWidth);
  out.emplace("borderColor", borderColor);
  if (shadowColor) out.emplace("shadowColor", *shadowColor);
  if (shadowOpacity) out.emplace("shadowOpacity", *shadowOpacity);
  if (shadowOffset) out.emplace("shadowOffset", realArray(*shadowOffset));
  if (shadowRadius) out.emplace("shadowRadius", *shadowRadius);
  out.emplace("animations", objectArray(animations));
  if (conditionalParameters) out.emplace("conditionalParameters", objectArray(*conditionalParameters));
  if (conditionalDisplayRules) out.emplace("conditionalDisplayRules", objectArray(*conditionalDisplayRules));
  if (hidden) out.emplace("hidden", *hidden);
  return out;
}

}  // namespace orvik
