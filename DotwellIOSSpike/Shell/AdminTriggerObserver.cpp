/*
 * Decides whether the admin entry is available and sets it up at most once per process. `install`
 * may be called repeatedly: the gate and the dock are handled on each call, the tap observer and
 * the launch argument only until the first success.
 */
#include <Shell/AdminTriggerObserver.h>

#include <Platform/Core/RunLoop.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace dotwell::AdminTriggerObserver {

namespace {

bool& installedFlag() {
  static bool installed = false;
  return installed;
}

}  // namespace

std::string adminRegionCode() {
  if (const char* value = std::getenv("DOTWELL_ADMIN_REGION_CODE")) {
    // Two letters in either case are accepted as they stand; "F1" or "FRA" falls back to "FR".
    const std::string code(value);
    if (code.size() == 2 && std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isalpha(c) != 0; }))
      return code;
  }
  return "FR";
}

bool gateAllows(bool isProduction, const std::optional<std::string>& region, std::string_view adminRegion) {
  if (!isProduction) return true;
  // The match is exact and case-sensitive, and an unknown or empty region never passes in
  // production.
  return region && !region->empty() && *region == adminRegion;
}

void install(AdminEntryServices& services, const std::vector<std::string>& launchArguments) {
  platform::assertOnMainLoop();
  if (!gateAllows(services.isProductionEnvironment(), services.regionCode(), adminRegionCode())) return;
  if (services.hasPins()) services.installDock();
  if (installedFlag()) return;
  if (!services.installTapObserver()) return;  // no window yet: the next appearance tries again
  installedFlag() = true;
  if (std::find(launchArguments.begin(), launchArguments.end(), kOpenAdminPanelArgument) != launchArguments.end())
    services.presentPanelAfter(1.0);
}

bool isInstalled() { return installedFlag(); }

void resetForTesting() { installedFlag() = false; }

}  // namespace dotwell::AdminTriggerObserver
