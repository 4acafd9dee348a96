/*
 * Declares plain value records for a page view's look, each read from JSON by a static fromJson
 * and turned back by toJson. An optional member keeps "not given" apart from an empty, zero or
 * false value, while the plain members start from the defaults set here.
 */
#pragma once
// The appearance block of a page view: corners, colours, border, shadow, gradient, opacity,
// animations, whether it is left out, and its display conditions. Kept and written back as read.
#include "DynamicScreenCore/PageViewAnimationParameters.h"
#include "DynamicScreenCore/PageViewConditionalRules.h"

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvik {

struct PageViewGradientParameter {
  std::vector<std::string> gradientColors;
  std::vector<double> positions;
  double angle = 0;

  static PageViewGradientParameter fromJson(const nlohmann::json& json);
  nlohmann::ordered_json toJson() const;
  // Compares member by member: both lists must match in length and order, and doubles must be
  // exactly equal, so 0.1 + 0.2 differs from 0.3.
  friend bool operator==(const PageViewGradientParameter&, const PageViewGradientParameter&) = default;
};

struct PageViewParameter {
  std::optional<std::vector<double>> size;
  std::optional<std::vector<double>> position;
  std::optional<std::map<std::string, double>> margins;
  double cornerRadius = 0;
  std::string backgroundColor;
  std::optional<PageViewGradientParameter> gradientParameter;
  double alpha = 1;
  double borderWidth = 0;
  std::string borderColor;
  std::optional<std::string> shadowColor;
  std::optional<double> shadowOpacity;
  std::optional<std::vector<double>> shadowOffset;
  std::optional<double> shadowRadius;
  std::vector<PageViewAnimationParameters> animations;
  // None and an empty list are different states here, and operator== tells them apart.
  std::optional<std::vector<PageViewLegacyConditionalDisplayParameters>> conditionalParameters;
  std::optional<std::vector<PageViewConditionalRuleHolder>> conditionalDisplayRules;
  std::optional<bool> hidden;

  static PageViewParameter fromJson(const nlohmann::json& json);
  nlohmann::ordered_json toJson() const;
  friend bool operator==(const PageViewParameter&, const PageViewParameter&) = default;
};

}  // namespace orvik
