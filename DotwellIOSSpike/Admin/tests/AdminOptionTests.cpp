// The pinnable options: the catalogue's order, which options the dock selects from a pin list, the
// counters' floor, and what a few options change in the app's stores.
#include <Admin/AdminOption.h>

#include <Content/AICredits.h>
#include <Progress/PlayStreakStore.h>
#include <Progress/Wallet.h>
#include <Shell/AdminFeatureOverrides.h>
#include <Shell/AppRouter.h>

#include <Platform/Storage/Container.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace dotwell::admin {
namespace {

// Each test gets a new fixture object, and with it a temporary folder of its own. Resetting the
// shared stores on both sides of the test body keeps a coin balance or a switched flag from
// reaching the next test, or a suite that runs later in the same process.
class AdminOptionTest : public ::testing::Test {
 protected:
  // The container has to point into this test's folder before the body touches a store, because
  // the stores tested here keep their values under it.
  void SetUp() override {
    platform::Container::setUp(dir / "container");
    resetStores();
  }
  void TearDown() override { resetStores(); }
  // Drops what the stores hold in memory while the defaults stay as written. The switches test
  // relies on that difference and calls this halfway through to stand in for a restart. A new
  // shared store that an option writes to belongs in this list.
  static void resetStores() {
    AppRouter::resetShared();
    AdminFeatureOverrides::resetShared();
    AICredits::setShared(nullptr);
    Wallet::resetShared();
    PlayStreakStore::resetShared();
  }

  // Returns a reference into the vector passed in, so the caller has to keep that vector alive
  // while using the option. An unknown id throws, which fails the test with the id in the message
  // instead of dereferencing the end iterator.
  static const AdminOption& option(const std::vector<AdminOption>& options, std::string_view id) {
    const auto it = std::find_if(options.begin(), options.end(), [&](const AdminOption& o) { return o.id == id; });
    if (it == options.end()) throw std::runtime_error("no option " + std::string(id));
    return *it;
  }
  // Keeps the order and any duplicates, so one comparison of the result covers missing, extra,
  // repeated and misplaced options.
  static std::vector<std::string> ids(const std::vector<AdminOption>& options) {
    std::vector<std::string> out;
    for (const auto& o : options) out.push_back(o.id);
    return out;
  }

