// The milestone panel: what it shows for today's painted cells and collected rewards (bar fill,
// markers, shaking chests, the one action), the info gauge's fill, collecting coins or a gift
// drawing through the collect view, the info overlay opening by itself only on the first
// appearance ever, the phone and tablet forms, and goldens of the panel and the overlay.
#include <Results/tests/ResultsTestSupport.h>

#include <Results/MilestonePanelView.h>
#include <Results/ResultsSupport.h>

#include <Overlay/OverlayStrings.h>
#include <Progress/BonusInventory.h>
#include <Progress/CoinsReceivedCenter.h>
#include <Progress/GiftsStore.h>
#include <Progress/ProgressServices.h>
#include <Progress/tests/PanelScreenHost.h>
#include <Progress/tests/ProgressTestFixture.h>

#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/GoldenImage.h>
#include <Platform/TestSupport/SourcePath.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace dotwell::test {
namespace {

namespace decl = platform::ui::decl;

TEST(MilestonePanelLookTest, FillMarkersAndActionFollowTheCounts) {
  using Action = MilestonePanelLook::Action;
  struct Case {
    std::int64_t pixels, collected;
    double fill;
    Action action;
    int readyChest;  // the chest that shakes (0: none)
  };
  const Case cases[] = {
      {0, 0, 0, Action::waiting, 0},
      {250, 0, 0.21, Action::collect, 1},  // exactly on the first threshold
      {500, 0, 0.21 + 0.38 * 0.5, Action::collect, 1},
      {600, 1, 0.21 + 0.38 * 0.7, Action::waiting, 0},
      {750, 1, 0.59, Action::collect, 2},
      {1250, 2, 0.59 + 0.41 * 0.5, Action::waiting, 0},
      {1750, 2, 1, Action::collect, 3},
      {9000, 3, 1, Action::tomorrow, 0},
  };
  platform::test::TempDir dir;
  platform::UserDefaults defaults("milestone-look", dir / "prefs");
  GiftsStore gifts(defaults);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pixels);
    MilestoneStore store(defaults, &gifts);
    store.setDailyPixelCounter(c.pixels);
    store.collectedCount.set(c.collected);
    const auto look = MilestonePanelLook::of(store);
    EXPECT_NEAR(look.fill(), c.fill, 1e-9);
    EXPECT_EQ(look.action(), c.action);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(look.isReached(k) && !look.isCollected(k), k == c.readyChest) << k;
  }
  EXPECT_EQ(MilestonePanelLook::chestPicture(1, false), "gift_bronze_closed_with_blur");
  EXPECT_EQ(MilestonePanelLook::chestPicture(3, true), "gift_gold_open_with_blur");
}

TEST(InfoGaugeTest, TheFillIsAtLeastARoundDot) {
  const std::pair<double, double> cases[] = {{0, 8}, {0.01, 8}, {0.3, 78}, {1, 260}, {std::nan(""), 8}};
  for (const auto& [value, width] : cases) EXPECT_DOUBLE_EQ(InfoGauge::fillWidth(value), width) << value;
}

class MilestonePanelTest : public GameTest, protected PanelScreenHost {
 protected:
  MilestonePanelTest() {
    ProgressRewards::setShared({.addLocalCoins = [this](std::int64_t coins) { credited.push_back(coins); }});
    // A collected gift drawing makes the gifts store load the next one: from empty lists here.
    progressContent->gifts = std::vector<std::string>{};
    ProgressContent::setShared(progressContent);
  }
  ~MilestonePanelTest() override {
    closePanel();
    ProgressRewards::setShared({});
    ProgressContent::setShared(nullptr);
    MilestoneStore::resetShared();
    GiftsStore::resetShared();
    BonusInventory::resetShared();  // the info overlay's first showing is remembered there
    // A coins overlay window an earlier test left would otherwise go only at exit, after the clock.
    CoinsReceivedCenter::resetShared();
  }
  void show(platform::ui::Size size = {375, 812}, double ds = 1) {
    showPanel(loop,
              decl::AnyView(decl::ZStack(
                  {decl::AnyView(platform::ui::Color::rgb(120, 160, 200)).ignoresSafeArea(),
                   decl::AnyView(MilestonePanelView([this] { ++closes; },
                                                    [this](const CatalogPost& p) { played.push_back(p.post_id); }))})),
              size, ds);
    driver->advance(0.5);
  }
  /// Marks the overlay's first showing as done, so the panel opens plainly.
  static void infoSeen() {
    auto features = BonusInventory::shared().discoveredFeatures.get();
    features.insert(std::string(MilestonePanelLook::kInfoFeature));
    BonusInventory::shared().discoveredFeatures.set(features);
  }
  void tap(const std::string& id) { PanelScreenHost::tap(id, 0.5); }
  ::testing::AssertionResult matchesGolden(const std::string& name) {
    return platform::test::matchesGoldenImage(driver->render(),
                                              platform::test::sourceFolder(__FILE__) / "golden" / (name + ".png"),
                                              std::filesystem::path(DOTWELL_RESULTS_ACTUAL_DIR) / (name + ".png"),
                                              {.pixel = 2, .looseShare = 0.01, .block = 4});
  }

