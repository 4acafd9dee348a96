// The community bootstrap's recovery with a scripted bootstrapper, the full-disk test, the cache
// purge and the preload's single start.
#include "ShellStateFixture.h"

#include <Shell/AppPreloader.h>
#include <Shell/MurraBootstrapRecoveryState.h>

#include <deque>
#include <filesystem>

namespace dotwell::test {
namespace {

namespace fs = std::filesystem;
using Failure = MurraBootstrapRecoveryState::Failure;

// Carries no hint of storage in its description, so it can be recognised by domain and code alone:
// POSIX error 28 is ENOSPC, no space left on the device.
ReportedError posix28() {
  return {.domain = "NSPOSIXErrorDomain", .code = 28, .description = "The operation couldn't be completed."};
}
// Neither the code nor the text speaks of a full disk, so the recovery has to treat this one as a
// failure the user must retry.
ReportedError unrelated() { return {.domain = "MurraKit", .code = 3, .description = "database is locked"}; }

class AppPreloaderTest : public ShellStateFixture {
 protected:
  void SetUp() override {
    ShellStateFixture::SetUp();
    // The preloader and the recovery state are static and outlive a test, so they are reset at
    // both ends; otherwise a used-up automatic retry or a finished preload would leak into the
    // next test.
    AppPreloader::resetForTesting();
    MurraBootstrapRecoveryState::resetShared();
    // The script is read when a bootstrap runs, not when the bootstrapper is set, so a test can
    // fill it after SetUp. Every call is counted first, even one that finds the script empty and
    // succeeds.
    AppPreloader::setBootstrapper([this]() -> platform::Task<void> {
      ++attempts;
      if (script.empty()) co_return;
      // Copies the entry and removes it before the throw. If it were popped later, a failing
      // attempt would leave its error in front and each retry would fail with the same one.
      auto next = script.front();
      script.pop_front();
      if (next) throw ReportedErrorException(*next);
    });
    // Counts calls in place of real windows and caches. The lambdas write to members of this test
    // object, so they must not be called once it is gone.
    AppPreloader::setRecoveryHooks({.showWindow = [this] { ++windowsShown; },
                                    .hideWindow = [this] { ++windowsHidden; },
                                    .purgeResponseCache = [this] { ++purges; }});
  }
  void TearDown() override {
    AppPreloader::resetForTesting();
    MurraBootstrapRecoveryState::resetShared();
    ShellStateFixture::TearDown();
  }

