#pragma once
// The page records of the renderer: the page (`SlideElement`), its elements (`ViewElement`) with
// their view-level settings (`ViewParameters`, `GradientParameters`) and the layout constraints
// (`ViewConstraint`). Built once from page data and read afterwards; page data follows the
// renderer's reading conventions (PageDataReading.h), so nothing here throws on bad input.
//
// `ViewParameters::updateViewForSize` removes the gradient and opacity layers its previous run
// inserted before it adds new ones, so repeated layout passes never stack layers. Main run loop
// for the view operations; the records themselves are plain data.
#include <DynamicView/AnimationParameters.h>
#include <DynamicView/ConditionalDisplayRule.h>
#include <DynamicView/PageDataReading.h>
#include <DynamicView/TypeParameters.h>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {
class GradientLayer;
class Layer;
class View;
}  // namespace platform::ui

namespace orvik {

class GradientParameters {
 public:
  explicit GradientParameters(const nlohmann::json& json);
  std::vector<std::string> gradientColors;
  std::vector<double> positions;
  double angle = 0;
};

class ViewParameters {
 public:
  explicit ViewParameters(const nlohmann::json& json);

  double cornerRadius = 0;
  std::optional<std::string> backgroundColor;
  GradientParameters gradientParameters;
  double alpha = 0;
  std::optional<std::string> shadowColor;
  double shadowOpacity = 0;
  std::vector<double> shadowOffset;
  double shadowRadius = 0;
  std::int32_t borderWidth = 0;
  std::optional<std::string> borderColor;
  bool hidden = false;
  std::vector<ConditionalDisplayRule> conditionalDisplayRules;
  std::vector<std::shared_ptr<AnimationParameters>> animations;

  /// Animations, alpha, then the size-dependent appearance.
  void setupView(platform::ui::View& view);
  /// Background, rounding, border, gradient and shadow for the view's current size. A view of
  /// no size gets no gradient or rounded backing layer: it gets them at its first layout.
  void updateViewForSize(platform::ui::View& view);
  /// Fills `conditionalDisplayRules`: "conditionalDisplayRules" in their order (entries that read
  /// as none are dropped), else the legacy "conditionalParameters" sorted narrowest first.
  void setupConditionalDisplayParametersFromDictionnary(const nlohmann::json& json);
  /// Start and end points of a gradient turning `angle` degrees clockwise from left-to-right;
  /// none outside 0...360.
  static std::optional<std::pair<platform::ui::Point, platform::ui::Point>> angleToPoints(double angle);

  std::shared_ptr<platform::ui::Layer> gradientLayer() const { return gradientLayer_.lock(); }
  std::shared_ptr<platform::ui::Layer> opacityLayer() const { return opacityLayer_.lock(); }

 private:
  void applyShadow(platform::ui::View& view) const;

  std::weak_ptr<platform::ui::Layer> gradientLayer_;
  std::weak_ptr<platform::ui::Layer> opacityLayer_;
};

/// The style code of an animation name ("slideRight" 0 … "shinyStripes" 10).
std::optional<std::uint64_t> animationStyleFromName(const std::string& name);

class ViewConstraint {
 public:
  ViewConstraint() = default;
  explicit ViewConstraint(const nlohmann::json& json);
  /// Reads one member of the constraint's object (a later one of the same key replaces it).
  void read(std::string_view key, const pagedata::Scalar& value);
  /// "left" 1 … "lastBaseline" 11; any other text 0.
  static std::int64_t attributeFromString(std::optional<std::string_view> text);
  /// "lessThanOrEqual" -1, "equal" 0, "greaterThanOrEqual" 1; any other text 0.
  static std::int64_t relationFromString(std::optional<std::string_view> text);

  std::optional<std::string> firstViewID, secondViewID;
  std::int64_t firstViewAttribute = 0, secondViewAttribute = 0, relation = 0;
  double multiplier = 0, constant = 0;
};

class ViewElement {
 public:
  /// Throws `UnsupportedViewTypeError` for a type the renderer does not know.
  explicit ViewElement(const nlohmann::json& json);

  std::optional<std::string> id;
  std::shared_ptr<ViewParameters> viewParameters;
  std::optional<std::string> type;
  std::shared_ptr<TypeParameters> typeParameters;
  /// The element's live view; the page's view tree owns it.
  std::weak_ptr<platform::ui::View> view;
};

class SlideElement {
 public:
  SlideElement() = default;
  /// Elements of an unsupported type are left out, one log line each.
  explicit SlideElement(const nlohmann::json& json);
  /// Reads one of the page's own single-valued members (a later one of the same key replaces it).
  void read(std::string_view key, const pagedata::Scalar& value);
  /// Adds the element of one "views" entry; an unsupported type is left out with one log line.
  void addElement(const nlohmann::json& entry);

  std::optional<std::string> viewID;
  /// 0 "slide", 1 "fade".
  std::uint64_t transition = 0;
  bool hideIfRegistered = false;
  bool hideIfTrackingPermissionDetermined = false;
  bool locked = false;
  std::optional<std::string> backgroundColor;
  std::optional<std::string> backgroundImage;
  /// "views" is a non-empty list (even when none of its entries made an element).
  bool listsViews = false;
  std::vector<std::shared_ptr<ViewElement>> views;
  std::vector<ViewConstraint> viewConstraints;
};

}  // namespace orvik
