/*
 * Builds layout constraints from anchors and places a superview's constrained subviews by them.
 * Activating a constraint registers it with the views it names and marks them for layout;
 * `Constraint::layoutSubviews` later reads those registrations back. There each view is placed
 * once, after the siblings it depends on where possible: its constraints become numeric terms per
 * axis, and the terms give an origin and a size. This is a direct calculation, not a general
 * equation solver, so at most two equalities count per axis and the order of constraints decides
 * conflicts.
 */
#include <Platform/UI/Views/Constraint.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Views/View.h>

#include <algorithm>
#include <optional>
#include <set>

namespace platform::ui {

// ---- anchors ---------------------------------------------------------------------------------

std::shared_ptr<Constraint> LayoutAnchor::constraintEqualTo(const LayoutAnchor& other, double constant) const {
  return Constraint::make(*this, LayoutRelation::Equal, &other, 1, constant);
}

std::shared_ptr<Constraint> LayoutAnchor::constraintGreaterThanOrEqualTo(const LayoutAnchor& other,
                                                                         double constant) const {
  return Constraint::make(*this, LayoutRelation::GreaterThanOrEqual, &other, 1, constant);
}

std::shared_ptr<Constraint> LayoutAnchor::constraintLessThanOrEqualTo(const LayoutAnchor& other,
                                                                      double constant) const {
  return Constraint::make(*this, LayoutRelation::LessThanOrEqual, &other, 1, constant);
}

// With one number after the anchor it is the constant; with two, the first is the multiplier.
std::shared_ptr<Constraint> LayoutAnchor::constraintEqualTo(const LayoutAnchor& other, double multiplier,
                                                            double constant) const {
  return Constraint::make(*this, LayoutRelation::Equal, &other, multiplier, constant);
}

std::shared_ptr<Constraint> LayoutAnchor::constraintEqualToConstant(double constant) const {
  // A null second anchor marks a plain constant; `termFor` then ignores the multiplier.
  return Constraint::make(*this, LayoutRelation::Equal, nullptr, 1, constant);
}

std::shared_ptr<Constraint> LayoutAnchor::constraintGreaterThanOrEqualToConstant(double constant) const {
  return Constraint::make(*this, LayoutRelation::GreaterThanOrEqual, nullptr, 1, constant);
}

std::shared_ptr<Constraint> LayoutAnchor::constraintLessThanOrEqualToConstant(double constant) const {
  return Constraint::make(*this, LayoutRelation::LessThanOrEqual, nullptr, 1, constant);
}

// Given in the owner's own bounds space, and an empty rectangle without an owner.
Rect LayoutGuide::layoutFrame() const { return owner_ ? owner_->bounds().inset(owner_->safeAreaInsets()) : Rect{}; }

// ---- constraint ------------------------------------------------------------------------------

Constraint::Constraint(View* first, LayoutAttribute firstAttribute, LayoutRelation relation, View* second,
                       LayoutAttribute secondAttribute, double multiplier, double constant, bool firstIsSafeAreaGuide,
                       bool secondIsSafeAreaGuide)
    : first_(first),
      firstAttribute_(firstAttribute),
      firstGuide_(firstIsSafeAreaGuide),
      relation_(relation),
      second_(second),
      secondAttribute_(second ? secondAttribute : LayoutAttribute::NotAnAttribute),
      secondGuide_(second && secondIsSafeAreaGuide),
      multiplier_(multiplier),
      constant_(constant) {}

Constraint::~Constraint() = default;

std::shared_ptr<Constraint> Constraint::make(const LayoutAnchor& first, LayoutRelation relation,
                                             const LayoutAnchor* second, double multiplier, double constant) {
  return std::make_shared<Constraint>(first.view(), first.attribute(), relation, second ? second->view() : nullptr,
                                      second ? second->attribute() : LayoutAttribute::NotAnAttribute, multiplier,
                                      constant, first.isSafeAreaGuide(), second && second->isSafeAreaGuide());
}

// The superviews are marked as well, because a view's position is worked out in its superview's
// layout pass, not in its own.
void Constraint::markLayout() {
  for (View* v : {first_, second_}) {
    if (!v) continue;
    v->setNeedsLayout();
    if (v->superview()) v->superview()->setNeedsLayout();
  }
}

void Constraint::setConstant(double c) {
  assertOnMainLoop();
  // An unchanged value costs no layout. An inactive constraint just stores the new one, and
  // activation marks the layout later.
  if (c == constant_) return;
  constant_ = c;
  if (active_) markLayout();
}

void Constraint::setActive(bool active) {
  assertOnMainLoop();
  // A constraint whose first item is gone cannot change state any more.
  if (active == active_ || !first_) return;
  // Keeps this object alive to the end of the method: unregistering may release the last other
  // reference, and `markLayout` still needs the members.
  auto self = shared_from_this();
  active_ = active;
  for (View* v : {first_, second_}) {
    if (!v) continue;
    if (active) {
      v->registerConstraint(self);
    } else {
      v->unregisterConstraint(this);
    }
  }
  markLayout();
}

void Constraint::activate(const std::vector<std::shared_ptr<Constraint>>& constraints) {
  for (const auto& c : constraints) {
    // Null entries are skipped, here and in `deactivate`.
    if (c) c->setActive(true);
  }
}

void Constraint::deactivate(const std::vector<std::shared_ptr<Constraint>>& constraints) {
  for (const auto& c : constraints) {
    if (c) c->setActive(false);
  }
}

void Constraint::itemWillGoAway(View* item) {
  View* other = item == first_ ? second_ : first_;
  // Only the other view is asked to drop the constraint. The second test covers a constraint that
  // names one view on both sides, where the other view is the one leaving.
  if (other && other != item) other->unregisterConstraint(this);
  active_ = false;
  if (first_ == item) first_ = nullptr;
  if (second_ == item) second_ = nullptr;
  // Nothing is left to constrain without a first item, and `setActive` refuses from then on.
  if (!first_) second_ = nullptr;
}

// ---- solving ---------------------------------------------------------------------------------

namespace {

enum class Axis { X, Y };

// Everything not listed counts as X, `NotAnAttribute` included, so callers also check `roleOf`
// before relying on the axis.
Axis axisOf(LayoutAttribute a) {
  switch (a) {
    case LayoutAttribute::Top:
    case LayoutAttribute::Bottom:
    case LayoutAttribute::LastBaseline:
    case LayoutAttribute::CenterY:
    case LayoutAttribute::Height:
      return Axis::Y;
    default:
      return Axis::X;
  }
}

// The four roles of an axis: min edge, max edge, centre, size.
enum Role { kMin = 0, kMax = 1, kCenter = 2, kSize = 3 };

// Leading is treated as left and trailing as right, whatever the text direction, and the last
// baseline as the bottom edge.
std::optional<Role> roleOf(LayoutAttribute a) {
  switch (a) {
    case LayoutAttribute::Left:
    case LayoutAttribute::Leading:
    case LayoutAttribute::Top:
      return kMin;
    case LayoutAttribute::Right:
    case LayoutAttribute::Trailing:
    case LayoutAttribute::Bottom:
    case LayoutAttribute::LastBaseline:
      return kMax;
    case LayoutAttribute::CenterX:
    case LayoutAttribute::CenterY:
      return kCenter;
    case LayoutAttribute::Width:
    case LayoutAttribute::Height:
      return kSize;
    case LayoutAttribute::NotAnAttribute:
      break;
  }
  return std::nullopt;
}

double attributeOf(const Rect& r, LayoutAttribute a) {
  const bool y = axisOf(a) == Axis::Y;
  // Dereferences the role unchecked: callers must have ruled out `NotAnAttribute`, as `termFor`
  // does.
  switch (*roleOf(a)) {
    case kMin:
      return y ? r.minY() : r.minX();
    case kMax:
      return y ? r.maxY() : r.maxX();
    case kCenter:
      return y ? r.midY() : r.midX();
    case kSize:
      return y ? r.height() : r.width();
  }
  return 0;
}

// The frame the view has without its transform: its bounds placed by the anchor point at center.
Rect untransformedFrame(const View& v) {
  const Rect b = v.bounds();
  const Point a = v.anchorPoint();
  const Point c = v.center();
  return {c.x - a.x * b.width(), c.y - a.y * b.height(), b.width(), b.height()};
}

// The rectangle of an item in `parent`'s bounds space; `solved` overrides siblings placed in this pass.
Rect itemRect(const View* item, bool guide, const View& parent, const View* self, const Rect& selfRect) {
  // The view being placed is read from the working rectangle, as its own bounds are not updated
  // until both axes are solved.
  if (item == self) return selfRect;
  // Positions are computed in the parent's bounds space, so the parent itself contributes its
  // bounds and not its frame.
  if (item == &parent) return guide ? parent.bounds().inset(parent.safeAreaInsets()) : parent.bounds();
  const Rect base = guide ? item->bounds().inset(item->safeAreaInsets()) : item->bounds();
  if (item->superview() == &parent && item->transform().isIdentity()) {
    const Rect f = untransformedFrame(*item);
    // Moves the rectangle from the item's own space to the parent's. With a bounds origin of y =
    // 30 and a frame at y = 100, the top edge becomes 30 + (100 − 30) = 100. Siblings placed
    // earlier in the pass already show their new position here, since `place` writes it back to
    // them.
    return base.offsetBy(f.x() - item->bounds().x(), f.y() - item->bounds().y());
  }
  return item->convert(base, &parent);
}

// One constraint reduced to a number for a single axis: the role compared with `value` by
// `relation`.
struct Term {
  Role role;
  LayoutRelation relation;
  double value;
};

// The subview of `parent` a constraint places: its first item when that is one, else its second
// (so a constraint between two siblings places the first from the second, never both).
const View* placedItem(const Constraint& c, const View& parent) {
  if (c.firstItem() && !c.firstIsSafeAreaGuide() && c.firstItem()->superview() == &parent) return c.firstItem();
  // Read backwards, a constraint never places a view from one of its own subviews: a subview
  // pinned to its superview belongs to the superview's own layout pass, not to the pass that
  // places the superview among its siblings.
  if (c.secondItem() && !c.secondIsSafeAreaGuide() && c.secondItem()->superview() == &parent &&
      !(c.firstItem() && c.firstItem() != c.secondItem() && c.firstItem()->isDescendantOf(c.secondItem())))
    return c.secondItem();
  return nullptr;
}

// The terms a constraint puts on `self` in `axis`, given the current rectangles.
std::optional<Term> termFor(const Constraint& c, const View& self, const View& parent, const Rect& selfRect,
                            Axis axis) {
  // A constraint is registered with both of its views, so each of them meets it. This test lets
  // only the one it places use it.
  if (placedItem(c, parent) != &self) return std::nullopt;
  if (c.firstItem() == &self && !c.firstIsSafeAreaGuide()) {
    if (axisOf(c.firstAttribute()) != axis || !roleOf(c.firstAttribute())) return std::nullopt;
    double other = 0;
    if (c.secondItem()) {
      if (!roleOf(c.secondAttribute())) return std::nullopt;
      other = attributeOf(itemRect(c.secondItem(), c.secondIsSafeAreaGuide(), parent, &self, selfRect),
                          c.secondAttribute());
    }
    // Without a second item the value is the constant alone.
    const double m = c.secondItem() ? c.multiplier() : 0;
    // Example: width = 0.5 × the parent's width + 10, with a parent 300 wide, gives the size 160.
    return Term{*roleOf(c.firstAttribute()), c.relation(), m * other + c.constant()};
  }
  // self is the second item: first = m·self + k, so self = (first − k) / m.
  if (axisOf(c.secondAttribute()) != axis || !roleOf(c.secondAttribute()) || !roleOf(c.firstAttribute()))
    return std::nullopt;
  // With a multiplier of 0 the second item has no influence, and the division below would be by
  // zero.
  if (c.multiplier() == 0) return std::nullopt;
  // Example: the parent's bottom = self's bottom + 16, with a parent 600 high, gives a bottom edge
  // at 584.
  const double first = attributeOf(itemRect(c.firstItem(), c.firstIsSafeAreaGuide(), parent, &self, selfRect),
                                   c.firstAttribute());
  LayoutRelation rel = c.relation();
  // Solving for the other side turns an inequality round: 110 ≥ 2·self + 10 means self ≤ 50.
  // Dividing by a negative multiplier turns it a second time, so the relation then stays as it
  // was.
  if (c.multiplier() > 0 && rel != LayoutRelation::Equal) {
    rel = rel == LayoutRelation::GreaterThanOrEqual ? LayoutRelation::LessThanOrEqual
                                                    : LayoutRelation::GreaterThanOrEqual;
  }
  return Term{*roleOf(c.secondAttribute()), rel, (first - c.constant()) / c.multiplier()};
}

// Solves one axis: returns {min, size}.
std::pair<double, double> solveAxis(const std::vector<Term>& terms, double currentMin, double currentSize,
                                    double intrinsic) {
  // Indexed by `Role`. `order` keeps the roles in the sequence they were given, which later
  // decides which edge holds still.
  std::optional<double> v[4];
  std::vector<Role> order;
  for (const auto& t : terms) {
    // The first equality for a role wins; repeats are skipped and do not use up one of the two
    // places.
    if (t.relation != LayoutRelation::Equal || v[t.role]) continue;
    if (order.size() == 2) continue;  // a third equality is ignored
    v[t.role] = t.value;
    order.push_back(t.role);
  }
  double min = currentMin, size = currentSize;
  auto has = [&](Role r) { return std::find(order.begin(), order.end(), r) != order.end(); };
  // A size together with one position needs no case below: the size is taken here and the
  // placement loop does the rest.
  if (has(kSize)) size = *v[kSize];
  if (order.size() == 2) {
    if (has(kMin) && has(kMax)) {
      min = *v[kMin];
      // Example: edges at 16 and 284 give a size of 268.
      size = *v[kMax] - *v[kMin];
    } else if (has(kMin) && has(kCenter)) {
      min = *v[kMin];
      // The centre lies half a size from the edge: min 20 and centre 100 give 160.
      size = 2 * (*v[kCenter] - *v[kMin]);
    } else if (has(kMax) && has(kCenter)) {
      size = 2 * (*v[kMax] - *v[kCenter]);
      min = *v[kMax] - size;
    }
  } else if (order.size() == 1 && !has(kSize) && intrinsic >= 0) {
    // One position but no size: the intrinsic size fills in, and a negative one means there is
    // none, so the current size stays. With no equality at all the view also keeps its current
    // size.
    size = intrinsic;
  }
  // Size inequalities clamp, about the first positional attribute.
  for (const auto& t : terms) {
    if (t.relation == LayoutRelation::Equal || t.role != kSize) continue;
    // Applied in order, so of two contradictory limits the later one prevails.
    if (t.relation == LayoutRelation::GreaterThanOrEqual) size = std::max(size, t.value);
    if (t.relation == LayoutRelation::LessThanOrEqual) size = std::min(size, t.value);
  }
  // Crossed edges, such as min 100 and max 60, give −40, which becomes an empty size.
  size = std::max(size, 0.0);
  // Placement from the first positional attribute given.
  for (Role r : order) {
    if (r == kMin) {
      min = *v[kMin];
      break;
    }
    if (r == kMax) {
      min = *v[kMax] - size;
      break;
    }
    if (r == kCenter) {
      min = *v[kCenter] - size / 2;
      break;
    }
  }
  // Edge and centre inequalities move the view when violated.
  for (const auto& t : terms) {
    if (t.relation == LayoutRelation::Equal || t.role == kSize) continue;
    const double at = t.role == kMin ? min : t.role == kMax ? min + size : min + size / 2;
    const bool violated = t.relation == LayoutRelation::GreaterThanOrEqual ? at < t.value : at > t.value;
    // Shifts without resizing: min 10 and size 50 with max ≤ 40 puts the far edge at 60, so min
    // becomes −10. Each term sees the shifts made before it, so again the later one prevails.
    if (violated) min += t.value - at;
  }
  return {min, size};
}

// True for a ratio such as width = 2 × height on one view, where one axis needs the result of the
// other.
bool refersToSelfDimension(const Constraint& c, const View& v) {
  return c.firstItem() == &v && c.secondItem() == &v && axisOf(c.firstAttribute()) != axisOf(c.secondAttribute());
}

void place(View& view, View& parent) {
  const auto constraints = view.constraints();
  bool selfDimension = false;
  for (const auto& c : constraints) selfDimension = selfDimension || refersToSelfDimension(*c, view);
  Rect r = untransformedFrame(view);
  const Size intrinsic = view.intrinsicContentSize();
  // X is solved before Y, so a width taken from the height sees the old height in the first pass.
  // With height = 50, width = 2 × height and a start at 0 × 0, the first pass gives 0 × 50 and the
  // second 100 × 50.
  const int passes = selfDimension ? 2 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    for (Axis axis : {Axis::X, Axis::Y}) {
      std::vector<Term> terms;
      for (const auto& c : constraints) {
        if (!c->isActive()) continue;
        if (auto t = termFor(*c, view, parent, r, axis)) terms.push_back(*t);
      }
      if (axis == Axis::X) {
        auto [min, size] = solveAxis(terms, r.x(), r.width(), intrinsic.width);
        r = {min, r.y(), size, r.height()};
      } else {
        auto [min, size] = solveAxis(terms, r.y(), r.height(), intrinsic.height);
        r = {r.x(), min, r.width(), size};
      }
    }
  }
  const Point a = view.anchorPoint();
  // Bounds and centre are written, not the frame, which leaves the view's transform and bounds
  // origin as they were. The centre is the reverse of `untransformedFrame`, through the same
  // anchor point.
  view.setBounds({view.bounds().origin, r.size});
  view.setCenter({r.x() + a.x * r.width(), r.y() + a.y * r.height()});
}

}  // namespace

