/*
 * Picks the layout factor by shape: 375 × 812 gives 1, 768 × 1024 gives 1024 / 812, about 1.26.
 */
#include <Overlay/LayoutScale.h>

#include <algorithm>

namespace dotwell {

bool isTabletShape(platform::ui::Size size) { return size.height / std::max(size.width, 1.0) < kPhoneAspect; }

double scaleForScreen(platform::ui::Size size) {
  return isTabletShape(size) ? size.height / kReferenceHeight : size.width / kReferenceWidth;
}

}  // namespace dotwell
