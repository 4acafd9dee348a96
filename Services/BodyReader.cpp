#include <Services/BodyReader.h>

#include <Services/Request.h>

#include <Platform/Core/Json.h>

#include <nlohmann/json.hpp>

#include <string>

namespace dotwell::services {

void checkBodyShape(std::string_view body, const BodyLimits& limits) {
  if (body.size() > limits.maxBytes) {
    throw HttpError(413, "the body is larger than " + std::to_string(limits.maxBytes) + " bytes");
  }
  if (!limits.json) return;
  using Bound = platform::json::JsonShapeError::Bound;
  try {
    platform::json::checkShape(
        body,
        {.maxDepth = limits.maxDepth, .maxMembers = limits.maxMembers, .maxObjectMembers = limits.maxObjectMembers});
  } catch (const platform::json::JsonShapeError& e) {
    const std::string limit = std::to_string(e.limit);
    switch (e.bound) {
      case Bound::depth:
        throw HttpError(400, "the body is nested deeper than " + limit + " levels");
      case Bound::objectMembers:
        throw HttpError(400, "an object of the body has more than " + limit + " members");
      case Bound::members:
        throw HttpError(400, "the body has more than " + limit + " members");
    }
    throw;
  }
}

namespace {

// A body that passed checkBodyShape with a depth bound within the parser's own needs no second
// scan before it is parsed.
nlohmann::json parseShapedBody(std::string_view body, const BodyLimits& limits, bool shapeChecked) {
  if (!shapeChecked) checkBodyShape(body, limits);
  try {
    if (limits.maxDepth > platform::json::kMaxDepth) return platform::json::parse(body, limits.maxBytes);
    return platform::json::parseChecked(body);
  } catch (const platform::json::JsonError& e) {
    throw HttpError(400, std::string("request body: ") + e.what());
  }
}

}  // namespace

nlohmann::json readJsonBody(std::string_view body, const BodyLimits& limits, bool shapeChecked) {
  return parseShapedBody(body, limits, shapeChecked);
}

nlohmann::ordered_json readOrderedJsonBody(std::string_view body, const BodyLimits& limits, bool shapeChecked) {
  // The plain parse checks the text (UTF-8, syntax) with the platform's messages; the ordered one
  // then only rebuilds it, each object's members bounded by maxObjectMembers.
  parseShapedBody(body, limits, shapeChecked);
  try {
    return nlohmann::ordered_json::parse(body);
  } catch (const nlohmann::json::exception& e) {
    throw HttpError(400, std::string("request body: ") + e.what());
  }
}

}  // namespace dotwell::services
