// What the desktop tells the person: a link no opener took comes up as an alert with the link and
// "Copy Link", which puts it on the pasteboard; a share's file comes up with its path and "Open
// Folder", which hands the folder to the desktop's opener.
#include "InputTestSupport.h"

#include <Platform/Storage/Container.h>
#include <Platform/System/Pasteboard.h>
#include <Platform/System/ShareSheet.h>
#include <Platform/System/URLOpener.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/UI/Input/AlertController.h>
#include <Platform/UI/Input/DesktopNoticeAlerts.h>

#include <sys/stat.h>

#include <fstream>
#include <optional>

namespace platform::ui::test {
namespace {

class DesktopNoticeAlertsTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    Container::setUp(dir.path() / "container");
    system::URLOpener::shared().reset();
    system::ShareSheet::shared().reset();
    system::Pasteboard::general().reset();
    installDesktopNoticeAlerts(true);
  }
  void TearDown() override {
    installDesktopNoticeAlerts(false);
    system::URLOpener::shared().reset();
    system::ShareSheet::shared().reset();
    system::Pasteboard::general().reset();
    InputTest::TearDown();
  }
  /// The alert shown at the top of the window stack, once one is up.
  std::shared_ptr<AlertController> shownAlert() {
    loop.runUntil([] {
      const auto windows = WindowStack::shared().windows();
      return !windows.empty() && std::dynamic_pointer_cast<AlertController>(windows.back()->rootViewController());
    });
    return std::dynamic_pointer_cast<AlertController>(WindowStack::shared().windows().back()->rootViewController());
  }
  std::size_t actionNamed(const AlertController& alert, const std::string& title) {
    const auto& actions = alert.actions();
    for (std::size_t i = 0; i < actions.size(); ++i) {
      if (actions[i].title == title) return i;
    }
    ADD_FAILURE() << "no action " << title;
    return 0;
  }

  platform::test::TempDir dir;
};

TEST_F(DesktopNoticeAlertsTest, ALinkNoOpenerTookIsShownAndCopied) {
  auto& opener = system::URLOpener::shared();
  opener.setOpensWebURLsOnDesktop(true);
  opener.setDesktopOpener((dir.path() / "no-such-opener").string());
  const std::string link = "https://example.com/orvik-web-static/pp/Orvik%20Privacy%20Policy.htm";
  std::optional<bool> opened;
  opener.open(link, {}, [&](bool ok) { opened = ok; });
  auto alert = shownAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(opened, false);
  EXPECT_NE(alert->message().find(link), std::string::npos);
  alert->performAction(actionNamed(*alert, "Copy Link"));
  advance(1);
  EXPECT_EQ(system::Pasteboard::general().string(), link);
}

TEST_F(DesktopNoticeAlertsTest, ASharedFileSaysWhereItWentAndOpensItsFolderOnRequest) {
  auto& opener = system::URLOpener::shared();
  opener.setOpensWebURLsOnDesktop(true);
  const auto script = dir.path() / "opener";
  std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << (dir.path() / "opened").string() << "\"\n";
  ::chmod(script.c_str(), 0700);
  opener.setDesktopOpener(script.string());
  const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 1};
  const auto file = system::ShareSheet::shared().share(png, "dotwell_d1", nullptr);
  ASSERT_TRUE(file);
  auto alert = shownAlert();
  ASSERT_TRUE(alert);
  EXPECT_NE(alert->message().find(file->string()), std::string::npos);
  alert->performAction(actionNamed(*alert, "Open Folder"));
  advance(1);
  loop.runUntil([&] {
    return std::filesystem::exists(dir.path() / "opened") && !platform::test::fileText(dir.path() / "opened").empty();
  });
  EXPECT_EQ(platform::test::fileText(dir.path() / "opened"), file->parent_path().string());
}

}  // namespace
}  // namespace platform::ui::test
