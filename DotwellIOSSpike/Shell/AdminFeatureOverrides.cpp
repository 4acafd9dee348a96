/*
 * Keeps the admin overrides on the main loop: the constructor reads stored values, and the setters
 * change state first and then start a reload, which thus sees the new value. The reload callbacks
 * sit in a slot apart from the instance, so they can be set before it exists; resetShared empties
 * both. The daily-dates switch is also written to user defaults, while the short-event choice
 * stays in memory.
 */
#include <Shell/AdminFeatureOverrides.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Storage/UserDefaults.h>
#include <AppContext/AppInfo.h>
#include <AppContext/StoredDefaults.h>

#include <memory>

namespace dotwell {

namespace {

std::unique_ptr<AdminFeatureOverrides>& overridesSlot() {
  static std::unique_ptr<AdminFeatureOverrides> instance;
  return instance;
}

AdminFeatureOverrides::Reloads& reloadsSlot() {
  static AdminFeatureOverrides::Reloads reloads;
  return reloads;
}

}  // namespace

AdminFeatureOverrides& AdminFeatureOverrides::shared() {
  platform::assertOnMainLoop();
  auto& slot = overridesSlot();
  if (!slot) slot = std::make_unique<AdminFeatureOverrides>(isUABuild());
  return *slot;
}

void AdminFeatureOverrides::resetShared() {
  overridesSlot().reset();
  reloadsSlot() = {};
}

void AdminFeatureOverrides::setReloads(Reloads reloads) { reloadsSlot() = std::move(reloads); }

AdminFeatureOverrides::AdminFeatureOverrides(bool uaBuild) {
  includeDailyFutureDates_ = storedBool(kIncludeDailyFutureDatesKey).value_or(false);
  shortDailyRewards = storedBool(kShortDailyRewardsKey).value_or(false);
  shortEventRewards = storedBool(kShortEventRewardsKey).value_or(false);
  // A stored value wins over the build's default: a stored false keeps the button off even when
  // uaBuild is true.
  uaQuickClearButton = storedBool(kUAQuickClearButtonKey).value_or(uaBuild);
  uaColorFadePreview = storedBool(kUAColorFadePreviewKey).value_or(uaBuild);
}

void AdminFeatureOverrides::startReload(const std::function<platform::Task<void>()>& reload) {
  if (!reload) return;
  // After the setter returns: the setter never waits for the reload.
  platform::spawn(platform::mainExecutor(), reload());
}

void AdminFeatureOverrides::setIncludeDailyFutureDates(bool value) {
  platform::assertOnMainLoop();
  includeDailyFutureDates_ = value;
  platform::UserDefaults::standard().setBool(kIncludeDailyFutureDatesKey, value);
  startReload(reloadsSlot().loadDailyMonths);
}

void AdminFeatureOverrides::setOverrideShortEvent(bool value) {
  platform::assertOnMainLoop();
  overrideShortEvent_ = value;
  // Turning the override off drops the chosen event, so turning it on again starts without one.
  if (!value) selectedShortEvent_ = std::nullopt;
  startReload(reloadsSlot().reloadShortEvent);
}

void AdminFeatureOverrides::selectShortEvent(ShortEvent event) {
  platform::assertOnMainLoop();
  selectedShortEvent_ = std::move(event);
  // Sets the flag directly instead of calling setOverrideShortEvent, so event and flag change
  // together and one reload is started, not two.
  overrideShortEvent_ = true;
  startReload(reloadsSlot().reloadShortEvent);
}

}  // namespace dotwell
