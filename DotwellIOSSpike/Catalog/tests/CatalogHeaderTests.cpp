// The header bar and the milestone gauge: the countdown text, when the gauge shows and how far
// its bar fills, and, on screen over a scripted progress, the gift countdown ticking once a
// second only while it shows, the new-achievement mark, and a tap on the gift that presents
// nothing when the countdown ended in between.
#include "CatalogTestSupport.h"

#include <Catalog/CatalogHeader.h>

#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/UI/Views/WindowStack.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace dotwell::catalog_test {
namespace {

namespace decl = platform::ui::decl;

// The fields are plain values, so writing one tells the view nothing: a test sets what it needs
// and then calls sendChange() itself. Only giftTick() announces its own change. The tap test
// relies on this silence to change the progress behind the header's back.
class ScriptedHeaderProgress final : public CatalogProgress {
 public:
  int tiers = 0;
  bool uncollected = false;
  int streak = 0;
  bool giftShown = false;
  int giftSeconds = 0;
  int ticks = 0;
  int collected = 0;
  int pixels = 0;
  int reached = 0;
  double toNext = 0;
  bool exhausted = false;

  int reachedTierTotal() const override { return tiers; }
  bool hasUncollectedTier() const override { return uncollected; }
  int currentStreak() const override { return streak; }
  // Held apart from giftSeconds, so the countdown can run down to zero and still count as showing
  // until a test clears this flag.
  bool giftShowsCountdown() const override { return giftShown; }
  int giftSecondsRemaining() const override { return giftSeconds; }
  void giftTick() override {
    // Counts calls, not seconds lost: it goes up even when giftSeconds is already zero, so a tick
    // that should not have come is still seen.
    ++ticks;
    if (giftSeconds > 0) --giftSeconds;
    sendChange();
  }
  int milestoneCollectedCount() const override { return collected; }
  int dailyPixelCounter() const override { return pixels; }
  int reachedMilestones() const override { return reached; }
  double progressToNextMilestone() const override { return toNext; }
  bool milestoneGiftsExhausted() const override { return exhausted; }
};

TEST(CatalogHeaderText, CountdownIsMinutesAndTwoDigitSeconds) {
  // Minutes are never carried into hours: 4500 seconds is 75 times 60 and reads "75:00". Seconds
  // are padded to two digits and minutes are not, so 5 gives "0:05".
  for (const auto& [seconds, text] : std::vector<std::pair<int, std::string>>{
           {761, "12:41"}, {5, "0:05"}, {4500, "75:00"}, {59, "0:59"}, {60, "1:00"}, {600, "10:00"}, {0, "0:00"}})
    EXPECT_EQ(catalogGiftCountdownText(seconds), text) << seconds;
}

TEST(CatalogMilestoneGauge, ShowsOnlyAfterTheFirstDisplayWithMilestonesAndGiftsLeft) {
  struct Case {
    bool firstDisplay;
    int collected;
    bool exhausted;
    bool visible;
  };
  // Each hidden case differs from a visible one in a single input: the first display, a third
  // milestone collected, or the gifts exhausted. Two collected with gifts left still shows the
  // gauge.
  for (const auto& c : {Case{false, 0, false, true}, Case{true, 0, false, false}, Case{false, 3, false, false},
                        Case{false, 2, true, false}, Case{false, 2, false, true}})
    EXPECT_EQ(milestoneGaugeVisible(c.firstDisplay, c.collected, c.exhausted), c.visible)
        << c.firstDisplay << " " << c.collected << " " << c.exhausted;
}

TEST(CatalogMilestoneGauge, FillIsAtLeastAPillAndAtMostNinetyFivePercent) {
  struct Case {
    double progress;
    double ds;
    double width;
  };
  // The fill is 95% of the progress times 59, so 0.5 gives 0.475 * 59. A small progress is raised
  // to 12 times ds: 0.01 would give about 0.56 and becomes 12, or 24 at ds 2. Zero, negative and
  // NaN progress give no fill at all rather than the pill, and a progress of 3 stops at 59.
  for (const auto& c :
       {Case{0, 1, 0}, Case{-0.5, 1, 0}, Case{0.01, 1, 12}, Case{0.01, 2, 24}, Case{0.5, 1, 0.475 * 59},
        Case{0.99, 1, 0.9405 * 59}, Case{3, 1, 59}, Case{std::numeric_limits<double>::quiet_NaN(), 1, 0}})
    EXPECT_NEAR(milestoneGaugeFillWidth(c.progress, c.ds), c.width, 1e-9) << c.progress;
}

TEST(CatalogMilestoneGauge, PulseWaitsThenSwellsAndShrinks) {
  // The wait lasts 0.4 seconds, then the scale climbs to 1.1 at 0.6 and is back at 1 by 0.8. The
  // wait is not repeated: 1.0 is already the next peak, 0.2 seconds after the last return.
  for (const auto& [elapsed, scale] : std::vector<std::pair<double, double>>{
           {0, 1}, {0.39, 1}, {0.5, 1.05}, {0.6, 1.1}, {0.7, 1.05}, {0.8, 1}, {1.0, 1.1}})
    EXPECT_NEAR(milestoneGaugePulseScale(elapsed), scale, 1e-9) << elapsed;
}

class CatalogHeaderViewTest : public ::testing::Test {
 protected:
  platform::test::TestLoop t;
  std::shared_ptr<ScriptedHeaderProgress> progress = std::make_shared<ScriptedHeaderProgress>();

