// The panel's frame: its title and "Done", the eleven sections in order under their titles, the
// wipe behind its confirmation (cancel changes nothing), and its look on a phone and a tablet
// (DOTWELL_UPDATE_GOLDEN=1 rewrites the references; check them by eye).
#include "AdminEntryFixture.h"

#include <Admin/AdminPanelView.h>
#include <Admin/AdminSystemSections.h>

#include <Platform/TestSupport/GoldenImage.h>
#include <Platform/TestSupport/SourcePath.h>

#include <fstream>

namespace dotwell::admin::test {
namespace {

namespace fs = std::filesystem;

// Adds the hosted panel to the shared entry fixture, which supplies the driver, the defaults and
// the alert helpers used below.
class AdminPanelViewTest : public AdminEntryFixture {
 protected:
  // Tests choose the device before calling this, and also write any file or default that should
  // exist when the panel is built. Each call makes a new hosting view and installs it in place of
  // the last.
  void showPanel() {
    host = std::make_shared<decl::HostingView>(decl::AnyView(AdminPanelView()));
    driver->install(host);
    settle();
    advance(0.2);
  }
  // Gives the top edge in window coordinates, so texts from different parts of the panel can be
  // compared directly. A text that isn't shown throws, and the test fails with its name instead of
  // dereferencing null.
  double topOf(std::string_view text) const {
    const auto [h, n] = lookup(text, true);
    if (!n) throw std::runtime_error("nothing shows " + std::string(text));
    return h->windowFrame(*n).minY();
  }
  std::shared_ptr<decl::HostingView> host;
};

TEST_F(AdminPanelViewTest, ElevenSectionsInOrderUnderTheTitleAndDone) {
  // The 6000-point height leaves room for the long panel to be laid out without scrolling, so a
  // larger top edge means further down the panel.
  useDevice(platform::ui::TestDriver::customDevice({390, 6000}, 1));
  showPanel();
  EXPECT_TRUE(showsText("Admin"));
  EXPECT_TRUE(showsText("Done"));
  // Starts below zero so that a first title at the very top, at 0, still counts as lower than the
  // one before.
  double previous = -1;
  for (const auto& title : AdminPanelView::sectionTitles()) {
    std::string header = title;
    // Section titles are drawn in capitals, so the lookup needs the same form. The cast matters
    // because toupper is undefined for a negative char.
    for (auto& c : header) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    SCOPED_TRACE(header);
    const double top = topOf(header);
    EXPECT_GT(top, previous);
    previous = top;
  }
  // The last four sections' own rows sit under their titles.
  EXPECT_GT(topOf("Quick clear button"), topOf("UA"));
  EXPECT_GT(topOf("Sign out"), topOf("SYSTEM"));
  EXPECT_GT(topOf("Installation Id"), topOf("INFO"));
  // The facts are read as their rows are built.
  EXPECT_GT(topOf(versionText()), topOf("INFO"));
  EXPECT_GT(topOf("Baby mode"), topOf("CHILD MODE"));
  EXPECT_TRUE(showsText("Localization changes apply on next launch"));
}

TEST_F(AdminPanelViewTest, TheWipeAsksFirstAndCancelChangesNothing) {
  useDevice(platform::ui::TestDriver::customDevice({390, 6000}, 1));
  // One file and one default stand for the two things the wipe removes; both must outlive Cancel
  // and both must go after the confirmation.
  const auto keep = platform::Container::shared().documents() / "draft.json";
  std::ofstream(keep) << "{}";
  defaults().setBool("kept_until_the_wipe", true);
  showPanel();

  tapText("Clear local files");
  // Waits out the alert's fade before its buttons are used. The same wait is needed after the
  // second tap below.
  advance(platform::ui::AlertController::kFadeDuration);
  ASSERT_NE(shownAlert(), nullptr);
  EXPECT_EQ(shownAlert()->title(), AdminPanelView::kClearTitle);
  ASSERT_TRUE(chooseAlertButton("Cancel"));
  EXPECT_EQ(shownAlert(), nullptr);
  EXPECT_TRUE(fs::exists(keep));
  EXPECT_TRUE(defaults().boolValue("kept_until_the_wipe"));

  tapText("Clear local files");
  advance(platform::ui::AlertController::kFadeDuration);
  ASSERT_TRUE(chooseAlertButton("Clear everything"));
  EXPECT_FALSE(fs::exists(keep));
  // Asks for the object rather than the Bool, since a missing key and a stored false would both
  // read as false.
  EXPECT_FALSE(defaults().object("kept_until_the_wipe"));
  EXPECT_EQ(shownAlert(), nullptr);
}

TEST_F(AdminPanelViewTest, ChildModeAndUARowsSwitchTheirOwners) {
  useDevice(platform::ui::TestDriver::customDevice({390, 6000}, 1));
  showPanel();
  struct Case {
    const char* row;
    std::function<bool()> read;
    std::string_view key;
    const char* pinId;  // nullptr: a row without a pin button, its switch at the trailing edge
  };
  const Case cases[] = {
      {"Quick clear button", [] { return AdminFeatureOverrides::shared().uaQuickClearButton.get(); },
       AdminFeatureOverrides::kUAQuickClearButtonKey, "ua_quick_clear"},
      {"Color fade preview", [] { return AdminFeatureOverrides::shared().uaColorFadePreview.get(); },
       AdminFeatureOverrides::kUAColorFadePreviewKey, "ua_color_fade_preview"},
      {"Use longest localizations",
       [] { return platform::UserDefaults::standard().boolValue(Localization::kDebugLongestKey); },
       Localization::kDebugLongestKey, "use_longest_loc"},
      {"Baby mode", [] { return AppRouter::shared().babyMode.get(); }, AppRouter::kBabyModeKey, nullptr},
      {"Hide bonus buttons", [] { return AppRouter::shared().adminHideBonusButtons.get(); },
       AppRouter::kHideBonusButtonsKey, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    // The starting value is read, not assumed, so a row passes only if the tap inverts it,
    // whatever its default is.
    const bool before = c.read();
    // The switch sits at the trailing end of its row (before the pin button when there is one).
    platform::ui::Rect row;
    if (c.pinId) {
      const auto [h, n] = lookup(std::string("admin.row.") + c.pinId, false);
      ASSERT_NE(n, nullptr);
      row = h->windowFrame(*n);
    } else {
      const auto [h, n] = lookup(c.row, true);
      ASSERT_NE(n, nullptr);
      // Without a row identifier the frame is put together from the label's vertical band and the
      // 390-point width less 32. The right edge is then 358, and the tap below lands at x = 333.
      row = platform::ui::Rect{0, h->windowFrame(*n).minY(), 390 - 32, h->windowFrame(*n).height()};
    }
    driver->tap(Point{row.maxX() - 25, row.midY()});
    settle();
    advance(0.3);
    EXPECT_EQ(c.read(), !before);
    // The owner's live value was checked just above; this checks that the same tap also reached
    // the defaults under the owner's key.
    EXPECT_EQ(defaults().boolValue(c.key), !before);
  }
}

TEST_F(AdminPanelViewTest, LooksOnPhoneAndPad) {
  const struct {
    const char* name;
    platform::DeviceProfile device;
  } devices[] = {{"phone", platform::ui::TestDriver::customDevice({390, 844}, 1)},
                 {"pad", platform::ui::TestDriver::customDevice({768, 1024}, 1)}};
  for (const auto& d : devices) {
    SCOPED_TRACE(d.name);
    useDevice(d.device);
    showPanel();
    advance(0.5);
    const std::string name = std::string("admin_panel_") + d.name;
    // The reference is read from the golden folder beside this source, for example
    // admin_panel_phone.png. On a mismatch the rendered picture is written under the system's
    // temporary folder, where the two can be compared.
    EXPECT_TRUE(platform::test::matchesGoldenImage(
        driver->render(), platform::test::sourceFolder(__FILE__) / "golden" / (name + ".png"),
        fs::temp_directory_path() / "dotwell-golden-actual" / "admin" / (name + ".png"),
        {.pixel = 2, .looseShare = 0.02, .block = -1, .alwaysWriteActual = false, .writeActualOnMismatch = true}));
    // Lets go of this device's panel before the next pass switches the device and builds another.
    host.reset();
  }
}

}  // namespace
}  // namespace dotwell::admin::test
