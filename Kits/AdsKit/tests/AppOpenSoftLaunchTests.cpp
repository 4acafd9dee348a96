// The app-open soft-launch detector: which returns to the foreground announce an opportunity, on
// a notification centre of the test's own.
#include "AdsKitTestDoubles.h"

#include <AdsKit/AppOpenSoftLaunchOpportunitiesDetector.h>

#include <Platform/System/ApplicationLifecycle.h>
#include <Platform/System/NotificationCenter.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace orvik {
namespace {

// Only app-open ads can be in cooldown here, and only through the flag: `registerDisplay` does
// nothing, so a display never starts a cooldown behind the test's back.
class ScriptedCooldowns final : public CooldownManager {
 public:
  bool isInCooldown(AdvertisingPlacementType type) const override {
    return type == AdvertisingPlacementType::appOpen && appOpenInCooldown;
  }
  void registerDisplay(AdvertisingPlacementType) override {}
  bool appOpenInCooldown = false;
};

class CountingListener final : public AppOpenOpportunitiesListener {
 public:
  void appOpenOpportunityDetected() override { ++calls; }
  int calls = 0;
};

// Member order matters: the detector is built from `mediation`, `cooldowns` and `center`, so it
// comes after them, is constructed last and is destroyed first.
struct DetectorFixture {
  platform::test::TestLoop loop;
  platform::system::NotificationCenter center;
  adskit_test::ScriptedMediation mediation;
  ScriptedCooldowns cooldowns;
  // The fixture keeps the listener alive, since a listener with no owner left outside the detector
  // is expected to count as none.
  std::shared_ptr<CountingListener> listener = std::make_shared<CountingListener>();
  AppOpenSoftLaunchOpportunitiesDetector detector{mediation, cooldowns, center};

  DetectorFixture() {
    // The double starts with no ad ready. Switching it on here makes the plain
    // background-then-active sequence announce, so a test only turns off the condition it is
    // about.
    mediation.appOpenReady = true;
    detector.setListener(listener);
  }
  void post(std::string_view name) {
    center.post(std::string(name));
    // Runs whatever the post left queued on the loop, so counts can be read as soon as this
    // returns.
    loop.runUntilIdle();
  }
  void background() { post(platform::system::kApplicationDidEnterBackgroundNotification); }
  void activate() { post(platform::system::kApplicationDidBecomeActiveNotification); }
};

TEST(AppOpenSoftLaunch, WhichActivationsAnnounceAnOpportunity) {
  struct Case {
    const char* name;
    bool background;
    bool appOpenReady;
    bool inCooldown;
    int expected;
  };
  // Each row that expects 0 differs from the first in a single condition, so a failure points at
  // that condition.
  const Case cases[] = {
      {"back from the background with an ad loaded", true, true, false, 1},
      {"active again without a background spell (a system alert)", false, true, false, 0},
      {"nothing loaded", true, false, false, 0},
      {"in the app-open cooldown (the first days after install)", true, true, true, 0},
  };
  for (const auto& c : cases) {
    // A new fixture for each row, so neither a remembered background spell nor a count carries
    // over.
    DetectorFixture f;
    f.mediation.appOpenReady = c.appOpenReady;
    f.cooldowns.appOpenInCooldown = c.inCooldown;
    if (c.background) f.background();
    f.activate();
    EXPECT_EQ(f.listener->calls, c.expected) << c.name;
    // The flag is cleared whatever the outcome: the next activation without a new background
    // spell announces nothing, even once the ad is loaded and the cooldown over.
    f.mediation.appOpenReady = true;
    f.cooldowns.appOpenInCooldown = false;
    f.activate();
    // The count is cumulative: the first row must stay at 1, not reach 2, and the others must stay
    // at 0.
    EXPECT_EQ(f.listener->calls, c.expected) << c.name << ": second activation";
  }
}

TEST(AppOpenSoftLaunch, EachBackgroundSpellAnnouncesOnce) {
  DetectorFixture f;
  for (int spell = 1; spell <= 3; ++spell) {
    f.background();
    f.background();  // two background notices make one spell
    f.activate();
    // The total must equal the number of spells so far. If each background notice counted by
    // itself, the first round would already give 2.
    EXPECT_EQ(f.listener->calls, spell);
  }
}

TEST(AppOpenSoftLaunch, WithoutAListenerNothingIsCalledAndNothingFails) {
  DetectorFixture f;
  f.detector.setListener({});
  f.background();
  f.activate();
  // A listener let go is the same as none.
  auto gone = std::make_shared<CountingListener>();
  f.detector.setListener(gone);
  // Drops the test's last reference while the detector still has this listener set.
  gone.reset();
  f.background();
  f.activate();
  // The fixture's listener was replaced at the start, so 0 shows it is no longer called; otherwise
  // the test passes by getting here without a crash.
  EXPECT_EQ(f.listener->calls, 0);
}

// Built by hand instead of with the fixture, whose detector lives as long as its notification
// centre. Here the centre must outlive the detector, with the background notice posted before its
// end and the activation after it.
TEST(AppOpenSoftLaunch, ADestroyedDetectorHearsNothingMore) {
  platform::test::TestLoop loop;
  platform::system::NotificationCenter center;
  adskit_test::ScriptedMediation mediation;
  mediation.appOpenReady = true;
  ScriptedCooldowns cooldowns;
  auto listener = std::make_shared<CountingListener>();
  {
    AppOpenSoftLaunchOpportunitiesDetector detector(mediation, cooldowns, center);
    detector.setListener(listener);
    center.post(std::string(platform::system::kApplicationDidEnterBackgroundNotification));
  }
  center.post(std::string(platform::system::kApplicationDidBecomeActiveNotification));
  // The loop first runs here, so anything still queued from the first post also runs with the
  // detector gone.
  loop.runUntilIdle();
  EXPECT_EQ(listener->calls, 0);
}

}  // namespace
}  // namespace orvik