  std::shared_ptr<decl::HostingView> show(platform::ui::TestDriver& driver, decl::AnyView content) {
    auto host = std::make_shared<decl::HostingView>(std::move(content));
    driver.install(host);
    // Enough for the first layout and well under a second, so showing a header does not use up a
    // tick.
    driver.advance(0.1);
    return host;
  }
  /// The hosting view of a presented panel (the topmost window above the screen's), if any.
  static decl::HostingView* presentedPanel() {
    const auto windows = platform::ui::WindowStack::shared().windows();
    // A single window is the screen's own, so nothing is presented. The second test keeps front()
    // off an empty list.
    if (windows.size() < 2 || windows.back()->subviews().empty()) return nullptr;
    return dynamic_cast<decl::HostingView*>(windows.back()->subviews().front().get());
  }
};

TEST_F(CatalogHeaderViewTest, TheGiftCountdownTicksOnlyWhileItShows) {
  platform::ui::TestDriver driver(t, platform::DeviceProfile::phone());
  auto host = show(driver, decl::AnyView(CatalogHeaderBar({}, progress)));
  EXPECT_EQ(host->findNode("catalog.header.gift"), nullptr);
  // Three seconds would bring three ticks if the timer ran while the gift is hidden.
  driver.advance(3);
  EXPECT_EQ(progress->ticks, 0);

  progress->giftShown = true;
  progress->giftSeconds = 61;
  progress->sendChange();
  driver.advance(0.1);
  ASSERT_NE(host->findText("1:01"), nullptr);
  // Two whole seconds pass after the countdown appears, so 61 becomes 59 and the text crosses from
  // minutes to "0:59".
  driver.advance(2);
  EXPECT_EQ(progress->ticks, 2);
  EXPECT_NE(host->findText("0:59"), nullptr);
}

TEST_F(CatalogHeaderViewTest, CountersAndTheNewAchievementMarkFollowTheProgress) {
  platform::ui::TestDriver driver(t, platform::DeviceProfile::phone());
  auto host = show(driver, decl::AnyView(CatalogHeaderBar({}, progress)));
  EXPECT_EQ(host->findNode("catalog.header.achievements.mark"), nullptr);
  // The two counters get different numbers, so that each text found below can belong to only one
  // of them.
  progress->tiers = 4;
  progress->streak = 2;
  progress->uncollected = true;
  progress->sendChange();
  driver.advance(0.1);
  EXPECT_NE(host->findNode("catalog.header.achievements.mark"), nullptr);
  EXPECT_NE(host->findText("4"), nullptr);
  EXPECT_NE(host->findText("2"), nullptr);
}

TEST_F(CatalogHeaderViewTest, AGiftTapPresentsThePanelOnlyWhileTheCountdownStillShows) {
  platform::ui::TestDriver driver(t, platform::DeviceProfile::phone());
  progress->giftShown = true;
  progress->giftSeconds = 30;
  auto host = show(driver, decl::AnyView(CatalogHeaderBar({}, progress)));
  auto* gift = host->findNode("catalog.header.gift");
  ASSERT_NE(gift, nullptr);
  driver.tap(gift->frame().center());
  driver.advance(0.2);
  auto* panel = presentedPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_NE(panel->findNode("catalog.panel.gift"), nullptr);
  auto* close = panel->findNode("catalog.panel.close");
  ASSERT_NE(close, nullptr);
  driver.tap(close->frame().center());
  // Leaves time for the panel to go; the check after it needs the screen's window to be the only
  // one left.
  driver.advance(0.5);
  EXPECT_EQ(presentedPanel(), nullptr);

  // The countdown ends in the same turn as the tap: nothing is presented.
  gift = host->findNode("catalog.header.gift");
  ASSERT_NE(gift, nullptr);
  const auto centre = gift->frame().center();
  // No sendChange() here, on purpose for the check: the header has not been told, so the gift is
  // still there to be tapped, and the tap itself has to look at the progress again.
  progress->giftShown = false;
  driver.tap(centre);
  driver.advance(0.5);
  EXPECT_EQ(presentedPanel(), nullptr);
}

TEST_F(CatalogHeaderViewTest, TheGaugeStaysHiddenOnTheFirstDisplayAndShowsTheReadyMarkWhileARewardWaits) {
  platform::ui::TestDriver driver(t, platform::DeviceProfile::phone());
  auto& defaults = platform::UserDefaults::standard();
  // The key lives in the standard defaults, which outlast a test, so it is removed first; a value
  // left behind would make this look like a later display.
  defaults.remove("catalog_displayed_once");
  {
    auto host = show(driver, decl::AnyView(MilestoneGauge([] {}, progress)));
    EXPECT_EQ(host->findNode("catalog.milestone"), nullptr);
  }
  defaults.setBool("catalog_displayed_once", true);
  progress->toNext = 0.5;
  // A new gauge is built after the key is set, so it starts out as a later display.
  auto host = show(driver, decl::AnyView(MilestoneGauge([] {}, progress)));
  EXPECT_NE(host->findNode("catalog.milestone.fill"), nullptr);
  EXPECT_EQ(host->findNode("catalog.milestone.ready"), nullptr);
  // One milestone reached against none collected is a reward waiting, and the ready mark then
  // takes the place of the fill.
  progress->reached = 1;
  progress->pixels = 300;
  progress->sendChange();
  driver.advance(0.1);
  EXPECT_EQ(host->findNode("catalog.milestone.fill"), nullptr);
  EXPECT_NE(host->findNode("catalog.milestone.ready"), nullptr);
  // The checks above are all EXPECTs, which do not leave the test, so the key is removed even
  // after one of them fails.
  defaults.remove("catalog_displayed_once");
}

}  // namespace
}  // namespace dotwell::catalog_test