  // Members are destroyed after TearDown has run, so the loop and the folder still exist while the
  // stores are reset.
  platform::test::TestLoop loop;
  platform::test::TempDir dir;
};

TEST_F(AdminOptionTest, TheCatalogueListsEveryPinnableOptionInItsFixedOrder) {
  const auto catalogue = AdminOption::catalog();
  // The whole list is compared, so adding, renaming, removing or moving an option means editing it
  // here too. The ids are also what a pin list holds: after a rename, an old pin counts as unknown
  // and is skipped.
  const std::vector<std::string> expected = {"no_rvs",
                                             "ml_credits",
                                             "daily_future_dates",
                                             "daily_short_rewards",
                                             "short_event_override",
                                             "short_event_short_rewards",
                                             "ua_quick_clear",
                                             "ua_color_fade_preview",
                                             "complete_drawing",
                                             "complete_color",
                                             "coins",
                                             "streak",
                                             "pixels_today",
                                             "open_wheel",
                                             "show_streak",
                                             "bonus_bucket",
                                             "bonus_bomb",
                                             "bonus_magicFinger",
                                             "bonus_fireworks",
                                             "discover_all",
                                             "extract_drawing",
                                             "mediation_debugger",
                                             "sign_out",
                                             "psdk_validation",
                                             "achievements",
                                             "freeze",
                                             "simulate_lost_streak",
                                             "collect_all_rewards",
                                             "reset_streak",
                                             "reset_coins",
                                             "reset_coins_zero",
                                             "fetch_balance",
                                             "reset_collected",
                                             "use_longest_loc",
                                             "clear_files"};
  EXPECT_EQ(ids(catalogue), expected);

  struct Case {
    const char* id;
    const char* title;
    int kind;  // the variant's index: toggle, counter, action
    std::int64_t step;
  };
  for (const auto& c :
       {Case{"no_rvs", "No RVs", 0, 0}, Case{"coins", "Coins", 1, 100}, Case{"pixels_today", "Pixels today", 1, 100},
        Case{"bonus_magicFinger", "Magicfinger", 1, 1}, Case{"bonus_bucket", "Bucket", 1, 1},
        Case{"use_longest_loc", "Use longest localizations", 0, 0}, Case{"clear_files", "Clear local files", 2, 0}}) {
    const auto& o = option(catalogue, c.id);
    EXPECT_EQ(o.title, c.title) << c.id;
    EXPECT_EQ(static_cast<int>(o.kind.index()), c.kind) << c.id;
    // A step is compared only for counters; the 0 given for toggles and actions is a filler. The
    // index check above still catches a counter that has turned into another kind, which would
    // otherwise pass this branch unseen.
    if (const auto* counter = std::get_if<AdminOption::Counter>(&o.kind)) {
      EXPECT_EQ(counter->step, c.step) << c.id;
    }
  }
}

TEST_F(AdminOptionTest, TheDockSelectsPinnedOptionsInCatalogueOrderAndSkipsUnknownPins) {
  const auto catalogue = AdminOption::catalog();
  struct Case {
    const char* name;
    std::vector<std::string> pins;
    std::vector<std::string> shown;
  };
  // The selection walks the catalogue and keeps what is pinned, not the reverse. Pins of
  // pixels_today then coins therefore show coins first, as it is eleventh in the catalogue and
  // pixels_today thirteenth. A capital letter or a trailing space makes a pin unknown.
  const std::vector<Case> cases = {
      {"pinning order does not matter", {"pixels_today", "coins"}, {"coins", "pixels_today"}},
      {"the panel's pins without an option are skipped",
       {"ai_model", "streak", "disable_music", "streak_start_day", "log_token", "no_rvs"},
       {"no_rvs", "streak"}},
      {"only unknown pins", {"ai_model", "not_an_option"}, {}},
      {"ids compare exactly", {"Coins", "coins "}, {}},
      {"nothing pinned", {}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ids(AdminOption::pinnedOptions(catalogue, c.pins)), c.shown) << c.name;
  }
}

TEST_F(AdminOptionTest, AStepDownNeverGoesBelowZero) {
  struct Case {
    std::int64_t value, step, expected;
  };
  // 50 - 100 would be -50 and gives 0, while 250 - 100 stays 150. The smallest 64-bit value minus
  // 1 can't be represented, so the floor has to be decided without relying on that subtraction.
  for (const auto& c :
       {Case{50, 100, 0}, Case{100, 100, 0}, Case{250, 100, 150}, Case{0, 1, 0},
        Case{std::numeric_limits<std::int64_t>::min(), 1, 0}, Case{7, std::numeric_limits<std::int64_t>::max(), 0}}) {
    EXPECT_EQ(AdminOption::stepDown(c.value, c.step), c.expected) << c.value << " - " << c.step;
  }
}

TEST_F(AdminOptionTest, SwitchesChangeTheirStoresAndSurviveARestart) {
  auto& defaults = platform::UserDefaults::standard();
  struct Case {
    const char* id;
    const char* key;
  };
  for (const auto& c :
       {Case{"no_rvs", "admin_no_rvs"}, Case{"daily_short_rewards", "admin_short_daily_rewards"},
        Case{"short_event_short_rewards", "admin_short_event_rewards"},
        Case{"ua_quick_clear", "admin_ua_quick_clear_button"},
        Case{"ua_color_fade_preview", "admin_ua_color_fade_preview"}, Case{"use_longest_loc", "loc_debug_longest"}}) {
    SCOPED_TRACE(c.id);
    // Kept in a local because the toggle below is a reference into it. Calling catalog() inside
    // that expression would leave the reference dangling.
    const auto catalogue = AdminOption::catalog();
    const auto& toggle = std::get<AdminOption::Toggle>(option(catalogue, c.id).kind);
    toggle.set(true);
    EXPECT_TRUE(toggle.get());
    // Looks at the stored object itself under its literal key, so a renamed key fails here even if
    // the toggle still reads back what it wrote.
    EXPECT_EQ(defaults.object(c.key), platform::DefaultsValue(true));
    resetStores();  // as at the next start
    // A new catalogue over fresh stores can only find the value in the defaults. The temporary
    // catalogue lives to the end of this full expression, long enough for get() to run.
    EXPECT_TRUE(std::get<AdminOption::Toggle>(option(AdminOption::catalog(), c.id).kind).get())
        << "read again at start";
    // This toggle comes from the catalogue built before the reset, so its setter has to work with
    // the stores as they are now. Switching off stores an explicit false and does not remove the
    // key.
    toggle.set(false);
    EXPECT_EQ(defaults.object(c.key), platform::DefaultsValue(false));
  }

  // A longest-localisations flag stored as text reads as off, not converted.
  defaults.setString("loc_debug_longest", "1");
  const auto catalogue = AdminOption::catalog();
  EXPECT_FALSE(std::get<AdminOption::Toggle>(option(catalogue, "use_longest_loc").kind).get());
}

TEST_F(AdminOptionTest, CountersSetTheirStoresValues) {
  const auto catalogue = AdminOption::catalog();
  const auto& coins = std::get<AdminOption::Counter>(option(catalogue, "coins").kind);
  coins.set(250);
  EXPECT_EQ(Wallet::shared().balance(), 250) << "local coins make up the difference to the balance asked for";
  // Steps the way a caller does, from the value read back: 250 plus the coin step of 100 gives
  // 350.
  coins.set(coins.get() + coins.step);
  EXPECT_EQ(coins.get(), 350);

  const auto& credits = std::get<AdminOption::Counter>(option(catalogue, "ml_credits").kind);
  credits.set(9);
  EXPECT_EQ(AICredits::shared().count().get(), 9);

  const auto& streak = std::get<AdminOption::Counter>(option(catalogue, "streak").kind);
  streak.set(12);
  // Checked in the store and again through the counter, so a getter and setter tied to different
  // values can't agree by accident.
  EXPECT_EQ(PlayStreakStore::shared().currentStreak.get(), 12);
  EXPECT_EQ(streak.get(), 12);
}

}  // namespace
}  // namespace dotwell::admin
