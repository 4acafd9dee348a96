#pragma once
// The paging rules of the catalog's endless carousel: a long run of virtual items (20001) of
// which item i shows page (i − midpoint) mod pages; a swipe moves at most one card (past 16 % of
// the card's width, or faster than 0.18 points per millisecond); and a scroll that settles within
// four pages of either end jumps, unanimated, to the item near the middle that shows the same
// card, so the ends are never reached. Pure functions; `NativeCarousel` applies them.
#include <cstdint>

namespace dotwell {

struct LoopingCarouselGeometry {
  std::int64_t itemCount = 0;
  int pageCount = 0;
  std::int64_t midpoint = 0;
  double cardWidth = 0;
  double spacing = 0;

  /// The distance between the starts of two neighbouring cards.
  double step() const { return cardWidth + spacing; }
  /// `item` limited to the items (0 when there are none).
  std::int64_t clamp(std::int64_t item) const;
  /// The content offset that centres `item` (0 with one item or none).
  double offset(std::int64_t item) const;
  /// The item centred at a content offset, halves rounded away from zero.
  std::int64_t currentItem(double contentOffset) const;
  /// The item a drag that began at `dragStart` ends on: one further when moved left past 16 % of
  /// a card or flicked faster than 0.18 points per millisecond (this test wins), one back for the
  /// same to the right, else the same item.
  std::int64_t dragTarget(std::int64_t dragStart, double translationX, double velocityPointsPerMs) const;
  /// Where a scroll that settled on `item` moves to: itself, or within four pages of an end the
  /// item near the midpoint that shows the same page.
  std::int64_t recentered(std::int64_t item) const;
};

}  // namespace dotwell
