// The achievements screen: what a tile shows for each state of an achievement (level, target,
// tint, section, the card's subtitle), the star card's count, the flying star's path, the layout
// rule; on screen, one star at a time with the coins after it lands, the star reward, the
// sections, the details card, the slides that swallow touches, and goldens on a phone and a pad.
#include <Rewards/AchievementsView.h>

#include <Progress/BonusInventory.h>
#include <Progress/ProgressServices.h>
#include <Progress/tests/PanelScreenHost.h>
#include <Overlay/OverlayStrings.h>

#include <Platform/Storage/Container.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/GoldenImage.h>
#include <Platform/TestSupport/SourcePath.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Declarative/Presentation.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace dotwell::test {
namespace {

namespace decl = platform::ui::decl;

// Tests the screen at two levels. The value types for the tile look, star reward, star flight and
// layout rule are computed directly from table rows, with a fresh store read from user defaults
// for each tile row. The screen itself is hosted, driven by taps and by advancing a test clock,
// and judged by node identifiers, store counts and the coins the fixture records. Both fixtures
// install process-wide state such as the string lookup, and their destructors must undo it so that
// later tests start clean. This lookup dereferences its result, so the id must exist.
const AchievementInfo& achievementNamed(const char* id) { return *AchievementInfo::find(id); }

// A few texts of the string tables, so the placeholders can be seen filled in.
void installAchievementTexts() {
  // A key that is not listed comes back as itself, so an unfilled text shows up as its own key
  // instead of vanishing.
  OverlayStrings::setLookup([](std::string_view key) -> std::string {
    if (key == "achievements_pixel_artist_subtitle_singular") return "Finish {0} picture";
    if (key == "achievements_pixel_artist_subtitle") return "Finish {0} pictures";
    if (key == "achievements_share_subtitle_singular") return "Share {0} picture";
    if (key == "achievement_gift_bucket_subtitle") return "{0} paint buckets";
    return std::string(key);
  });
}

class AchievementsLookTest : public ::testing::Test {
 protected:
  // The body runs after the members are built, so the container can be placed inside the temporary
  // folder.
  AchievementsLookTest() {
    platform::Container::setUp(dir / "container");
    installAchievementTexts();
  }
  // The lookup is shared by the whole process; an empty function takes the test texts out again.
  ~AchievementsLookTest() override { OverlayStrings::setLookup({}); }
  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  // Declared after dir because its folder lies inside it, and members are built in declaration
  // order.
  platform::UserDefaults defaults{"achievements-look", dir / "prefs"};
};

// Level follows the counter while target follows what has been collected, so the two can point at
// different tiers. Each row writes both numbers to the defaults and reads the look back from a new
// store.
TEST_F(AchievementsLookTest, TilesFollowValuesAndCollectedTiers) {
  using Tint = AchievementTileLook::Tint;
  struct Case {
    const char* id;
    // The raw counter and the number of tiers already collected, as they are stored.
    std::int64_t value, collected;
    std::int64_t level, target;
    bool claimable, locked;
    Tint tint;
    bool inProgress;
    const char* progressText;
    double progress;
  };
  // With 600 pixels the tiers 100 and 500 are passed, so the level is 3 in all three rows. The
  // target moves with collecting: 100, then 500, then 1000. Only at 1000 is the tier out of reach,
  // which gives progress 600/1000 = 0.6; passed targets cap the bar at 1 while the text keeps the
  // real counter, as in 600/100.
  const Case cases[] = {
      {"AchievementPixels", 0, 0, 1, 100, false, true, Tint::inProgress, true, "0/100", 0},
      {"AchievementPixels", 600, 0, 3, 100, true, false, Tint::claimable, true, "600/100",
       1},  // two reached, the first to collect
      {"AchievementPixels", 600, 1, 3, 500, true, false, Tint::claimable, true, "600/500", 1},
      {"AchievementPixels", 600, 2, 3, 1000, false, false, Tint::inProgress, true, "600/1000", 0.6},
      {"AchievementLogin", 10, 0, 4, 3, true, false, Tint::claimable, true, "10/3", 1},
      {"AchievementBook", 6000, 17, 17, 5000, false, false, Tint::completed, false, "6000/5000",
       1},  // the counter may pass the last tier
      {"AchievementShare", 0, 0, 1, 1, false, true, Tint::inProgress, true, "0/1", 0},
      {"AchievementShare", 1, 0, 1, 1, true, false, Tint::claimable, true, "1/1", 1},
      {"AchievementShare", 1, 40, 1, 1, false, false, Tint::completed, false, "1/1",
       1},  // a stored count above the tiers
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.value) + "/" + std::to_string(c.collected));
    // Both keys are overwritten in every row, so nothing of the previous row is left in the shared
    // defaults.
    defaults.setInteger(AchievementsStore::valueKey(c.id), c.value);
    defaults.setInteger(AchievementsStore::collectedKey(c.id), c.collected);
    // Built after the keys are written, so that the store starts from this row's numbers.
    AchievementsStore store(defaults);
    const auto look = AchievementTileLook::of(achievementNamed(c.id), store);
    EXPECT_EQ(look.level, c.level);
    EXPECT_EQ(look.target, c.target);
    EXPECT_EQ(look.claimable, c.claimable);
    EXPECT_EQ(look.locked, c.locked);
    EXPECT_EQ(look.tint, c.tint);
    EXPECT_EQ(look.inProgress, c.inProgress);
    EXPECT_EQ(look.progressText(), c.progressText);
    EXPECT_DOUBLE_EQ(look.progress(), c.progress);
  }
}

