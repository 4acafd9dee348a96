#pragma once
// The preload that the first screen waits for: the community bootstrap with its recovery, then
// the services the first screen needs (the data import's second phase, bounded waits for the
// saves and the first catalog page, the short event, gifts and daily months). It runs once per
// process, on the main run loop.
//
// Bootstrap recovery: a full-disk failure (POSIX 28, Cocoa 640, or a text saying the disk is
// full, anywhere along the chain of underlying errors) purges the caches and retries once by
// itself per run; otherwise the recovery window shows and the preload waits for the user's retry,
// as often as it takes. The first failure of the process is recorded as a non-fatal error, later
// ones as log lines.
//
// The purge empties only the container's Library/Caches (hidden files stay) and the app's own
// response cache; nothing outside the container is touched.
//
// The community bridge, the windows and the neighbouring stores are reached through installable
// hooks, so the preload runs with whatever has landed (a missing service is skipped).
#include <Platform/Core/Task.h>
#include <AppContext/CrashContext.h>

#include <functional>
#include <optional>

namespace dotwell {

/// The neighbours the preload body calls, each optional (skipped when unset).
struct PreloadServices {
  std::function<platform::Task<void>()> runMigrationPhaseTwo;
  /// The saves' bounded wait (3 s).
  std::function<platform::Task<void>()> waitForSaves;
  std::function<bool()> isSignedIn;
  /// Started without waiting for it when signed in.
  std::function<platform::Task<void>()> fetchMyProjects;
  std::function<platform::Task<void>()> preloadShortEvent;
  std::function<platform::Task<void>()> refreshUnlockedGifts;
  std::function<platform::Task<void>()> loadDailyMonthsIfNeeded;
  /// The first catalog page's bounded wait (8 s).
  std::function<platform::Task<void>()> waitForFirstCatalogPage;
};

/// What the recovery shows and purges beyond the container's caches.
struct RecoveryHooks {
  std::function<void()> showWindow;
  std::function<void()> hideWindow;
  /// Empties the app's own cache of HTTP responses.
  std::function<void()> purgeResponseCache;
};

namespace AppPreloader {

/// The community bootstrap; throws `ReportedErrorException` (or any error) when it fails.
using Bootstrapper = std::function<platform::Task<void>()>;

void setBootstrapper(Bootstrapper bootstrapper);
void setServices(PreloadServices services);
void setRecoveryHooks(RecoveryHooks hooks);

/// Starts the preload once; later calls do nothing.
void startPreload();
bool isPreloadStarted();
bool isPreloadDone();
/// Completes when the preload has finished (at once when it has; starts it when nobody has).
platform::Task<void> waitForPreload();
/// Quit: cancels the preload and the fetch it started, and waits (bounded, running the main
/// loop's jobs meanwhile) until both have ended, so none of their steps reaches a store the quit
/// path lets go afterwards. A later `waitForPreload` ends as cancelled.
void shutdown();

/// Returns once a bootstrap has succeeded; never throws.
platform::Task<void> bootstrapWithRecovery();
bool isDiskFullError(const ReportedError& error);
void purgeCaches();
void showRecoveryWindow();
void hideRecoveryWindow();
bool isRecoveryWindowShown();

/// Forgets the preload, the hooks and the recorded error (tests).
void resetForTesting();

}  // namespace AppPreloader

}  // namespace dotwell
