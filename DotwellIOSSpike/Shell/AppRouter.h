#pragma once
// The one application-wide router: the selected root tab and the direction of the last switch,
// the request to open the pixel editor, two visibility flags and the admin switches (baby mode,
// hidden bonus buttons, no rewarded videos, a forced banner decision).
//
// Three switches survive restarts in the standard user defaults ("admin_baby_mode",
// "admin_hide_bonus_buttons", "admin_no_rvs"; a missing or non-Bool value reads as false).
// "admin_no_rvs" is written back at every start and at every assignment, even an unchanged one,
// as the ad layer's own switch always was.
//
// Lives on the main run loop; each published field tells its observers just before it changes.
#include <Platform/Core/Published.h>
#include <Shell/AppTab.h>
#include <Editor/Engine/PixelEditorArgs.h>

#include <optional>
#include <string_view>
#include <vector>

namespace dotwell {

class AppRouter {
 public:
  static constexpr std::string_view kBabyModeKey = "admin_baby_mode";
  static constexpr std::string_view kHideBonusButtonsKey = "admin_hide_bonus_buttons";
  static constexpr std::string_view kNoRvsKey = "admin_no_rvs";

  /// The one instance, made on first use from the standard user defaults.
  static AppRouter& shared();
  /// Drops the instance so the next `shared()` reads the defaults again (tests).
  static void resetShared();

  AppRouter();
  AppRouter(const AppRouter&) = delete;
  AppRouter& operator=(const AppRouter&) = delete;

  platform::Published<AppTab> tab{AppTab::catalog};
  platform::Published<bool> slideForward{true};
  AppTab previousTab = AppTab::catalog;
  platform::Published<bool> babyMode{false};
  platform::Published<bool> adminHideBonusButtons{false};
  platform::Published<std::optional<bool>> adminBannerForce;
  platform::Published<bool> dailyTutorialVisible{false};
  platform::Published<bool> navBarHidden{false};

  /// catalog, daily, profile in baby mode; all four otherwise.
  std::vector<AppTab> visibleTabs() const;
  /// Switches to a visible tab other than the current one, with its breadcrumb.
  void select(AppTab tab);
  void setBabyMode(bool on);
  void setAdminHideBonusButtons(bool on);

  const platform::Published<bool>& adminNoRvs() const { return adminNoRvs_; }
  void setAdminNoRvs(bool value);

  /// The forced banner decision when set, else true.
  bool showsBanner() const;

  const platform::Published<std::optional<PixelEditorArgs>>& pixelEditorArgs() const { return pixelEditorArgs_; }
  /// Assigns, then drops the request again in baby mode (the editor never opens there).
  void setPixelEditorArgs(std::optional<PixelEditorArgs> args);

 private:
  void dropPixelEditorArgsInBabyMode();

  platform::Published<bool> adminNoRvs_{false};
  platform::Published<std::optional<PixelEditorArgs>> pixelEditorArgs_;
};

}  // namespace dotwell
