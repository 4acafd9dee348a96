// What the desktop tells the person: a link no opener took comes up as an alert with the link and
// "Copy Link", which puts it on the pasteboard and says so; a share's file comes up in a toast with its path
// and "Open Folder", which hands the folder to the desktop's opener; the toast goes by itself and
// lets touches beside it through.
#include "InputTestSupport.h"

#include <Platform/Storage/Container.h>
#include <Platform/System/Pasteboard.h>
#include <Platform/System/ShareSheet.h>
#include <Platform/System/URLOpener.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/UI/Input/AlertController.h>
#include <Platform/UI/Input/Button.h>
#include <Platform/UI/Input/DesktopNoticeAlerts.h>
#include <Platform/UI/Input/Label.h>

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
  // The person is told the copy took, in a toast that goes by itself.
  const auto copiedSign = [] {
    for (const auto& window : WindowStack::shared().windows()) {
      if (window->isHidden()) continue;
      for (const auto& sub : window->subviews())
        if (auto* label = dynamic_cast<Label*>(sub.get()); label && label->text() == "Link copied") return true;
    }
    return false;
  };
  EXPECT_TRUE(copiedSign());
  advance(kExportToastSeconds);
  EXPECT_FALSE(copiedSign());
}

TEST_F(DesktopNoticeAlertsTest, ASharedFileSaysWhereItWentInAToastThatOpensItsFolderOnRequest) {
  auto app = View::make(Rect{0, 0, 320, 480});
  auto appWindow = showWindow(app);
  auto& opener = system::URLOpener::shared();
  opener.setOpensWebURLsOnDesktop(true);
  const auto script = dir.path() / "opener";
  std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << (dir.path() / "opened").string() << "\"\n";
  ::chmod(script.c_str(), 0700);
  opener.setDesktopOpener(script.string());
  const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 1};

  struct Case {
    const char* name;
    bool opensFolder;  // else the toast is left alone until it goes
  };
  for (const Case c : {Case{"left alone", false}, Case{"asked to open the folder", true}}) {
    SCOPED_TRACE(c.name);
    const auto file = system::ShareSheet::shared().share(png, "dotwell_d1", nullptr);
    ASSERT_TRUE(file);
    loop.runUntilIdle();
    const auto windows = WindowStack::shared().windows();
    ASSERT_EQ(windows.size(), 2u) << "the toast is up";
    const auto toast = windows.back();
    EXPECT_EQ(WindowStack::shared().keyWindow(), appWindow.get()) << "the toast takes no keyboard";
    const Rect card = toast->frame();
    EXPECT_EQ(WindowStack::shared().hitTest({card.midX(), card.minY() - 20}).view, app.get())
        << "a touch beside the toast reaches the app";
    Label* text = nullptr;
    Button* open = nullptr;
    for (const auto& sub : toast->subviews()) {
      if (auto* label = dynamic_cast<Label*>(sub.get())) text = label;
      if (auto* button = dynamic_cast<Button*>(sub.get())) open = button;
    }
    ASSERT_NE(text, nullptr);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(text->text(), "Saved to " + file->string());
    if (c.opensFolder) {
      tap(1, open->transformToScreen().apply(open->bounds().center()));
      loop.runUntil([&] {
        return std::filesystem::exists(dir.path() / "opened") &&
               !platform::test::fileText(dir.path() / "opened").empty();
      });
      EXPECT_EQ(platform::test::fileText(dir.path() / "opened"), file->parent_path().string());
      EXPECT_EQ(WindowStack::shared().windows().size(), 1u) << "the toast went with the request";
    } else {
      advance(kExportToastSeconds - 0.5);
      EXPECT_EQ(WindowStack::shared().windows().size(), 2u);
      advance(1);
      EXPECT_EQ(WindowStack::shared().windows().size(), 1u) << "the toast went by itself";
    }
  }
}

}  // namespace
}  // namespace platform::ui::test
