// Haptics as recorded: generator taps, pattern validation, engine start failures, and the
// platform stopping or resetting the engine (its handlers are told).
#include <Platform/Media/HapticDevice.h>
#include <Platform/Media/HapticEngine.h>
#include <Platform/Media/ImpactFeedbackGenerator.h>
#include <Platform/Media/MediaError.h>

#include <gtest/gtest.h>

using namespace platform::media;
using Kind = HapticRequest::Kind;

namespace {
// Drives generators, patterns and engines against the one shared HapticDevice, then reads back
// what it recorded. Because that device is shared by the whole process, it is reset before and
// after each test, which keeps records and failure switches from leaking into the next one. The
// engine tests follow a fixed order: construct the engine, start it, make a player, start the
// player. They also use the device to refuse a step or to stop and reset the engine from outside.
struct HapticsFixture : ::testing::Test {
  void SetUp() override { HapticDevice::shared().reset(); }
  void TearDown() override { HapticDevice::shared().reset(); }
};
}  // namespace

TEST_F(HapticsFixture, GeneratorsRecordPrepareAndImpact) {
  ImpactFeedbackGenerator heavy(ImpactStyle::Heavy);
  heavy.prepare();
  heavy.impactOccurred();
  const std::vector<HapticRequest> expected{{Kind::Prepare, ImpactStyle::Heavy, std::nullopt},
                                            {Kind::Impact, ImpactStyle::Heavy, std::nullopt}};
  EXPECT_EQ(HapticDevice::shared().requests(), expected);
  // Two requests were recorded but only one counts as feedback: prepare() is left out because
  // nothing is felt.
  EXPECT_EQ(HapticDevice::shared().feedback().size(), 1u);
}

// A long session's taps do not pile up: the record keeps the latest requests, in order.
TEST_F(HapticsFixture, TheRecordKeepsTheLatestRequests) {
  ImpactFeedbackGenerator light(ImpactStyle::Light);
  ImpactFeedbackGenerator heavy(ImpactStyle::Heavy);
  // Fills the record exactly to its limit, so the heavy tap that follows is one too many and
  // pushes out the oldest light one.
  for (std::size_t i = 0; i < HapticDevice::kRecordedRequests; ++i) light.impactOccurred();
  heavy.impactOccurred();
  const auto requests = HapticDevice::shared().requests();
  ASSERT_EQ(requests.size(), HapticDevice::kRecordedRequests);
  EXPECT_EQ(requests.back(), (HapticRequest{Kind::Impact, ImpactStyle::Heavy, std::nullopt}));
  EXPECT_EQ(requests.front(), (HapticRequest{Kind::Impact, ImpactStyle::Light, std::nullopt}));
  EXPECT_EQ(HapticDevice::shared().feedback().size(), HapticDevice::kRecordedRequests);
}

TEST_F(HapticsFixture, PatternsAreChecked) {
  using T = HapticEvent::Type;
  // The numbers in each event are its start, its length and two strengths. A continuous event
  // needs a length above zero, a start of -0.1 is refused, and so are strengths outside 0 to 1,
  // such as 1.2 and -0.1.
  const struct {
    HapticEvent event;
    bool valid;
  } cases[] = {
      {{T::Transient, 0, 0, 0.4f, 0.8f}, true},   {{T::Continuous, 0, 0.5, 0.5f, 0.5f}, true},
      {{T::Continuous, 0, 0, 0.5f, 0.5f}, false}, {{T::Transient, -0.1, 0, 0.5f, 0.5f}, false},
      {{T::Transient, 0, 0, 1.2f, 0.5f}, false},  {{T::Transient, 0, 0, 0.5f, -0.1f}, false},
  };
  for (const auto& c : cases) {
    if (c.valid) {
      EXPECT_NO_THROW(HapticPattern({c.event}));
    } else {
      EXPECT_THROW(HapticPattern({c.event}), MediaError);
    }
  }
  EXPECT_THROW(HapticPattern({}), MediaError);
  // A pattern lasts until its event ends, not just for the event's own length: 0.25 + 0.5 = 0.75.
  EXPECT_DOUBLE_EQ(HapticPattern({{T::Continuous, 0.25, 0.5, 1, 1}}).duration(), 0.75);
}

TEST_F(HapticsFixture, EngineNeedsHardwareAndAStart) {
  HapticDevice::shared().setSupportsHaptics(false);
  // Missing hardware is reported by the constructor, before any start. Support is switched back on
  // afterwards so that the engine below can be built.
  EXPECT_THROW(HapticEngine(), MediaError);
  HapticDevice::shared().setSupportsHaptics(true);

  HapticEngine engine;
  const HapticPattern tap({{HapticEvent::Type::Transient, 0, 0, 0.4f, 0.8f}});
  EXPECT_THROW(engine.makePlayer(tap), MediaError);
  HapticDevice::shared().setEngineStartFails(true);
  // A failed start does not spoil the engine: the same object starts once the device allows it.
  EXPECT_THROW(engine.start(), MediaError);
  HapticDevice::shared().setEngineStartFails(false);
  engine.start();
  auto player = engine.makePlayer(tap);
  player->start(0);
  EXPECT_EQ(HapticDevice::shared().feedback().back().pattern, tap);
}

TEST_F(HapticsFixture, PlatformStopAndResetReachTheHandlers) {
  HapticEngine engine;
  int stopped = 0, reset = 0;
  engine.setStoppedHandler([&](HapticEngine::StoppedReason) { ++stopped; });
  engine.setResetHandler([&] {
    ++reset;
    // The handler itself restarts the engine, and the isRunning() check at the end of the test
    // rests on this call.
    engine.start();
  });
  engine.start();
  auto player = engine.makePlayer(HapticPattern({{HapticEvent::Type::Transient, 0, 0, 1, 1}}));

  HapticDevice::shared().triggerEngineStopped();
  EXPECT_EQ(stopped, 1);
  EXPECT_FALSE(engine.isRunning());
  // A player made before the stop throws when started, so the caller learns that the engine is
  // down.
  EXPECT_THROW(player->start(0), MediaError);
  HapticDevice::shared().triggerEngineStopped();  // not running: nothing to tell
  EXPECT_EQ(stopped, 1);

  // The engine is already stopped here, yet the reset still reaches its handler, unlike the second
  // stop above.
  HapticDevice::shared().triggerEngineReset();
  EXPECT_EQ(reset, 1);
  EXPECT_TRUE(engine.isRunning());
}
