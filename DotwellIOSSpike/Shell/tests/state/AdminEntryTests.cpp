// The admin pins and the admin entry's installation gate.
#include "ShellStateFixture.h"

#include <Shell/AdminPinStore.h>
#include <Shell/AdminEntryInstaller.h>

#include <cstdlib>

namespace dotwell::test {
namespace {

// Exercises the admin pin store and the admin entry installer against the fixture's defaults. Both
// keep state for the whole process, so a test that needs a new start drops it first: resetShared()
// makes the next shared() build its pins from the defaults again, and resetForTesting() lets
// install() act once more. RecordingAdminServices takes the place of the services that the
// installer asks and calls, answering from plain fields and counting what was installed.
class AdminEntryTest : public ShellStateFixture {};

TEST_F(AdminEntryTest, PinsToggleInPinningOrderAndAreStored) {
  auto& store = AdminPinStore::shared();
  store.toggle("wallet.add_coins");
  store.toggle("debug.unknown_option");  // an id no catalogue carries is kept like any other
  store.toggle("daily.short_rewards");
  store.toggle("wallet.add_coins");  // the second toggle unpins
  EXPECT_EQ(store.pinned().get(), (std::vector<std::string>{"debug.unknown_option", "daily.short_rewards"}));
  EXPECT_TRUE(store.isPinned("daily.short_rewards"));
  EXPECT_FALSE(store.isPinned("wallet.add_coins"));

  // The next shared() has to build a new store, so the equal list below can only come from the
  // defaults, not from memory. The reference taken above is not used past this point.
  AdminPinStore::resetShared();
  EXPECT_EQ(AdminPinStore::shared().pinned().get(),
            (std::vector<std::string>{"debug.unknown_option", "daily.short_rewards"}));
}

TEST_F(AdminEntryTest, StoredPinsOfAnotherShapeReadAsNone) {
  using platform::DefaultsValue;
  // The last value mixes a text with an integer. An empty result for it means that one wrong
  // element discards the whole list; "a" is not kept on its own.
  const DefaultsValue bad[] = {
      DefaultsValue("a"),
      DefaultsValue(std::int64_t{3}),
      DefaultsValue(DefaultsValue::Array{DefaultsValue("a"), DefaultsValue(std::int64_t{1})}),
  };
  for (const auto& value : bad) {
    defaults().set(AdminPinStore::kPinsKey, value);
    // Without the reset the store made for the previous value would answer, and the value just
    // written would not be read.
    AdminPinStore::resetShared();
    EXPECT_TRUE(AdminPinStore::shared().pinned().get().empty());
  }
}

// The dock needs both conditions: no pin gives false, the pin "x" gives true, and opening the
// panel gives false again though the pin is still there.
TEST_F(AdminEntryTest, DockShowsWithPinsWhileThePanelIsClosed) {
  auto& store = AdminPinStore::shared();
  EXPECT_FALSE(store.shouldShowDock());
  store.toggle("x");
  EXPECT_TRUE(store.shouldShowDock());
  store.panelOpen = true;
  EXPECT_FALSE(store.shouldShowDock());
}

class RecordingAdminServices : public AdminEntryServices {
 public:
  bool isProductionEnvironment() const override { return production; }
  std::optional<std::string> regionCode() const override { return region; }
  bool hasPins() const override { return pins; }
  void installDock() override { ++docks; }
  // Without a window it refuses and leaves the count alone, which is how a test makes an
  // installation attempt fail and then succeed on a later call.
  bool installTapObserver() override {
    if (!window) return false;
    ++observers;
    return true;
  }
  void presentPanelAfter(double seconds) override { presentations.push_back(seconds); }

  bool production = false;
  std::optional<std::string> region = "FR";
  bool pins = false;
  bool window = true;
  int docks = 0;
  int observers = 0;
  std::vector<double> presentations;
};

TEST_F(AdminEntryTest, InstallGate) {
  struct Case {
    const char* name;
    bool production;
    std::optional<std::string> region;
    bool installs;
  };
  // In production the region must equal the admin region, "FR" here; a missing and an empty region
  // both count as no match. In development the region plays no part, so "US" and none install
  // alike.
  const Case cases[] = {
      {"production in the admin region", true, "FR", true},
      {"production elsewhere", true, "US", false},
      {"production without a region", true, std::nullopt, false},
      {"production with an empty region", true, "", false},
      {"development anywhere", false, "US", true},
      {"development without a region", false, std::nullopt, true},
  };
  for (const auto& c : cases) {
    // An installation is remembered between calls. Without this reset the first case would use it
    // up, and "development anywhere" would count 0 observers instead of 1.
    AdminEntryInstaller::resetForTesting();
    RecordingAdminServices services;
    services.production = c.production;
    services.region = c.region;
    services.pins = true;
    AdminEntryInstaller::install(services, {});
    EXPECT_EQ(services.observers, c.installs ? 1 : 0) << c.name;
    EXPECT_EQ(services.docks, c.installs ? 1 : 0) << c.name;  // pins stored: the dock too, or neither
  }
}

TEST_F(AdminEntryTest, InstallsOnceAndOpensThePanelOnceWithItsArgument) {
  RecordingAdminServices services;
  services.window = false;
  AdminEntryInstaller::install(services, {"-openAdminPanel"});
  EXPECT_FALSE(AdminEntryInstaller::isInstalled());  // no window yet: tried again next time
  services.window = true;
  AdminEntryInstaller::install(services, {"-openAdminPanel"});
  AdminEntryInstaller::install(services, {"-openAdminPanel"});
  // Of the three calls the first fails for want of a window, the second installs and the third
  // finds the work done. The single presentation, after 1.0 seconds, shows that the failed call
  // scheduled none.
  EXPECT_EQ(services.observers, 1);
  EXPECT_EQ(services.presentations, std::vector<double>{1.0});
  EXPECT_EQ(services.docks, 0);  // no pins
}

TEST_F(AdminEntryTest, AdminRegionIsASetting) {
  // The environment belongs to the whole process: the variable is cleared first so that an
  // inherited value can't decide the default, and again at the end so that later tests don't see
  // this one's.
  unsetenv("DOTWELL_ADMIN_REGION_CODE");
  EXPECT_EQ(AdminEntryInstaller::adminRegionCode(), "FR");
  setenv("DOTWELL_ADMIN_REGION_CODE", "DE", 1);
  EXPECT_EQ(AdminEntryInstaller::adminRegionCode(), "DE");
  setenv("DOTWELL_ADMIN_REGION_CODE", "not a region", 1);
  EXPECT_EQ(AdminEntryInstaller::adminRegionCode(), "FR");
  unsetenv("DOTWELL_ADMIN_REGION_CODE");
}

}  // namespace
}  // namespace dotwell::test
