// The catalogue of pinnable admin options, in the order the dock lists them. Where the panel has
// a row with the same pin id, the option performs that row's operation (through the shared
// operations, so one implementation serves both) without opening or closing the panel: the dock
// only shows while the panel is closed.
#include <Admin/AdminOption.h>
#include <Admin/AdminSections.h>

#include <AppContext/StoredDefaults.h>
#include <Content/AICredits.h>
#include <Progress/AchievementsStore.h>
#include <Progress/MilestoneStore.h>
#include <Progress/PlayStreakStore.h>
#include <Progress/Wallet.h>
#include <Shell/AdminFeatureOverrides.h>
#include <Shell/AppRouter.h>
#include <Shell/Localization.h>

#include <Platform/Storage/UserDefaults.h>

#include <cctype>
#include <string_view>
#include <utility>

namespace dotwell::admin {

namespace {

using Toggle = AdminOption::Toggle;
using Counter = AdminOption::Counter;
using Action = AdminOption::Action;

/// A switch over a published flag of the overrides that is stored as it is set.
AdminOption storedOverride(std::string id, std::string title, platform::Published<bool> AdminFeatureOverrides::*flag,
                           std::string_view key) {
  // Both closures keep the pointer to member and look the shared overrides up at each call, so an
  // option holds no reference to the flag itself. The key is captured as a view, not a copy: its
  // characters must outlive every option built from it, which is why the callers pass the
  // overrides' own key constants.
  return {std::move(id), std::move(title),
          Toggle{[flag] { return (AdminFeatureOverrides::shared().*flag).get(); },
                 [flag, key](bool on) {
                   // Two writes are needed for one change: the published flag is what `get` reads
                   // and what observers hear, and the defaults entry below is the stored copy.
                   // With only the first, the change would not be stored; with only the second,
                   // the switch would still read the old value.
                   AdminFeatureOverrides::shared().*flag = on;
                   platform::UserDefaults::standard().setBool(key, on);
                 }}};
}

/// First letter upper case, every other lower case: "magicFinger" reads "Magicfinger".
std::string capitalized(std::string_view name) {
  // Works on a copy, since the view's characters are not ours to change. An empty name skips the
  // loop and comes back empty.
  std::string text(name);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // `std::toupper` and `std::tolower` are undefined for negative values other than EOF, and a
    // plain char may be negative, so each character passes through unsigned char first.
    const auto c = static_cast<unsigned char>(text[i]);
    text[i] = static_cast<char>(i == 0 ? std::toupper(c) : std::tolower(c));
  }
  return text;
}

AdminOption boardToolCounter(BoardTool tool, std::string_view name) {
  // The id keeps the name's own capitals while the title does not: "magicFinger" gives the id
  // "bonus_magicFinger" and the title "Magicfinger". The id has to equal the pin id of the tool's
  // row in the Gameplay section, or pinning that row would not find this option.
  return {"bonus_" + std::string(name), capitalized(name),
          Counter{[tool] { return boardToolQuantity(tool); }, [tool](std::int64_t n) { setBoardToolQuantity(tool, n); },
                  1}};
}

}  // namespace