TEST_F(AchievementsLookTest, TheCardSubtitleIsSingularBelowTwoAndCarriesTheTarget) {
  // No store is involved: the subtitle is worked out from the target set here and the achievement
  // passed in.
  AchievementTileLook look;
  // The local called share holds the completed-drawing achievement, whose texts come from the
  // pixel artist keys of the lookup.
  const auto& share = achievementNamed("AchievementCompletedDrawing");
  look.target = 1;
  EXPECT_EQ(look.subtitle(share), "Finish 1 picture");
  look.target = 2;
  EXPECT_EQ(look.subtitle(share), "Finish 2 pictures");
  // Large targets are written as plain digits, without a thousands separator.
  look.target = 10000;
  EXPECT_EQ(look.subtitle(share), "Finish 10000 pictures");
  EXPECT_EQ(achievementGiftSubtitle(BoardTool::bucket), "3 paint buckets");
  EXPECT_EQ(achievementGiftSubtitle(BoardTool::paint), "");
}

// The shown count is the available stars held between 0 and 20, and the bar is that count over 20.
// The button needs a full 20.
TEST(StarRewardLookTest, CountBarAndButton) {
  struct Case {
    std::int64_t available, shown;
    bool collectable;
  };
  // 19 and 20 sit on either side of the button's threshold. 45 shows 20 with a full bar, and -5
  // shows 0 with an empty one.
  const Case cases[] = {{0, 0, false}, {19, 19, false}, {20, 20, true}, {45, 20, true}, {-5, 0, false}};
  for (const auto& c : cases) {
    const StarRewardLook look{.available = c.available};
    EXPECT_EQ(look.shown(), c.shown) << c.available;
    EXPECT_DOUBLE_EQ(look.progress(), static_cast<double>(c.shown) / 20) << c.available;
    EXPECT_EQ(look.collectable(), c.collectable) << c.available;
  }
}

// Travel takes 0.5 s, then the star shrinks away until 0.6 s. Position, turn and size are each
// checked before, during and after the flight.
TEST(AchievementStarFlightTest, PathSpinAndScaleOverTime) {
  // A start of 10 instead of 0 shows that the pose depends on the time since the start and not on
  // the clock's own value.
  const AchievementStarFlight flight{.id = 1, .startedAt = 10, .source = {0, 100}, .target = {200, 0}};
  struct Case {
    double e, x, y, degrees, scale;
  };
  // At 0.25 s the star is halfway, at (100, 50), raised by 40 / 40 = 1 to y = 49. The turn is (1 -
  // cos 45°) × 1000, about 293 degrees, and reaches 1000 at 0.5 s. The scale goes 0.5, 1, 0.75, 0,
  // and later times keep the last pose.
  const Case cases[] = {
      {-1, 0, 100, 0, 0.5},  // before the claim: where it starts
      {0, 0, 100, 0, 0.5},
      {0.25, 100, 50 - 1, (1 - std::cos(std::numbers::pi / 4)) * 1000, 1},  // lifted by size ÷ 40
      {0.5, 200, 0, 1000, 0.75},
      {0.6, 200, 0, 1000, 0},
      {2, 200, 0, 1000, 0},
  };
  for (const auto& c : cases) {
    const auto pose = flight.at(10 + c.e, 40);
    EXPECT_NEAR(pose.position.x, c.x, 1e-9) << c.e;
    EXPECT_NEAR(pose.position.y, c.y, 1e-9) << c.e;
    EXPECT_NEAR(pose.degrees, c.degrees, 1e-9) << c.e;
    EXPECT_NEAR(pose.scale, c.scale, 1e-9) << c.e;
  }
}

