// The settings screen: its sizing, the switches and what each change plays or taps, the
// manage-data row that follows the profile's state, the pages (opened only over https or http on
// loopback) and the baby-mode closing.
#include "SettingsUITestSupport.h"

#include <Settings/UI/MusicSelectionView.h>
#include <Settings/UI/SettingsView.h>

#include <Platform/Core/Publisher.h>

#include <cmath>

namespace dotwell::test {
namespace {

// Checks the settings screen at three levels: the layout functions for given screen sizes, the
// check that joins an origin and a path into a page URL, and the live screen with its services
// replaced by fields of the fixture. The live tests tap rows or assign the published baby-mode and
// profile fields, settle so that the change reaches the screen, and then read the stored settings,
// the visible rows and the fixture's counters. Services are filled in before the screen is shown.
TEST(SettingsLayoutTest, TabletsScaleByHeightAndNarrowTheColumnPhonesByWidth) {
  // For 1024x1366 the scale is 1366 / 812, about 1.682, and the column is 1024 - 168 * 1.682,
  // about 741.4. For 390x844 the scale is 390 / 375 = 1.04 and the column keeps the full 390. The
  // music panel divides a tablet's height by 995 instead of 812, but scales like the settings on a
  // phone.
  const struct {
    Size screen;
    double ds, contentWidth;
    double musicDs;
    bool musicFramed;
  } cases[] = {
      {{1024, 1366}, 1366.0 / 812, 1024 - 168 * 1366.0 / 812, 1366.0 / 995, true},
      {{768, 1024}, 1024.0 / 812, 768 - 168 * 1024.0 / 812, 1024.0 / 995, true},
      {{390, 844}, 1.04, 390, 1.04, false},
      {{375, 667}, 1.0, 375, 1.0, false},
      {{1, 3}, 1.0 / 375, 1, 1.0 / 375, false},  // a width of 1 compares the height itself: a phone
      {{1, 1.5}, 1.5 / 812, 1 - 168 * 1.5 / 812, 1.5 / 995, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.screen.width << "x" << c.screen.height);
    const auto layout = settingsLayout(c.screen);
    EXPECT_NEAR(layout.ds, c.ds, 1e-9);
    EXPECT_NEAR(layout.contentWidth, c.contentWidth, 1e-9);
    const auto music = musicSelectionLayout(c.screen);
    EXPECT_NEAR(music.ds, c.musicDs, 1e-9);
    ASSERT_EQ(music.frame.has_value(), c.musicFramed);
    // Tablets alone get a fixed frame. At 1366 high the music scale is about 1.373, which makes
    // 374 by 548 into roughly 513.5 by 752.3.
    if (music.frame) {
      EXPECT_NEAR(music.frame->width, 374 * c.musicDs, 1e-9);
      EXPECT_NEAR(music.frame->height, 548 * c.musicDs, 1e-9);
    }
  }
  EXPECT_NEAR(settingsLayout({1024, 1366}).contentWidth, 741.4, 0.1);
  EXPECT_NEAR(settingsLayout({768, 1024}).contentWidth, 556.1, 0.1);
}

TEST(SettingsPagesTest, OnlyHttpsOrLoopbackHttpOriginsOpen) {
  // The host has to match as a whole: 127.0.0.1.example.com starts like the loopback address but
  // names another host. Scheme and host are compared without regard to case, and a loopback host
  // does not help a scheme other than http or https, as the ftp row shows.
  const struct {
    const char* origin;
    bool opens;
  } cases[] = {
      {"https://static.example.com", true},
      {"https://static.example.com/", true},
      {"http://127.0.0.1:9018/content", true},
      {"http://localhost:8931/content", true},
      {"HTTP://LOCALHOST:8931", true},
      {"http://static.example.com", false},
      {"http://127.0.0.1.example.com", false},
      {"ftp://127.0.0.1", false},
      {"file:///etc", false},
      {"javascript:alert(1)", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.origin);
    const auto url = checkedPageURL(c.origin, kTermsOfUsePath);
    EXPECT_EQ(url.has_value(), c.opens);
    if (url) {
      EXPECT_TRUE(url->ends_with("/orvik-web-static/tou/OrvikTermsofUse.html")) << *url;
    }
  }
}

class SettingsScreenTest : public SettingsUIFixture {
 protected:
  // Each state is given as a getter and a publisher over the same field, so a value read and a
  // change announced cannot disagree. The assignments follow the base set-up because that resets
  // the services.
  void SetUp() override {
    SettingsUIFixture::SetUp();
    auto& s = SettingsUIServices::shared();
    s.babyMode = [this] { return babyMode.get(); };
    s.babyModeChanges = [this] { return babyMode.publisher(); };
    s.profileComplete = [this] { return profileComplete.get(); };
    s.profileCompleteChanges = [this] { return profileComplete.publisher(); };
    s.selectCatalog = [this] { ++catalogSelections; };
    // A loopback origin passes the check on plain http, so a tapped link gets as far as openPage,
    // which records the URL instead of opening it.
    s.pagesOrigin = "http://127.0.0.1:9018/content";
    s.openPage = [this](const std::string& url) { opened.push_back(url); };
  }
  void showSettings() {
    show(decl::AnyView(SettingsView([this] { ++closes; })));
  }

