// The endless carousel's paging: one card per swipe at most (16 % of the card, 0.18 points per
// millisecond, the forward test first), re-centring near both ends to an item of the same page,
// and clamped positions.
#include <Catalog/CatalogCarousel.h>
#include <Catalog/CatalogLoopingCarousel.h>

#include <gtest/gtest.h>

namespace dotwell {
namespace {

// Items run from 0 to 20000 and alternate between two pages, so the even midpoint 10000 shows page
// 0. One step is 343 + 16 = 359 points.
LoopingCarouselGeometry catalogCarouselGeometry() {
  return {.itemCount = 20001, .pageCount = 2, .midpoint = 10000, .cardWidth = 343, .spacing = 16};
}

TEST(CatalogLoopingCarousel, ASwipeMovesAtMostOneCard) {
  const auto g = catalogCarouselGeometry();
  struct Case {
    double translation;
    double velocity;
    std::int64_t target;
  };
  // The distance limit is 0.16 * 343 = 54.88 points, so -50 stays and -55 moves on. Velocity
  // counts forward as positive, the opposite sign to translation, and exactly 0.18 is not yet a
  // flick.
  for (const auto& c : {Case{-50, 0, 10000}, Case{-55, 0, 10001}, Case{55, 0, 9999}, Case{-10, 0.19, 10001},
                        Case{300, 0.19, 10001},  // left flick wins over a drag back to the right
                        Case{0, -0.19, 9999}, Case{-2000, 5, 10001}, Case{0, 0.18, 10000}})
    EXPECT_EQ(g.dragTarget(10000, c.translation, c.velocity), c.target) << c.translation << " " << c.velocity;
  // At the first and last item a long enough drag outward has nowhere to go and keeps the item.
  EXPECT_EQ(g.dragTarget(0, 100, 0), 0);
  EXPECT_EQ(g.dragTarget(20000, -100, 0), 20000);
}

TEST(CatalogLoopingCarousel, SettlingNearAnEndRecentresOnTheSamePage) {
  const auto g = catalogCarouselGeometry();
  struct Case {
    std::int64_t item;
    std::int64_t settled;
  };
  // The outer eight items at each end jump: 7 is odd, so it lands on 10001, while 8 stays. At the
  // far end 19993 jumps and 19992 stays.
  for (const auto& c : {Case{7, 10001}, Case{8, 8}, Case{19992, 19992}, Case{19993, 10001}, Case{0, 10000},
                        Case{20000, 10000}, Case{10000, 10000}}) {
    EXPECT_EQ(g.recentered(c.item), c.settled) << c.item;
    EXPECT_EQ(carouselPageIndex(g.recentered(c.item), 2), carouselPageIndex(c.item, 2)) << c.item;
  }
  // The midpoint lies outside a single item, so re-centring must not send it to 10000.
  const LoopingCarouselGeometry single{
      .itemCount = 1, .pageCount = 1, .midpoint = 10000, .cardWidth = 343, .spacing = 16};
  EXPECT_EQ(single.recentered(0), 0);
}

TEST(CatalogLoopingCarousel, PositionsAreClampedToTheItems) {
  const auto g = catalogCarouselGeometry();
  EXPECT_DOUBLE_EQ(g.offset(2), 2 * 359.0);
  EXPECT_DOUBLE_EQ(g.offset(-4), 0);
  EXPECT_DOUBLE_EQ(g.offset(50000), 20000 * 359.0);
  // Rounding is to the nearest item: half a step is 179.5, so 179 points past item 3 still belong
  // to it and 180 belong to item 4.
  EXPECT_EQ(g.currentItem(359 * 3 + 179), 3);
  EXPECT_EQ(g.currentItem(359 * 3 + 180), 4);
  EXPECT_EQ(g.currentItem(-1000), 0);
  const LoopingCarouselGeometry single{
      .itemCount = 1, .pageCount = 1, .midpoint = 10000, .cardWidth = 343, .spacing = 16};
  EXPECT_DOUBLE_EQ(single.offset(10000), 0);
  EXPECT_EQ(single.currentItem(5000), 0);
  // With no items the last index would be -1, yet the answer must still be 0.
  const LoopingCarouselGeometry none{.itemCount = 0, .pageCount = 0, .midpoint = 0, .cardWidth = 343, .spacing = 16};
  EXPECT_EQ(none.clamp(5), 0);
  EXPECT_EQ(none.currentItem(100), 0);
}

}  // namespace
}  // namespace dotwell
