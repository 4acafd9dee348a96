// The reward panels' flows: the refill video (one at a time, coins credited once before the panel
// closes, nothing on a refusal) and the replay of failed spends (one at a time, the loading hold
// released on every path, success reported before closing, a failure kept on screen).
#include <Rewards/RefillBonusFlow.h>

#include <Game/GameServices.h>
#include <Overlay/LoadingPanel.h>

#include <Platform/Core/Published.h>
#include <Platform/Core/Task.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Graphics/Color.h>

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

namespace dotwell::test {
namespace {

// Records the calls in order; the video and the replay each take a second of virtual time.
class ScriptedBoosters final : public GameBoosterServices {
 public:
  std::vector<std::string> calls;
  bool grants = true;
  enum class Replay { succeeds, fails, throws } replay = Replay::succeeds;

  std::int64_t quantity(BoardTool) const override { return 0; }
  void addBonus(BoardTool, std::int64_t) override {}
  void unlockForSession(BoardTool) override {}
  std::set<std::string> sessionUnlocked() const override { return {}; }
  bool blockedDueToFailedCoinUse() const override { return false; }
  platform::Publisher<bool> blockedDueToFailedCoinUsePublisher() const override { return blocked_.publisher(); }
  platform::Task<bool> retryFailedPurchases() override {
    calls.push_back("replay");
    co_await platform::sleep(std::chrono::seconds(1));
    if (replay == Replay::throws) throw std::runtime_error("wallet unreachable");
    co_return replay == Replay::succeeds;
  }
  void addLocalCoins(std::int64_t n) override { calls.push_back("credit " + std::to_string(n)); }
  void presentReceivedCoins(std::int64_t n, bool, bool grant) override {
    calls.push_back("fly " + std::to_string(n) + (grant ? " granting" : ""));
  }
  platform::Task<bool> showRewarded(std::string origin, std::optional<std::string>) override {
    calls.push_back("video " + origin);
    co_await platform::sleep(std::chrono::seconds(1));
    co_return grants;
  }
  bool rewardedVideoRunning() const override { return false; }
  void bonusUnlocked(const std::string&, const std::string&) override {}
  void pixelTextureChanged(const std::string&, const std::string&) override {}
  platform::ui::decl::AnyView bonusRewardPanel(BoardTool, std::string, std::optional<std::string>,
                                               std::function<void()>) const override {
    return platform::ui::Color::clear();
  }
  platform::ui::decl::AnyView bonusTutorialOverlay(BonusTutorialOverlayInputs) const override { return platform::ui::Color::clear(); }
  platform::ui::decl::AnyView tutorialSpotlightScrim(platform::ui::Color, double, platform::ui::Rect, double) const override {
    return platform::ui::Color::clear();
  }
  platform::ui::decl::AnyView outlinedTitle(std::string, double) const override { return platform::ui::Color::clear(); }
  platform::ui::decl::AnyView refillPanel(BoardTool, std::function<void()>) const override { return platform::ui::Color::clear(); }
  platform::ui::decl::AnyView retryPanel(std::function<void()>, std::function<void()>) const override {
    return platform::ui::Color::clear();
  }

 private:
  platform::Published<bool> blocked_{false};
};

class RewardFlowTest : public ::testing::Test {
 protected:
  RewardFlowTest() {
    GameServices services;
    services.boosters = boosters;
    GameServices::setShared(std::move(services));
  }
  ~RewardFlowTest() override {
    loop.runUntilIdle();
    GameServices::reset();
    LoadingPanel::resetShared();
  }
  void advance(double seconds) {
    loop.advance(std::chrono::duration_cast<platform::Nanoseconds>(std::chrono::duration<double>(seconds)));
  }

  platform::test::TestLoop loop;
  std::shared_ptr<ScriptedBoosters> boosters = std::make_shared<ScriptedBoosters>();
};

TEST_F(RewardFlowTest, AGrantedVideoCreditsTheCoinsOnceThenClosesAndASecondTapIsIgnored) {
  auto flow = std::make_shared<RefillBonusFlow>([this] { boosters->calls.push_back("close"); });
  flow->watchForCoins();
  advance(0.2);
  flow->watchForCoins();  // during the video
  advance(1);
  EXPECT_EQ(boosters->calls, (std::vector<std::string>{"video bonus_refill", "credit 30", "fly 30", "close"}));
  EXPECT_TRUE(flow->closed());
}

TEST_F(RewardFlowTest, ARefusedVideoChangesNothingAndMayBeTriedAgain) {
  boosters->grants = false;
  int closes = 0;
  auto flow = std::make_shared<RefillBonusFlow>([&closes] { ++closes; });
  flow->watchForCoins();
  advance(1.1);
  EXPECT_EQ(boosters->calls, (std::vector<std::string>{"video bonus_refill"}));
  EXPECT_EQ(closes, 0);
  EXPECT_FALSE(flow->watching());
  flow->watchForCoins();
  advance(1.1);
  EXPECT_EQ(boosters->calls.size(), 2u);
}

struct RetryCase {
  ScriptedBoosters::Replay replay;
  std::vector<std::string> calls;
  bool failedLine;
};

TEST_F(RewardFlowTest, OneReplayForTwoQuickTapsWithTheLoadingHoldReleasedOnEveryPath) {
  const RetryCase cases[] = {
      {ScriptedBoosters::Replay::succeeds, {"replay", "validated", "close"}, false},
      {ScriptedBoosters::Replay::fails, {"replay"}, true},
      {ScriptedBoosters::Replay::throws, {"replay"}, true},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.calls.size());
    boosters->calls.clear();
    boosters->replay = tc.replay;
    std::size_t holdsAtValidation = 99;
    auto flow = std::make_shared<RetryValidateFlow>(
        [&] {
          holdsAtValidation = LoadingPanel::shared().showIds().size();
          boosters->calls.push_back("validated");
        },
        [&] { boosters->calls.push_back("close"); });
    flow->retry();
    flow->retry();
    EXPECT_TRUE(flow->retrying());
    EXPECT_EQ(LoadingPanel::shared().showIds().size(), 1u);
    ASSERT_TRUE(flow->loadingId().has_value());
    EXPECT_EQ(flow->loadingId()->rfind("retry-bonus-spends-", 0), 0u);
    advance(1.1);
    EXPECT_EQ(boosters->calls, tc.calls);
    EXPECT_TRUE(LoadingPanel::shared().showIds().empty());
    EXPECT_FALSE(flow->retrying());
    EXPECT_EQ(flow->showFailed(), tc.failedLine);
    if (!tc.failedLine) {
      EXPECT_EQ(holdsAtValidation, 0u) << "the hold is gone before onValidated";
    }
  }
}

TEST_F(RewardFlowTest, CancelClosesAtOnceAndLeavesAReplayRunning) {
  int closes = 0;
  auto flow = std::make_shared<RetryValidateFlow>([] {}, [&closes] { ++closes; });
  flow->cancel();
  EXPECT_EQ(closes, 1);
  flow.reset();
  advance(1.1);
  EXPECT_EQ(boosters->calls, (std::vector<std::string>{"replay"}));
  EXPECT_TRUE(LoadingPanel::shared().showIds().empty());
}

}  // namespace
}  // namespace dotwell::test
