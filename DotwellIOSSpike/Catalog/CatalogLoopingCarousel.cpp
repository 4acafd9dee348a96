/*
 * Converts between item numbers and scroll offsets for the looping strip and picks where a drag or
 * a settled scroll ends, keeping results within the items even when there are none.
 */
#include <Catalog/CatalogLoopingCarousel.h>

#include <algorithm>
#include <cmath>

namespace dotwell {

std::int64_t LoopingCarouselGeometry::clamp(std::int64_t item) const {
  return std::max<std::int64_t>(0, std::min(item, itemCount - 1));
}

double LoopingCarouselGeometry::offset(std::int64_t item) const {
  if (itemCount <= 1) return 0;
  return step() * static_cast<double>(clamp(item));
}

std::int64_t LoopingCarouselGeometry::currentItem(double contentOffset) const {
  const double q = step() <= 1 ? 1 : step();
  const double ratio = std::isfinite(contentOffset) ? contentOffset / q : 0;
  const auto item = static_cast<std::int64_t>(std::round(ratio));
  return std::max<std::int64_t>(0, std::min(item, std::max<std::int64_t>(itemCount - 1, 0)));
}

std::int64_t LoopingCarouselGeometry::dragTarget(std::int64_t dragStart, double translationX, double velocity) const {
  const double threshold = 0.16 * cardWidth;
  int move = 0;
  if (translationX < -threshold || velocity > 0.18)
    move = 1;
  else if (translationX > threshold || velocity < -0.18)
    move = -1;
  const std::int64_t last = std::max<std::int64_t>(itemCount - 1, 0);
  return std::max<std::int64_t>(0, std::min(dragStart + move, last));
}

std::int64_t LoopingCarouselGeometry::recentered(std::int64_t item) const {
  if (pageCount < 2) return item;
  const std::int64_t margin = 4 * static_cast<std::int64_t>(pageCount);
  if (item >= margin && item < itemCount - margin) return item;
  // The remainder of a negative number is negative in C++, so the page count is added before the
  // second remainder. With 2 pages and midpoint 10000, item 7 gives -1, then 1, and moves to
  // 10001, which shows the same page.
  const std::int64_t r = ((item - midpoint) % pageCount + pageCount) % pageCount;
  return midpoint + r;
}

}  // namespace dotwell
