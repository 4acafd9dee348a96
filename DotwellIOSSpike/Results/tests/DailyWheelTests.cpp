// The daily wheel: the weighted choice, the spin's rotation, the landing timeline, each prize's
// grant with its "gift_collected" report, collect more, the one-grant-per-wheel rule, and the
// spin and collect buttons tapped on the rendered wheel.
#include <Results/tests/ResultsTestSupport.h>

#include <Results/DailyWheelModel.h>
#include <Results/DailyWheelView.h>

#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <Platform/Storage/UserDefaults.h>

namespace dotwell::test {
namespace {

using namespace std::chrono_literals;

// Drives DailyWheelModel from its pure helpers up to the rendered view. Two plain tests check the
// weighted draw and the spin arithmetic with no fixture. The fixture tests build wheels over
// shared test defaults, advance the test loop by hand to reach the landing, and read coins, tools,
// gifts and reports from the scripted result and sender. Because a pending prize lives in those
// defaults, a wheel made later in the same test sees what an earlier one left. A prize goes
// through spin or landOn, then collect or collectMore, and the closes counter shows when the wheel
// ended.
class DailyWheelTest : public GameTest {
 protected:
  // Drops the shared random source as each test ends, so no later test draws from it.
  ~DailyWheelTest() override { platform::RandomSource::setShared(nullptr); }
  std::shared_ptr<DailyWheelModel> wheel() {
    // The callback holds the fixture's address, so a wheel must not close after its test has
    // ended.
    return DailyWheelModel::make({.onClose = [this] { ++closes; }, .defaults = defaults.get()});
  }
  // Reaches a chosen prize directly, without the random draw or the four-second wait that spin()
  // brings.
  void landOn(DailyWheelModel& w, std::size_t index) {
    w.spinning.set(true);
    w.land(index);
  }
  int closes = 0;
};

// The ranges fix the weights as 20, 20, 10, 12, 12, 11, 5 and 10, which add up to 100. A changed
// weight or a reordered prize moves at least one boundary, so this table has to change with the
// prize list.
TEST(DailyWheelPickTest, EachDrawLandsOnItsSegment) {
  const auto& prizes = DailyWheelModel::defaultPrizes();
  struct Range {
    std::int64_t from, to;
    std::size_t index;
  };
  const Range ranges[] = {{0, 19, 0},  {20, 39, 1}, {40, 49, 2}, {50, 61, 3},
                          {62, 73, 4}, {74, 84, 5}, {85, 89, 6}, {90, 99, 7}};
  for (const auto& range : ranges) {
    // Both ends of a range are tried, since an off-by-one in the running sum shows only there: 19
    // must still give index 0 and 20 must give index 1.
    for (const auto r : {range.from, range.to}) {
      // A source whose uniform(0, 99) gives exactly r (well above the draws refused for bias).
      class Fixed final : public platform::RandomSource {
       public:
        explicit Fixed(std::int64_t v) : v_(v) {}
        std::uint64_t next() override { return static_cast<std::uint64_t>(100000 + v_); }
        std::int64_t v_;
      } fixed(r);
      // next() returns the same number each time, so this check does not use up the draw that
      // pickIndex makes below.
      ASSERT_EQ(fixed.uniform(0, 99), r) << "the fixture's source";
      EXPECT_EQ(DailyWheelModel::pickIndex(prizes, fixed), range.index) << "r = " << r;
    }
  }
}

TEST(DailyWheelSpinTest, TheSpinEndsOnTheChosenSegmentsCentre) {
  // Four turns are 1440. Segment 0 has its centre at 22.5, so another 337.5 brings it round to the
  // pointer: 1777.5. Segment 7 has its centre at 337.5 and needs only 22.5 more: 1462.5.
  EXPECT_DOUBLE_EQ(DailyWheelModel::spinTarget(0, 0, 4, 0), 1777.5);
  EXPECT_DOUBLE_EQ(DailyWheelModel::spinTarget(0, 7, 4, 0), 1462.5);
  // From any rotation the segment's centre line ends under the pointer, moved by the jitter.
  for (const double from : {0.0, 123.4, 1777.5}) {
    for (std::size_t index = 0; index < 8; ++index) {
      const double to = DailyWheelModel::spinTarget(from, index, 5, 10);
      // The way to the segment's centre comes on top of the five full turns, whatever rotation the
      // wheel starts from.
      EXPECT_GE(to - from, 5 * 360.0);
      // Takes the jitter of 10 off again and adds the segment's own centre angle, 22.5 plus 45 per
      // index; a multiple of 360 means that centre is under the pointer.
      double pointer = std::fmod(to - 10 + 22.5 + 45.0 * static_cast<double>(index), 360.0);
      // Rounding can leave the remainder just below 360 instead of at 0; this folds it back so
      // that the comparison with 0 holds.
      if (pointer > 359.999) pointer -= 360;
      EXPECT_NEAR(pointer, 0, 1e-9) << from << " " << index;
    }
  }
}

TEST_F(DailyWheelTest, ASpinRecordsTheDayLandsAfterFourSecondsAndPopsTheLabel) {
  auto w = wheel();
  w->spin();
  EXPECT_TRUE(defaults->object(kWheelLastShownKey).has_value()) << "the day counts from the spin";
  // A second spin that was accepted would move the rotation on by further turns, so an unchanged
  // value proves the tap was ignored.
  const double target = w->rotation.get();
  w->spin();
  EXPECT_EQ(w->rotation.get(), target) << "a second tap while spinning does nothing";
  loop.advance(4s);
  EXPECT_FALSE(w->landedIndex.get());
  EXPECT_FALSE(w->showCollect.get());
  // The haptics player is shared between tests, so its counter is compared with a reading taken
  // just before the landing, not with a fixed number.
  const auto haptics = HapticsPlayer::shared().requestSequence();
  // The landing falls between 4 s and 4.06 s after the spin.
  loop.advance(60ms);
  ASSERT_TRUE(w->landedIndex.get());
  EXPECT_TRUE(w->showCollect.get());
  EXPECT_TRUE(w->burst.get());
  EXPECT_EQ(w->wonScale.get(), 1.35);
  EXPECT_EQ(HapticsPlayer::shared().requestSequence(), haptics + 1);
  loop.advance(350ms);
  EXPECT_EQ(w->wonScale.get(), 1.0);
  EXPECT_EQ(closes, 0) << "the wheel cannot end before a prize is collected";
}

TEST_F(DailyWheelTest, APrizeSpunButNotCollectedIsOfferedAgain) {
  // Quit during the spin, or after it landed: the next wheel stands on the same prize and its
  // collect grants it, once; it cannot be spun again for another roll.
  for (const auto quitAfter : {1s, 5s}) {
    SCOPED_TRACE(quitAfter.count());
    // Both passes share one fixture, so the prize and coins of the first must not reach the
    // second.
    defaults->remove(kWheelPendingPrizeKey);
    result->localCoins = 0;
    std::optional<std::size_t> landed;
    {
      auto w = wheel();
      w->spin();
      loop.advance(quitAfter);
      landed = w->landedIndex.get();
    }
    auto again = wheel();
    ASSERT_TRUE(again->landedIndex.get().has_value()) << "the prize is offered again";
    // Only the five-second pass has an index to compare; after one second the prize was drawn but
    // not yet shown.
    if (landed) {
      EXPECT_EQ(again->landedIndex.get(), landed);
    }
    EXPECT_TRUE(again->showCollect.get());
    const double standing = again->rotation.get();
    again->spin();
    EXPECT_FALSE(again->spinning.get()) << "no second roll";
    EXPECT_EQ(again->rotation.get(), standing);
    again->collect(1);
    EXPECT_TRUE(again->granted());
    EXPECT_FALSE(defaults->object(kWheelPendingPrizeKey).has_value());
    auto after = wheel();
    EXPECT_FALSE(after->landedIndex.get()) << "a collected prize is not offered again";
  }
}

TEST_F(DailyWheelTest, EachPrizeGrantsItsRewardAndReportsIt) {
  CatalogPost giftPost = resultsPost("gift-1");
  struct Case {
    std::size_t index;
    std::int64_t multiplier;
    bool withGift;
    std::int64_t coins;
    std::optional<std::pair<BoardTool, std::int64_t>> tool;
    const char* giftType;
    std::int64_t count;
    const char* bonusType;
  };
  // The multiplier scales coins and tools alike: index 2 at x3 gives 50 * 3 = 150 coins, index 3
  // at x3 gives 2 * 3 = 6 bombs. Index 7 depends on the gift: a drawing if there is one, otherwise
  // 20 coins.
  const Case cases[] = {
      {2, 1, false, 50, std::nullopt, "coins", 50, ""},
      {2, 3, false, 150, std::nullopt, "coins", 150, ""},
      {3, 1, false, 0, std::pair{BoardTool::bomb, 2}, "bonus", 2, "Bomb"},
      {3, 3, false, 0, std::pair{BoardTool::bomb, 6}, "bonus", 6, "Bomb"},
      {4, 1, false, 0, std::pair{BoardTool::bucket, 2}, "bonus", 2, "Bucket"},
      {5, 1, false, 0, std::pair{BoardTool::magicFinger, 2}, "bonus", 2, "MagicFinger"},
      {6, 2, false, 0, std::pair{BoardTool::fireworks, 2}, "bonus", 2, "Fireworks"},
      {7, 1, false, 20, std::nullopt, "coins", 20, ""},
      {7, 1, true, 0, std::nullopt, "drawing", 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "index " << c.index << " x" << c.multiplier << (c.withGift ? " gift" : ""));
    // All rows run in one test, so whatever a row may have written is cleared first; otherwise the
    // checks for exactly one entry would count earlier rows.
    result->localCoins = 0;
    result->receivedCoins.clear();
    result->bonuses.clear();
    result->gift.reset();
    result->unlockedGifts.clear();
    result->playRequests.clear();
    sender->reports.clear();
    closes = 0;
    if (c.withGift) result->gift = giftPost;
    auto w = wheel();
    landOn(*w, c.index);
    w->collect(c.multiplier);
    EXPECT_EQ(result->localCoins, c.coins);
    if (c.coins > 0) {
      ASSERT_EQ(result->receivedCoins.size(), 1u);
      EXPECT_EQ(result->receivedCoins[0], std::make_tuple(c.coins, true, false)) << "shown, not granted again";
    }
    if (c.tool) {
      EXPECT_EQ(result->bonuses[c.tool->first], c.tool->second);
    }
    const auto reports = sender->payloads("gift_collected");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], (nlohmann::json{{"collect_more", c.multiplier > 1},
                                          {"source", "daily_wheel"},
                                          {"gift_type", c.giftType},
                                          {"count", c.count},
                                          {"bonus_type", c.bonusType}}));
    // A won drawing defers the close: collect unlocks it and leaves the wheel open, and playGift
    // then requests the picture, clears wonGiftPost and closes. Other prizes close within collect.
    if (c.withGift) {
      EXPECT_EQ(result->unlockedGifts, std::vector<std::string>{"gift-1"});
      EXPECT_EQ(closes, 0) << "the gift view covers the wheel";
      ASSERT_TRUE(w->wonGiftPost.get());
      w->playGift();
      EXPECT_EQ(result->playRequests, std::vector<std::string>{"gift-1"});
      EXPECT_FALSE(w->wonGiftPost.get());
    }
    EXPECT_EQ(closes, 1);
  }
}

