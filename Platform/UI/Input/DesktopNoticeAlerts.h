#pragma once
// What the desktop says when the app hands something to it: a link that no opener took is shown
// with the link itself and an action that copies it, so the person can open it by hand; a shared
// file says where it was written, with an action that opens its folder. The window host installs
// both as the URL opener's failure notice and the share sheet's export notice while it shows the
// app; headless runs and tests only record.
//
// Main run loop.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace platform::ui {

class AlertController;

/// The alert for a link that could not be opened: "Copy Link" puts `url` on the pasteboard (for a
/// folder's path, "Copy Path").
std::shared_ptr<AlertController> makeLinkFailureAlert(const std::string& url);
/// The alert for a file the share sheet wrote: its path, and "Open Folder", which hands its
/// folder to the desktop's file manager.
std::shared_ptr<AlertController> makeExportAlert(const std::filesystem::path& file);

/// Installs both alerts as the notices of the URL opener and the share sheet (`installed` false:
/// removes them).
void installDesktopNoticeAlerts(bool installed);

}  // namespace platform::ui
