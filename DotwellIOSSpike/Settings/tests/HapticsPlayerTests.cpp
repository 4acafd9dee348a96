// Haptic requests as the device records them: taps, patterns and their fallback taps by
// intensity, the request counter and the default tap, the haptics switch, and the engine being
// stopped or reset by the platform.
#include "SettingsFixture.h"

#include <Platform/Media/HapticDevice.h>
#include <Settings/HapticsPlayer.h>

using dotwell::HapticsPlayer;
using namespace platform::media;
using Kind = HapticRequest::Kind;

namespace {

// Puts a HapticsPlayer on the shared recording device and compares the requests it leaves there.
// Whether the device has haptic hardware is set before the player is built, because the
// constructor already starts the engine and prepares the generators. With hardware a request
// becomes a pattern on the engine, without it a plain tap, and the player's sequence number goes
// up for a play request even when nothing is felt. The device outlives each test, so it is reset
// before and after.
struct HapticsTest : dotwell::test::SettingsFixture {
  std::unique_ptr<dotwell::SettingsStore> store = makeStore();
  HapticDevice& device = HapticDevice::shared();

  void SetUp() override { device.reset(); }
  void TearDown() override { device.reset(); }

  // The hardware flag must be set before the constructor runs. Clearing afterwards drops the
  // start-up requests, so a test sees just what it asks for itself.
  std::unique_ptr<HapticsPlayer> makePlayer(bool hardware) {
    device.setSupportsHaptics(hardware);
    auto player = std::make_unique<HapticsPlayer>(*store);
    device.clearRequests();
    return player;
  }
  /// The styles of the taps felt since the last call.
  std::vector<ImpactStyle> taps() {
    std::vector<ImpactStyle> out;
    for (const auto& r : device.feedback()) {
      if (r.kind == Kind::Impact) out.push_back(*r.style);
    }
    device.clearRequests();
    return out;
  }
};

}  // namespace

TEST_F(HapticsTest, StartUpStartsTheEngineAndPreparesEveryGenerator) {
  device.setSupportsHaptics(true);
  // Built directly, since makePlayer would erase the very requests compared here.
  HapticsPlayer player(*store);
  const std::vector<HapticRequest> expected{{Kind::EngineStart, std::nullopt, std::nullopt},
                                            {Kind::Prepare, ImpactStyle::Light, std::nullopt},
                                            {Kind::Prepare, ImpactStyle::Medium, std::nullopt},
                                            {Kind::Prepare, ImpactStyle::Heavy, std::nullopt}};
  EXPECT_EQ(device.requests(), expected);
  EXPECT_TRUE(player.engineStarted());
}

TEST_F(HapticsTest, TransientFallsBackToATapByIntensity) {
  auto player = makePlayer(false);
  // The limits belong to the lower step: 0.3 is still Light and 0.31 Medium, 0.5 still Medium and
  // 0.51 Heavy. Values outside 0 to 1 land in the end steps, so 2.0 is Heavy and -1.0 Light.
  const struct {
    float intensity;
    ImpactStyle tap;
  } cases[] = {{0.5f, ImpactStyle::Medium},  {0.51f, ImpactStyle::Heavy}, {0.3f, ImpactStyle::Light},
               {0.31f, ImpactStyle::Medium}, {2.0f, ImpactStyle::Heavy},  {-1.0f, ImpactStyle::Light},
               {0.4f, ImpactStyle::Medium}};
  for (const auto& c : cases) {
    const auto before = player->requestSequence();
    player->playTransient(c.intensity, 0.8f);
    EXPECT_EQ(taps(), std::vector<ImpactStyle>{c.tap}) << c.intensity;
    EXPECT_EQ(player->requestSequence(), before + 1) << "the fallback is not a second request";
  }
  // A continuous request has its own fallback: 0.5 gives Heavy here, where a transient of 0.5
  // gives Medium.
  player->playContinuous(0.5f, 0.5);
  EXPECT_EQ(taps(), std::vector<ImpactStyle>{ImpactStyle::Heavy});
  player->playContinuous(0.5f, 0.0);
  EXPECT_TRUE(taps().empty());
  // Seven transients and two continuous requests make nine; the one of zero length counts although
  // nothing was felt.
  EXPECT_EQ(player->requestSequence(), 9);
}