TEST_F(DailyWheelTest, AWheelGrantsOnceEvenWhenAVideoIsGrantedAfterAPlainCollect) {
  result->rewardedAnswers = {true};
  auto w = wheel();
  landOn(*w, 0);
  auto more = w->collectMore();  // the video "plays" while the player taps collect
  // This plain collect takes the wheel's single grant. The video's later yes and the third collect
  // add nothing, so the coins stay at 20, with one report and one close.
  w->collect(1);
  loop.await(std::move(more));
  w->collect(1);
  EXPECT_EQ(result->localCoins, 20);
  EXPECT_EQ(sender->payloads("gift_collected").size(), 1u);
  EXPECT_EQ(closes, 1);
}

TEST_F(DailyWheelTest, CollectMoreNeedsAGrantedVideo) {
  // Answers are used in order: the first video is refused, the second granted.
  result->rewardedAnswers = {false, true};
  auto w = wheel();
  landOn(*w, 1);
  loop.await(w->collectMore());
  EXPECT_EQ(result->localCoins, 0) << "a refused video grants nothing; the wheel stays";
  EXPECT_EQ(closes, 0);
  loop.await(w->collectMore());
  EXPECT_EQ(result->localCoins, 90);
  ASSERT_EQ(result->rewardedRequests.size(), 2u);
  EXPECT_EQ(result->rewardedRequests[0].first, "daily_wheel_collect_more");
  EXPECT_FALSE(result->rewardedRequests[0].second);
}

