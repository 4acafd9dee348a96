// The carousel's arithmetic: event colours, the darker band, pages of the looping strip, the
// remaining time and the automatic advance; the advance's timer on screen; the daily card's title
// beside its artwork.
#include <Catalog/CatalogCarousel.h>

#include <Platform/Core/DateTime.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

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

// The timer ticks every 3 s from the carousel's appearance and each tick reads the permission: a
// permission taken away and given back between two ticks neither restarts it nor shifts it.
TEST(CatalogCarouselTest, TheAdvanceKeepsItsCadenceWhenItsPermissionChanges) {
  namespace decl = platform::ui::decl;
  platform::test::TestLoop loop;
  platform::ui::TestDriver driver{loop, platform::ui::TestDriver::customDevice({375, 667}, 1)};
  const auto start = std::chrono::system_clock::now();
  ShortEvent event;
  event.id = "e1";
  event.title = "Event";
  event.bgHex = "#336699";
  event.startDate = start - std::chrono::hours(1);
  event.endDate = start + std::chrono::hours(48);
  const auto carousel = [&](bool enabled) {
    return CatalogCarousel(
        std::nullopt, event, std::nullopt, enabled, [] {}, [] {}, nullptr);
  };
  // The first value's state is the one the screen keeps: it reads the live position.
  const auto shown = carousel(true);
  auto host = std::make_shared<decl::HostingView>(decl::AnyView(shown));
  driver.install(host);
  driver.advance(2.0);
  host->setRootView(decl::AnyView(carousel(false)));
  driver.advance(0.5);
  host->setRootView(decl::AnyView(carousel(true)));
  driver.advance(0.8);  // past the tick at 3 s
  EXPECT_EQ(shown.currentPosition.get(), CatalogCarousel::kMidpoint + 1);

  host->setRootView(decl::AnyView(carousel(false)));
  driver.advance(3.0);  // past the tick at 6 s
  EXPECT_EQ(shown.currentPosition.get(), CatalogCarousel::kMidpoint + 1) << "no advance while it may not";
  host->setRootView(decl::AnyView(carousel(true)));
  driver.advance(3.0);  // past the tick at 9 s
  EXPECT_EQ(shown.currentPosition.get(), CatalogCarousel::kMidpoint + 2);
}

TEST(CatalogCarouselTest, TheDailyDateIsInThePersonsLanguage) {
  // Wednesday 30 December 2026 at noon in Paris; written by the C library it read "Wed 30 Dec"
  // in every language.
  const auto date = platform::fromUnixMillis(1798628400000);
  struct Case {
    const char* language;
    const char* shown;
  };
  for (const auto& c : {Case{"en", "Wed 30 Dec"}, Case{"fr", "mer. 30 déc."}, Case{"de", "Mi. 30 Dez."}})
    EXPECT_EQ(carouselDateText(date, c.language, "Europe/Paris"), c.shown) << c.language;
  // The day of the month is the zone's: it is already the 31st in Tokyo.
  EXPECT_EQ(carouselDateText(date + std::chrono::hours(11), "en", "Asia/Tokyo"), "Thu 31 Dec");
}

TEST(CatalogCarouselTest, TheDailyTitleKeepsToOneLineLeftOfTheArtwork) {
  // A translation longer than the room beside the artwork ("Pixel art du jour") wrapped, and its
  // second line ran over the date; it shrinks onto one line left of the artwork instead.
  platform::test::TestLoop loop;
  platform::ui::TestDriver driver(loop, platform::ui::TestDriver::customDevice({375, 300}, 2));
  const platform::ui::Bitmap art(24, 24);
  for (const char* title : {"Daily pixel art", "Pixel art du jour", "Un très long titre de pixel art du jour"}) {
    SCOPED_TRACE(title);
    const CatalogCarousel carousel(
        platform::ui::Image(art, 1), std::nullopt, std::nullopt, false, {}, {},
        [title](std::string_view key) { return key == "daily_pixel_art" ? std::string(title) : std::string(key); });
    auto host = std::make_shared<platform::ui::decl::HostingView>(carousel.card(0, 1).frame(343, 114));
    driver.install(host);
    driver.advance(0.2);
    const auto* titleNode = host->findNode("catalog.carousel.daily.title");
    const auto* dateNode = host->findNode("catalog.carousel.daily.date");
    const auto* artNode = host->findNode("catalog.carousel.daily.art");
    ASSERT_TRUE(titleNode && dateNode && artNode);
    const auto t = host->windowFrame(*titleNode), d = host->windowFrame(*dateNode), a = host->windowFrame(*artNode);
    EXPECT_LT(t.height(), 34) << "the title wrapped";
    EXPECT_LE(t.maxY(), d.minY() + 0.5) << "the title runs over the date";
    EXPECT_LE(t.maxX(), a.minX()) << "the title runs under the artwork";
    host.reset();
    loop.runUntilIdle();
  }
}

}  // namespace
}  // namespace dotwell
