// The admin panel's option sections: Debug, Gameplay, Daily, Short Event, Streak, Wallet and Ads.
// Rows read the shared stores each time the panel is drawn; a row that closes the panel closes
// it before (or right after) its operation, and the two diagnostic pages of the Ads section wait
// until the panel's sheet has gone before they come up.
#include <Admin/AdminSections.h>

#include <Admin/AdminRowStyle.h>

#include <Content/AICredits.h>
#include <Content/ContentClient.h>
#include <Progress/AchievementsStore.h>
#include <Progress/MilestoneStore.h>
#include <Progress/PlayStreakStore.h>
#include <Progress/Wallet.h>
#include <Settings/MusicPlayer.h>
#include <Shell/AdminFeatureOverrides.h>
#include <Shell/AppRouter.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/DateTime.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Storage/DefaultsValue.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Picker.h>
#include <Platform/UI/Declarative/ProgressView.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <chrono>
#include <exception>

namespace dotwell::admin {

namespace decl = platform::ui::decl;

namespace {

using Rows = std::vector<decl::AnyView>;

// Shares the content client's own constant, so the switch in the Debug section reads and writes
// the very entry the client names.
constexpr std::string_view kAiUseGeminiKey = ContentClient::kUseGeminiKey;
// Long enough for the panel's sheet to have gone, so the page is presented over the app.
constexpr auto kAfterPanelClosed = std::chrono::milliseconds(400);
// Caps the segmented control so that the "Banner" title and the spacer keep their part of the row.
constexpr double kBannerPickerMaxWidth = 220;

// A switch of the standard defaults: only a stored Bool reads as on.
bool storedFlag(std::string_view key) {
  // Two steps can come up empty: nothing stored under the key, or a stored value that yields no
  // Bool. Both read as off.
  const auto value = platform::UserDefaults::standard().object(key);
  return value && value->boolValue().value_or(false);
}

// For operations that may run while the panel is still up: the operation runs first and the panel
// closes after it returns. If the operation throws, `closePanel` is not reached. Only plain
// functions fit the parameter, so the closure holds nothing that could go out of date.
std::function<void()> thenClosePanel(void (*operation)()) {
  return [operation] {
    operation();
    closePanel();
  };
}

// The opposite order to `thenClosePanel`: the panel closes first and the operation follows after
// the delay. Use it for operations that present a page, which would otherwise come up while the
// sheet is still there.
std::function<void()> afterPanelCloses(void (*operation)()) {
  return [operation] { runAfterPanelCloses(operation); };
}

// Reads and writes through the same two functions as the dock's tool options, so both show one
// quantity. `pinId` must match the id the catalogue builds, such as "bonus_bucket".
decl::AnyView toolCounter(const char* title, BoardTool tool, const char* pinId) {
  return counterRow(
      title, [tool] { return boardToolQuantity(tool); }, [tool](std::int64_t n) { setBoardToolQuantity(tool, n); }, 1,
      pinId);
}

/// "Switch to <title> <year>", the year of the start in the user's calendar, without grouping.
std::string eventLabel(const ShortEvent& event) {
  return "Switch to " + event.title + " " + std::to_string(platform::calendarDay(event.startDate).year);
}

/// The picker's rows: a progress row, a notice, or one row per event.
Rows eventPicker(const std::vector<ShortEvent>& events, bool loaded) {
  // `loaded` has to be tested before the list, because the list is empty both before the answer
  // arrives and when there are no events. The other way round, a pending load would read as "No
  // short events available".
  if (!loaded)
    return {decl::HStack({decl::ProgressView(), decl::Text("Loading events…")}, 8)
                .accessibilityIdentifier("admin.events.loading")};
  if (events.empty())
    return {decl::AnyView(decl::Text("No short events available")).foregroundColor(style::secondaryLabel())};
  auto& overrides = AdminFeatureOverrides::shared();
  // A reference into the shared overrides, used only while the rows are built; the buttons'
  // closures do not keep it.
  const auto& selected = overrides.selectedShortEvent().get();
  Rows buttons;
  for (const ShortEvent& event : events) {
    Rows label{decl::AnyView(decl::Text(eventLabel(event))).foregroundColor(style::label()).layoutPriority(1),
               decl::Spacer()};
    // Compared by id, so a selection made from an earlier load still gets its checkmark when the
    // list has been fetched again. Without a selection no row has one.
    if (selected && selected->id == event.id)
      label.push_back(decl::AnyView(decl::Image::system("checkmark"))
                          .foregroundColor(style::systemBlue())
                          .accessibilityIdentifier("admin.events.checkmark"));
    // The event is captured by copy because the button can be pressed after the loop and its list
    // are gone; the overrides are a shared object, so a reference is enough. The rectangular
    // content shape makes the empty stretch between title and checkmark react to taps too.
    buttons.push_back(decl::Button([&overrides, event] { overrides.selectShortEvent(event); },
                                   decl::HStack(std::move(label)).contentShape(decl::AnyShape(decl::Rectangle())))
                          .id(event.id)
                          .accessibilityIdentifier("admin.event." + event.id));
  }
  return buttons;
}

}  // namespace

// The references captured by the closures point to shared stores, not to locals of this function,
// so they stay valid after it returns. The model switch writes only to the defaults, which
// `AdminPanelObserver` does not watch; its row redraws through the revision that `toggleRow`
// keeps.
Rows debugRows() {
  auto& router = AppRouter::shared();
  auto& credits = AICredits::shared();
  return {
      toggleRow(
          "No RVs (grant without ad)", [&router] { return router.adminNoRvs().get(); },
          [&router](bool on) { router.setAdminNoRvs(on); }, "no_rvs"),
      counterRow(
          "Set ML credit count", [&credits] { return credits.count().get(); },
          [&credits](std::int64_t n) { credits.setCount(n); }, 1, "ml_credits"),
      toggleRow(
          "AI Model: Gemini (off = GPT/DALL·E)", [] { return storedFlag(kAiUseGeminiKey); },
          [](bool on) { platform::UserDefaults::standard().setBool(kAiUseGeminiKey, on); }, "ai_model"),
      buttonRow("Discover all", discoverAll, "discover_all"),
      buttonRow("Open Daily Wheel", thenClosePanel(openWheel), "open_wheel"),
      boardButtonRow("Extract drawing", extractDrawing, "extract_drawing"),
  };
}

// The two completing rows need an open board and are disabled without one; they close the panel
// once the operation has run. The tool counters move by 1 and the pixel counter by 100, so 250
// pixels become 350 with one press.
Rows gameplayRows() {
  auto& achievements = AchievementsStore::shared();
  auto& milestones = MilestoneStore::shared();
  auto& music = MusicPlayer::shared();
  return {
      boardButtonRow("Complete drawing", thenClosePanel(completeDrawing), "complete_drawing"),
      boardButtonRow("Complete current color", thenClosePanel(completeCurrentColor), "complete_color"),
      toolCounter("Bucket bonus count", BoardTool::bucket, "bonus_bucket"),
      toolCounter("Bomb bonus count", BoardTool::bomb, "bonus_bomb"),
      toolCounter("Magic Finger bonus count", BoardTool::magicFinger, "bonus_magicFinger"),
      toolCounter("Fireworks bonus count", BoardTool::fireworks, "bonus_fireworks"),
      counterRow(
          "Unlocked achievements count", [&achievements] { return achievements.totalStars.get(); },
          [&achievements](std::int64_t n) { achievements.setTotalStars(n); }, 1, "achievements"),
      counterRow(
          "Pixels colored today", [&milestones] { return milestones.dailyPixelCounter.get(); },
          [&milestones](std::int64_t n) { milestones.setDailyPixelCounter(n); }, 100, "pixels_today"),
      buttonRow("Reset today's collected count", resetCollectedToday, "reset_collected"),
      // The player re-applies playback at every assignment: the music stops, or comes back.
      toggleRow(
          "Disable music", [&music] { return music.adminMusicDisabled().get(); },
          [&music](bool on) { music.setAdminMusicDisabled(on); }, "disable_music"),
  };
}

// The two switches store differently: the first leaves everything to the overrides' setter, while
// the second has to set the published flag and write the defaults itself.
Rows dailyRows() {
  auto& overrides = AdminFeatureOverrides::shared();
  return {
      toggleRow(
          "Include future dates", [&overrides] { return overrides.includeDailyFutureDates().get(); },
          [&overrides](bool on) { overrides.setIncludeDailyFutureDates(on); }, "daily_future_dates"),
      toggleRow(
          "Short rewards", [&overrides] { return overrides.shortDailyRewards.get(); },
          [&overrides](bool on) {
            // Keep both writes together: the flag is what the row reads and the panel observes,
            // the defaults hold the stored copy. The dock's "daily_short_rewards" option writes
            // the same pair.
            overrides.shortDailyRewards.set(on);
            platform::UserDefaults::standard().setBool(AdminFeatureOverrides::kShortDailyRewardsKey, on);
          },
          "daily_short_rewards"),
  };
}

// The number of rows depends on the state. With the override off there are two switches; with it
// on, the picker's rows stand between them, so three loaded events make five rows.
Rows shortEventRows(const std::vector<ShortEvent>& events, bool loaded) {
  auto& overrides = AdminFeatureOverrides::shared();
  Rows rows{toggleRow(
      "Override event", [&overrides] { return overrides.overrideShortEvent().get(); },
      [&overrides](bool on) { overrides.setOverrideShortEvent(on); }, "short_event_override")};
  // Read while the rows are built, not in a closure. The picker appears because the panel observes
  // this flag and builds its sections again when the switch changes it.
  if (overrides.overrideShortEvent().get())
    for (auto& row : eventPicker(events, loaded)) rows.push_back(std::move(row));
  rows.push_back(toggleRow(
      "Short rewards", [&overrides] { return overrides.shortEventRewards.get(); },
      [&overrides](bool on) {
        overrides.shortEventRewards.set(on);
        platform::UserDefaults::standard().setBool(AdminFeatureOverrides::kShortEventRewardsKey, on);
      },
      "short_event_short_rewards"));
  return rows;
}

// The panel is told to close before the timer starts, so the delay covers the sheet's departure.
// The work then runs on the main run loop, where the interface must be used. It must hold a
// callable, as calling an empty `std::function` throws.
void runAfterPanelCloses(std::function<void()> work) {
  closePanel();
  platform::Clock::shared().schedule(kAfterPanelClosed, platform::RunLoop::main().executor(),
                                     [work = std::move(work)] { work(); });
}

// Fills the panel's state through the two bindings. A given `fetch` replaces the request to the
// content client; an empty one selects the client. All parameters are taken by value, so the
// coroutine's own frame keeps them alive across the wait.
platform::Task<void> loadShortEvents(decl::Binding<std::vector<ShortEvent>> events, decl::Binding<bool> loaded,
                                     std::function<platform::Task<std::vector<ShortEvent>>()> fetch) {
  // A list that has already been loaded is kept, and no second request is made for it.
  if (loaded.get()) co_return;
  std::vector<ShortEvent> answer;
  try {
    // Creating the request also sits inside the `try`, so an exception thrown before the wait is
    // handled like one thrown during it.
    auto request = fetch ? fetch() : ContentClient::shared().shortEvents();
    answer = co_await std::move(request);
  } catch (const std::exception&) {
    // No retry and no text: the picker says there are no events.
    answer.clear();
  }
  // The list goes in before the flag. If `loaded` were set first, a redraw between the two would
  // show the notice for an empty list although events had arrived. The flag is set after a failed
  // request too, otherwise the progress row would stay for good.
  events.set(std::move(answer));
  loaded.set(true);
}

// The counters share the range of `counterRow`, so none of them offers a value below 0. The
// panel's observer does not subscribe to this store; a counter shows its new value through its own
// revision. Only the last row closes the panel, since what it shows belongs to the app underneath.
Rows streakRows() {
  auto& streak = PlayStreakStore::shared();
  return {
      counterRow(
          "Current streak", [&streak] { return streak.currentStreak.get(); },
          [&streak](std::int64_t n) { streak.setCurrentStreak(n); }, 1, "streak"),
      counterRow(
          "Streak start day", [&streak] { return streak.streakStartDay(); },
          [&streak](std::int64_t n) { streak.setStreakStartDay(n); }, 1, "streak_start_day"),
      counterRow(
          "Freeze count", [&streak] { return streak.freezeCount.get(); },
          [&streak](std::int64_t n) { streak.setFreezeCount(n); }, 1, "freeze"),
      buttonRow(
          "Simulate lost streak", [&streak] { streak.simulateLostStreak(); }, "simulate_lost_streak"),
      buttonRow(
          "Collect all rewards", [&streak] { streak.collectAllRewards(); }, "collect_all_rewards"),
      buttonRow(
          "Reset streak", [&streak] { streak.resetStreak(); }, "reset_streak"),
      buttonRow("Show streak panel", thenClosePanel(showStreakPanel), "show_streak"),
  };
}

Rows walletRows() {
  return {
      counterRow(
          "Available Coins", [] { return Wallet::shared().balance(); },
          [](std::int64_t n) {
            // The counter supplies a total and the wallet takes the change towards it: at 1200
            // coins, a press on plus gives 1300 and adds 100. Passing `n` itself would add the
            // whole 1300.
            auto& wallet = Wallet::shared();
            wallet.addLocalCoins(n - wallet.balance());
          },
          100, "coins"),
      buttonRow(
          "Reset coins to wallet value", [] { Wallet::shared().resetLocalCoins(); }, "reset_coins"),
      buttonRow("Reset all coins to zero", clearAllCoins, "reset_coins_zero"),
      buttonRow("Fetch balance", fetchBalance, "fetch_balance"),
  };
}

// The banner row is built by hand, without a pin button, so it cannot be pinned to the dock. Both
// diagnostic rows go through `afterPanelCloses`.
Rows adsRows() {
  auto& router = AppRouter::shared();
  // Auto (no force), On, Off.
  auto selection = decl::Binding<int>(
      [&router] {
        // Three states from an optional Bool: no value gives 0, true gives 1 and false gives 2.
        // The test for a value must come first, because an empty optional may not be dereferenced.
        const auto& force = router.adminBannerForce.get();
        return !force ? 0 : *force ? 1 : 2;
      },
      [&router](int chosen) {
        // The inverse of the mapping above: 0 clears the force, 1 stores true and 2 stores false.
        // The numbers are positions in the picker's titles, so reordering "Auto", "On" and "Off"
        // means changing both closures. The explicit optional gives the two branches a common
        // type.
        router.adminBannerForce.set(chosen == 0 ? std::nullopt : std::optional<bool>(chosen == 1));
      });
  auto banner = decl::HStack({decl::Text("Banner"), decl::Spacer(),
                              decl::SegmentedPicker({"Auto", "On", "Off"}, selection)
                                  .frame(decl::FrameBounds{.maxWidth = kBannerPickerMaxWidth})
                                  .accessibilityIdentifier("admin.banner")});
  return {
      banner,
      buttonRow("Open Mediation Debugger", afterPanelCloses(showMediationDebugger), "mediation_debugger"),
      buttonRow("PSDK build validation report", afterPanelCloses(presentBuildValidationReport), "psdk_validation"),
  };
}

}  // namespace dotwell::admin
