// The hidden entry: which tap sequences open the sheet (times, places, the sheet already shown),
// the code pad's answers to what is typed, the gate that stays open for the process, and both
// ways the panel closes ending with the pin store told.
#include "AdminEntryFixture.h"

#include <Admin/AdminSections.h>
#include <Shell/AdminEntryInstaller.h>

#include <Platform/UI/Input/TextField.h>

namespace dotwell::admin::test {
namespace {

class AdminEntryTest : public AdminEntryFixture {
 public:
  // Gives the first text field the driver finds, or null when there is none. It is looked up
  // afresh on each use, because an update may replace the views.
  platform::ui::TextField* codeField() const {
    const auto fields = driver->findAll(
        [](const platform::ui::View& v) { return dynamic_cast<const platform::ui::TextField*>(&v) != nullptr; });
    return fields.empty() ? nullptr : static_cast<platform::ui::TextField*>(fields.front());
  }
  /// What a person types (or pastes, all at once) into the code field.
  void type(const std::string& text) {
    auto* field = codeField();
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_NE(field, nullptr);
    field->becomeFirstResponder();
    // The whole string goes in as one insertion, so type("3172") acts as a paste, while four calls
    // with one digit each act as separate keystrokes.
    field->insertText(text);
    settle();
  }
  // Presents directly, without going through the tap count, and gives the sheet half a second to
  // come up.
  void openSheet(const std::shared_ptr<AdminTriggerObserver>& observer) {
    observer->present();
    advance(0.5);
  }
};

// On a 390-point phone the zone runs from x 75 to 315 and from the top down to 140.
constexpr Point kInZone{195, 60};
// Each of the two outside points breaks just one bound. Here x 40 is left of 75 while y is the
// same as in the zone; below, y 160 is past 140 while x stays centred.
constexpr Point kLeftOfZone{40, 60};
constexpr Point kBelowZone{195, 160};

TEST_F(AdminEntryTest, TapSequencesThatOpenTheSheet) {
  struct Tap {
    double after;  // seconds since the previous tap ended
    Point at;
  };
  struct Case {
    const char* name;
    std::vector<Tap> taps;
    bool opens;
  };
  auto quick = [](int n, Point at = kInZone) { return std::vector<Tap>(static_cast<std::size_t>(n), Tap{0.1, at}); };
  auto join = [](std::vector<std::vector<Tap>> parts) {
    std::vector<Tap> all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  // In the pause case two taps count, the tap after 0.7 s starts again at 1, and three more reach
  // only 4; the next case adds one more and reaches 5. With two taps beside the zone, the third
  // and fourth counted taps are three waits of 0.1 s apart, still under half a second, so 3 + 2
  // opens the sheet.
  const Case cases[] = {
      {"five quick taps in the zone", quick(5), true},
      {"four quick taps", quick(4), false},
      {"a pause of more than half a second restarts the count", join({quick(2), {{0.7, kInZone}}, quick(3)}), false},
      {"five after the pause open", join({quick(2), {{0.7, kInZone}}, quick(4)}), true},
      {"taps beside the zone neither count nor reset", join({quick(3), quick(2, kLeftOfZone), quick(2)}), true},
      {"taps below the zone neither count nor reset", join({quick(3), quick(1, kBelowZone), quick(2)}), true},
      {"taps beside the zone alone never open", quick(6, kLeftOfZone), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto observer = installObserver(true);
    advance(1.0);
    for (const auto& t : c.taps) {
      advance(t.after);
      driver->tap(t.at);
      settle();
    }
    // Waited for in the cases that must not open as well, so that a sheet arriving late would be
    // noticed.
    advance(0.5);
    EXPECT_EQ(observer->presented() != nullptr, c.opens);
    EXPECT_EQ(AdminPinStore::shared().panelOpen.get(), c.opens);
    EXPECT_EQ(shows("admin.pinPad"), c.opens);
    // This dismisses the sheet directly instead of through closePanel, so the flag is cleared by
    // hand below. A value left over from this case would otherwise decide the next one's check.
    if (observer->presented()) observer->presented()->dismiss(false);
    AdminTriggerObserver::resetForTesting();
    AdminPinStore::shared().panelOpen = false;
  }
}

TEST_F(AdminEntryTest, TheFifthTapOpensAndTapsWhileTheSheetShowsAreNotCounted) {
  auto observer = installObserver(true);
  for (int i = 0; i < 4; ++i) {
    driver->tap(kInZone);
    advance(0.1);
  }
  EXPECT_EQ(observer->taps(), 4);
  EXPECT_EQ(observer->presented(), nullptr);
  driver->tap(kInZone);
  advance(0.5);
  ASSERT_NE(observer->presented(), nullptr);
  // Opening sets the count back to zero, so the next opening needs five new taps.
  EXPECT_EQ(observer->taps(), 0);
  // The sheet's own top lies in the zone: its taps never reach the recognizer.
  for (int i = 0; i < 5; ++i) {
    driver->tap(kInZone);
    advance(0.1);
  }
  EXPECT_EQ(observer->taps(), 0);
  // The root still presents the same sheet, so the five extra taps neither closed it nor put up
  // another.
  EXPECT_EQ(root->presentedViewController(), observer->presented().get());
}

// A full-screen presentation (the game screen) is a window of its own over the app's: taps on it
// count, and the sheet comes up over it rather than under it.
TEST_F(AdminEntryTest, TapsOnAPresentationOverTheAppsWindowOpenTheSheetOverIt) {
  auto observer = installObserver(false);
  auto coverRoot = std::make_shared<platform::ui::ViewController>();
  auto cover = std::make_shared<platform::ui::Window>();
  cover->setRootViewController(coverRoot);
  // The cover now lies over the driver's window, so the taps below land on it although the
  // observer was installed on the window underneath.
  cover->makeKeyAndVisible();
  settle();
  for (int i = 0; i < 5; ++i) {
    driver->tap(kInZone);
    advance(0.1);
  }
  advance(0.5);
  ASSERT_NE(observer->presented(), nullptr);
  EXPECT_EQ(coverRoot->presentedViewController(), observer->presented().get()) << "presented from the top window";
  EXPECT_EQ(root->presentedViewController(), nullptr);
  AdminTriggerObserver::closePanel();
  advance(0.5);
  // Hidden before the test ends, so that the window made here does not stay on show.
  cover->setHidden(true);
}

TEST_F(AdminEntryTest, CodePadAnswersWhatIsTyped) {
  struct Case {
    const char* name;
    std::vector<std::string> inputs;  // each typed (or pasted) at once
    std::string left;                 // what the field holds afterwards
    bool unlocks;
  };
  // Nothing is judged before the fourth character: 999 stays, while 1234 is cleared at its last
  // digit. A longer text is cleared even when it begins with the right code, as 31725 does. For
  // the unlocking cases the expected text is not compared, since the pad has given way to the
  // panel.
  const Case cases[] = {
      {"a wrong four-digit code is emptied", {"1", "2", "3", "4"}, "", false},
      {"three wrong digits stay", {"9", "9", "9"}, "999", false},
      {"a pasted five-character text is emptied", {"31725"}, "", false},
      {"the right code typed digit by digit unlocks", {"3", "1", "7", "2"}, "", true},
      {"the right code pasted unlocks", {"3172"}, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An unlocking case leaves the gate open, and the case after it would then show the panel with
    // no pad to type into.
    AdminGatedSheet::sessionUnlocked() = false;
    auto observer = installObserver(true);
    openSheet(observer);
    ASSERT_TRUE(shows("admin.pinPad"));
    EXPECT_TRUE(showsText("Enter code"));
    for (const auto& input : c.inputs) type(input);
    EXPECT_EQ(AdminGatedSheet::sessionUnlocked(), c.unlocks);
    EXPECT_EQ(shows("admin.panel"), c.unlocks);
    if (!c.unlocks) {
      ASSERT_NE(codeField(), nullptr);
      EXPECT_EQ(codeField()->text(), c.left);
      EXPECT_TRUE(codeField()->isSecureTextEntry());
      EXPECT_EQ(codeField()->keyboardType(), platform::ui::KeyboardType::NumberPad);
    }
    closePanel();
    advance(0.5);
    AdminTriggerObserver::resetForTesting();
  }
}

TEST_F(AdminEntryTest, OneCorrectCodeOpensTheGateForTheRestOfTheProcess) {
  auto observer = installObserver(true);
  openSheet(observer);
  type("3172");
  EXPECT_TRUE(shows("admin.panel"));
  closePanel();
  advance(0.5);
  EXPECT_EQ(observer->presented(), nullptr);

  // The same observer presents a second sheet. The flag belongs to the process and not to the
  // sheet, so closing the first one did not lock it again.
  openSheet(observer);
  EXPECT_TRUE(shows("admin.panel"));
  EXPECT_FALSE(shows("admin.pinPad"));
  closePanel();
  advance(0.5);

  // A new process starts locked.
  AdminGatedSheet::sessionUnlocked() = false;
  // Only the flag has changed since the last opening, so it alone brings the pad back.
  openSheet(observer);
  EXPECT_TRUE(shows("admin.pinPad"));
}

TEST_F(AdminEntryTest, OutsideProductionThePanelShowsAtOnce) {
  auto observer = installObserver(false);
  // SetUp left the session locked and no code is typed, so the panel appears only because the
  // callback says this is not production.
  openSheet(observer);
  EXPECT_TRUE(shows("admin.panel"));
  EXPECT_FALSE(shows("admin.pinPad"));
  EXPECT_EQ(observer->presented()->modalPresentationStyle(), platform::ui::ModalPresentationStyle::PageSheet);
}

TEST_F(AdminEntryTest, TheAccessCodeIsABuildSetting) {
  struct Case {
    const char* value;  // nullptr: unset
    const char* code;
  };
  // A setting counts only if it is exactly four digits: 48a1 holds a letter and 48210 is one digit
  // too long, so both fall back to the default code, as an unset variable does.
  const Case cases[] = {{nullptr, "3172"}, {"4821", "4821"}, {"48a1", "3172"}, {"48210", "3172"}, {"", "3172"}};
  for (const auto& c : cases) {
    if (c.value) {
      ::setenv("DOTWELL_ADMIN_ACCESS_CODE", c.value, 1);
    } else {
      ::unsetenv("DOTWELL_ADMIN_ACCESS_CODE");
    }
    // The environment is read again on each call, which is why one process can go through all the
    // cases.
    EXPECT_EQ(dotwell::AdminEntryInstaller::adminAccessCode(), c.code) << (c.value ? c.value : "(unset)");
  }
  ::setenv("DOTWELL_ADMIN_ACCESS_CODE", "4821", 1);
  EXPECT_EQ(checkCode("4821", dotwell::AdminEntryInstaller::adminAccessCode()), PinCheck::Unlock);
  // The setting replaces the default code and does not add to it, so the default is now a wrong
  // code and clears the field.
  EXPECT_EQ(checkCode("3172", dotwell::AdminEntryInstaller::adminAccessCode()), PinCheck::Clear);
  ::unsetenv("DOTWELL_ADMIN_ACCESS_CODE");
}

TEST_F(AdminEntryTest, BothClosePathsTellThePinStore) {
  struct Case {
    const char* name;
    std::function<void(AdminEntryTest&)> close;
  };
  const Case cases[] = {
      {"Done", [](AdminEntryTest& t) { t.tap("admin.done"); }},
      {"closePanel from code", [](AdminEntryTest&) { closePanel(); }},
      {"swiped down by its bar",
       [](AdminEntryTest& t) {
         // Starts near the top of the sheet, where its bar is, and moves 520 points down in 0.3 s.
         t.driver->drag({195, 80}, {195, 600}, 0.3);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto observer = installObserver(false);
    openSheet(observer);
    // Checked first, so that the false expected after closing is a real change and not the
    // starting value.
    ASSERT_TRUE(AdminPinStore::shared().panelOpen.get());
    c.close(*this);
    // Leaves time for the closing animation; the presented controllers are looked at only after
    // it.
    advance(0.6);
    EXPECT_EQ(observer->presented(), nullptr);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_FALSE(AdminPinStore::shared().panelOpen.get());
    AdminTriggerObserver::resetForTesting();
  }
}

TEST_F(AdminEntryTest, ClosePanelWithoutAPanelStillMarksItClosed) {
  AdminPinStore::shared().panelOpen = true;
  closePanel();  // no observer installed
  EXPECT_FALSE(AdminPinStore::shared().panelOpen.get());
  auto observer = installObserver(false);
  // Set again because the first closePanel cleared it; otherwise the second check would pass
  // without the call doing anything.
  AdminPinStore::shared().panelOpen = true;
  closePanel();  // installed, nothing shown
  EXPECT_FALSE(AdminPinStore::shared().panelOpen.get());
}

}  // namespace
}  // namespace dotwell::admin::test
