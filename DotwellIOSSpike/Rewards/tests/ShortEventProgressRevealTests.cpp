// The banner's progress reveal on the virtual clock with recorded effects: steps at the tier
// thresholds, one step for a target on a threshold, drops without animation, a silent first
// appearance, the reveal and its pause after the banner comes back, and the haptic stopped when
// the banner leaves the front or goes.
#include <Rewards/ShortEventProgressReveal.h>

#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace dotwell::test {
namespace {

using namespace std::chrono_literals;

// Fixture that drives one reveal on the loop `t` and records its effects in order as plain
// strings: "buzz", "stop" or the sound's name. The effect lambdas capture `this`, so the reveal
// must not outlive the fixture.
class ShortEventRevealTest : public ::testing::Test {
 protected:
  ~ShortEventRevealTest() override {
    // The reveal goes first and the loop then runs what is still queued, while the members those
    // callbacks write to are alive.
    reveal.reset();
    t.runUntilIdle();
  }
  std::shared_ptr<ShortEventProgressReveal> make() {
    // The thresholds come through a callback that reads the flag when it is called, so a test can
    // switch to 1, 2, 3 after the reveal has been built.
    return std::make_shared<ShortEventProgressReveal>(
        [this] {
          return shortThresholds ? std::array<std::int64_t, 3>{1, 2, 3} : std::array<std::int64_t, 3>{5, 10, 20};
        },
        ShortEventProgressEffects{
            .playContinuous = [this](float, double) { effects.push_back("buzz"); },
            .stopContinuous = [this] { effects.push_back("stop"); },
            .playSFX = [this](const std::string& name, float, float) { effects.push_back(name); }});
  }
  // -1 stands for "no count displayed", so a comparison with a real count fails instead of reading
  // an empty optional.
  std::int64_t shown() const { return reveal->displayedCompleted().value_or(-1); }
  std::size_t countOf(const std::string& effect) const {
    return static_cast<std::size_t>(std::count(effects.begin(), effects.end(), effect));
  }
  std::function<void()> onReveal() {
    return [this] { ++reveals; };
  }