  std::shared_ptr<progress_test::ScriptedProgressContent> progressContent =
      std::make_shared<progress_test::ScriptedProgressContent>();
  std::vector<std::int64_t> credited;
  std::vector<std::string> played;
  int closes = 0;
};

TEST_F(MilestonePanelTest, CollectingCoinsOpensTheChestAndMovesToTheNextAction) {
  infoSeen();
  MilestoneStore::shared().setDailyPixelCounter(600);
  show();
  EXPECT_TRUE(shows("milestone.chest.1.ready"));
  tap("milestone.collect");
  EXPECT_EQ(credited, std::vector<std::int64_t>{30});
  EXPECT_EQ(MilestoneStore::shared().collectedCount.get(), 1);
  EXPECT_TRUE(shows("milestone.marker.1.collected"));
  EXPECT_FALSE(shows("milestone.chest.1.ready")) << "an open chest no longer shakes";
  EXPECT_TRUE(shows("milestone.waiting")) << "the grey label until 750";
  EXPECT_FALSE(shows("milestone.collect"));
  tap("milestone.waiting");
  EXPECT_EQ(MilestoneStore::shared().collectedCount.get(), 1) << "the label takes no taps";
  EXPECT_EQ(sender->payloads("gift_collected").size(), 1u);

  MilestoneStore::shared().setDailyPixelCounter(5000);
  MilestoneStore::shared().collectedCount.set(3);
  driver->advance(0.5);
  EXPECT_TRUE(shows("milestone.tomorrow"));
}

TEST_F(MilestonePanelTest, AGiftDrawingIsAnnouncedAndPlayedOrPutAside) {
  infoSeen();
  MilestoneStore::shared().setDailyPixelCounter(800);
  GiftsStore::shared().giftPost.set(resultsPost("gift-1"));
  show();
  tap("milestone.collect");
  EXPECT_TRUE(credited.empty());
  ASSERT_NE(host->findText(localizedText("milestone_reward_unlocked_title")), nullptr) << "the collect view shows";
  ASSERT_NE(host->findText(localizedText("button_not_now")), nullptr);
  driver->tap(host->windowFrame(*host->findText(localizedText("button_not_now"))).center());
  driver->advance(1.0);
  EXPECT_EQ(host->findText(localizedText("milestone_reward_unlocked_title")), nullptr);
  EXPECT_TRUE(played.empty());

  GiftsStore::shared().giftPost.set(resultsPost("gift-2"));
  tap("milestone.collect");
  ASSERT_NE(host->findText(localizedText("milestone_color_now_button")), nullptr);
  driver->tap(host->windowFrame(*host->findText(localizedText("milestone_color_now_button"))).center());
  driver->advance(1.0);
  EXPECT_EQ(played, std::vector<std::string>{"gift-2"});
  EXPECT_EQ(closes, 0) << "closing is the presenter's answer to onPlay";
}

