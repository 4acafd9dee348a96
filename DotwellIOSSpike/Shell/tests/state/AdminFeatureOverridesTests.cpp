// The admin feature switches: stored values, the UA defaults, and the reloads their setters start.
#include "ShellStateFixture.h"

#include <Shell/AdminFeatureOverrides.h>
#include <AppContext/AppInfo.h>

namespace dotwell::test {
namespace {

// Checks how the admin feature switches get their values and which reloads their setters start.
// SetUp replaces the two reloads with coroutines that record into the fixture; they run on the
// fixture's loop, so a test calls the setters, runs the loop until idle and then reads the
// records. Dropping the shared object plays the part of a restart, which separates what is stored
// from what is held in memory only.
class AdminFeatureOverridesTest : public ShellStateFixture {
 protected:
  void SetUp() override {
    ShellStateFixture::SetUp();
    AdminFeatureOverrides::resetShared();
    // The hooks write to this fixture through their captured pointer. A coroutine lambda reads its
    // captures through the closure object, not from its own frame, so the stored closures have to
    // stay alive until a started reload has ended.
    AdminFeatureOverrides::setReloads({.loadDailyMonths = [this]() -> platform::Task<void> {
                                         ++dailyReloads;
                                         co_return;
                                       },
                                       .reloadShortEvent = [this]() -> platform::Task<void> {
                                         // Notes whether an event is selected at the moment the
                                         // reload runs, so the vector's length gives the number of
                                         // reloads and its values their order relative to the
                                         // selection.
                                         eventAtReload.push_back(
                                             AdminFeatureOverrides::shared().selectedShortEvent().get().has_value());
                                         co_return;
                                       }});
  }
  void TearDown() override {
    AdminFeatureOverrides::resetShared();
    ShellStateFixture::TearDown();
  }
  int dailyReloads = 0;
  std::vector<bool> eventAtReload;
};

TEST_F(AdminFeatureOverridesTest, UASwitchesFollowTheBuildUnlessABoolIsStored) {
  struct Case {
    const char* name;
    std::optional<platform::DefaultsValue> stored;
    bool uaBuild;
    bool expected;
  };
  // The build flag is only the default, and only a stored Bool replaces it. The integer 0 is not
  // taken as false: in a UA build the switch stays on.
  const Case cases[] = {
      {"nothing stored, UA build", std::nullopt, true, true},
      {"nothing stored, other build", std::nullopt, false, false},
      {"a text is ignored", platform::DefaultsValue("false"), true, true},
      {"an integer is ignored", platform::DefaultsValue(std::int64_t{0}), true, true},
      {"a stored Bool wins", platform::DefaultsValue(false), true, false},
  };
  for (const auto& c : cases) {
    // Removes what the case before stored, so that each case starts from its own value alone.
    defaults().removeDomain();
    if (c.stored) {
      defaults().set(AdminFeatureOverrides::kUAQuickClearButtonKey, *c.stored);
      defaults().set(AdminFeatureOverrides::kUAColorFadePreviewKey, *c.stored);
    }
    // A separate object instead of the shared one, since the constructor takes the build flag and
    // each case picks its own. It is made after the defaults are written, so that it finds them.
    AdminFeatureOverrides overrides(c.uaBuild);
    EXPECT_EQ(overrides.uaQuickClearButton.get(), c.expected) << c.name;
    EXPECT_EQ(overrides.uaColorFadePreview.get(), c.expected) << c.name;
    // This switch stays off in the UA build too: it does not follow the flag as the other two do.
    EXPECT_FALSE(overrides.shortDailyRewards.get()) << c.name;
  }
}

TEST_F(AdminFeatureOverridesTest, UABuildFlagReadsNumbersOnly) {
  // A plist Bool counts as a number here, so true and the integer 1 both switch the flag on, while
  // the text "yes" does not.
  const std::pair<const char*, bool> cases[] = {
      {"<true/>", true}, {"<false/>", false}, {"<integer>1</integer>", true}, {"<string>yes</string>", false}};
  for (const auto& [value, expected] : cases) {
    // Each pass overwrites the same file and the expected answer alternates, so isUABuild() has to
    // read the file anew on each call; a remembered first answer would fail the second pass.
    writePackageFile("OrvikPublishingData.bundle/Info.plist",
                     std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>UABuild</key>") + value +
                         "</dict></plist>");
    EXPECT_EQ(isUABuild(), expected) << value;
  }
}

TEST_F(AdminFeatureOverridesTest, PersistedSwitchesSurviveButTheEventOverrideDoesNot) {
  auto& overrides = AdminFeatureOverrides::shared();
  overrides.setIncludeDailyFutureDates(true);
  overrides.selectShortEvent(ShortEvent{.id = "e1",
                                        .title = "Event",
                                        .postIds = {},
                                        .thumbnailPostId = "",
                                        .rewardPostId = "",
                                        .bgHex = "#FFFFFF",
                                        .startDate = {},
                                        .endDate = {}});
  // The setters only start the reloads; the counts below are complete once the loop has run them.
  loop.runUntilIdle();
  EXPECT_EQ(dailyReloads, 1);
  EXPECT_EQ(eventAtReload, std::vector<bool>{true});  // one reload for a selection, not two

  // From here the new object knows only what was stored: the future-dates switch comes back on,
  // while the event and its override are gone.
  AdminFeatureOverrides::resetShared();
  auto& restarted = AdminFeatureOverrides::shared();
  EXPECT_TRUE(restarted.includeDailyFutureDates().get());
  EXPECT_FALSE(restarted.overrideShortEvent().get());
  EXPECT_FALSE(restarted.selectedShortEvent().get());
}

TEST_F(AdminFeatureOverridesTest, OverrideOffClearsTheEventBeforeTheCatalogReloads) {
  auto& overrides = AdminFeatureOverrides::shared();
  overrides.selectShortEvent(ShortEvent{.id = "e1",
                                        .title = "Event",
                                        .postIds = {},
                                        .thumbnailPostId = "",
                                        .rewardPostId = "",
                                        .bgHex = "#FFFFFF",
                                        .startDate = {},
                                        .endDate = {}});
  overrides.setOverrideShortEvent(false);
  loop.runUntilIdle();
  // Selecting queued one reload and switching the override off queued another, but neither ran
  // before the loop did. By then the event was cleared, so both record false; a true would mean a
  // reload that still saw the event.
  EXPECT_EQ(eventAtReload, (std::vector<bool>{false, false}));
  EXPECT_FALSE(overrides.selectedShortEvent().get());
}

}  // namespace
}  // namespace dotwell::test
