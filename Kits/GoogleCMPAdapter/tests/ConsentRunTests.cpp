// Consent runs over the scripted consent SDK, on the virtual clock: the events in order, the two
// result flags and the consent-settled flag.
#include <GoogleCMPAdapter/GoogleCMPAdapter.h>

#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace orvik {
namespace {

using platform::vendors::ConsentChoice;
using platform::vendors::ConsentPlatformConfiguration;
using platform::vendors::ConsentPlatformError;
using platform::vendors::ConsentStatus;
using T = CMPEventType;

class RecordingCMPEvents final : public CMPEventHandler {
 public:
  void handleCMPEvent(const CMPEvent& event) override { events.push_back(event); }
  std::vector<T> types() const {
    std::vector<T> out;
    for (const auto& e : events) out.push_back(e.type);
    return out;
  }
  std::vector<CMPEvent> events;
};

struct ConsentFixture {
  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  platform::UserDefaults defaults{"consent", dir.path()};
  std::shared_ptr<platform::vendors::ScriptedConsentPlatform> sdk;
  std::shared_ptr<RecordingCMPEvents> events = std::make_shared<RecordingCMPEvents>();
  std::unique_ptr<GoogleCMPAdapter> adapter;

  explicit ConsentFixture(ConsentPlatformConfiguration configuration = {}) {
    sdk = std::make_shared<platform::vendors::ScriptedConsentPlatform>(defaults, configuration);
    adapter = std::make_unique<GoogleCMPAdapter>(events, "max", defaults, sdk);
  }
  bool settled() {
    bool value = false;
    auto c = adapter->gdprConsentPublisher().sink([&](bool v) { value = v; });
    return value;
  }
};

TEST(ConsentRuns, EventSequencesAndResults) {
  struct Case {
    const char* name;
    ConsentPlatformConfiguration configuration;
    bool answeredBefore;
    std::vector<T> events;
    ConsentRunResult result;
  };
  ConsentPlatformConfiguration notRequired;
  notRequired.gdprApplies = false;
  ConsentPlatformConfiguration rejecting;
  rejecting.choice = ConsentChoice::rejectAll;
  ConsentPlatformConfiguration updateFails;
  updateFails.infoUpdateError = ConsentPlatformError(2, "The Internet connection appears to be offline.");
  ConsentPlatformConfiguration showFails;
  showFails.formPresentError = ConsentPlatformError(3, "No view controller");
  const Case cases[] = {
      {"required and accepted",
       {},
       false,
       {T::gdprGoogleUMPInfoUpdateStart, T::gdprGoogleUMPInfoUpdateSuccess, T::gdprGoogleUMPConsentFormLoadStart,
        T::gdprGoogleUMPConsentFormLoadSuccess, T::popupDisplay, T::gdprGoogleUMPConsentFormShowStart,
        T::gdprGoogleUMPConsentFormShowSuccess, T::popupConsent},
       {true, false}},
      {"required and rejected",
       rejecting,
       false,
       {T::gdprGoogleUMPInfoUpdateStart, T::gdprGoogleUMPInfoUpdateSuccess, T::gdprGoogleUMPConsentFormLoadStart,
        T::gdprGoogleUMPConsentFormLoadSuccess, T::popupDisplay, T::gdprGoogleUMPConsentFormShowStart,
        T::gdprGoogleUMPConsentFormShowSuccess, T::popupDidntConsent},
       {true, false}},
      {"obtained",
       {},
       true,
       {T::gdprGoogleUMPInfoUpdateStart, T::gdprGoogleUMPInfoUpdateSuccess, T::popupAlreadyValidate},
       {false, false}},
      {"not required",
       notRequired,
       false,
       {T::gdprGoogleUMPInfoUpdateStart, T::gdprGoogleUMPInfoUpdateSuccess, T::popupMediationSkip},
       {false, true}},
      {"update fails",
       updateFails,
       false,
       {T::gdprGoogleUMPInfoUpdateStart, T::gdprGoogleUMPInfoUpdateFailure},
       {false, true}},
      {"show fails",
       showFails,
       false,
       {T::gdprGoogleUMPInfoUpdateStart, T::gdprGoogleUMPInfoUpdateSuccess, T::gdprGoogleUMPConsentFormLoadStart,
        T::gdprGoogleUMPConsentFormLoadSuccess, T::popupDisplay, T::gdprGoogleUMPConsentFormShowStart,
        T::gdprGoogleUMPConsentFormShowFailure},
       {false, true}},
  };
  for (const auto& c : cases) {
    ConsentFixture f(c.configuration);
    if (c.answeredBefore) f.sdk->store(ConsentChoice::acceptAll, "");
    const auto result = f.loop.await(f.adapter->askGDPRConsentIfNeeded(nullptr));
    EXPECT_EQ(f.events->types(), c.events) << c.name;
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_TRUE(f.settled()) << c.name;
    for (const auto& e : f.events->events) {
      const bool popup = static_cast<int>(e.type) <= static_cast<int>(T::popupMediationSkip);
      EXPECT_EQ(e.mediationId.has_value(), popup) << c.name;
      EXPECT_EQ(e.attemptId.has_value(), !popup) << c.name;
    }
  }
}

TEST(ConsentRuns, SlowUpdateTimesOutAfterThreeSecondsWithTheManualTimeoutMessage) {
  ConsentPlatformConfiguration slow;
  slow.infoUpdateDelay = 10s;
  ConsentFixture f(slow);
  EXPECT_FALSE(f.settled());
  const auto result = f.loop.await(f.adapter->askGDPRConsentIfNeeded(nullptr));
  EXPECT_EQ(result, (ConsentRunResult{false, true}));
  ASSERT_EQ(f.events->events.size(), 2u);
  const auto& failure = f.events->events[1];
  EXPECT_EQ(failure.type, T::gdprGoogleUMPInfoUpdateFailure);
  EXPECT_EQ(failure.errorMessage, "manual_timeout_triggered");
  EXPECT_EQ(failure.timeSinceInfoUpdateStart, 3000);
  EXPECT_TRUE(f.settled());
}

TEST(ConsentRuns, ElapsedTimesAreCarriedByTheirEvents) {
  ConsentPlatformConfiguration timed;
  timed.infoUpdateDelay = 1200ms;
  timed.formLoadDelay = 500ms;
  ConsentFixture f(timed);
  f.loop.await(f.adapter->askGDPRConsentIfNeeded(nullptr));
  const auto& e = f.events->events;
  ASSERT_GE(e.size(), 4u);
  EXPECT_EQ(e[0], (CMPEvent{T::gdprGoogleUMPInfoUpdateStart, std::nullopt, e[0].attemptId}));
  EXPECT_EQ(e[1].timeSinceInfoUpdateStart, 1200);
  EXPECT_EQ(e[3].timeSinceInfoUpdateStart, 1700);
  EXPECT_EQ(e[3].timeSinceConsentFormLoadStart, 500);
  EXPECT_FALSE(e[3].timeSinceConsentFormShowStart);
}

TEST(ConsentRuns, SettledFlagAtConstruction) {
  struct Case {
    std::optional<std::int64_t> gdprApplies;
    bool stored;
    bool settled;
  };
  const Case cases[] = {{std::nullopt, false, false}, {0, false, true}, {1, false, false}, {1, true, true}};
  for (const auto& c : cases) {
    platform::test::TestLoop loop;
    platform::test::TempDir dir;
    platform::UserDefaults defaults("consent", dir.path());
    if (c.gdprApplies) defaults.setInteger(kGdprAppliesKey, *c.gdprApplies);
    if (c.stored) defaults.setString(kPurposeConsentsKey, "1111");
    GoogleCMPAdapter adapter(nullptr, "max", defaults,
                             std::make_shared<platform::vendors::ScriptedConsentPlatform>(defaults));
    bool value = !c.settled;
    auto sub = adapter.gdprConsentPublisher().sink([&](bool v) { value = v; });
    EXPECT_EQ(value, c.settled);
  }
}

TEST(ConsentRuns, RunnerWithoutTimeFailsAtOnceWithoutStartingTheTask) {
  platform::test::TestLoop loop;
  bool started = false;
  auto task = [](bool& s) -> platform::Task<void> {
    s = true;
    co_return;
  };
  EXPECT_THROW(loop.await(runWithTimeout(0, task(started))), ManualTimeOutError);
  EXPECT_FALSE(started);
}

}  // namespace
}  // namespace orvik