TEST_F(MilestonePanelTest, AGiftDrawingsButtonsStayAboveTheTabBarUnderTheCatalog) {
  // The catalog's page ends at the tab bar; the won drawing's sheet opened from the panel keeps
  // both its buttons above the bar, as the panel itself does.
  infoSeen();
  MilestoneStore::shared().setDailyPixelCounter(800);
  GiftsStore::shared().giftPost.set(resultsPost("gift-1"));
  constexpr double kBar = 120;
  const platform::ui::Size size{390, 844};
  auto page = decl::AnyView(MilestonePanelView([this] { ++closes; }, [](const CatalogPost&) {}))
                  .frame(decl::FrameBounds{.maxWidth = decl::kInfinity, .maxHeight = decl::kInfinity});
  auto bar = decl::AnyView(decl::Rectangle().fill(platform::ui::Color::whiteColor())).frame(std::nullopt, kBar);
  showPanel(loop, decl::VStack({page, bar}, 0), size, size.height / 812);
  driver->advance(0.5);
  ASSERT_LE(host->windowFrame(*host->findNode("milestone.collect")).maxY(), size.height - kBar);
  tap("milestone.collect");
  driver->advance(0.8);
  for (const auto& key : {"milestone_color_now_button", "button_not_now"}) {
    auto* text = host->findText(localizedText(key));
    ASSERT_NE(text, nullptr) << key;
    EXPECT_LE(host->windowFrame(*text).maxY(), size.height - kBar) << key;
  }
}

TEST_F(MilestonePanelTest, TheInfoOverlayOpensByItselfOnlyOnTheFirstAppearanceEver) {
  show();
  EXPECT_TRUE(shows("milestone.info"));
  EXPECT_TRUE(sender->reports.empty()) << "no report for the automatic opening";
  EXPECT_TRUE(
      BonusInventory::shared().discoveredFeatures.get().contains(std::string(MilestonePanelLook::kInfoFeature)));
  driver->tap({10, 120});  // the dimmed backdrop, while the steps still grow in
  driver->advance(0.5);
  EXPECT_FALSE(shows("milestone.info"));

  show();
  EXPECT_FALSE(shows("milestone.info")) << "a later appearance opens plainly";
  for (int i = 0; i < 2; ++i) {
    tap("milestone.info.open");
    EXPECT_TRUE(shows("milestone.info"));
    driver->advance(2.0);  // the OK button has grown in
    tap("milestone.info.ok");
    EXPECT_FALSE(shows("milestone.info"));
  }
  ASSERT_EQ(sender->reports.size(), 2u) << "one report per tap of the info button";
  for (const auto& r : sender->reports) {
    EXPECT_EQ(r.kind, "milestone_rewards_info_displayed");
    EXPECT_EQ(r.content, "");
  }
  tap("milestone.close");
  EXPECT_EQ(closes, 1);
}

TEST_F(MilestonePanelTest, PhoneAndTabletFormsAndGoldens) {
  // The screens below keep the phone profile's insets, whichever test ran before.
  platform::DeviceProfile::setCurrent(platform::DeviceProfile::phone());
  infoSeen();
  MilestoneStore::shared().setDailyPixelCounter(1);
  show();
  auto* fill = host->findNode("milestone.fill");
  ASSERT_NE(fill, nullptr);
  EXPECT_GE(fill->frame().width(), 25) << "a tiny fill still has its round end";

  MilestoneStore::shared().setDailyPixelCounter(900);
  MilestoneStore::shared().collectedCount.set(1);
  struct Form {
    const char* name;
    platform::ui::Size size;
    double ds;
    double maxWidth;
  };
  for (const Form& form :
       {Form{"phone", {375, 812}, 1, 375}, Form{"pad", {1024, 1366}, 1366.0 / 995, 375 * 1366.0 / 995}}) {
    SCOPED_TRACE(form.name);
    show(form.size, form.ds);
    const auto panel = host->windowFrame(*host->findNode("milestone.panel"));
    EXPECT_NEAR(panel.width(), form.maxWidth, 1);
    // The profile keeps the phone's insets (47 top, 34 bottom): the panel's content ends at the
    // safe area's foot, its white reaches on under the home indicator (the golden shows it).
    if (std::string(form.name) == "phone")
      EXPECT_NEAR(panel.maxY(), 812 - 34, 1) << "the phone panel sits at the bottom";
    else
      EXPECT_NEAR(panel.midY(), 683, 1) << "the tablet panel is centred";
    driver->advance(0.3);
    EXPECT_TRUE(matchesGolden(std::string("milestone_panel_") + form.name));
  }
  tap("milestone.info.open");
  driver->advance(2.0);
  EXPECT_TRUE(matchesGolden("milestone_info_pad"));
}

