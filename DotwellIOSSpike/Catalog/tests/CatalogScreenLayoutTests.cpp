// The catalog screen's layout, headless on phone and pad sizes: a pill's title stays on one line,
// the event card's title and its remaining time do not overlap, and the grid's first row starts
// just below the category pills (no empty band between the floating block and the grid).
#include "CatalogTestSupport.h"

#include <Catalog/CatalogPostHelpers.h>
#include <Catalog/CatalogTiles.h>
#include <Catalog/CatalogView.h>
#include <Previews/PreviewGPU.h>

#include <Platform/Core/Published.h>
#include <Platform/GPU/Device.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <gtest/gtest.h>

namespace dotwell::catalog_test {
namespace {

namespace decl = platform::ui::decl;

class CatalogScreenLayoutTest : public ::testing::TestWithParam<bool> {
 protected:
  platform::test::TestLoop t;
  std::shared_ptr<FakeCatalogSources> fake = std::make_shared<FakeCatalogSources>();
  std::shared_ptr<CatalogModel> model;

  ~CatalogScreenLayoutTest() override {
    // The previews' last frames finish, and tell the loop, before the loop goes.
    PreviewGPU::shared().device().waitUntilIdle();
    t.runUntilIdle();
    if (model) model->shutdown();
  }

  platform::DeviceProfile device() const {
    return GetParam() ? platform::DeviceProfile::pad() : platform::DeviceProfile::phone();
  }

  std::shared_ptr<decl::HostingView> show(platform::ui::TestDriver& driver) {
    fake->remote["__for_you__"] = communityPosts("p", 20);
    ShortEvent event;
    event.id = "spring";
    event.title = "Spring Festival of Colours";
    event.bgHex = "#7C4DFF";
    event.startDate = platform::Clock::shared().now() - std::chrono::hours(24);
    event.endDate = platform::Clock::shared().now() + std::chrono::hours(24 * 3 + 5);
    fake->event = event;
    model = CatalogModel::create(fake);
    auto host = std::make_shared<decl::HostingView>(decl::AnyView(CatalogView(model, [] {})));
    driver.install(host);
    driver.advance(1.0);
    return host;
  }
};

TEST_P(CatalogScreenLayoutTest, PillTitlesStayOnOneLine) {
  platform::ui::TestDriver driver(t, device());
  auto host = show(driver);
  auto* pill = host->findNode("catalog.pill.__for_you__");
  ASSERT_NE(pill, nullptr);
  auto* title = host->findText("L:category_for_you");
  ASSERT_NE(title, nullptr);
  // One line of the 17-point font, inside the 40-point pill.
  EXPECT_LT(title->frame().height(), 17 * 1.6);
  EXPECT_TRUE(pill->frame().contains(title->frame().center()));
  EXPECT_NEAR(pill->frame().height(), 40, 0.5);

  // For You has no icon: its text alone between 10 and 12 points of padding. The event's pill has
  // its icon, 20 points, and 4 before the text.
  const double ds = pill->frame().height() / 40;
  EXPECT_NEAR(title->frame().minX() - pill->frame().minX(), 10 * ds, 1);
  EXPECT_NEAR(pill->frame().maxX() - title->frame().maxX(), 12 * ds, 1);
  auto* eventPill = host->findNode("catalog.pill.__short_event__");
  ASSERT_NE(eventPill, nullptr);
  auto* eventTitle = host->findText("Spring Festival of Colours");
  ASSERT_NE(eventTitle, nullptr);
  EXPECT_NEAR(eventTitle->frame().minX() - eventPill->frame().minX(), (10 + 20 + 4) * ds, 1);
  EXPECT_NEAR(eventPill->frame().maxX() - eventTitle->frame().maxX(), 12 * ds, 1);
}

// An icon the package does not hold draws nothing but keeps its 20-point frame before the text.
TEST(CategoryPillTest, AMissingIconKeepsItsEmptyFrame) {
  platform::test::TestLoop t;
  platform::ui::TestDriver driver(t, platform::DeviceProfile::phone());
  const auto pill = [](std::optional<std::string> icon) {
    return decl::AnyView(decl::HStack(
        {decl::AnyView(CategoryPill("Missing", std::move(icon), false, [] {})).accessibilityIdentifier("pill"),
         decl::Spacer()},
        0));
  };
  auto host = std::make_shared<decl::HostingView>(pill("no_such_icon_in_the_package"));
  driver.install(host);
  driver.advance(0.1);
  const auto textOffset = [&] {
    return host->findText("Missing")->frame().minX() - host->findNode("pill")->frame().minX();
  };
  const double withMissingIcon = textOffset();
  host->setRootView(pill(std::nullopt));
  driver.advance(0.1);
  EXPECT_NEAR(withMissingIcon - textOffset(), 20 + 4, 1) << "the empty frame and the row's spacing";
}

TEST_P(CatalogScreenLayoutTest, EventTitleAndRemainingTimeDoNotOverlap) {
  platform::ui::TestDriver driver(t, device());
  auto host = show(driver);
  // The carousel's cards live in hosting views of their own inside its scroll view.
  decl::HostingView* cards = nullptr;
  for (auto* view : driver.findAll([](const platform::ui::View& v) {
         const auto* h = dynamic_cast<const decl::HostingView*>(&v);
         return h && h->findNode("catalog.carousel.event");
       }))
    cards = static_cast<decl::HostingView*>(view);
  ASSERT_NE(cards, nullptr);
  auto* card = cards->findNode("catalog.carousel.event");
  auto* title = cards->findNode("catalog.carousel.event.title");
  auto* remaining = cards->findNode("catalog.carousel.event.remaining");
  ASSERT_NE(card, nullptr);
  ASSERT_NE(title, nullptr);
  ASSERT_NE(remaining, nullptr);
  EXPECT_FALSE(title->frame().intersects(remaining->frame()))
      << title->frame().y() << "+" << title->frame().height() << " vs " << remaining->frame().y();
  EXPECT_LE(remaining->frame().maxY(), card->frame().maxY());
  EXPECT_GE(title->frame().minY(), card->frame().minY());
  // The title has the row's room up to the spacer's 8 points (the test's event has no
  // thumbnail): enough for the whole title at its full size when it fits, never a share of it.
  const double ds = (title->frame().minX() - card->frame().minX()) / 16;  // the row's leading padding
  const double room = card->frame().width() - 32 * ds - 8 * ds;
  const double ideal = title->sizeThatFits(decl::ProposedSize::unspecified()).width;
  EXPECT_GE(title->frame().width(), std::min(ideal, room) - 1) << "ideal " << ideal << ", room " << room;
}

TEST_P(CatalogScreenLayoutTest, TheGridStartsJustBelowThePills) {
  platform::ui::TestDriver driver(t, device());
  auto host = show(driver);
  auto* pill = host->findNode("catalog.pill.__for_you__");
  auto* tile = host->findNode("catalog.tile.p0");
  ASSERT_NE(pill, nullptr);
  ASSERT_NE(tile, nullptr);
  // 2 points under the strip, then the grid's 12 points of padding.
  const double gap = tile->frame().minY() - pill->frame().maxY();
  EXPECT_GE(gap, 0);
  EXPECT_LE(gap, 24) << "pills end at " << pill->frame().maxY() << ", grid starts at " << tile->frame().minY();
}

INSTANTIATE_TEST_SUITE_P(PhoneAndPad, CatalogScreenLayoutTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& device) { return device.param ? "Pad" : "Phone"; });

}  // namespace
}  // namespace dotwell::catalog_test
