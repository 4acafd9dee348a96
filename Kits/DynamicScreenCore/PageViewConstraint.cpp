/*
 * Converts layout constraints to and from JSON, with attributes and relations written as text. Two
 * tables hold the texts, and an enumerator's numeric value is its index in the table, so both
 * directions of each conversion use the same table. Reading a constraint goes through these
 * lookups and turns an unknown text into a decoding error that carries the key.
 */
#include "DynamicScreenCore/PageViewConstraint.h"

#include "DynamicScreenCore/ModelCoding.h"

#include <array>

namespace orvik {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Must list the texts in the order of CodableLayoutAttribute: "top" is at index 2 because the
// enumerator top has the value 2. Inserting an entry in only one of the two shifts every later
// name.
constexpr std::array<std::string_view, 11> kAttributeTexts{
    "left", "right", "top", "bottom", "leading", "trailing", "width", "height", "centerX", "centerY", "lastBaseline"};
// Bound to the order of CodableLayoutRelation in the same way.
constexpr std::array<std::string_view, 3> kRelationTexts{"lessThanOrEqual", "equal", "greaterThanOrEqual"};

CodableLayoutAttribute readAttribute(const ObjectReader& reader, std::string_view key) {
  const std::string text = reader.requireString(key);
  const auto attribute = codableLayoutAttributeFromString(text);
  if (!attribute) throw ModelDecodingError("unknown layout attribute \"" + text + "\"", std::string(key));
  return *attribute;
}

}  // namespace

// Indexes without a bounds check, so the value must be one of the declared enumerators.
std::string_view toString(CodableLayoutAttribute attribute) {
  return kAttributeTexts[static_cast<std::size_t>(attribute)];
}

// Compares the exact text, including case, and leaves it to the caller to decide what an unknown
// name means.
std::optional<CodableLayoutAttribute> codableLayoutAttributeFromString(std::string_view text) {
  for (std::size_t i = 0; i < kAttributeTexts.size(); ++i) {
    if (kAttributeTexts[i] == text) return static_cast<CodableLayoutAttribute>(i);
  }
  return std::nullopt;
}

std::string_view toString(CodableLayoutRelation relation) { return kRelationTexts[static_cast<std::size_t>(relation)]; }

std::optional<CodableLayoutRelation> codableLayoutRelationFromString(std::string_view text) {
  for (std::size_t i = 0; i < kRelationTexts.size(); ++i) {
    if (kRelationTexts[i] == text) return static_cast<CodableLayoutRelation>(i);
  }
  return std::nullopt;
}

// All seven keys are required, and the first missing or unreadable one ends the read.
std::shared_ptr<const PageViewConstraint> PageViewConstraint::fromJson(const json& value) {
  const ObjectReader reader(value);
  auto out = std::make_shared<PageViewConstraint>();
  out->firstViewID = reader.requireString("firstViewID");
  out->firstViewAttribute = readAttribute(reader, "firstViewAttribute");
  out->secondViewID = reader.requireString("secondViewID");
  out->secondViewAttribute = readAttribute(reader, "secondViewAttribute");
  const std::string relation = reader.requireString("relation");
  const auto parsed = codableLayoutRelationFromString(relation);
  if (!parsed) throw ModelDecodingError("unknown layout relation \"" + relation + "\"", "relation");
  out->relation = *parsed;
  out->multiplier = reader.requireReal("multiplier");
  out->constant = reader.requireReal("constant");
  return out;
}

ordered_json PageViewConstraint::toJson() const {
  ordered_json out = objectWithRoom(7);
  putMember(out, "firstViewID", firstViewID);
  putMember(out, "firstViewAttribute", std::string(toString(firstViewAttribute)));
  putMember(out, "secondViewID", secondViewID);
  putMember(out, "secondViewAttribute", std::string(toString(secondViewAttribute)));
  putMember(out, "relation", std::string(toString(relation)));
  putMember(out, "multiplier", multiplier);
  putMember(out, "constant", constant);
  return out;
}

}  // namespace orvik
