// The crash-report context: launch bookkeeping, the keys and lines of each operation, and silence
// while the service is not configured.
#include "ShellStateFixture.h"

#include <Platform/System/NotificationCenter.h>
#include <Platform/System/SystemSnapshot.h>
#include <AppContext/CrashContext.h>

namespace dotwell::test {
namespace {

using platform::vendors::CrashValue;

// Goes through std::string so that the expected value is text. The distinction matters:
// nb_app_launch is the text "1", while memory_warning_count is an integer.
CrashValue textValue(const char* text) { return std::string(text); }

class CrashContextTest : public ShellStateFixture {
 protected:
  // The snapshot provider is global, so one installed by a test has to be removed or the next test
  // would read its made-up disk space.
  void TearDown() override {
    platform::system::setSystemSnapshotProvider(nullptr);
    ShellStateFixture::TearDown();
  }
};

TEST_F(CrashContextTest, FirstLaunchStartsTheBookkeeping) {
  setAppVersion("2.4.1");
  CrashContext::recordLaunch(std::string("install-1"));
  // The same function that stamps the install date gives the expected value, so the test does not
  // depend on the day it runs.
  const auto today = CrashContext::dayStamp();
  EXPECT_EQ(defaults().string(CrashContext::kInstallDateKey), today);
  EXPECT_EQ(defaults().string(CrashContext::kInstallVersionKey), "2.4.1");
  EXPECT_EQ(defaults().integer(CrashContext::kLaunchCountKey), 1);
  EXPECT_EQ(reporter->customValue("last_app_launch_version"), textValue(""));
  EXPECT_EQ(reporter->customValue("last_app_launch_date"), textValue(""));
  // The count reported is the one after the increment: the first launch is 1, not 0.
  EXPECT_EQ(reporter->customValue("nb_app_launch"), textValue("1"));
  EXPECT_EQ(reporter->customValue("build_type"), textValue("prod_version"));
  EXPECT_EQ(reporter->customValue("app_state"), textValue("launching"));
  EXPECT_EQ(reporter->customValue("keyboard_visible"), CrashValue(false));
  EXPECT_EQ(reporter->customValue("memory_warning_count"), CrashValue(std::int64_t{0}));
  EXPECT_EQ(reporter->userId(), "install-1");
  // recordLaunch() ends with a system snapshot, which is why its line is the last one.
  EXPECT_EQ(reporter->logLines().back(), "[System] snapshot reason=launch");
  EXPECT_EQ(reporter->customValue("thermal_state"), textValue("nominal"));
}

TEST_F(CrashContextTest, LaterLaunchesKeepTheInstallFactsAndShowThePreviousLaunch) {
  // Each row prepares the stored defaults and gives what one launch makes of them. A null
  // installDate means that nothing usable was stored, so today's stamp is expected.
  struct Case {
    const char* name;
    std::function<void(platform::UserDefaults&)> stored;
    const char* installDate;
    std::int64_t count;
  };
  const Case cases[] = {
      {"gifts install day becomes the install date",
       [](auto& d) { d.setString(CrashContext::kGiftsInstallDateKey, "2025-01-02"); }, "2025-01-02", 1},
      {"a negative counter restarts at one",
       [](auto& d) {
         d.setString(CrashContext::kInstallDateKey, "2024-05-06");
         // Minus five leads to 1, not to -4: a negative counter is treated as no launches and then
         // advanced. A counter stored as the string "7" likewise gives 1, while 41 gives 42.
         d.setInteger(CrashContext::kLaunchCountKey, -5);
       },
       "2024-05-06", 1},
      {"a counter of another type counts as none", [](auto& d) { d.setString(CrashContext::kLaunchCountKey, "7"); },
       nullptr, 1},
      {"the counter advances", [](auto& d) { d.setInteger(CrashContext::kLaunchCountKey, 41); }, nullptr, 42},
  };
  for (const auto& c : cases) {
    // Clears the keys written by the previous row, whose install date would otherwise be kept and
    // hide the case under test.
    defaults().removeDomain();
    c.stored(defaults());
    CrashContext::recordLaunch(std::nullopt);
    EXPECT_EQ(defaults().string(CrashContext::kInstallDateKey),
              c.installDate ? c.installDate : CrashContext::dayStamp())
        << c.name;
    EXPECT_EQ(defaults().integer(CrashContext::kLaunchCountKey), c.count) << c.name;
  }

  // A second launch with a new version shows the old one as the previous launch.
  defaults().removeDomain();
  setAppVersion("1.0");
  CrashContext::recordLaunch(std::nullopt);
  setAppVersion("1.1");
  CrashContext::recordLaunch(std::nullopt);
  // The report shows 1.0 while the defaults already hold 1.1. The previous version has to be read
  // before it is overwritten; in the other order every launch would name itself as the previous
  // one.
  EXPECT_EQ(reporter->customValue("last_app_launch_version"), textValue("1.0"));
  EXPECT_EQ(defaults().string(CrashContext::kLastLaunchVersionKey), "1.1");
  // The install version is written once and survives the update.
  EXPECT_EQ(defaults().string(CrashContext::kInstallVersionKey), "1.0");
}

TEST_F(CrashContextTest, UnconfiguredServiceMakesEveryOperationSilent) {
  // Switched off before the first operation, so that anything found below was written despite the
  // missing configuration.
  reporter->setConfigured(false);
  CrashContext::recordLaunch(std::string("id"));
  CrashContext::recordNavigation("catalog", "profile");
  CrashContext::recordError(ReportedError{.domain = "d", .code = 1, .description = "boom"}, "AppPreloader");
  CrashContext::setUserId("someone");
  // The silence covers the app's own bookkeeping too: a launch without the service does not
  // advance the stored counter.
  EXPECT_FALSE(defaults().object(CrashContext::kLaunchCountKey));
  EXPECT_TRUE(reporter->customKeys().empty());
  EXPECT_TRUE(reporter->logLines().empty());
  EXPECT_TRUE(reporter->errors().empty());
  EXPECT_EQ(reporter->userId(), "");
}

TEST_F(CrashContextTest, OperationsWriteTheirKeysAndLines) {
  CrashContext::recordInitialScreen("catalog");
  CrashContext::recordPresenterVisibility("wheel", true);
  // The flag is spelled out as the word true in the line.
  CrashContext::recordLifecycle("background");
  CrashContext::recordKeyboard(true);
  CrashContext::setCurrentDrawing("");
  // Sets two keys and writes no line, as does setCurrentDrawing(); neither appears in the expected
  // list.
  CrashContext::recordStreaks(3, 9);
  // With the last argument false and no error, this call leaves no line. The next one has true and
  // is logged as error=none.
  CrashContext::recordMurraAction("save", "queued", std::nullopt, false);
  CrashContext::recordMurraAction("save", "started", std::nullopt, true);
  // Also false, yet logged: an error is enough to get a line, written as domain:code.
  CrashContext::recordMurraAction(
      "save", "failed", ReportedError{.domain = "NSCocoaErrorDomain", .code = 640, .description = "full"}, false);
  // Here the line carries the component and the description, without domain or code.
  CrashContext::recordError(
      ReportedError{.domain = "NSPOSIXErrorDomain", .code = 28, .description = "No space left on device"},
      "AppPreloader");
  CrashContext::log("hello", "Preload");
  CrashContext::setUserId("");
  EXPECT_EQ(reporter->logLines(), (std::vector<std::string>{
                                      "[Navigation] Initial screen catalog",
                                      "[Navigation] Presenter wheel visibility changed to true",
                                      "[Lifecycle] state=background",
                                      "[Keyboard] visible=true",
                                      "[MURRA] action=save phase=started error=none",
                                      "[MURRA] action=save phase=failed error=NSCocoaErrorDomain:640",
                                      "[Error] AppPreloader: No space left on device",
                                      "[Preload] hello",
                                  }));
  EXPECT_EQ(reporter->customValue("screen_previous"), textValue(""));
  EXPECT_EQ(reporter->customValue("current_drawing"), textValue("null"));
  EXPECT_EQ(reporter->customValue("drawing_streak"), textValue("3"));
  EXPECT_EQ(reporter->customValue("drawing_streak_best_reached"), textValue("9"));
  // Still 640 although an error with code 28 was recorded later: recordError() does not touch the
  // key of the community actions.
  EXPECT_EQ(reporter->customValue("murra_error_code"), CrashValue(std::int64_t{640}));
  // Two errors went in but one became a non-fatal record. A failed action stays a line and a set
  // of keys; recordError() makes the record.
  ASSERT_EQ(reporter->errors().size(), 1u);
  EXPECT_EQ(reporter->errors()[0].userInfo.at("component"), "AppPreloader");
  EXPECT_EQ(reporter->userId(), "");
}

TEST_F(CrashContextTest, MemoryWarningAddsASnapshotAndFreeSpaceIsInWholeMegabytes) {
  platform::system::setSystemSnapshotProvider([](const auto&) {
    // That is 3145733 bytes, five more than three megabytes of 1048576, so rounding down gives 3.
    return platform::system::SystemSnapshot{.availableCapacityForImportantUsage = 3 * 1024 * 1024 + 5};
  });
  CrashContext::recordMemoryWarning(2);
  EXPECT_EQ(reporter->customValue("memory_warning_count"), CrashValue(std::int64_t{2}));
  EXPECT_EQ(reporter->customValue("storage_free_mb"), CrashValue(std::int64_t{3}));
  // The warning's own line comes before the snapshot that it triggers.
  EXPECT_EQ(reporter->logLines(),
            (std::vector<std::string>{"[Memory] warning count=2", "[System] snapshot reason=memory_warning"}));
  // One byte short of a megabyte is 0, since parts are cut off and not rounded. Negative input
  // gives 0 as well, not a negative size.
  EXPECT_EQ(CrashContext::megabytesFromBytes(1048575), 0);
  EXPECT_EQ(CrashContext::megabytesFromBytes(-10), 0);

  // Without a reading the key is left as it was.
  platform::system::setSystemSnapshotProvider([](const auto&) { return platform::system::SystemSnapshot{}; });
  CrashContext::recordSystemSnapshot("became_active");
  // Three is the reading from the memory warning above; a snapshot without a capacity must not
  // replace it with zero, which would look like a full disk.
  EXPECT_EQ(reporter->customValue("storage_free_mb"), CrashValue(std::int64_t{3}));
  EXPECT_FALSE(CrashContext::freeDiskMegabytes());
}

TEST_F(CrashContextTest, KeyboardNoticesAreFollowedAfterLaunch) {
  CrashContext::recordLaunch(std::nullopt);
  // The loop is not run between the post and the check, so the key has to change while the
  // notification is being posted.
  platform::system::NotificationCenter::defaultCenter().post(
      std::string(platform::system::kKeyboardWillShowNotification));
  EXPECT_EQ(reporter->customValue("keyboard_visible"), CrashValue(true));
  platform::system::NotificationCenter::defaultCenter().post(
      std::string(platform::system::kKeyboardWillHideNotification));
  EXPECT_EQ(reporter->customValue("keyboard_visible"), CrashValue(false));
}

TEST_F(CrashContextTest, ThrownErrorsKeepTheirDomainAndCode) {
  // The third argument is an errno value; it becomes the code under the POSIX domain, the pair
  // that the full-disk test recognises.
  const auto storage = ReportedError::from(platform::StorageError("write", "/x", 28));
  EXPECT_EQ(storage.domain, "NSPOSIXErrorDomain");
  EXPECT_EQ(storage.code, 28);
  // An exception that already carries a ReportedError is unwrapped, so its domain and code do not
  // get lost on the way through a throw.
  const auto carried = ReportedError::from(
      ReportedErrorException({.domain = "NSCocoaErrorDomain", .code = 640, .description = "full"}));
  EXPECT_EQ(carried.code, 640);
  // Any exception without a code of its own, such as this one, falls back to the app's domain.
  EXPECT_EQ(ReportedError::from(std::runtime_error("plain")).domain, "DotwellError");
}

}  // namespace
}  // namespace dotwell::test
