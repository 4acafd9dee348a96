#pragma once
// The admin panel's debug switches that game, catalog, daily and event code read to shorten
// waits, show future content or add capture aids. Most survive restarts in the standard user
// defaults; the short-event override and its event live only for the process.
//
// A stored value of another type reads as absent: the two UA switches then start with the
// build's UA flag, the others off.
//
// The reloads the setters start reach the daily and catalog models through `setReloads`, which
// the composition root fills (unset: nothing to reload).
//
// Lives on the main run loop.
#include <Content/ShortEvent.h>
#include <Platform/Core/Published.h>
#include <Platform/Core/Task.h>

#include <functional>
#include <optional>
#include <string_view>

namespace dotwell {

class AdminFeatureOverrides {
 public:
  static constexpr std::string_view kIncludeDailyFutureDatesKey = "admin_include_daily_future_dates";
  static constexpr std::string_view kShortDailyRewardsKey = "admin_short_daily_rewards";
  static constexpr std::string_view kShortEventRewardsKey = "admin_short_event_rewards";
  static constexpr std::string_view kUAQuickClearButtonKey = "admin_ua_quick_clear_button";
  static constexpr std::string_view kUAColorFadePreviewKey = "admin_ua_color_fade_preview";

  struct Reloads {
    /// `DailyModel.loadMonths` on the shared daily model.
    std::function<platform::Task<void>()> loadDailyMonths;
    /// `CatalogModel.reloadShortEvent` on the shared catalog model.
    std::function<platform::Task<void>()> reloadShortEvent;
  };

  static AdminFeatureOverrides& shared();
  /// Drops the instance and the reloads (tests).
  static void resetShared();
  static void setReloads(Reloads reloads);

  /// Reads the switches; `isUABuild` is the build's UA flag.
  explicit AdminFeatureOverrides(bool isUABuild);

  const platform::Published<bool>& includeDailyFutureDates() const { return includeDailyFutureDates_; }
  /// Stores the value, then reloads the daily months (without waiting).
  void setIncludeDailyFutureDates(bool value);
  platform::Published<bool> shortDailyRewards{false};
  const platform::Published<bool>& overrideShortEvent() const { return overrideShortEvent_; }
  /// Off clears the selected event; either way the catalog re-resolves its short event.
  void setOverrideShortEvent(bool value);
  const platform::Published<std::optional<ShortEvent>>& selectedShortEvent() const { return selectedShortEvent_; }
  /// Selects the event and turns the override on, with one reload.
  void selectShortEvent(ShortEvent event);
  platform::Published<bool> shortEventRewards{false};
  platform::Published<bool> uaQuickClearButton{false};
  platform::Published<bool> uaColorFadePreview{false};

 private:
  void startReload(const std::function<platform::Task<void>()>& reload);

  platform::Published<bool> includeDailyFutureDates_{false};
  platform::Published<bool> overrideShortEvent_{false};
  platform::Published<std::optional<ShortEvent>> selectedShortEvent_;
};

}  // namespace dotwell
