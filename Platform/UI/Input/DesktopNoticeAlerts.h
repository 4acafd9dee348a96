#pragma once
// What the desktop says when the app hands something to it: a link that no opener took is shown
// in an alert with the link itself and an action that copies it, so the person can open it by
// hand; a shared file is told in a toast at the bottom of the screen with where it was written and
// an action that opens its folder (it goes by itself after a few seconds and lets touches around
// it through to the app). The window host installs both as the URL opener's failure notice and
// the share sheet's export notice while it shows the app; headless runs and tests only record.
//
// Main run loop.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace platform::ui {

class AlertController;
class Window;

/// The alert for a link that could not be opened: "Copy Link" puts `url` on the pasteboard and says
/// so in a toast, "Link copied" (for a folder's path, "Copy Path" and "Path copied").
std::shared_ptr<AlertController> makeLinkFailureAlert(const std::string& url);
/// How long the export toast stays.
inline constexpr double kExportToastSeconds = 5;

/// Shows the toast for a file the share sheet wrote: "Saved to <path>" and "Open Folder", which
/// hands its folder to the desktop's file manager and takes the toast down. A new toast replaces
/// the one shown. Returns its window (tests).
std::shared_ptr<Window> showExportToast(const std::filesystem::path& file);

/// A toast with `text` alone, the same card as the export toast's (replacing the one shown).
std::shared_ptr<Window> showCopiedToast(const std::string& text);

/// Installs both alerts as the notices of the URL opener and the share sheet (`installed` false:
/// removes them).
void installDesktopNoticeAlerts(bool installed);

}  // namespace platform::ui
