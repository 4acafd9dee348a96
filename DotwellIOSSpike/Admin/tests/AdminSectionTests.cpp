// The option sections as a tester uses them: the event picker's three states and its labels,
// the one load of the events, the banner picker, the AI engine switch, and the pages that come
// up only once the panel has gone.
#include "AdminTestFixture.h"

#include <Platform/Core/DateTime.h>
#include <Platform/UI/Declarative/Stack.h>

#include <chrono>
#include <stdexcept>

namespace dotwell::admin::test {
namespace {

namespace decl = platform::ui::decl;
using namespace std::chrono_literals;

// Only the id, title and dates matter to these tests. The event ends 14 days after its start, so
// both dates fall in June of the given year.
ShortEvent event(std::string id, std::string title, int year) {
  ShortEvent e;
  e.id = std::move(id);
  e.title = std::move(title);
  // Mid-year, so the year is the same in every time zone.
  e.startDate = platform::startOfDay({year, 6, 15});
  e.endDate = e.startDate + 24h * 14;
  return e;
}

class AdminSectionTest : public AdminFixture {
 protected:
  // The rows are built from the list and flag passed in, so the tests call this again after each
  // change to see its effect.
  void showShortEvents(const std::vector<ShortEvent>& events, bool loaded) {
    show(decl::VStack(shortEventRows(events, loaded)));
  }
  /// Taps the switch at the trailing end of a switch row.
  void flip(std::string_view rowId) {
    // Rows span the full width with the switch at the end, so the tap goes 20 points in from the
    // right edge at mid-height. The clock then moves on and the view settles before the caller
    // reads the result.
    const auto frame = host->windowFrame(node(rowId));
    driver.tap({frame.maxX() - 20, frame.center().y});
    settle();
    driver.advance(0.3);
    settle();
  }
};

TEST_F(AdminSectionTest, TheEventPickerShowsLoadingNothingOrOneButtonPerEvent) {
  auto& overrides = AdminFeatureOverrides::shared();
  showShortEvents({}, false);
  EXPECT_FALSE(showsText("Loading events…")) << "no picker while the override is off";
  EXPECT_TRUE(showsText("Override event"));

  // With the override on, the loaded flag is all that tells an empty list still on its way from
  // one that has arrived empty.
  overrides.setOverrideShortEvent(true);
  showShortEvents({}, false);
  EXPECT_TRUE(showsText("Loading events…"));
  showShortEvents({}, true);
  EXPECT_TRUE(showsText("No short events available"));
  EXPECT_FALSE(showsText("Loading events…"));

  // The same title in two years differs only by the year, written without grouping.
  const std::vector<ShortEvent> events{event("h24", "Halloween", 2024), event("h25", "Halloween", 2025)};
  showShortEvents(events, true);
  EXPECT_TRUE(showsText("Switch to Halloween 2024"));
  EXPECT_TRUE(showsText("Switch to Halloween 2025"));
  EXPECT_FALSE(host->findNode("admin.events.checkmark"));

  tap("admin.event.h25");
  // Stops the test here if nothing was selected, because the next line dereferences the selection.
  ASSERT_TRUE(overrides.selectedShortEvent().get());
  EXPECT_EQ(overrides.selectedShortEvent().get()->id, "h25");
  showShortEvents(events, true);
  const auto check = host->windowFrame(node("admin.events.checkmark"));
  // The checkmark is a node of its own, so its place is proved by geometry: its centre has to lie
  // inside the frame of the chosen event's button.
  EXPECT_TRUE(host->windowFrame(node("admin.event.h25")).contains(check.center()))
      << "the checkmark is on the chosen event";

  // Choosing another event replaces the selection, so the mark moves from 2025 to 2024.
  tap("admin.event.h24");
  showShortEvents(events, true);
  EXPECT_TRUE(
      host->windowFrame(node("admin.event.h24")).contains(host->windowFrame(node("admin.events.checkmark")).center()));

  // Off clears the selection: on again, the list comes back without a checkmark.
  flip("admin.row.short_event_override");
  // The override was switched off through its row and not through the setter, so this also covers
  // what the switch itself does.
  EXPECT_FALSE(overrides.overrideShortEvent().get());
  EXPECT_FALSE(overrides.selectedShortEvent().get());
  overrides.setOverrideShortEvent(true);
  showShortEvents(events, true);
  EXPECT_TRUE(showsText("Switch to Halloween 2024"));
  EXPECT_FALSE(host->findNode("admin.events.checkmark"));
}

TEST_F(AdminSectionTest, TheEventLoadRunsOnceAndAFailureEndsInAnEmptyList) {
  struct Case {
    const char* name;
    bool fails;
    std::vector<ShortEvent> answer;
  };
  const std::vector<ShortEvent> two{event("b", "Spring", 2025), event("a", "Winter", 2024)};
  for (const auto& c : {Case{"answered", false, two}, Case{"failed", true, {}}}) {
    // Begins with a leftover event so that an empty list after a failed fetch is the load's own
    // doing and not just the starting state.
    std::vector<ShortEvent> events{event("stale", "Old", 2020)};
    bool loaded = false;
    int fetches = 0;
    // The co_return makes this lambda a coroutine, so the throw is carried by the task and
    // surfaces when the load awaits it. The captures live in the lambda object and not in the
    // coroutine, which is why each load is awaited before the iteration ends.
    auto fetch = [&fetches, &c]() -> platform::Task<std::vector<ShortEvent>> {
      ++fetches;
      if (c.fails) throw std::runtime_error("no catalog");
      co_return c.answer;
    };
    decl::Binding<std::vector<ShortEvent>> eventsBinding(
        [&events] { return events; }, [&events](std::vector<ShortEvent> v) { events = std::move(v); });
    decl::Binding<bool> loadedBinding([&loaded] { return loaded; }, [&loaded](bool v) { loaded = v; });
    loop.await(loadShortEvents(eventsBinding, loadedBinding, fetch));
    EXPECT_TRUE(loaded) << c.name;
    // The answer has b before a and 2025 before 2024, so sorting by id or by date would show up
    // here.
    EXPECT_EQ(events, c.answer) << c.name << ": in the order received";
    // The flag set by the first load is what stops this one. A failure sets it too, so a failed
    // fetch isn't tried again.
    loop.await(loadShortEvents(eventsBinding, loadedBinding, fetch));
    EXPECT_EQ(fetches, 1) << c.name << ": once loaded, not again";
  }
}

TEST_F(AdminSectionTest, TheBannerPickerForcesOrFreesTheBanner) {
  auto& router = AppRouter::shared();
  struct Case {
    int segment;
    std::optional<bool> force;
    bool shows;
  };
  show(decl::VStack(adsRows()));
  EXPECT_TRUE(showsText("Banner"));
  EXPECT_LE(host->windowFrame(node("admin.banner")).size.width, 220);
  // Segment 1 forces the banner on, 2 forces it off and 0 removes the force. The last step goes
  // from 2 to 0, so the banner showing again proves that the force was cleared and not merely left
  // alone.
  for (const Case c :
       {Case{2, false, false}, Case{1, true, true}, Case{2, false, false}, Case{0, std::nullopt, true}}) {
    tap("picker.segment." + std::to_string(c.segment));
    driver.advance(0.3);
    settle();
    EXPECT_EQ(router.adminBannerForce.get(), c.force) << c.segment;
    EXPECT_EQ(router.showsBanner(), c.shows) << c.segment;
  }
}

TEST_F(AdminSectionTest, TheAiEngineSwitchIsOnOnlyForAStoredTrue) {
  // If the integer 1 were read as on, the first flip would store false, and the check after it
  // would fail.
  defaults().setInteger("admin_ai_use_gemini", 1);  // another type reads as off
  show(decl::VStack(debugRows()));
  for (const char* title : {"No RVs (grant without ad)", "Set ML credit count", "AI Model: Gemini (off = GPT/DALL·E)",
                            "Discover all", "Open Daily Wheel", "Extract drawing"})
    EXPECT_TRUE(showsText(title)) << title;
  flip("admin.row.ai_model");
  const auto stored = defaults().object("admin_ai_use_gemini");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->boolValue(), true) << "off, then switched on: a Bool true";
  flip("admin.row.ai_model");
  EXPECT_EQ(defaults().object("admin_ai_use_gemini")->boolValue(), false);
}

TEST_F(AdminSectionTest, PagesOverTheAppComeUpOnlyOnceThePanelHasGone) {
  int runs = 0;
  runAfterPanelCloses([&runs] { ++runs; });
  // The delay is 400 ms: nothing may run at 399, and the page comes up on the next millisecond.
  loop.advance(399ms);
  EXPECT_EQ(runs, 0);
  loop.advance(1ms);
  EXPECT_EQ(runs, 1);

  // Without the advertising facade the debugger row only closes the panel.
  show(decl::VStack(adsRows()));
  tap("admin.row.mediation_debugger");
  // One second is well past the 400 ms delay, so a request that was only postponed would have been
  // counted by now.
  loop.advance(1s);
  EXPECT_EQ(platform::vendors::mediation::MediationSdk::shared().mediationDebuggerRequests(), 0);
}

}  // namespace
}  // namespace dotwell::admin::test