TEST(AchievementsLayoutTest, TabletBelowAnAspectOf1Point7) {
  struct Case {
    platform::ui::Size screen;
    bool tablet;
    double scale;  // with a design scale of 1.5
  };
  // 1366 / 1024 is about 1.33, so that screen is a tablet, and its scale is height / 812 in place
  // of the design scale. 812 / 375 is about 2.17, a phone, which keeps 1.5. The limit itself
  // counts as a phone, and a width of 0 still gives a usable answer.
  const Case cases[] = {
      {{375, 812}, false, 1.5},    {{1024, 1366}, true, 1366.0 / 812}, {{100, 170}, false, 1.5},  // exactly 1.7
      {{1, 1.5}, true, 1.5 / 812},  // a width of 1 compares the height itself
      {{0, 2}, false, 1.5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(achievementsIsTablet(c.screen), c.tablet) << c.screen.width << "x" << c.screen.height;
    EXPECT_DOUBLE_EQ(achievementsLayoutScale(c.screen, 1.5), c.scale) << c.screen.width << "x" << c.screen.height;
  }
}

// Hosts the real view and replaces the two reward callbacks with recorders, so that a test can see
// when coins were presented and how many bonus units were given.
class AchievementsScreenTest : public ::testing::Test, protected PanelScreenHost {
 protected:
  AchievementsScreenTest() {
    platform::Container::setUp(dir / "container");
    installAchievementTexts();
    // Coins are stored with the clock's time, because their delay after the claim is itself under
    // test. The bonus recorder adds up units and ignores which tool was drawn.
    ProgressRewards::setShared({.presentGrantedCoins =
                                    [this](std::int64_t coins) {
                                      presented.push_back({coins, now()});
                                    },
                                .addBonus = [this](BoardTool, std::int64_t units) { bonusUnits += units; }});
  }
  // The panel goes first, while the loop and the folder it was built on still exist: members are
  // destroyed after this body, the base class after them. The callbacks capture this fixture, so
  // they must be replaced before it is gone.
  ~AchievementsScreenTest() override {
    closePanel();
    ProgressRewards::setShared({});
    OverlayStrings::setLookup({});
    AchievementsStore::resetShared();
    BonusInventory::resetShared();
  }
  double now() const { return platform::Clock::shared().mediaTime(); }
  // The dismiss action is injected through the environment and merely counts, so the view stays
  // hosted after it has asked to be closed.
  void show(platform::ui::Size size = {375, 812}, double ds = 1) {
    showPanel(
        loop,
        decl::AnyView(AchievementsView()).environment<decl::DismissKey>(decl::DismissAction{[this] { ++dismissals; }}),
        size, ds);
  }
  AchievementsStore& store() { return AchievementsStore::shared(); }

  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  std::vector<std::pair<std::int64_t, double>> presented;
  std::int64_t bonusUnits = 0;
  int dismissals = 0;
};

TEST_F(AchievementsScreenTest, OneStarFliesAtATimeAndTheCoinsComeAfterItLands) {
  // 600 passes the tiers at 100 and 500, which leaves two claims to make one after the other.
  store().increment("AchievementPixels", 600);
  show();
  // Lets the entering slide finish, as touches are swallowed until then.
  driver->advance(1.0);
  // Taken before the tap, so the tap's own press time of 0.05 s is part of the delay measured
  // below.
  const double claimedAt = now();
  tap("achievements.collect.AchievementPixels");
  EXPECT_TRUE(shows("achievements.star"));
  EXPECT_FALSE(shows("achievements.details")) << "the button's tap is not the tile's";
  EXPECT_EQ(store().collected("AchievementPixels"), 1);
  EXPECT_EQ(store().totalStars.get(), 1) << "the stars count at the claim";
  tap("achievements.collect.AchievementPixels");  // during the flight
  EXPECT_EQ(store().collected("AchievementPixels"), 1) << "a second claim during the flight is ignored";
  // Both taps and this step together outlast the star but end before the coins are due, which is
  // why nothing has been presented yet.
  driver->advance(0.5);
  EXPECT_FALSE(shows("achievements.star")) << "gone after 0.6 s";
  ASSERT_EQ(presented.size(), 0u);
  driver->advance(0.3);
  ASSERT_EQ(presented.size(), 1u);
  EXPECT_EQ(presented[0].first, AchievementsStore::kCoinsPerTier);
  EXPECT_NEAR(presented[0].second - claimedAt, 0.05 + 0.8, 0.02) << "0.8 s after the tap's release";

  tap("achievements.collect.AchievementPixels");
  EXPECT_EQ(store().collected("AchievementPixels"), 2) << "the next tier once the star has gone";
  EXPECT_TRUE(shows("achievements.star"));
  driver->advance(1.0);
  EXPECT_FALSE(shows("achievements.collect.AchievementPixels")) << "nothing left to collect until 1000";
}

TEST_F(AchievementsScreenTest, TwentyStarsBuyThreeUnitsOfABoardTool) {
  // 45 stars cover two purchases of 20: 45 to 25, then 25 to 5.
  store().setTotalStars(45);
  show();
  driver->advance(1.0);
  tap("achievements.stars.collect");
  EXPECT_EQ(store().availableStars(), 25);
  EXPECT_EQ(bonusUnits, 3);
  EXPECT_TRUE(shows("achievements.gift"));
  EXPECT_TRUE(shows("achievements.stars.collect")) << "25 left: the button stays";
  // The reward panel has to be gone before the button is tapped a second time.
  driver->advance(3.0);
  EXPECT_FALSE(shows("achievements.gift")) << "the reward panel goes by itself";
  tap("achievements.stars.collect");
  EXPECT_EQ(store().availableStars(), 5);
  driver->advance(3.0);
  // With 5 stars left, fewer than 20, the card shows its gift and the remaining count.
  EXPECT_TRUE(shows("achievements.stars.gift"));
  EXPECT_NE(host->findText("5"), nullptr);
}

TEST_F(AchievementsScreenTest, SectionsDetailsAndSlides) {
  // No time is advanced here, so the checks that follow see the screen at the start of its slide.
  show();
  EXPECT_TRUE(shows("achievements.section.inProgress"));
  EXPECT_FALSE(shows("achievements.section.completed")) << "absent until an achievement has every tier";
  EXPECT_TRUE(shows("achievements.touchGuard")) << "touches are swallowed while the screen slides in";
  // The half second after this tap also carries the slide to its end, so the guard is gone
  // afterwards.
  tap("achievements.close", 0.5);
  EXPECT_EQ(dismissals, 0) << "a close during the entering slide is ignored";
  EXPECT_FALSE(shows("achievements.touchGuard"));

  tap("achievements.tile.AchievementShare");
  ASSERT_TRUE(shows("achievements.details"));
  EXPECT_NE(host->findText("Share 1 picture"), nullptr);
  tap("achievements.details", 0.5);
  EXPECT_TRUE(shows("achievements.details")) << "a tap inside the card keeps it";
  // 187 is about the middle of the 375 wide screen. The tap goes by position because it must miss
  // the card.
  driver->tap({187, 40});  // the backdrop above the card
  driver->advance(0.5);
  EXPECT_FALSE(shows("achievements.details"));

  // The store changes while the screen is open; the short step lets the tile pick up its collect
  // button.
  store().increment("AchievementShare", 1);
  driver->advance(0.1);
  // This achievement has a single tier, so one claim completes it and moves its tile to the
  // completed section.
  tap("achievements.collect.AchievementShare");
  driver->advance(1.0);
  EXPECT_TRUE(shows("achievements.section.completed"));
  EXPECT_TRUE(shows("achievements.tile.AchievementShare"));

  // The second tap falls into the leaving slide and must not cause a second dismissal.
  tap("achievements.close");
  tap("achievements.close");
  driver->advance(0.5);
  EXPECT_EQ(dismissals, 1) << "dismissed once, after the slide down";
}

TEST_F(AchievementsScreenTest, GoldensOnPhoneAndPad) {
  // The state puts different looks into one picture: a claimable tile, a partly collected one, a
  // completed one, and a star card at 12 of 20.
  store().increment("AchievementPixels", 600);
  store().increment("AchievementCompletedDrawing", 4);
  store().collect(achievementNamed("AchievementCompletedDrawing"), 0);
  store().increment("AchievementShare", 1);
  store().collect(achievementNamed("AchievementShare"), 0);
  store().setTotalStars(12);
  struct Screen {
    const char* name;
    platform::ui::Size size;
    double ds;
  };
  for (const Screen& screen : {Screen{"phone", {375, 812}, 1}, Screen{"pad", {1024, 1366}, 1366.0 / 995}}) {
    SCOPED_TRACE(screen.name);
    show(screen.size, screen.ds);
    // The picture is taken once the slide has ended, so it does not depend on a moment in the
    // animation.
    driver->advance(1.0);
    const std::string name = std::string("achievements_") + screen.name;
    // The reference lies in the golden folder beside this source, while the rendered picture goes
    // to a folder set by the build. The comparison allows small differences in pixels.
    EXPECT_TRUE(platform::test::matchesGoldenImage(driver->render(),
                                                   platform::test::sourceFolder(__FILE__) / "golden" / (name + ".png"),
                                                   std::filesystem::path(DOTWELL_REWARDS_ACTUAL_DIR) / (name + ".png"),
                                                   {.pixel = 2, .looseShare = 0.01, .block = 4}));
  }
}

}  // namespace
}  // namespace dotwell::test
