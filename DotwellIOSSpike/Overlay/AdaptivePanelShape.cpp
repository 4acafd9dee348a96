/*
 * Outlines a panel whose bottom corners are rounded like the top on a tablet and square otherwise.
 */
#include <Overlay/AdaptivePanelShape.h>

namespace dotwell {

platform::ui::Path AdaptivePanelShape::path(const platform::ui::Rect& rect) const {
  using platform::ui::CornerCurve;
  platform::ui::Path p;
  const double bottom = isTablet ? radius : 0;
  p.addRoundedRect(rect, radius, radius, bottom, bottom, CornerCurve::Continuous);
  return p;
}

}  // namespace dotwell