TEST_F(MilestonePanelTest, EightHundredCellsFillTheBarPastTheSecondMilestoneWithEveryChestWhole) {
  // The desktop window's phone: 390 points wide, every length times 390 / 375.
  platform::DeviceProfile::setCurrent(platform::DeviceProfile::phone());
  infoSeen();
  MilestoneStore::shared().setDailyPixelCounter(800);
  const double ds = 390.0 / 375;
  show({390, 844}, ds);
  driver->advance(0.3);

  // Two milestones reached, none collected: 0.59 + 0.41 × 50 / 1000 of the 298-point bar.
  const auto* fill = host->findNode("milestone.fill");
  ASSERT_NE(fill, nullptr);
  EXPECT_NEAR(fill->frame().width(), (0.59 + 0.41 * 0.05) * 298 * ds, 1);
  ASSERT_NE(host->findNode("milestone.collect"), nullptr);

  // The gold chest sits on the bar's end; its glow keeps clear of the window's right edge: the
  // last columns along the chest's row show the panel's white.
  const auto shot = driver->render();
  const double scale = static_cast<double>(shot.width()) / 390;
  const auto chest = host->windowFrame(*host->findNode("milestone.chest.3"));
  for (int x = static_cast<int>(382 * scale); x < shot.width(); ++x) {
    const auto p = shot.pixel(x, static_cast<int>(chest.midY() * scale));
    EXPECT_TRUE(p.r > 250 && p.g > 250 && p.b > 250) << "column " << x / scale;
  }
  EXPECT_TRUE(matchesGolden("milestone_panel_800_cells"));
}

/// Every text under `node` with the height it is given and the height it needs at its width.
void collectTexts(const platform::ui::decl::Node& node, std::vector<std::tuple<std::string, double, double>>& out) {
  if (const auto* text = node.model().textContent()) {
    auto& n = const_cast<platform::ui::decl::Node&>(node);
    out.emplace_back(*text, n.frame().height(), n.sizeThatFits({n.frame().width(), std::nullopt}).height);
  }
  for (const auto& child : node.children()) collectTexts(*child, out);
}

TEST_F(MilestonePanelTest, TheInfoOverlaysTextsGetTheLinesTheyNeed) {
  // The steps' explanations wrap to two lines; the spacers around them once took as much room as
  // the second step and cut its text to one line with an ellipsis, with room to spare.
  platform::DeviceProfile::setCurrent(platform::DeviceProfile::phone());
  OverlayStrings::setLookup([](std::string_view key) -> std::string {
    if (key == "milestone_info_popup_text_advance") return "Colour <color=#58CC00>pixels</color> to fill the bar";
    if (key == "milestone_info_popup_text_collect")
      return "Reach a chest and tap <color=#1CB0F6>Collect</color> to get your reward";
    if (key == "milestone_rewards_title") return "Rewards";
    if (key == "achievements_collect") return "Collect";
    return "OK";
  });
  infoSeen();
  for (const auto& [size, ds] :
       {std::pair{platform::ui::Size{375, 812}, 1.0}, std::pair{platform::ui::Size{1024, 1366}, 1366.0 / 995}}) {
    SCOPED_TRACE(size.width);
    show(size, ds);
    tap("milestone.info.open");
    driver->advance(2.0);
    const auto* overlay = host->findNode("milestone.info");
    ASSERT_NE(overlay, nullptr);
    std::vector<std::tuple<std::string, double, double>> texts;
    collectTexts(*overlay, texts);
    EXPECT_EQ(texts.size(), 5u);
    for (const auto& [text, given, needed] : texts) EXPECT_GE(given + 0.5, needed) << text;
    tap("milestone.info.ok");
  }
  OverlayStrings::setLookup(nullptr);
}

}  // namespace
}  // namespace dotwell::test
