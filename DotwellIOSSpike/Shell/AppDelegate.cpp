/*
 * Runs the launch steps in a fixed order and passes lifecycle events to the crash context. Each
 * optional service is called only when set, and launch steps are marked along the way for the
 * launch trace. Advertising may report readiness long after launch has returned, so that part hops
 * back to the main loop before touching anything. The preload is started last and is not waited
 * for.
 */
#include <Shell/AppDelegate.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/System/UserNotificationCenter.h>
#include <Platform/Vendors/CrashReporter.h>
#include <AppContext/AppInfo.h>
#include <Shell/AppPreloader.h>
#include <Shell/LaunchTrace.h>
#include <AppContext/CrashContext.h>
#include <Shell/LocalNotifications.h>

#include <fmt/core.h>

namespace dotwell {

using platform::vendors::CrashReporter;
using platform::vendors::CrashValue;

namespace {
// The interstitial spacing clock is reset by the first launch of the process only.
bool appDelegateInterstitialClockSet = false;
}  // namespace

bool adTypeAllowed(AdType type) {
  switch (type) {
    case AdType::interstitial:
    case AdType::reward:
    case AdType::banner:
      return true;
    case AdType::native:
    case AdType::appOpen:
      return false;
  }
  // Reached only by a value outside the enumerators; such a type is refused.
  return false;
}

std::string sessionsAppVersion() { return bundleShortVersion().value_or("0.0.0"); }

// All six keys are written on every call, so a later phase overwrites the domain and code of an
// earlier failure: "ready" leaves an empty domain and code 0. Without a configured reporter
// nothing is written.
void writeAdvertisingCrashKeys(std::string_view phase, std::string_view errorDomain, std::int64_t errorCode) {
  auto& reporter = CrashReporter::shared();
  if (!reporter.isConfigured()) return;
  reporter.setCustomKeysAndValues({
      {"ad_format", std::string("sdk")},
      {"ad_phase", std::string(phase)},
      {"ad_placement", std::string()},
      {"ad_origin", std::string()},
      {"ad_error_domain", std::string(errorDomain)},
      {"ad_error_code", errorCode},
  });
}

AppDelegate::AppDelegate(StartupServices services) : services_(std::move(services)) {}

bool AppDelegate::didFinishLaunching(const std::optional<platform::system::LaunchOptions>& options) {
  platform::assertOnMainLoop();
  // 1. The crash reporter is configured from the start.
  if (services_.runMigrationPhaseOne) services_.runMigrationPhaseOne();
  markLaunchStep("import-phase-one");
  // This id is the one in the defaults before the publishing facade starts; the core identity's id
  // is asked for further down, once the facade and the dependencies have run.
  CrashContext::recordLaunch(platform::UserDefaults::standard().string(kInstallationIdKey));
  if (services_.initializePublishingFacade) services_.initializePublishingFacade(options);
  markLaunchStep("publishing-facade");
  if (services_.setUpDependencies) services_.setUpDependencies(options);
  markLaunchStep("kit-dependencies");
  std::optional<std::string> installationId;
  if (services_.coreInstallationId) installationId = services_.coreInstallationId();
  if (installationId) CrashContext::setUserId(*installationId);
  if (services_.flushMigrationTelemetry) services_.flushMigrationTelemetry();
  // The sessions service gets an empty id when there is none, whereas the crash context's user id
  // is then left untouched.
  if (services_.setUpSessions) services_.setUpSessions(sessionsAppVersion(), installationId.value_or(""));
  markLaunchStep("sessions");

  auto& center = platform::system::UserNotificationCenter::current();
  center.setDelegate(LocalNotifications::shared());
  center.removeAllPendingNotificationRequests();
  markLaunchStep("notification-centre");

  if (!appDelegateInterstitialClockSet) {
    // The flag is set even when no reset hook is installed, so a second delegate in the same
    // process never resets the clock.
    appDelegateInterstitialClockSet = true;
    if (services_.resetInterstitialClock) services_.resetInterstitialClock();
  }

  if (services_.initializeAdvertising) {
    if (CrashReporter::shared().isConfigured()) {
      writeAdvertisingCrashKeys("initializing");
      CrashReporter::shared().log("[Ads] format=sdk phase=initializing placement= origin= error=none");
    }
    try {
      // The ready callback may arrive on any thread, so its work is posted to the main loop.
      // `adsReady` is captured by value, which lets the callback run without reaching back into
      // this delegate.
      services_.initializeAdvertising(adTypeAllowed, [adsReady = services_.adsReady] {
        platform::RunLoop::main().post([adsReady] {
          if (CrashReporter::shared().isConfigured()) {
            writeAdvertisingCrashKeys("ready");
            CrashReporter::shared().log("[Ads] format=sdk phase=ready placement= origin= error=none");
          }
          if (adsReady) adsReady();
        });
      });
    } catch (const std::exception& e) {
      // A failed advertising start ends here: it is recorded, and control goes on to the preload.
      // Only exceptions derived from std::exception are caught.
      const auto error = ReportedError::from(e);
      writeAdvertisingCrashKeys("initialization_failed", error.domain, error.code);
      CrashContext::recordError(error, "AdvertisingInit");
    }
  }

  markLaunchStep("advertising");
  AppPreloader::startPreload();
  return true;
}

void AppDelegate::resetForTesting() { appDelegateInterstitialClockSet = false; }

void AppDelegate::willResignActive() { CrashContext::recordLifecycle("inactive"); }

void AppDelegate::didEnterBackground() { CrashContext::recordLifecycle("background"); }

void AppDelegate::willEnterForeground() { CrashContext::recordLifecycle("foreground_transition"); }

void AppDelegate::didBecomeActive() {
  CrashContext::recordLifecycle("active");
  CrashContext::recordSystemSnapshot("became_active");
}

void AppDelegate::didReceiveMemoryWarning() {
  // Counted before reporting, so the first warning is reported as 1.
  ++memoryWarningCount_;
  CrashContext::recordMemoryWarning(memoryWarningCount_);
}

bool AppDelegate::continueUserActivity(const platform::UserActivity& activity) {
  // Without a handler the answer is false, meaning the activity was not handled.
  return services_.continueUserActivity && services_.continueUserActivity(activity);
}

bool AppDelegate::openURL(const std::string& url, const platform::system::OpenURLOptions&) {
  return services_.openURL && services_.openURL(url);
}

}  // namespace dotwell