void Constraint::layoutSubviews(View& superview) {
  std::vector<View*> pending;
  for (const auto& sub : superview.subviews()) {
    // Views that still use their autoresizing mask, or have no constraints, are not placed here
    // and serve the others only as fixed references.
    if (!sub->translatesAutoresizingMaskIntoConstraints() && !sub->constraints().empty()) pending.push_back(sub.get());
  }
  if (pending.empty()) return;
  // The views not placed yet, for quick lookup; `pending` keeps the subview order.
  std::set<const View*> waiting(pending.begin(), pending.end());
  // A sibling that is constrained itself is placed before the views that refer to it.
  auto ready = [&](const View* v) {
    for (const auto& c : v->constraints()) {
      // Constraints that place some other view do not hold this one back.
      if (placedItem(*c, superview) != v) continue;
      for (const View* other : {c->firstItem(), c->secondItem()}) {
        if (other && other != v && waiting.count(other)) return false;
      }
    }
    return true;
  };
  while (!pending.empty()) {
    auto it = std::find_if(pending.begin(), pending.end(), ready);
    // In a cycle the first pending view goes ahead and reads its siblings' rectangles from before
    // this pass. Each turn removes one view, so the loop ends.
    if (it == pending.end()) it = pending.begin();  // a cycle: subview order
    View* v = *it;
    pending.erase(it);
    // Removed before the next search, so that views waiting for this one become ready.
    waiting.erase(v);
    place(*v, superview);
  }
}

}  // namespace platform::ui
