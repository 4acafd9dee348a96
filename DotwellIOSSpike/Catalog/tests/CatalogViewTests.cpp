// The catalog screen over a scripted model, headless: the grid of tiles with placeholders while
// loading, the offline view and its retry, the pills switching category, and a picture opened
// from its preview into the full-screen cover once the preview has gone.
#include "CatalogTestSupport.h"

#include <Catalog/CatalogPostHelpers.h>
#include <Catalog/CatalogView.h>
#include <Previews/PreviewGPU.h>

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

class CatalogViewTest : public ::testing::Test {
 protected:
  platform::test::TestLoop t;
  std::shared_ptr<FakeCatalogSources> fake = std::make_shared<FakeCatalogSources>();
  std::shared_ptr<CatalogModel> model;
  int redisplayed = 0;

  void TearDown() override {
    CatalogView::setScreenHooks({});
    // The previews' last frames finish, and tell the loop, before the loop goes.
    PreviewGPU::shared().device().waitUntilIdle();
    t.runUntilIdle();
    if (model) model->shutdown();
  }
  std::shared_ptr<decl::HostingView> show(platform::ui::TestDriver& driver) {
    model = CatalogModel::create(fake);
    auto host = std::make_shared<decl::HostingView>(decl::AnyView(CatalogView(model, [this] { ++redisplayed; })));
    driver.install(host);
    driver.advance(0.5);
    return host;
  }
  static void tapNode(platform::ui::TestDriver& driver, decl::HostingView& host, std::string_view id) {
    auto* node = host.findNode(id);
    ASSERT_NE(node, nullptr) << id;
    driver.tap(node->frame().center());
    driver.advance(0.5);
  }
};

TEST_F(CatalogViewTest, TilesShowThePostsAndPlaceholdersFillTheGridWhileLoading) {
  // A wide screen, so that the pill tapped is in view with the fake's long titles.
  platform::ui::TestDriver driver(t, platform::DeviceProfile::pad());
  fake->remote["__for_you__"] = communityPosts("p", 20);
  fake->remote["category_food_v2_20240808"] = communityPosts("food", 20);
  fake->fetchDelay["category_food_v2_20240808"] = std::chrono::seconds(2);
  auto host = show(driver);
  EXPECT_NE(host->findNode("catalog.tile.p0"), nullptr);
  EXPECT_EQ(host->findNode("catalog.skeleton"), nullptr);

  // The whole first page fits a pad's screen, so its end was reported before the tap.
  const auto reportsBefore = fake->reports.size();
  tapNode(driver, *host, "catalog.pill.category_food_v2_20240808");
  EXPECT_EQ(model->selected.get(), "category_food_v2_20240808");
  ASSERT_GT(fake->reports.size(), reportsBefore);
  EXPECT_EQ(fake->reports[reportsBefore].first, "category_clicked");
  EXPECT_EQ(host->findNode("catalog.tile.p0"), nullptr);
  EXPECT_NE(host->findNode("catalog.skeleton"), nullptr);
  driver.advance(2.0);
  EXPECT_NE(host->findNode("catalog.tile.food0"), nullptr);
}

// Scrolled down, the floating block slides up under the header bar, drawn moved from where it
// is laid out; a tap where a pill is drawn still switches to its category.
TEST_F(CatalogViewTest, APillSlidUpWithTheFloatingBlockSwitchesCategoryWhenTapped) {
  platform::ui::TestDriver driver(t, platform::DeviceProfile::pad());
  fake->remote["__for_you__"] = communityPosts("p", 40);
  fake->remote["category_food_v2_20240808"] = communityPosts("food", 20);
  auto host = show(driver);
  driver.drag({400, 900}, {400, 300}, 0.1, 6);
  driver.advance(3.0);
  const std::string id = "catalog.pill.category_food_v2_20240808";
  auto* pill = host->findNode(id);
  ASSERT_NE(pill, nullptr);
  const platform::ui::Rect laidOut = host->windowFrame(*pill);
  // Where it is drawn: the first point down its column that a touch finds it at.
  std::optional<platform::ui::Point> drawn;
  for (double y = 0; y < laidOut.maxY() && !drawn; y += 2) {
    for (decl::Node* n = host->rootNode()->hitTest({laidOut.center().x, y}); n && !drawn; n = n->parent())
      if (n->accessibilityIdentifier == id) drawn = platform::ui::Point{laidOut.center().x, y + 4};
  }
  ASSERT_TRUE(drawn.has_value());
  ASSERT_LT(drawn->y, laidOut.minY());  // slid up
  driver.tap(*drawn);
  driver.advance(0.5);
  EXPECT_EQ(model->selected.get(), "category_food_v2_20240808");
}

TEST_F(CatalogViewTest, TheOfflineViewShowsOnlyWithoutPostsAndItsRetryLoadsAgain) {
  platform::ui::TestDriver driver(t, platform::DeviceProfile::phone());
  auto host = show(driver);
  ASSERT_NE(host->findText("L:catalog_no_internet_title"), nullptr);
  fake->remote["__for_you__"] = communityPosts("p", 20);
  auto* retry = host->findText("L:CATALOG_NO_INTERNET_RETRY_BUTTON");
  ASSERT_NE(retry, nullptr);
  driver.tap(retry->frame().center());
  driver.advance(0.5);
  EXPECT_EQ(host->findText("L:catalog_no_internet_title"), nullptr);
  EXPECT_NE(host->findNode("catalog.tile.p0"), nullptr);
}

TEST_F(CatalogViewTest, PlayInThePreviewOpensTheGameOnceThePreviewHasGone) {
  platform::ui::TestDriver driver(t, platform::DeviceProfile::phone());
  fake->remote["__for_you__"] = communityPosts("p", 20);
  // Shared with the hook: the cover may be rebuilt while the screen is taken down.
  auto shown = std::make_shared<std::vector<CatalogGameLaunch>>();
  auto& launches = *shown;
  CatalogScreenHooks hooks;
  hooks.gameScreen = [shown](const CatalogGameLaunch& launch) {
    shown->push_back(launch);
    return decl::Group({}).accessibilityIdentifier("game");
  };
  CatalogView::setScreenHooks(std::move(hooks));
  auto host = show(driver);
  // Closing the preview without playing starts nothing.
  tapNode(driver, *host, "catalog.tile.p2");
  ASSERT_NE(host->findNode("preview.play"), nullptr);
  tapNode(driver, *host, "preview.close");
  EXPECT_EQ(host->findNode("preview.play"), nullptr);
  EXPECT_TRUE(launches.empty());

  tapNode(driver, *host, "catalog.tile.p1");
  tapNode(driver, *host, "preview.play");
  EXPECT_EQ(host->findNode("preview.play"), nullptr);
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches.back().post.post_id, "p1");
  EXPECT_EQ(launches.back().source, CatalogDrawingSource::forYou);
  EXPECT_EQ(launches.back().startInterstitialPolicy, CatalogInterstitialPolicy::afterFirstDrawing);
  EXPECT_EQ(redisplayed, 0);
}

}  // namespace
}  // namespace dotwell::catalog_test