TEST_F(HapticsTest, PatternsReplaceEachOtherOnTheEngine) {
  auto player = makePlayer(true);
  player->playContinuous(1.5f, 0.5);
  player->playTransient(0.4f, 0.8f);  // ends the continuous pattern first
  const auto requests = device.requests();
  // The continuous pattern's start, its stop, and the transient's start, in that order.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].pattern->events().at(0),
            (HapticEvent{HapticEvent::Type::Continuous, 0, 0.5, 1.0f, 1.0f}));  // level clamped
  EXPECT_EQ(requests[1].kind, Kind::PatternStop);
  EXPECT_EQ(requests[2].pattern->events().at(0), (HapticEvent{HapticEvent::Type::Transient, 0, 0, 0.4f, 0.8f}));

  device.clearRequests();
  const auto before = player->requestSequence();
  player->stopContinuous();  // nothing continuous plays: nothing happens, nothing counted
  EXPECT_TRUE(device.requests().empty());
  EXPECT_EQ(player->requestSequence(), before);
}

// The default tap depends on whether the action made a request, not on whether anything was felt.
// An empty action gets the tap, while a continuous request of zero length is silent and still
// suppresses it.
TEST_F(HapticsTest, DefaultTapOnlyWhenTheActionAskedForNone) {
  auto player = makePlayer(true);
  const struct {
    const char* what;
    std::function<void()> action;
    std::size_t felt;
  } cases[] = {
      {"impact", [&] { player->impact(ImpactStyle::Light); }, 1},
      {"nothing", [] {}, 1},
      {"empty continuous", [&] { player->playContinuous(0.5f, 0.0); }, 0},
  };
  for (const auto& c : cases) {
    player->withDefaultTap(c.action);
    EXPECT_EQ(device.feedback().size(), c.felt) << c.what;
    device.clearRequests();
  }
  // One each for the impact, the default tap added after the empty action, and the empty
  // continuous request.
  EXPECT_EQ(player->requestSequence(), 3);
}

TEST_F(HapticsTest, SwitchedOffNothingIsFeltButRequestsCount) {
  auto player = makePlayer(true);
  store->setHaptics(false);
  player->impact(ImpactStyle::Heavy);
  player->playTransient(0.4f, 0.8f);
  player->playContinuous(0.5f, 0.5);
  player->withDefaultTap([] {});
  EXPECT_TRUE(device.feedback().empty());
  // The three direct requests plus the default tap, which counts as a request of its own even with
  // haptics off.
  EXPECT_EQ(player->requestSequence(), 4);
}

TEST_F(HapticsTest, AStoppedEngineIsRestartedByTheNextPattern) {
  auto player = makePlayer(true);
  device.triggerEngineStopped();
  loop.runUntilIdle();  // the handler hops to the main loop
  EXPECT_FALSE(player->engineStarted());

  player->playTransient(0.4f, 0.8f);
  EXPECT_TRUE(player->engineStarted());
  // The engine start comes before the pattern, which needs a running engine.
  EXPECT_EQ(device.requests().front().kind, Kind::EngineStart);
  EXPECT_EQ(device.feedback().back().kind, Kind::PatternStart);
  device.clearRequests();

  device.triggerEngineStopped();
  loop.runUntilIdle();
  // With the restart refused, the transient takes the same path as on a device without hardware,
  // where 0.4 falls in the Medium step.
  device.setEngineStartFails(true);
  player->playTransient(0.4f, 0.8f);
  EXPECT_EQ(taps(), std::vector<ImpactStyle>{ImpactStyle::Medium});  // restart failed: a tap instead

  // Starting must be allowed again before the reset, or the handler's restart would fail as well.
  device.setEngineStartFails(false);
  device.triggerEngineReset();
  loop.runUntilIdle();
  EXPECT_TRUE(player->engineStarted());  // the reset handler restarted it
}