TEST_F(DailyWheelTest, TheRenderedWheelSpinsOnATapAndItsCollectEndsIt) {
  platform::ui::TestDriver driver(loop, platform::DeviceProfile::phone());
  auto w = wheel();
  auto host = std::make_shared<platform::ui::decl::HostingView>(platform::ui::decl::AnyView(DailyWheelView(w)));
  driver.install(host);
  driver.advance(0.5);
  // A failed ASSERT here leaves only the lambda, not the test. The node is looked up again for
  // each tap, so its position is current.
  auto tapNode = [&](std::string_view id) {
    auto* node = host->findNode(id);
    ASSERT_NE(node, nullptr) << id;
    driver.tap(host->windowFrame(*node).center());
  };
  EXPECT_EQ(host->findNode("wheel.collect"), nullptr) << "nothing to collect before the spin";
  tapNode("wheel.spin");
  EXPECT_TRUE(w->spinning.get());
  // Long enough to pass the landing at just over four seconds.
  driver.advance(4.5);
  ASSERT_TRUE(w->landedIndex.get());
  driver.advance(0.5);
  tapNode("wheel.collect");
  driver.advance(2.0);
  EXPECT_EQ(closes, 1);
  // The view goes first, then the loop runs out its remaining work while the driver and the model
  // still exist.
  host.reset();
  loop.runUntilIdle();
}

}  // namespace
}  // namespace dotwell::test
