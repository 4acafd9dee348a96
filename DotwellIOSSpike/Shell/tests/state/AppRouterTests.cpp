// The router: tab switches with their breadcrumbs, baby mode, the admin switches and the editor
// request.
#include "ShellStateFixture.h"

#include <Shell/AppRouter.h>

namespace dotwell::test {
namespace {

class AppRouterTest : public ShellStateFixture {
 protected:
  // Searches from the newest line backwards, because other lines may follow the breadcrumb. With
  // no navigation line at all it returns nullopt, which equals no expected text.
  std::optional<std::string> lastNavigationLine() {
    const auto lines = reporter->logLines();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
      if (it->starts_with("[Navigation]")) return *it;
    return std::nullopt;
  }
};

TEST_F(AppRouterTest, TabsFromRawValuesAndTheirScreenNames) {
  // Raw values have a gap: 4 is refused although 5 is the profile tab, so a value cannot be
  // checked by range alone.
  for (const int raw : {0, 4, 6, -1}) EXPECT_FALSE(appTabFromRawValue(raw)) << raw;
  EXPECT_EQ(appTabFromRawValue(5), AppTab::profile);
  EXPECT_EQ(rawValue(AppTab::profile), 5);
  // Screen names are what the breadcrumbs and the screen_current key carry, and they differ from
  // the enumerator names.
  EXPECT_EQ(screenName(AppTab::daily), "daily_drawings");
  EXPECT_EQ(screenName(AppTab::create), "create_selection");
}

TEST_F(AppRouterTest, SelectSwitchesVisibleTabsWithDirectionAndBreadcrumb) {
  // One switch from a prepared state. In rows without a breadcrumb expectedForward is not checked,
  // so its value there has no meaning.
  struct Case {
    AppTab from;
    bool babyMode;
    AppTab to;
    AppTab expectedTab;
    bool expectedForward;
    const char* breadcrumb;  // nullptr: none recorded
  };
  const Case cases[] = {
      {AppTab::catalog, false, AppTab::profile, AppTab::profile, true, "[Navigation] From catalog to profile"},
      {AppTab::profile, false, AppTab::daily, AppTab::daily, false, "[Navigation] From profile to daily_drawings"},
      {AppTab::daily, false, AppTab::daily, AppTab::daily, true, nullptr},      // the current tab
      {AppTab::catalog, true, AppTab::create, AppTab::catalog, true, nullptr},  // hidden in baby mode
  };
  for (const auto& c : cases) {
    // Each row starts from fresh state, and the router is fetched again after the reset instead of
    // keeping a reference from the row before.
    resetShellState();
    auto& router = AppRouter::shared();
    // The starting tab and mode are assigned directly, not through select() or setBabyMode(), and
    // the lines are counted afterwards. Whatever the setup logs therefore does not count as a
    // breadcrumb.
    router.tab = c.from;
    router.babyMode = c.babyMode;
    const auto linesBefore = reporter->logLines().size();
    router.select(c.to);
    EXPECT_EQ(router.tab.get(), c.expectedTab);
    if (c.breadcrumb) {
      // The direction follows the tab order: catalog to profile slides forward, profile to daily
      // slides back.
      EXPECT_EQ(router.slideForward.get(), c.expectedForward);
      EXPECT_EQ(router.previousTab, c.from);
      EXPECT_EQ(lastNavigationLine(), c.breadcrumb);
      EXPECT_EQ(reporter->customValue("screen_current"), platform::vendors::CrashValue(std::string(screenName(c.to))));
    } else {
      // Selecting the current tab or a hidden one is a no-op, so it must not add a line of any
      // kind.
      EXPECT_EQ(reporter->logLines().size(), linesBefore);
    }
  }
}

TEST_F(AppRouterTest, BabyModeOnLeavesCreateAndDropsTheEditorRequest) {
  auto& router = AppRouter::shared();
  router.select(AppTab::create);
  // Leaves a request and a hidden bar behind on purpose, so that entering baby mode has something
  // to clear.
  router.setPixelEditorArgs(PixelEditorArgs{platform::Uuid::random(), PixelEditorOpenMode::defaultNewDraft()});
  router.navBarHidden = true;
  router.setBabyMode(true);
  EXPECT_TRUE(router.babyMode.get());
  EXPECT_TRUE(defaults().boolValue(AppRouter::kBabyModeKey));
  EXPECT_FALSE(router.pixelEditorArgs().get());
  EXPECT_FALSE(router.navBarHidden.get());
  // Create is hidden in baby mode, so the router falls back to the catalog. This counts as a
  // normal switch: it slides back, remembers the tab it left and leaves a breadcrumb.
  EXPECT_EQ(router.tab.get(), AppTab::catalog);
  EXPECT_FALSE(router.slideForward.get());
  EXPECT_EQ(router.previousTab, AppTab::create);
  EXPECT_EQ(lastNavigationLine(), "[Navigation] From create_selection to catalog");
  EXPECT_EQ(router.visibleTabs(), (std::vector<AppTab>{AppTab::catalog, AppTab::daily, AppTab::profile}));

  // Off restores nothing but the flag.
  router.navBarHidden = true;
  router.setBabyMode(false);
  EXPECT_FALSE(defaults().boolValue(AppRouter::kBabyModeKey));
  EXPECT_TRUE(router.navBarHidden.get());
  // The three tabs of baby mode and create again.
  EXPECT_EQ(router.visibleTabs().size(), 4u);
}

TEST_F(AppRouterTest, BabyModeWhileOnDailyKeepsTheTab) {
  auto& router = AppRouter::shared();
  router.select(AppTab::daily);
  router.setBabyMode(true);
  // Daily stays visible in baby mode, so there is no reason to move the user; the fallback to the
  // catalog applies to a hidden tab.
  EXPECT_EQ(router.tab.get(), AppTab::daily);
}

TEST_F(AppRouterTest, EditorRequestInBabyModeIsPublishedThenDropped) {
  auto& router = AppRouter::shared();
  router.setBabyMode(true);
  std::vector<bool> seen;
  // The sink receives the current value on subscribing, before any request is made, which explains
  // the first false.
  auto subscription = router.pixelEditorArgs().publisher().sink(
      [&](const auto& args) { seen.push_back(args.has_value()); });
  // Even default arguments count as a request, since subscribers look at whether a value is
  // present. They must cope with one that is withdrawn straight away.
  router.setPixelEditorArgs(PixelEditorArgs{});
  EXPECT_EQ(seen, (std::vector<bool>{false, true, false}));  // current value, the request, then none
  EXPECT_FALSE(router.pixelEditorArgs().get());
}

TEST_F(AppRouterTest, StoredSwitchesAndTheirWrites) {
  // First launch: every switch off, and "admin_no_rvs" now stored.
  {
    auto& router = AppRouter::shared();
    EXPECT_FALSE(router.babyMode.get());
    EXPECT_FALSE(router.adminHideBonusButtons.get());
    EXPECT_FALSE(router.adminNoRvs().get());
    // boolValue() reads false for a missing key too, so the presence of the object is checked
    // first to tell a stored false from nothing stored.
    ASSERT_TRUE(defaults().object(AppRouter::kNoRvsKey));
    EXPECT_FALSE(defaults().boolValue(AppRouter::kNoRvsKey));
  }
  // Stored values come back; a value of another type reads as off.
  defaults().setBool(AppRouter::kBabyModeKey, true);
  defaults().setBool(AppRouter::kNoRvsKey, true);
  defaults().setString(AppRouter::kHideBonusButtonsKey, "yes");
  // Drops the router so that the next shared() reads the defaults again; the values written above
  // would otherwise not reach the existing one.
  AppRouter::resetShared();
  auto& router = AppRouter::shared();
  EXPECT_TRUE(router.babyMode.get());
  EXPECT_TRUE(router.adminNoRvs().get());
  EXPECT_FALSE(router.adminHideBonusButtons.get());

  // An equal value writes nothing; a new one is stored.
  router.setAdminHideBonusButtons(false);
  // The router holds false for the string "yes", so setting false is no change and the foreign
  // value survives. Setting true is a change and replaces it.
  EXPECT_EQ(defaults().string(AppRouter::kHideBonusButtonsKey), "yes");
  router.setAdminHideBonusButtons(true);
  EXPECT_TRUE(defaults().boolValue(AppRouter::kHideBonusButtonsKey));
}

TEST_F(AppRouterTest, BannerDecision) {
  auto& router = AppRouter::shared();
  // With no override the banner shows; an override wins in either direction.
  const std::pair<std::optional<bool>, bool> cases[] = {{std::nullopt, true}, {false, false}, {true, true}};
  for (const auto& [force, shows] : cases) {
    router.adminBannerForce = force;
    EXPECT_EQ(router.showsBanner(), shows);
  }
}

}  // namespace
}  // namespace dotwell::test