  platform::Published<bool> babyMode{false};
  platform::Published<bool> profileComplete{false};
  int catalogSelections = 0;
  int closes = 0;
  std::vector<std::string> opened;
};

TEST_F(SettingsScreenTest, EachSwitchStoresItsValueAndClicksHapticsOnAlsoTaps) {
  showSettings();
  struct Case {
    const char* row;
    std::function<bool()> value;
    std::vector<ImpactStyle> offImpacts, onImpacts;
  };
  // Only the vibrations row expects a tap, and only when switched on: by then haptics are enabled
  // again, while switching them off is not felt.
  const Case cases[] = {
      {"settings.music", [this] { return settings->music().get(); }, {}, {}},
      {"settings.sounds", [this] { return settings->sfx().get(); }, {}, {}},
      {"settings.vibrations", [this] { return settings->haptics().get(); }, {}, {ImpactStyle::Light}},
      {"settings.animations", [this] { return settings->drawingAnimations().get(); }, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    ASSERT_TRUE(c.value()) << "a fresh install starts with every switch on";
    // Both records are emptied so that each press is judged by itself. The second press turns the
    // switch back on, so the next row starts with all of them on, haptics included.
    impacts();
    clicks.clear();
    driver->tap(centerOf(std::string(c.row)) + Point{140, 0});  // the switch sits at the row's trailing end
    settle();
    EXPECT_FALSE(c.value());
    EXPECT_EQ(clicks, std::vector<std::string>{"click"});
    EXPECT_EQ(impacts(), c.offImpacts);
    clicks.clear();
    driver->tap(centerOf(std::string(c.row)) + Point{140, 0});
    settle();
    EXPECT_TRUE(c.value());
    EXPECT_EQ(clicks, std::vector<std::string>{"click"});
    EXPECT_EQ(impacts(), c.onImpacts);
  }
  // Reads the defaults directly, past the settings object, to show that the values were really
  // stored: a bool for haptics, the integer 1 for the animations.
  EXPECT_TRUE(defaults.boolValue("set_haptics")) << "the last assignment stored on";
  EXPECT_EQ(defaults.integer("DrawingAnimationsManager_AnimationsEnabled"), 1);
}

TEST_F(SettingsScreenTest, ManageDataRowFollowsTheProfileState) {
  showSettings();
  EXPECT_FALSE(shows("settings.manageData"));
  // Shows that the screen is up, so the missing row above is not just an empty screen.
  EXPECT_TRUE(shows("settings.privacy"));
  // The assignment is the sole trigger. The screen is not shown again, so the row has to appear
  // through the publisher.
  profileComplete = true;
  settle();
  EXPECT_TRUE(shows("settings.manageData"));
  profileComplete = false;
  settle();
  EXPECT_FALSE(shows("settings.manageData"));
}

TEST_F(SettingsScreenTest, LinksOpenTheirPagesSilentlyAndAnUnsafeOriginOpensNothing) {
  showSettings();
  tap("settings.privacy");
  tap("settings.terms");
  EXPECT_EQ(opened,
            (std::vector<std::string>{"http://127.0.0.1:9018/content/orvik-web-static/pp/Orvik%20Privacy%20Policy.htm",
                                      "http://127.0.0.1:9018/content/orvik-web-static/tou/OrvikTermsofUse.html"}));
  EXPECT_TRUE(clicks.empty()) << "links play no sound";
  EXPECT_TRUE(impacts().empty()) << "and give no haptic";
  // The origin changes while the screen is already up, and the next tap must respect it, so it has
  // to be read at the tap and not kept from when the screen was built. The count stays at the two
  // pages opened before.
  SettingsUIServices::shared().pagesOrigin = "http://pages.example.com";
  tap("settings.privacy");
  EXPECT_EQ(opened.size(), 2u);
}

TEST_F(SettingsScreenTest, BabyModeClosesTheScreenWhenShownAndWhenItTurnsOn) {
  babyMode = true;
  showSettings();
  EXPECT_EQ(closes, 1) << "shown in baby mode";
  // Baby mode goes off before the second showing, which would otherwise close at once and hide
  // what the later change does.
  babyMode = false;
  showSettings();
  settle();
  // Taken after the new screen has settled, so the difference counts just the close caused by
  // turning baby mode on.
  const int before = closes;
  babyMode = true;
  settle();
  EXPECT_EQ(closes, before + 1);
}

TEST_F(SettingsScreenTest, ManageDataSheetOpensFromItsRowAndBabyModeClosesBoth) {
  profileComplete = true;
  showSettings();
  tap("settings.manageData");
  advance(0.5);
  EXPECT_TRUE(shows("manageData.panel"));
  babyMode = true;
  settle();
  advance(0.5);
  EXPECT_FALSE(shows("manageData.panel"));
  // Asks for at least one close, since the point is that the screen goes along with its sheet, not
  // how often the callback runs.
  EXPECT_GE(closes, 1);
}

}  // namespace
}  // namespace dotwell::test
