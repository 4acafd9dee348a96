#include <Platform/UI/Input/DesktopNoticeAlerts.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/System/Pasteboard.h>
#include <Platform/System/ShareSheet.h>
#include <Platform/System/URLOpener.h>
#include <Platform/UI/Input/AlertController.h>

namespace platform::ui {

std::shared_ptr<AlertController> makeLinkFailureAlert(const std::string& url) {
  // The opener also shows folders (a share's "Open Folder"), which it is given as paths.
  const bool folder = !url.empty() && url.front() == '/';
  auto alert = AlertController::make(folder ? "The folder could not be opened" : "The link could not be opened",
                                     "No application on this computer opened it. Copy it to open it yourself:\n" + url);
  alert->addAction({.title = folder ? "Copy Path" : "Copy Link",
                    .style = AlertActionStyle::Default,
                    .handler = [url](const AlertAction&) { platform::system::Pasteboard::general().setString(url); },
                    .enabled = true});
  alert->addAction({.title = "OK", .style = AlertActionStyle::Cancel, .handler = nullptr, .enabled = true});
  return alert;
}

std::shared_ptr<AlertController> makeExportAlert(const std::filesystem::path& file) {
  auto alert = AlertController::make("Saved", "The file was saved to " + file.string());
  alert->addAction({.title = "Open Folder",
                    .style = AlertActionStyle::Default,
                    .handler = [folder = file.parent_path()](
                                   const AlertAction&) { platform::system::URLOpener::shared().openFolder(folder); },
                    .enabled = true});
  alert->addAction({.title = "OK", .style = AlertActionStyle::Cancel, .handler = nullptr, .enabled = true});
  return alert;
}

void installDesktopNoticeAlerts(bool installed) {
  assertOnMainLoop();
  if (!installed) {
    platform::system::URLOpener::shared().setFailureNotice({});
    platform::system::ShareSheet::shared().setExportNotice({});
    return;
  }
  // Each alert keeps itself up through its window until an action takes it down.
  platform::system::URLOpener::shared().setFailureNotice(
      [](const std::string& url) { makeLinkFailureAlert(url)->show(true); });
  platform::system::ShareSheet::shared().setExportNotice(
      [](const std::filesystem::path& file) { makeExportAlert(file)->show(true); });
}

}  // namespace platform::ui
