#pragma once
// The outline of the app's panels: on a phone a sheet rising from the bottom edge (top corners
// rounded, bottom corners square), on a tablet a card rounded on all four corners, both with
// continuous corners. Callers pick `isTablet` with `isTabletShape` (of the screen, not of the
// panel) and pass their corner radius already multiplied by the design scale.
//
// The shape has no animatable data on purpose: a change of radius or of mode inside an animation
// jumps to the new outline. Plain value; any thread.
#include <Platform/UI/Declarative/Shape.h>

namespace dotwell {

struct AdaptivePanelShape : platform::ui::decl::ShapeMethods<AdaptivePanelShape> {
  bool isTablet = false;
  double radius = 0;

  AdaptivePanelShape(bool tablet, double r) : isTablet(tablet), radius(r) {}
  platform::ui::Path path(const platform::ui::Rect& rect) const;
};

}  // namespace dotwell
