#pragma once
// The application delegate: the start-up sequence of the launch callback, in its fixed order, and
// the activity callbacks that feed the crash-report context.
//
// Start-up, strictly in this order: crash reporting (configured by default), the data import's
// first phase, the launch bookkeeping with the stored installation id, the publishing facade, the
// kits' dependency helper, the report's user id from the core identity, the import's stored
// reports, the sessions heartbeat, the reminder centre's delegate with every pending request
// removed, the interstitial spacing clock, the advertising start (with its crash keys; a failure
// is recorded and the start-up goes on), and last the preload.
//
// The publishing facade, the advertising kit, the data import and the sessions service have not
// landed; they are reached through `StartupServices`, whose unset members are skipped (with no
// advertising facade the consent step passes straight on, so the launch never waits for it).
//
// Lives on the main run loop.
#include <Platform/System/Application.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace dotwell {

/// The ad types the app's advertising switch answers for.
enum class AdType { interstitial, reward, banner, native, appOpen };

/// The app's advertising switch: interstitial, rewarded and banner ads yes; native and app-open no.
bool adTypeAllowed(AdType type);

struct StartupServices {
  std::function<void()> runMigrationPhaseOne;
  /// The publishing facade's start, with the launch options as given (none for a plain launch).
  std::function<void(const std::optional<platform::system::LaunchOptions>&)> initializePublishingFacade;
  std::function<void(const std::optional<platform::system::LaunchOptions>&)> setUpDependencies;
  /// The core identity's installation id; none when the facade has not made one.
  std::function<std::optional<std::string>()> coreInstallationId;
  std::function<void()> flushMigrationTelemetry;
  std::function<void(const std::string& appVersion, const std::string& installationId)> setUpSessions;
  std::function<void()> resetInterstitialClock;
  /// The advertising kit's start; throws when it cannot start. `readyToPreload` may be called
  /// later, from any thread.
  std::function<void(std::function<bool(AdType)> allowed, std::function<void()> readyToPreload)> initializeAdvertising;
  /// Ads preloading and the banner host, once the advertising kit is ready.
  std::function<void()> adsReady;
  /// The kits' handling of a URL opened from outside.
  std::function<bool(const std::string& url)> openURL;
  /// The kits' handling of a continued user activity (a universal link, a handoff).
  std::function<bool(const platform::UserActivity& activity)> continueUserActivity;
};

class AppDelegate : public platform::system::ApplicationDelegate {
 public:
  static constexpr std::string_view kInstallationIdKey = "com.orvik.psdk.installationId";

  explicit AppDelegate(StartupServices services);

  bool didFinishLaunching(const std::optional<platform::system::LaunchOptions>& options) override;
  void willResignActive() override;
  void didEnterBackground() override;
  void willEnterForeground() override;
  void didBecomeActive() override;
  void didReceiveMemoryWarning() override;
  bool openURL(const std::string& url, const platform::system::OpenURLOptions& options) override;
  bool continueUserActivity(const platform::UserActivity& activity) override;

  std::int64_t memoryWarningCount() const { return memoryWarningCount_; }

  /// Forgets that this process has launched, so the next launch resets the interstitial clock
  /// again (tests, which launch many delegates in one process in any order).
  static void resetForTesting();

 private:
  StartupServices services_;
  std::int64_t memoryWarningCount_ = 0;
};

/// The app version for the sessions service: the package's version, else "0.0.0".
std::string sessionsAppVersion();

/// Writes the six advertising crash keys of a phase ("initializing", "ready",
/// "initialization_failed") with the error's domain and code for a failure.
void writeAdvertisingCrashKeys(std::string_view phase, std::string_view errorDomain = {}, std::int64_t errorCode = 0);

}  // namespace dotwell