  platform::test::TestLoop t;
  bool shortThresholds = false;
  std::vector<std::string> effects;
  int reveals = 0;
  // Declared last because `make()` runs as a member initializer and its lambdas use the members
  // above.
  std::shared_ptr<ShortEventProgressReveal> reveal = make();
};

TEST_F(ShortEventRevealTest, FirstAppearanceShowsTheCountSilently) {
  // 7 is already past the threshold 5, yet a first appearance must not play that step.
  reveal->appear(7, true, onReveal());
  t.advance(3s);
  EXPECT_EQ(shown(), 7);
  EXPECT_EQ(countOf("buzz"), 0U);
  EXPECT_EQ(countOf("bubblePop"), 0U);
  EXPECT_FALSE(reveal->progressParticlesVisible());
  EXPECT_EQ(reveals, 0);
}

TEST_F(ShortEventRevealTest, ThreeToTwelveStepsAtFiveTenAndTwelve) {
  reveal->appear(3, true, onReveal());
  reveal->completedChanged(12, onReveal());
  t.runUntilIdle();
  struct Step {
    std::int64_t shown;
    std::int64_t burst;
  };
  // From 3 to 12 the thresholds 5 and 10 lie on the way and 20 does not, so the target 12 itself
  // is the third step. The first comes without advancing the clock, the others 500 ms apart.
  const Step steps[] = {{5, 1}, {10, 2}, {12, 3}};
  for (const auto& step : steps) {
    EXPECT_EQ(shown(), step.shown);
    EXPECT_EQ(reveal->progressParticleBurst(), step.burst);
    EXPECT_TRUE(reveal->progressParticlesVisible());
    EXPECT_EQ(countOf("bubblePop"), static_cast<std::size_t>(step.burst));
    EXPECT_EQ(countOf("buzz"), static_cast<std::size_t>(step.burst));
    t.advance(500ms);
  }
  EXPECT_FALSE(reveal->progressParticlesVisible());
  EXPECT_FALSE(reveal->isRunning());
  EXPECT_EQ(reveals, 0);  // in front all along: no reveal, no pause
}

TEST_F(ShortEventRevealTest, NineToTenIsOneStepAndAFallDropsAtOnce) {
  reveal->appear(9, true, onReveal());
  // 10 is both threshold and target; treating them separately would give two pops.
  reveal->completedChanged(10, onReveal());
  t.advance(2s);
  EXPECT_EQ(shown(), 10);
  EXPECT_EQ(countOf("bubblePop"), 1U);

  reveal->completedChanged(4, onReveal());
  // Checked before the clock moves: a fall must not wait for a step.
  EXPECT_EQ(shown(), 4);
  t.advance(2s);
  EXPECT_EQ(countOf("bubblePop"), 1U);
}

TEST_F(ShortEventRevealTest, ProgressMadeAwayIsRevealedAfterThePause) {
  reveal->appear(3, true, onReveal());
  reveal->syncProgressVisibility(false, 3, onReveal());
  reveal->completedChanged(6, onReveal());  // coloured while the game was open: nothing moves
  t.advance(5s);
  EXPECT_EQ(shown(), 3);

  reveal->syncProgressVisibility(true, 6, onReveal());
  t.runUntilIdle();
  EXPECT_EQ(reveals, 1);
  // 1499 ms and then 1 ms more pin the pause at exactly 1500 ms after the reveal callback.
  t.advance(1499ms);
  EXPECT_EQ(shown(), 3);
  EXPECT_EQ(countOf("bubblePop"), 0U);
  t.advance(1ms);
  EXPECT_EQ(shown(), 5);
  t.advance(500ms);
  EXPECT_EQ(shown(), 6);
  t.advance(500ms);
  EXPECT_EQ(countOf("bubblePop"), 2U);
  EXPECT_FALSE(reveal->isRunning());
}

TEST_F(ShortEventRevealTest, LeavingTheFrontStopsTheHapticAndKeepsTheLastStep) {
  reveal->appear(3, true, onReveal());
  reveal->completedChanged(12, onReveal());
  // Steps fall at 0, 500 and 1000 ms, so 600 ms is after the step to 10 and before the one to 12.
  t.advance(600ms);  // at 10, mid-pulse
  EXPECT_EQ(shown(), 10);
  // Compared with a count taken beforehand, since the earlier steps may have recorded stops of
  // their own.
  const auto stopsBefore = countOf("stop");
  reveal->syncProgressVisibility(false, 12, onReveal());
  EXPECT_GT(countOf("stop"), stopsBefore);
  EXPECT_FALSE(reveal->progressParticlesVisible());
  t.advance(3s);
  EXPECT_EQ(shown(), 10);
  EXPECT_EQ(countOf("bubblePop"), 2U);

  // Back in front: it goes on from the last step after the reveal's pause.
  reveal->syncProgressVisibility(true, 12, onReveal());
  t.advance(1500ms);
  EXPECT_EQ(shown(), 12);
}

TEST_F(ShortEventRevealTest, TheBannerGoingStopsTheRun) {
  reveal->appear(0, true, onReveal());
  reveal->completedChanged(20, onReveal());
  t.runUntilIdle();
  EXPECT_EQ(countOf("buzz"), 1U);
  // This drops the fixture's reference. The stop is expected before the loop runs again, so it has
  // to come from the destruction itself.
  reveal.reset();
  EXPECT_EQ(effects.back(), "stop");
  t.advance(5s);
  EXPECT_EQ(countOf("buzz"), 1U);
  EXPECT_EQ(countOf("bubblePop"), 1U);
}

TEST_F(ShortEventRevealTest, ShortThresholdsStepEveryPicture) {
  shortThresholds = true;
  reveal->appear(0, true, onReveal());
  reveal->completedChanged(3, onReveal());
  t.advance(2s);
  EXPECT_EQ(shown(), 3);
  EXPECT_EQ(countOf("bubblePop"), 3U);
}

}  // namespace
}  // namespace dotwell::test