  // Runs the recovery until nothing more is ready. A finished handle means the bootstrap
  // succeeded, perhaps after an automatic retry; an unfinished one means it is parked until
  // retry() is called.
  platform::TaskHandle<void> startRecovery() {
    auto handle = platform::spawn(loop.executor(), AppPreloader::bootstrapWithRecovery());
    loop.runUntilIdle();
    return handle;
  }
  // Compares whole lines, so the prefix and the punctuation of a log line are part of what is
  // tested.
  bool logged(const std::string& line) const {
    const auto lines = reporter->logLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  // Each entry is one bootstrap: an error, or none for success (and success once it runs out).
  std::deque<std::optional<ReportedError>> script;
  int attempts = 0;
  int windowsShown = 0;
  int windowsHidden = 0;
  int purges = 0;
};

TEST_F(AppPreloaderTest, FullDiskTest) {
  // Builds a chain of three errors in which just the innermost, Cocoa 640, means a full disk:
  // MurraKit 3, then Wrapper 1, then NSCocoaErrorDomain 640. A test that looked one level down
  // would stop at the wrapper and miss it.
  ReportedError twoDown = unrelated();
  auto middle = std::make_shared<ReportedError>(
      ReportedError{.domain = "Wrapper", .code = 1, .description = "wrapped"});
  middle->underlying = std::make_shared<ReportedError>(
      ReportedError{.domain = "NSCocoaErrorDomain", .code = 640, .description = "x"});
  twoDown.underlying = middle;
  const std::pair<const char*, ReportedError> cases[] = {
      {"POSIX 28", posix28()},
      {"Cocoa 640 two levels down", twoDown},
      {"failure reason in any case",
       {.domain = "X", .code = 1, .description = "failed", .failureReason = "No Space Left On Device"}},
      {"user info text",
       {.domain = "X", .code = 1, .description = "failed", .userInfoText = "{reason = The disk is full}"}},
  };
  // The last two cases have a meaningless domain and code, so their text alone must decide: once
  // in the failure reason, whatever its case, and once in the user info.
  for (const auto& [name, error] : cases) EXPECT_TRUE(AppPreloader::isDiskFullError(error)) << name;
  EXPECT_FALSE(AppPreloader::isDiskFullError(unrelated()));
  // The right domain is not enough: the code has to match too, and 27 is next to 28.
  EXPECT_FALSE(AppPreloader::isDiskFullError({.domain = "NSPOSIXErrorDomain", .code = 27, .description = "too big"}));
}

TEST_F(AppPreloaderTest, FirstFullDiskErrorPurgesAndRetriesByItself) {
  script = {posix28(), std::nullopt};
  auto handle = startRecovery();
  EXPECT_TRUE(handle.isDone());
  // The failing attempt and its automatic retry, both within one run of the loop and without a
  // call to retry().
  EXPECT_EQ(attempts, 2);
  EXPECT_EQ(purges, 1);
  EXPECT_EQ(windowsShown, 0);
  EXPECT_TRUE(logged("[MurraBootstrap] purged Library/Caches before automatic retry"));
  // The error is reported although the retry healed it, so a full disk stays visible in the
  // reports even when the user saw no window.
  ASSERT_EQ(reporter->errors().size(), 1u);
  EXPECT_EQ(reporter->errors()[0].userInfo.at("component"), "MurraBootstrap");
}

TEST_F(AppPreloaderTest, OtherErrorsWaitForTheUserThenSucceed) {
  script = {unrelated(), std::nullopt};
  auto handle = startRecovery();
  auto& recovery = MurraBootstrapRecoveryState::shared();
  // The coroutine is suspended, not failed: the same handle finishes later, once the user has
  // retried.
  EXPECT_FALSE(handle.isDone());
  EXPECT_EQ(recovery.failure.get(), Failure::initialization);
  EXPECT_EQ(windowsShown, 1);
  EXPECT_EQ(purges, 0);

  // retry() raises isRetrying at once, but the second bootstrap ends only when the loop runs. That
  // gap is where a second tap can arrive.
  recovery.retry();
  recovery.retry();  // a double tap resumes once
  EXPECT_TRUE(recovery.isRetrying.get());
  loop.runUntilIdle();
  EXPECT_TRUE(handle.isDone());
  // One failure plus one resumed attempt. Had both taps counted, a third bootstrap would have run
  // on the empty script.
  EXPECT_EQ(attempts, 2);
  // Success clears the failure and the retrying flag and hides the window, so a later reader of
  // the shared state finds no trace of the trouble.
  EXPECT_FALSE(recovery.failure.get());
  EXPECT_FALSE(recovery.isRetrying.get());
  EXPECT_EQ(windowsHidden, 1);
}

TEST_F(AppPreloaderTest, AutomaticRetryOncePerRunWhereverTheFirstFullDiskComes) {
  // unrelated -> user retry -> full disk (first of the run: automatic retry) -> full disk ->
  // waiting as storageFull -> user retry purges silently -> full disk (no automatic retry) -> waiting.
  script = {unrelated(), posix28(), posix28(), posix28(), std::nullopt};
  auto handle = startRecovery();
  auto& recovery = MurraBootstrapRecoveryState::shared();
  // This single retry consumes two script entries: the first full-disk error triggers the
  // automatic retry, whose own full-disk error ends in waiting. With the initial failure that
  // makes three attempts but one purge.
  recovery.retry();
  loop.runUntilIdle();
  EXPECT_EQ(attempts, 3);
  EXPECT_EQ(purges, 1);
  EXPECT_EQ(recovery.failure.get(), Failure::storageFull);

  recovery.retry();
  loop.runUntilIdle();
  EXPECT_EQ(attempts, 4);
  EXPECT_EQ(purges, 2);  // the user's retry after a full disk purges first
  EXPECT_EQ(recovery.failure.get(), Failure::storageFull);
  EXPECT_FALSE(handle.isDone());
  const auto lines = reporter->logLines();
  // Two purges have happened by now, yet one line: the purge before a user's retry does not log
  // the automatic-retry text.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "[MurraBootstrap] purged Library/Caches before automatic retry"), 1);

  // The fifth attempt meets the nullopt entry and ends the recovery.
  recovery.retry();
  loop.runUntilIdle();
  EXPECT_TRUE(handle.isDone());
  // Only the first error is a non-fatal record; the others are log lines.
  EXPECT_EQ(reporter->errors().size(), 1u);
  EXPECT_TRUE(logged("[MurraBootstrap] retry failed: The operation couldn't be completed."));
}

TEST_F(AppPreloaderTest, PurgeEmptiesOnlyTheContainersCaches) {
  const auto caches = platform::Container::shared().caches();
  platform::createPrivateFolder(caches / "images");
  platform::writeFileAtomically(caches / "images" / "a.png", std::string_view("a"));
  platform::writeFileAtomically(caches / "response.db", std::string_view("r"));
  // Dot files are left alone by the purge; this one checks that.
  platform::writeFileAtomically(caches / ".keep", std::string_view("hidden"));
  const auto outside = dir / "user-cache";
  platform::createPrivateFolder(outside);
  platform::writeFileAtomically(outside / "theirs.txt", std::string_view("theirs"));
  // A link inside the caches that leads out of them. Deleting through it would empty a folder the
  // purge has no business with.
  fs::create_directory_symlink(outside, caches / "link-out");

  AppPreloader::purgeCaches();
  EXPECT_FALSE(fs::exists(caches / "images"));
  EXPECT_FALSE(fs::exists(caches / "response.db"));
  // symlink_status looks at the link itself. A plain exists() follows it, and would also answer
  // false for a link left dangling after its target was deleted.
  EXPECT_FALSE(fs::exists(fs::symlink_status(caches / "link-out")));
  EXPECT_TRUE(fs::exists(caches / ".keep"));
  EXPECT_EQ(platform::test::fileText(outside / "theirs.txt"), "theirs");
  // purgeCaches() calls the response-cache hook as well as deleting files, so the recovery tests
  // can count purges by that hook.
  EXPECT_EQ(purges, 1);
}

TEST_F(AppPreloaderTest, PreloadStartsOnceAndRunsItsStepsInOrder) {
  std::vector<std::string> calls;
  // Makes a service that notes its name when it runs. The name is captured by copy because the
  // parameter is gone once step() returns, while the list is captured by reference and shared by
  // all steps.
  auto step = [&calls](std::string name) {
    return [&calls, name]() -> platform::Task<void> {
      calls.push_back(name);
      co_return;
    };
  };
  AppPreloader::setServices({.runMigrationPhaseTwo = step("migration"),
                             .waitForSaves = step("saves"),
                             .isSignedIn = [] { return false; },
                             .fetchMyProjects = step("my projects"),
                             .preloadShortEvent = step("short event"),
                             .refreshUnlockedGifts = step("gifts"),
                             .loadDailyMonthsIfNeeded = step("daily"),
                             .waitForFirstCatalogPage = step("first page")});
  AppPreloader::startPreload();
  // The second call must neither bootstrap again nor repeat a step.
  AppPreloader::startPreload();
  loop.runUntilIdle();
  EXPECT_TRUE(AppPreloader::isPreloadDone());
  EXPECT_EQ(attempts, 1);
  // "my projects" is missing because isSignedIn answers false; the other steps do not depend on
  // it.
  EXPECT_EQ(calls, (std::vector<std::string>{"migration", "saves", "short event", "gifts", "daily", "first page"}));
  // A waiter that comes after the end completes at once.
  auto late = platform::spawn(loop.executor(), AppPreloader::waitForPreload());
  loop.runUntilIdle();
  EXPECT_TRUE(late.isDone());
}

TEST_F(AppPreloaderTest, AFailingBootstrapHoldsThePreload) {
  // One error and then an empty script, so the retry succeeds.
  script = {unrelated()};
  AppPreloader::startPreload();
  auto waiter = platform::spawn(loop.executor(), AppPreloader::waitForPreload());
  loop.runUntilIdle();
  // The preload waits behind the bootstrap, and a waiter registered meanwhile is kept pending
  // instead of being released with an error.
  EXPECT_FALSE(waiter.isDone());
  MurraBootstrapRecoveryState::shared().retry();
  loop.runUntilIdle();
  EXPECT_TRUE(waiter.isDone());
}

}  // namespace
}  // namespace dotwell::test
