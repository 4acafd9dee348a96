/*
 * Runs the work the first screen depends on as one shared main-loop task, with a bootstrap that
 * must succeed before the other steps start. All state sits in one process-wide struct, which the
 * setters fill and the preload reads. A failed bootstrap goes through a loop of purging, retrying
 * and waiting for the user, while the remaining services run one after another. `shutdown` stops
 * the preload and the projects fetch for good.
 */
#include <Shell/AppPreloader.h>

#include <Platform/Core/CoroutineScope.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Storage/Container.h>
#include <Shell/LaunchTrace.h>
#include <Shell/MurraBootstrapRecoveryState.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace dotwell::AppPreloader {

namespace {

namespace fs = std::filesystem;

struct PreloaderState {
  Bootstrapper bootstrapper;
  PreloadServices services;
  RecoveryHooks hooks;
  // Empty until the preload is started; its presence is what makes later starts do nothing.
  std::optional<platform::SharedTask<void>> preload;
  // The signed-in user's projects, fetched beside the preload without holding it up.
  platform::TaskHandle<void> projectsFetch;
  // Once set, no new preload can start; only `resetForTesting` clears it.
  bool stopped = false;
  bool bootstrapErrorRecorded = false;
  bool recoveryWindowShown = false;
};

PreloaderState& state() {
  static PreloaderState instance;
  return instance;
}

std::string lowercased(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

void reportBootstrapError(const ReportedError& error) {
  auto& s = state();
  if (!s.bootstrapErrorRecorded) {
    CrashContext::recordError(error, "MurraBootstrap");
    s.bootstrapErrorRecorded = true;
  } else {
    CrashContext::log("retry failed: " + error.description, "MurraBootstrap");
  }
}

// One bootstrap attempt: nothing on success, the error as the platform shows it otherwise.
platform::Task<std::optional<ReportedError>> attemptBootstrap() {
  // A local copy keeps the callable alive while its coroutine is suspended, even if
  // `setBootstrapper` replaces the stored one meanwhile.
  const auto bootstrapper = state().bootstrapper;
  if (!bootstrapper) co_return std::nullopt;  // no community bridge in this build yet
  // The error is handed back as a value because C++ forbids co_await inside a catch handler, and
  // the recovery loop has to await after a failure.
  std::optional<ReportedError> failure;
  try {
    co_await bootstrapper();
  } catch (const std::exception& e) {
    failure = ReportedError::from(e);
  }
  co_return failure;
}

// `step` is held by reference across the suspension, so the caller must keep the function alive;
// `preloadBody` does so with its local copy of the services.
platform::Task<void> runIfSet(const std::function<platform::Task<void>()>& step) {
  if (step) co_await step();
}

platform::Task<void> preloadBody() {
  co_await bootstrapWithRecovery();
  markLaunchStep("community-bootstrap");
  // Copied only after the bootstrap, so services installed while recovery was waiting are still
  // picked up; those set later are not.
  const auto services = state().services;
  co_await runIfSet(services.runMigrationPhaseTwo);
  markLaunchStep("import-phase-two");
  co_await runIfSet(services.waitForSaves);
  markLaunchStep("saves-loaded");
  // The handle is kept in the shared state so that `shutdown` can cancel and join the fetch, which
  // may outlast the preload.
  if (services.isSignedIn && services.isSignedIn() && services.fetchMyProjects)
    state().projectsFetch = platform::spawn(platform::mainExecutor(), services.fetchMyProjects());
  co_await runIfSet(services.preloadShortEvent);
  markLaunchStep("short-event");
  co_await runIfSet(services.refreshUnlockedGifts);
  markLaunchStep("gifts");
  co_await runIfSet(services.loadDailyMonthsIfNeeded);
  markLaunchStep("daily-months");
  co_await runIfSet(services.waitForFirstCatalogPage);
  markLaunchStep("first-catalog-page");
}

}  // namespace

void setBootstrapper(Bootstrapper bootstrapper) { state().bootstrapper = std::move(bootstrapper); }
void setServices(PreloadServices services) { state().services = std::move(services); }
void setRecoveryHooks(RecoveryHooks hooks) { state().hooks = std::move(hooks); }

void startPreload() {
  platform::assertOnMainLoop();
  auto& s = state();
  if (s.preload || s.stopped) return;
  s.preload.emplace(platform::mainExecutor(), [] { return preloadBody(); });
  s.preload->start();
}

void shutdown() {
  platform::assertOnMainLoop();
  auto& s = state();
  // Set before joining: the join runs main-loop jobs, and one of them could otherwise start a
  // fresh preload.
  s.stopped = true;
  // Only a preload that has started is stopped: none is started at quit.
  const auto preload = s.preload && s.preload->hasStarted() ? s.preload->start() : platform::TaskHandle<void>();
  // Both tasks are cancelled before either is joined, so the second is already winding down during
  // the first wait.
  preload.cancel();
  s.projectsFetch.cancel();
  preload.join(platform::CoroutineScope::kJoinTimeout);
  s.projectsFetch.join(platform::CoroutineScope::kJoinTimeout);
}

bool isPreloadStarted() { return state().preload.has_value(); }

bool isPreloadDone() { return state().preload && state().preload->isDone(); }

platform::Task<void> waitForPreload() {
  // Started at launch as a rule; a waiter that comes late (during quit) only awaits it.
  if (!state().preload) startPreload();
  // Still empty after the attempt to start means `shutdown` came first, so the waiter ends as
  // cancelled.
  if (!state().preload) throw platform::CancellationError();
  // Awaiting a copy keeps the waiter independent of the stored task, which a reset may replace.
  const auto preload = *state().preload;
  co_await preload.value();
}

platform::Task<void> bootstrapWithRecovery() {
  // Limits the automatic retry to one per run. On a full disk: attempt 1 fails, purge, attempt 2
  // fails, wait for the user, purge, attempt 3. If that fails too, the loop goes straight back to
  // waiting.
  bool automaticRetryDone = false;
  auto failure = co_await attemptBootstrap();
  while (failure) {
    reportBootstrapError(*failure);
    bool diskFull = isDiskFullError(*failure);
    if (diskFull && !automaticRetryDone) {
      purgeCaches();
      CrashContext::log("purged Library/Caches before automatic retry", "MurraBootstrap");
      automaticRetryDone = true;
      failure = co_await attemptBootstrap();
      if (!failure) break;
      reportBootstrapError(*failure);
      // Judged again because the retry may fail for another reason; the result selects both the
      // message shown and whether the user's retry purges first.
      diskFull = isDiskFullError(*failure);
    }
    co_await MurraBootstrapRecoveryState::shared().waitForRetry(
        diskFull ? MurraBootstrapRecoveryState::Failure::storageFull
                 : MurraBootstrapRecoveryState::Failure::initialization);
    if (diskFull) purgeCaches();
    failure = co_await attemptBootstrap();
  }
  MurraBootstrapRecoveryState::shared().dismiss();
}

bool isDiskFullError(const ReportedError& error) {
  // Checks the outermost error first, then each underlying one until the chain ends, so a wrapped
  // disk error is still found.
  for (const ReportedError* e = &error; e != nullptr; e = e->underlying.get()) {
    if (e->domain == "NSPOSIXErrorDomain" && e->code == 28) return true;
    if (e->domain == "NSCocoaErrorDomain" && e->code == 640) return true;
    // Lowercasing makes the search ignore case: "No space left on device" matches.
    const auto text = lowercased(e->description + " " + e->failureReason + " " + e->userInfoText);
    if (text.find("disk is full") != std::string::npos || text.find("no space left on device") != std::string::npos)
      return true;
  }
  return false;
}

void purgeCaches() {
  if (const auto& purge = state().hooks.purgeResponseCache) purge();
  fs::path caches;
  try {
    caches = platform::Container::shared().caches();
  } catch (const std::exception&) {
    return;
  }
  std::error_code error;
  // A link in place of the folder could point anywhere: purge only the container's own folder.
  if (fs::is_symlink(fs::symlink_status(caches, error)) || error) return;
  fs::directory_iterator it(caches, error);
  if (error) return;
  for (const auto& entry : it) {
    if (entry.path().filename().string().starts_with(".")) continue;
    // An entry that cannot be removed is skipped, and the purge carries on with the next.
    std::error_code ignored;
    fs::remove_all(entry.path(), ignored);  // remove_all never follows links out of the folder
  }
}

void showRecoveryWindow() {
  auto& s = state();
  // The flag lets each hook run once per change, so repeated calls are harmless; it changes even
  // when no hook is installed.
  if (s.recoveryWindowShown) return;
  s.recoveryWindowShown = true;
  if (s.hooks.showWindow) s.hooks.showWindow();
}

void hideRecoveryWindow() {
  auto& s = state();
  if (!s.recoveryWindowShown) return;
  s.recoveryWindowShown = false;
  if (s.hooks.hideWindow) s.hooks.hideWindow();
}

bool isRecoveryWindowShown() { return state().recoveryWindowShown; }

void resetForTesting() { state() = PreloaderState{}; }

}  // namespace dotwell::AppPreloader