// The order of the `push_back` calls is the order of the dock, so moving a block moves its row. An
// id is the link to a stored pin and to the panel row with the same pin id; changing one here
// alone breaks that link, while titles may differ freely from the panel's.
std::vector<AdminOption> AdminOption::catalog() {
  std::vector<AdminOption> options;
  // One slot for each of the 35 options below, the four tool counters included. It only spares
  // reallocations: an option more or less still works.
  options.reserve(35);
  options.push_back({"no_rvs", "No RVs",
                     Toggle{[] { return AppRouter::shared().adminNoRvs().get(); },
                            [](bool on) { AppRouter::shared().setAdminNoRvs(on); }}});
  options.push_back({"ml_credits", "ML credits",
                     Counter{[] { return AICredits::shared().count().get(); },
                             [](std::int64_t n) { AICredits::shared().setCount(n); }, 1}});
  // This flag goes through the overrides' own setter, so nothing is written to the defaults here,
  // unlike the flags that `storedOverride` handles.
  options.push_back({"daily_future_dates", "Daily: include future dates",
                     Toggle{[] { return AdminFeatureOverrides::shared().includeDailyFutureDates().get(); },
                            [](bool on) { AdminFeatureOverrides::shared().setIncludeDailyFutureDates(on); }}});
  options.push_back(storedOverride("daily_short_rewards", "Daily: short rewards",
                                   &AdminFeatureOverrides::shortDailyRewards,
                                   AdminFeatureOverrides::kShortDailyRewardsKey));
  options.push_back({"short_event_override", "Short event: override",
                     Toggle{[] { return AdminFeatureOverrides::shared().overrideShortEvent().get(); },
                            [](bool on) { AdminFeatureOverrides::shared().setOverrideShortEvent(on); }}});
  options.push_back(storedOverride("short_event_short_rewards", "Short event: short rewards",
                                   &AdminFeatureOverrides::shortEventRewards,
                                   AdminFeatureOverrides::kShortEventRewardsKey));
  options.push_back(storedOverride("ua_quick_clear", "UA: quick clear", &AdminFeatureOverrides::uaQuickClearButton,
                                   AdminFeatureOverrides::kUAQuickClearButtonKey));
  options.push_back(storedOverride("ua_color_fade_preview", "UA: color fade preview",
                                   &AdminFeatureOverrides::uaColorFadePreview,
                                   AdminFeatureOverrides::kUAColorFadePreviewKey));
  // The operation is passed bare. The panel's row for the same id wraps it in `thenClosePanel`,
  // which has no use here because the panel is already closed.
  options.push_back({"complete_drawing", "Complete drawing", Action{completeDrawing}});
  options.push_back({"complete_color", "Complete current color", Action{completeCurrentColor}});
  options.push_back({"coins", "Coins",
                     Counter{[] { return Wallet::shared().balance(); },
                             [](std::int64_t n) {
                               // A counter hands over the total it wants, but the wallet is given
                               // a difference. With a balance of 250, plus asks for 350 and passes
                               // 100; minus asks for 150 and passes -100. The balance is read at
                               // the press, so the difference fits the wallet as it is then.
                               auto& wallet = Wallet::shared();
                               wallet.addLocalCoins(n - wallet.balance());
                             },
                             100}});
  options.push_back({"streak", "Streak",
                     Counter{[] { return PlayStreakStore::shared().currentStreak.get(); },
                             [](std::int64_t n) { PlayStreakStore::shared().setCurrentStreak(n); }, 1}});
  options.push_back({"pixels_today", "Pixels today",
                     Counter{[] { return MilestoneStore::shared().dailyPixelCounter.get(); },
                             [](std::int64_t n) { MilestoneStore::shared().setDailyPixelCounter(n); }, 100}});
  options.push_back({"open_wheel", "Open Daily Wheel", Action{openWheel}});
  options.push_back({"show_streak", "Show streak panel", Action{showStreakPanel}});

  // The names are part of the ids built in `boardToolCounter`, so they must keep this exact
  // spelling. Each closure captures its tool by value and does not depend on the loop's variables.
  for (const auto& [tool, name] :
       {std::pair{BoardTool::bucket, "bucket"}, std::pair{BoardTool::bomb, "bomb"},
        std::pair{BoardTool::magicFinger, "magicFinger"}, std::pair{BoardTool::fireworks, "fireworks"}}) {
    options.push_back(boardToolCounter(tool, name));
  }

  options.push_back({"discover_all", "Discover all", Action{discoverAll}});
  options.push_back({"extract_drawing", "Extract drawing", Action{extractDrawing}});
  // Runs at once, whereas the Ads section delays the same operation until its sheet has gone; from
  // the dock there is no sheet to wait for.
  options.push_back({"mediation_debugger", "Mediation Debugger", Action{showMediationDebugger}});
  options.push_back({"sign_out", "Sign out", Action{signOut}});
  options.push_back({"psdk_validation", "PSDK build validation report", Action{presentBuildValidationReport}});
  options.push_back({"achievements", "Unlocked achievements",
                     Counter{[] { return AchievementsStore::shared().totalStars.get(); },
                             [](std::int64_t n) { AchievementsStore::shared().setTotalStars(n); }, 1}});
  options.push_back({"freeze", "Freeze count",
                     Counter{[] { return PlayStreakStore::shared().freezeCount.get(); },
                             [](std::int64_t n) { PlayStreakStore::shared().setFreezeCount(n); }, 1}});
  options.push_back(
      {"simulate_lost_streak", "Simulate lost streak", Action{[] { PlayStreakStore::shared().simulateLostStreak(); }}});
  options.push_back(
      {"collect_all_rewards", "Collect all rewards", Action{[] { PlayStreakStore::shared().collectAllRewards(); }}});
  options.push_back({"reset_streak", "Reset streak", Action{[] { PlayStreakStore::shared().resetStreak(); }}});
  options.push_back({"reset_coins", "Reset coins to wallet value", Action{[] { Wallet::shared().resetLocalCoins(); }}});
  options.push_back({"reset_coins_zero", "Reset all coins to zero", Action{clearAllCoins}});
  options.push_back({"fetch_balance", "Fetch balance", Action{fetchBalance}});
  options.push_back({"reset_collected", "Reset today's collected count", Action{resetCollectedToday}});
  // This switch lives in the defaults alone: without a stored value it reads as off, and setting
  // it writes the Bool directly.
  options.push_back(
      {"use_longest_loc", "Use longest localizations",
       Toggle{[] { return storedBool(Localization::kDebugLongestKey).value_or(false); },
              [](bool on) { platform::UserDefaults::standard().setBool(Localization::kDebugLongestKey, on); }}});
  // At once, without the panel's confirmation: a pinned wipe is a tester's deliberate shortcut.
  options.push_back({"clear_files", "Clear local files", Action{clearLocalFiles}});
  return options;
}

}  // namespace dotwell::admin
