// The carousel's arithmetic: event colours, the darker band, pages of the looping strip, the
// remaining time and the automatic advance.
#include <Catalog/CatalogCarousel.h>

#include <gtest/gtest.h>

namespace dotwell {
namespace {

TEST(CatalogCarouselTest, EventColoursReadLikeDrawingColours) {
  struct Case {
    const char* text;
    std::uint32_t colour;
  };
  for (const auto& c : {Case{"58CC00", 0x58CC00}, Case{"#58CC00", 0x58CC00}, Case{"#FFF", 0xFFFFFF},
                        Case{"#1a2", 0x11AA22}, Case{"", 0}, Case{"#", 0}, Case{"zz", 0}, Case{"#12345678", 0x123456}})
    EXPECT_EQ(parseCarouselColor(c.text), c.colour) << c.text;
}

TEST(CatalogCarouselTest, TheBandUnderACardIsDarker) {
  EXPECT_EQ(darkenCarouselColor(0xFFFFFF), 0xD1D1D1u);
  EXPECT_EQ(darkenCarouselColor(0x58CC00), (72u << 16) | (167u << 8));
  EXPECT_EQ(darkenCarouselColor(0xFF000000u), 0u);
}

TEST(CatalogCarouselTest, ItemsMapToPagesAroundTheMidpoint) {
  struct Case {
    std::int64_t item;
    int pages;
    int page;
  };
  for (const auto& c : {Case{10000, 2, 0}, Case{10001, 2, 1}, Case{9999, 2, 1}, Case{10002, 2, 0}, Case{9998, 2, 0},
                        Case{0, 2, 0}, Case{12345, 1, 0}})
    EXPECT_EQ(carouselPageIndex(c.item, c.pages), c.page) << c.item;
}

TEST(CatalogCarouselTest, RemainingTimeDropsMinutes) {
  const auto now = std::chrono::system_clock::time_point{} + std::chrono::hours(1000);
  const auto end = now + std::chrono::hours(29) + std::chrono::minutes(59);
  EXPECT_EQ(carouselRemainingTimeText("{0}d {1}h, {0}", end, now), "1d 5h, 1");
  EXPECT_EQ(carouselRemainingTimeText("{0}d {1}h", now - std::chrono::hours(3), now), "0d 0h");
}

TEST(CatalogCarouselTest, AutomaticAdvance) {
  EXPECT_EQ(carouselAdvancedPosition(10000, true, false, 2), 10001);
  EXPECT_EQ(carouselAdvancedPosition(20000, true, false, 2), 20000);
  EXPECT_EQ(carouselAdvancedPosition(10000, false, false, 2), 10000);
  EXPECT_EQ(carouselAdvancedPosition(10000, true, true, 2), 10000);
  EXPECT_EQ(carouselAdvancedPosition(10000, true, false, 1), 10000);
}

}  // namespace
}  // namespace dotwell
