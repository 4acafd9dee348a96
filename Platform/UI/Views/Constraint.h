#pragma once
// Simple layout constraints: `first.attribute (= | <= | >=) second.attribute × multiplier + constant`
// between a view and its superview, a sibling, any view of the same window, a safe-area guide, or
// a constant. There is no general solver: a superview's layout pass places each subview that does
// not translate autoresizing masks into constraints by direct assignment, per axis:
//
//   - equalities give the attributes; the first two distinct ones of {leading, trailing, centerX,
//     width} decide the horizontal placement (leading/left and trailing/right are the same edges:
//     layout is left-to-right), {top, bottom, centerY, height} the vertical one; a third is ignored;
//   - one edge or centre alone keeps the intrinsic size (or the current size when there is none);
//     a size alone keeps the current position;
//   - inequalities on width and height clamp the size (about the first positional attribute);
//     inequalities on edges and centres move the view (keeping its size) when violated;
//   - a constraint places its first item when that is a subview being laid out, else its second
//     (so one between two siblings moves only the first); read for the second item it runs
//     backwards: subview.attribute = (other.attribute − constant) / multiplier;
//   - a sibling a view refers to is placed first when it is itself constrained (cycles fall back
//     to subview order); a width tied to the same view's height (or the reverse) is resolved by a
//     second pass.
// A constraint holds its views without owning them; each view keeps its active constraints, and
// a view that goes away deactivates them. Lives on the main run loop.
#include <Platform/UI/Graphics/Geometry.h>

#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

class Constraint;
class View;

/// The numbers are the phone's (Left 1 ... CenterY 10, LastBaseline 11): page data stores them.
/// LastBaseline is laid out as the bottom edge (the baseline of a view without text).
enum class LayoutAttribute {
  NotAnAttribute,
  Left,
  Right,
  Top,
  Bottom,
  Leading,
  Trailing,
  Width,
  Height,
  CenterX,
  CenterY,
  LastBaseline
};
enum class LayoutRelation { LessThanOrEqual = -1, Equal = 0, GreaterThanOrEqual = 1 };

/// One attribute of a view or of its safe-area guide; a transient value to build constraints from.
class LayoutAnchor {
 public:
  LayoutAnchor(View* view, LayoutAttribute attribute, bool safeAreaGuide = false)
      : view_(view), attribute_(attribute), safeArea_(safeAreaGuide) {}

  View* view() const { return view_; }
  LayoutAttribute attribute() const { return attribute_; }
  bool isSafeAreaGuide() const { return safeArea_; }

  /// Inactive constraints; activate them (Constraint::activate, setActive, View::addConstraint).
  std::shared_ptr<Constraint> constraintEqualTo(const LayoutAnchor& other, double constant = 0) const;
  std::shared_ptr<Constraint> constraintGreaterThanOrEqualTo(const LayoutAnchor& other, double constant = 0) const;
  std::shared_ptr<Constraint> constraintLessThanOrEqualTo(const LayoutAnchor& other, double constant = 0) const;
  /// Dimensions: a multiple of another dimension, or a constant.
  std::shared_ptr<Constraint> constraintEqualTo(const LayoutAnchor& other, double multiplier, double constant) const;
  std::shared_ptr<Constraint> constraintEqualToConstant(double constant) const;
  std::shared_ptr<Constraint> constraintGreaterThanOrEqualToConstant(double constant) const;
  std::shared_ptr<Constraint> constraintLessThanOrEqualToConstant(double constant) const;

 private:
  View* view_;
  LayoutAttribute attribute_;
  bool safeArea_;
};

/// A view's safe area as something constraints can refer to.
class LayoutGuide {
 public:
  explicit LayoutGuide(View* owner) : owner_(owner) {}
  View* owningView() const { return owner_; }
  /// The owner's bounds inset by its safe area.
  Rect layoutFrame() const;

  LayoutAnchor leadingAnchor() const { return {owner_, LayoutAttribute::Leading, true}; }
  LayoutAnchor trailingAnchor() const { return {owner_, LayoutAttribute::Trailing, true}; }
  LayoutAnchor leftAnchor() const { return {owner_, LayoutAttribute::Left, true}; }
  LayoutAnchor rightAnchor() const { return {owner_, LayoutAttribute::Right, true}; }
  LayoutAnchor topAnchor() const { return {owner_, LayoutAttribute::Top, true}; }
  LayoutAnchor bottomAnchor() const { return {owner_, LayoutAttribute::Bottom, true}; }
  LayoutAnchor centerXAnchor() const { return {owner_, LayoutAttribute::CenterX, true}; }
  LayoutAnchor centerYAnchor() const { return {owner_, LayoutAttribute::CenterY, true}; }
  LayoutAnchor widthAnchor() const { return {owner_, LayoutAttribute::Width, true}; }
  LayoutAnchor heightAnchor() const { return {owner_, LayoutAttribute::Height, true}; }

 private:
  View* owner_;
};

class Constraint : public std::enable_shared_from_this<Constraint> {
 public:
  /// `second` may be null (then the second attribute is ignored and the constant is the value).
  Constraint(View* first, LayoutAttribute firstAttribute, LayoutRelation relation, View* second,
             LayoutAttribute secondAttribute, double multiplier, double constant, bool firstIsSafeAreaGuide = false,
             bool secondIsSafeAreaGuide = false);
  ~Constraint();
  Constraint(const Constraint&) = delete;
  Constraint& operator=(const Constraint&) = delete;

  static std::shared_ptr<Constraint> make(const LayoutAnchor& first, LayoutRelation relation,
                                          const LayoutAnchor* second, double multiplier, double constant);

  View* firstItem() const { return first_; }
  LayoutAttribute firstAttribute() const { return firstAttribute_; }
  bool firstIsSafeAreaGuide() const { return firstGuide_; }
  View* secondItem() const { return second_; }
  LayoutAttribute secondAttribute() const { return secondAttribute_; }
  bool secondIsSafeAreaGuide() const { return secondGuide_; }
  LayoutRelation relation() const { return relation_; }
  double multiplier() const { return multiplier_; }
  double constant() const { return constant_; }
  /// Marks the affected superviews for layout.
  void setConstant(double c);

  bool isActive() const { return active_; }
  void setActive(bool active);
  static void activate(const std::vector<std::shared_ptr<Constraint>>& constraints);
  static void deactivate(const std::vector<std::shared_ptr<Constraint>>& constraints);

  const std::string& identifier() const { return identifier_; }
  void setIdentifier(std::string id) { identifier_ = std::move(id); }

  /// Places the constrained subviews of `superview` (the base layoutSubviews calls it).
  static void layoutSubviews(View& superview);

 private:
  friend class View;
  void markLayout();
  void itemWillGoAway(View* item);

  View* first_;
  LayoutAttribute firstAttribute_;
  bool firstGuide_;
  LayoutRelation relation_;
  View* second_;
  LayoutAttribute secondAttribute_;
  bool secondGuide_;
  double multiplier_;
  double constant_;
  bool active_ = false;
  std::string identifier_;
};

}  // namespace platform::ui
