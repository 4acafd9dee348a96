// The reward panels' flows: the refill video (a second tap left to the service's one-at-a-time
// rule, the panel closed before the overlay credits the coins once, nothing on a refusal) and the replay of failed spends (one at a time, the loading hold
// released on every path, success reported before closing, a failure kept on screen).
#include <Rewards/RefillBonusFlow.h>
#include <Rewards/RewardedVideo.h>

#include "ScriptedBoosters.h"

#include <Game/GameServices.h>
#include <Game/tests/doubles/RecordingGameAds.h>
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

class RewardFlowTest : public ::testing::Test {
 protected:
  RewardFlowTest() {
    GameServices services;
    services.boosters = boosters;
    services.ads = ads;
    GameServices::setShared(std::move(services));
  }
  ~RewardFlowTest() override {
    // A loading panel released near the end is still fading out, its window kept alive by the
    // fade's completion; the fade ends on this loop's clock, which goes with the test. Let it end,
    // or the window stays in the window stack with nothing to take it down, and leaks once a later
    // test in the process resets the stack.
    advance(LoadingPanel::kFadeSeconds);
    loop.runUntilIdle();
    GameServices::reset();
    LoadingPanel::resetShared();
  }
  std::shared_ptr<RecordingAds> ads = std::make_shared<RecordingAds>();

  void advance(double seconds) {
    loop.advance(std::chrono::duration_cast<platform::Nanoseconds>(std::chrono::duration<double>(seconds)));
  }

  platform::test::TestLoop loop;
  std::shared_ptr<ScriptedBoosters> boosters = std::make_shared<ScriptedBoosters>();
};

TEST_F(RewardFlowTest, AVideoIsAskedForTheDrawingItsCallerNamesOrElseTheBoardsDrawing) {
  auto named = platform::spawn(loop.executor(), watchRewardedVideo("bonus_countdown", "d-7", "Countdown"));
  advance(1.5);
  auto onTheBoard = platform::spawn(loop.executor(), watchRewardedVideo("bonus_refill", "Refill"));
  advance(1.5);
  EXPECT_TRUE(named.isDone());
  EXPECT_TRUE(onTheBoard.isDone());
  EXPECT_EQ(boosters->videoDrawings, (std::vector<std::optional<std::string>>{"d-7", std::nullopt}))
      << "no board is on screen";
}

TEST_F(RewardFlowTest, AGrantedVideoClosesThenTheOverlayCreditsTheCoinsOnceAndASecondTapIsRefusedByTheService) {
  auto flow = std::make_shared<RefillBonusFlow>([this] { boosters->calls.push_back("close"); });
  flow->watchForCoins();
  advance(0.2);
  flow->watchForCoins();  // during the video: asked of the service, which shows one at a time
  advance(1);
  // Closed before any credit: the game screen's check on closing sees the old balance.
  EXPECT_EQ(boosters->calls,
            (std::vector<std::string>{"video bonus_refill", "video bonus_refill refused", "close", "fly 30 granting"}));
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
  EXPECT_FALSE(flow->closed());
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
