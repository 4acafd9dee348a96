/*
 * Declares a page's layout constraint and the text conversions for its two enumerations, which
 * PageViewConstraint uses when it is read or written.
 */
#pragma once
// One layout constraint of a page: first view's attribute, relation, second view's attribute
// times a multiplier plus a constant.
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace orvik {

// The order is significant: each value is an index into the text table in the source file.
enum class CodableLayoutAttribute {
  left,
  right,
  top,
  bottom,
  leading,
  trailing,
  width,
  height,
  centerX,
  centerY,
  lastBaseline,
};
std::string_view toString(CodableLayoutAttribute attribute);
std::optional<CodableLayoutAttribute> codableLayoutAttributeFromString(std::string_view text);

enum class CodableLayoutRelation { lessThanOrEqual, equal, greaterThanOrEqual };
std::string_view toString(CodableLayoutRelation relation);
std::optional<CodableLayoutRelation> codableLayoutRelationFromString(std::string_view text);

// With multiplier 0.5, constant 10 and relation equal, a second width of 300 asks for a first
// width of 160.
struct PageViewConstraint {
  std::string firstViewID;
  CodableLayoutAttribute firstViewAttribute = CodableLayoutAttribute::left;
  std::string secondViewID;
  CodableLayoutAttribute secondViewAttribute = CodableLayoutAttribute::left;
  CodableLayoutRelation relation = CodableLayoutRelation::equal;
  // These defaults matter only for constraints built in code, since fromJson requires every key.
  double multiplier = 1;
  double constant = 0;

  static std::shared_ptr<const PageViewConstraint> fromJson(const nlohmann::json& json);
  nlohmann::ordered_json toJson() const;
  friend bool operator==(const PageViewConstraint&, const PageViewConstraint&) = default;
};

}  // namespace orvik
