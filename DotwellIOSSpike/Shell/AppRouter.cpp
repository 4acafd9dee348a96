/*
 * Holds the selected tab, the editor's arguments and the admin switches, and keeps them consistent
 * with baby mode. Stored switches are loaded at construction and written back by their setters.
 * Tab changes go through `select`, which refuses hidden tabs.
 */
#include <Shell/AppRouter.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/Storage/UserDefaults.h>
#include <AppContext/CrashContext.h>
#include <AppContext/StoredDefaults.h>

#include <algorithm>
#include <memory>

namespace dotwell {

namespace {

std::unique_ptr<AppRouter>& routerSlot() {
  static std::unique_ptr<AppRouter> router;
  return router;
}

}  // namespace

AppRouter& AppRouter::shared() {
  platform::assertOnMainLoop();
  auto& slot = routerSlot();
  if (!slot) slot = std::make_unique<AppRouter>();
  return *slot;
}

void AppRouter::resetShared() { routerSlot().reset(); }

AppRouter::AppRouter() {
  // Going through the setter also writes the value back, so the key exists in the defaults after
  // construction.
  setAdminNoRvs(storedBool(kNoRvsKey).value_or(false));
  babyMode = storedBool(kBabyModeKey).value_or(false);
  adminHideBonusButtons = storedBool(kHideBonusButtonsKey).value_or(false);
}

std::vector<AppTab> AppRouter::visibleTabs() const {
  if (babyMode.get()) return {AppTab::catalog, AppTab::daily, AppTab::profile};
  return {kAllAppTabs.begin(), kAllAppTabs.end()};
}

void AppRouter::select(AppTab next) {
  platform::assertOnMainLoop();
  const auto visible = visibleTabs();
  if (std::find(visible.begin(), visible.end(), next) == visible.end()) return;
  const auto current = tab.get();
  if (next == current) return;
  CrashContext::recordNavigation(screenName(current), screenName(next));
  // Direction and previous tab are set before `tab`, so whoever reacts to the tab change already
  // finds them up to date.
  slideForward = declarationIndex(current) < declarationIndex(next);
  previousTab = current;
  tab = next;
}

void AppRouter::setBabyMode(bool on) {
  platform::assertOnMainLoop();
  if (on == babyMode.get()) return;
  // Must precede the clean-up below, since `visibleTabs` and the dropping of editor arguments both
  // read it.
  babyMode = on;
  platform::UserDefaults::standard().setBool(kBabyModeKey, on);
  if (!on) return;
  setPixelEditorArgs(std::nullopt);
  navBarHidden = false;
  const auto visible = visibleTabs();
  // Catalog is among the baby-mode tabs, so `select` accepts it as the fallback.
  if (std::find(visible.begin(), visible.end(), tab.get()) == visible.end()) select(AppTab::catalog);
}

void AppRouter::setAdminHideBonusButtons(bool on) {
  platform::assertOnMainLoop();
  if (on == adminHideBonusButtons.get()) return;
  adminHideBonusButtons = on;
  platform::UserDefaults::standard().setBool(kHideBonusButtonsKey, on);
}

void AppRouter::setAdminNoRvs(bool value) {
  adminNoRvs_ = value;
  platform::UserDefaults::standard().setBool(kNoRvsKey, adminNoRvs_.get());
}

// With no forced choice the banner shows.
bool AppRouter::showsBanner() const { return adminBannerForce.get().value_or(true); }

void AppRouter::setPixelEditorArgs(std::optional<PixelEditorArgs> args) {
  platform::assertOnMainLoop();
  pixelEditorArgs_ = std::move(args);
  // In baby mode new arguments are cleared again at once, so the editor cannot be left open there.
  dropPixelEditorArgsInBabyMode();
}

void AppRouter::dropPixelEditorArgsInBabyMode() {
  if (babyMode.get() && pixelEditorArgs_.get()) pixelEditorArgs_ = std::nullopt;
}

}  // namespace dotwell
