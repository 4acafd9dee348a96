/*
 * Runs one installation attempt per call to install, in steps that can each end it. The region
 * gate comes first, then the dock, which is requested on every permitted call while pins exist,
 * then the tap observer. A process-wide flag records the observer only once it was placed, so a
 * failed attempt can be repeated.
 */
#include <Shell/AdminEntryInstaller.h>

#include <Platform/Core/RunLoop.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace dotwell::AdminEntryInstaller {

namespace {

bool& installedFlag() {
  static bool installed = false;
  return installed;
}

// A build setting of `length` characters that all pass `accept`, else `fallback`.
std::string buildSetting(const char* name, std::size_t length, int (*accept)(int), const char* fallback) {
  if (const char* value = std::getenv(name)) {
    const std::string text(value);
    // Length and characters must both fit: "FRA" is too long for a region and gives the fallback.
    if (text.size() == length &&
        std::all_of(text.begin(), text.end(), [accept](unsigned char c) { return accept(c) != 0; }))
      return text;
  }
  return fallback;
}

}  // namespace

std::string adminRegionCode() { return buildSetting("DOTWELL_ADMIN_REGION_CODE", 2, std::isalpha, "FR"); }

std::string adminAccessCode() { return buildSetting("DOTWELL_ADMIN_ACCESS_CODE", 4, std::isdigit, "3172"); }

bool gateAllows(bool isProduction, const std::optional<std::string>& region, std::string_view adminRegion) {
  if (!isProduction) return true;
  // In production a missing or empty region refuses, and the comparison is exact, including case.
  return region && !region->empty() && *region == adminRegion;
}

void install(AdminEntryServices& services, const std::vector<std::string>& launchArguments) {
  platform::assertOnMainLoop();
  if (!gateAllows(services.isProductionEnvironment(), services.regionCode(), adminRegionCode())) return;
  if (services.hasPins()) services.installDock();
  if (installedFlag()) return;
  if (!services.installTapObserver()) return;  // no window yet: the next appearance tries again
  installedFlag() = true;
  // Reached only by the call that placed the observer, so later appearances do not present the
  // panel again.
  if (std::find(launchArguments.begin(), launchArguments.end(), kOpenAdminPanelArgument) != launchArguments.end())
    services.presentPanelAfter(1.0);
}

bool isInstalled() { return installedFlag(); }

void resetForTesting() { installedFlag() = false; }

}  // namespace dotwell::AdminEntryInstaller
