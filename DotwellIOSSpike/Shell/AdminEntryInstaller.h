#pragma once
// The admin entry's installation: each time the root view comes on screen the shell asks for
// the hidden tap observer on the app's window, the floating dock when options are pinned, and,
// with the launch argument "-openAdminPanel", the panel one second later.
//
// In a production build nothing is installed unless the device's region is the admin region (a
// setting, `DOTWELL_ADMIN_REGION_CODE`, default "FR"); the gate is asked anew on every call. The
// access code the sheet then asks for is a setting beside it (`DOTWELL_ADMIN_ACCESS_CODE`). The
// observer is made at most once per process; the dock and the tap observer themselves (the hidden
// gesture, its access gate and the dock window) are reached through `AdminEntryServices`.
//
// Lives on the main run loop.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dotwell {

/// What the installation needs of the window, the panel and the build.
class AdminEntryServices {
 public:
  virtual ~AdminEntryServices() = default;
  /// The publishing environment is production (the same reader the publishing facade uses).
  virtual bool isProductionEnvironment() const = 0;
  /// The current locale's region, none when it has none.
  virtual std::optional<std::string> regionCode() const = 0;
  /// Whether pins are stored (the dock has something to show).
  virtual bool hasPins() const = 0;
  /// Brings up the floating dock (safe to call again: the dock comes up once).
  virtual void installDock() = 0;
  /// Puts the hidden tap observer on the first window of the first scene; false without one.
  virtual bool installTapObserver() = 0;
  /// Presents the admin panel after `seconds` on the main loop.
  virtual void presentPanelAfter(double seconds) = 0;
};

namespace AdminEntryInstaller {

inline constexpr std::string_view kOpenAdminPanelArgument = "-openAdminPanel";

/// `DOTWELL_ADMIN_REGION_CODE` when set to two letters, else "FR".
std::string adminRegionCode();
/// The code the admin sheet asks for in production: `DOTWELL_ADMIN_ACCESS_CODE` when set to four
/// digits, else "3172". Never logged.
std::string adminAccessCode();

/// Whether the admin entry may exist: always outside production, and in production only on a
/// device whose region equals the admin region.
bool gateAllows(bool isProduction, const std::optional<std::string>& region, std::string_view adminRegion);

/// One installation attempt (see above).
void install(AdminEntryServices& services, const std::vector<std::string>& launchArguments);
bool isInstalled();
/// Forgets the installed observer (tests).
void resetForTesting();

}  // namespace AdminEntryInstaller

}  // namespace dotwell
