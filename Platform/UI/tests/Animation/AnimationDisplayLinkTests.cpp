// The display link on a virtual clock: tick counts per rate, pausing, invalidating, timestamps.
#include <Platform/UI/Animation/DisplayLink.h>

#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::ui {
namespace {

using namespace std::chrono_literals;

TEST(AnimationDisplayLink, TicksAtTheChosenRateOverAVirtualSecond) {
  struct Case {
    int requested;
    int expectedRate;
  };
  // Both 0 and 120 come out as 60: zero selects the full rate and larger requests are capped to
  // it.
  for (const Case c : std::vector<Case>{{60, 60}, {30, 30}, {24, 24}, {0, 60}, {120, 60}}) {
    platform::test::TestLoop t;
    int ticks = 0;
    DisplayLink link([&](const DisplayLink&) { ++ticks; });
    link.setPreferredFramesPerSecond(c.requested);
    EXPECT_EQ(link.preferredFramesPerSecond(), c.expectedRate);
    link.start();
    t.advance(1s);
    EXPECT_EQ(ticks, c.expectedRate) << "asked for " << c.requested;
    t.advance(1s);
    // The second second exposes rounding that accumulates. Frames of 17 ms instead of 1/60 s, for
    // example, would give only 58 ticks in the first.
    EXPECT_EQ(ticks, 2 * c.expectedRate) << "asked for " << c.requested << ", no drift in the second second";
  }
}

TEST(AnimationDisplayLink, TimestampsStepByTheFrameDuration) {
  platform::test::TestLoop t;
  std::vector<double> stamps;
  std::vector<double> targets;
  std::vector<double> nows;
  DisplayLink link([&](const DisplayLink& l) {
    stamps.push_back(l.timestamp());
    targets.push_back(l.targetTimestamp());
    nows.push_back(Clock::shared().mediaTime());
  });
  link.setPreferredFramesPerSecond(30);
  const double start = Clock::shared().mediaTime();
  link.start();
  t.advance(200ms);
  // The sixth frame falls at 6/30 s, exactly the end of the advance, so a frame due at that
  // instant must be delivered. The first comes one frame after start, not at once.
  ASSERT_EQ(stamps.size(), 6u);
  for (std::size_t i = 0; i < stamps.size(); ++i) {
    EXPECT_NEAR(stamps[i], start + (i + 1) / 30.0, 1e-6);
    EXPECT_NEAR(targets[i] - stamps[i], 1 / 30.0, 1e-6);
    EXPECT_NEAR(nows[i], stamps[i], 1e-6) << "the frame is delivered at its time";
  }
  EXPECT_NEAR(link.duration(), 1 / 30.0, 1e-12);
}

TEST(AnimationDisplayLink, PausedTicksNoneAndResumes) {
  platform::test::TestLoop t;
  int ticks = 0;
  DisplayLink link([&](const DisplayLink&) { ++ticks; });
  link.setPaused(true);
  link.start();
  t.advance(1s);
  EXPECT_EQ(ticks, 0);
  link.setPaused(false);
  t.advance(500ms);
  // Half a second at the default 60 per second; the paused second is not made up for with extra
  // ticks.
  EXPECT_EQ(ticks, 30);
  link.setPaused(true);
  t.advance(1s);
  EXPECT_EQ(ticks, 30);
}

TEST(AnimationDisplayLink, InvalidateStopsForGood) {
  platform::test::TestLoop t;
  int ticks = 0;
  DisplayLink link([&](const DisplayLink&) { ++ticks; });
  link.start();
  t.advance(100ms);
  EXPECT_EQ(ticks, 6);
  link.invalidate();
  EXPECT_FALSE(link.isValid());
  // Neither starting nor unpausing may revive an invalidated link, and no timer may stay behind on
  // the clock.
  link.start();
  link.setPaused(false);
  t.advance(1s);
  EXPECT_EQ(ticks, 6);
  EXPECT_EQ(t.clock().pendingTimers(), 0u);
}

TEST(AnimationDisplayLink, TheCallbackMayInvalidateOrDestroyItsLink) {
  platform::test::TestLoop t;
  int ticks = 0;
  DisplayLink invalidating([&](const DisplayLink& l) {
    // The callback receives a const reference, but the link itself is not const, so casting that
    // away is well defined.
    if (++ticks == 3) const_cast<DisplayLink&>(l).invalidate();
  });
  invalidating.start();

  int destroyedTicks = 0;
  std::unique_ptr<DisplayLink> owned;
  owned = std::make_unique<DisplayLink>([&](const DisplayLink&) {
    // Counted before the reset, because destroying the link may destroy this closure and its
    // captures while it is still running.
    ++destroyedTicks;
    owned.reset();
  });
  owned->start();
  t.advance(1s);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(destroyedTicks, 1);
  EXPECT_EQ(t.clock().pendingTimers(), 0u);
}

TEST(AnimationDisplayLink, ChangingRateKeepsTheCadenceFromTheLastFrame) {
  platform::test::TestLoop t;
  int ticks = 0;
  DisplayLink link([&](const DisplayLink&) { ++ticks; });
  link.start();
  t.advance(500ms);
  EXPECT_EQ(ticks, 30);
  link.setPreferredFramesPerSecond(30);
  t.advance(500ms);
  // The 30 ticks so far plus 15 from half a second at the new rate; restarting the count or
  // keeping the old rate would give another total.
  EXPECT_EQ(ticks, 45);
  // Unlike 0, which picks the default, a negative rate is an error.
  EXPECT_THROW(link.setPreferredFramesPerSecond(-1), std::invalid_argument);
}

}  // namespace
}  // namespace platform::ui
