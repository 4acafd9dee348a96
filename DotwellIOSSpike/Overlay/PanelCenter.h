#pragma once
// The app's single overlay slot. Any screen shows a toast, a middle notification, a
// confirmation or retry panel, or a panel of its own by putting one `OverlayItem` into the slot;
// a new item replaces the current one at once. The slot is drawn in a window of its own
// (`PanelHostWindow`, status-bar level + 3) above the app's screens, sheets and covers; only the
// loading panel lies higher. The window is created by the first presentation and dropped by the
// dismissal. Blocking items swallow every touch of the screen, the others let every touch through.
//
// Dismissal comes in two forms. `dismiss()` empties the slot whatever it holds (screens that
// take their own panel down). `dismiss(id)` empties it only while it still shows that item: the
// item views' timers and delayed closes use it, so a toast's timer never takes down a newer item
// that replaced the toast in the meantime.
//
// One shared instance; lives on the main loop.
#include <Overlay/OverlayItem.h>

#include <Platform/Core/Published.h>
#include <Platform/UI/Declarative/State.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace dotwell {

class PanelHostWindow;

class PanelCenter : public platform::ui::decl::ObservableObject {
 public:
  static PanelCenter& shared();
  static const std::shared_ptr<PanelCenter>& sharedPointer();
  /// Drops the shared instance and the host window (tests).
  static void resetShared();

  PanelCenter();

  const std::optional<OverlayItem>& item() const { return item_.get(); }
  /// Every change re-renders the host's content.
  void setItem(std::optional<OverlayItem> item);

  /// Empties the slot, hides and releases the host window. Harmless when nothing is shown.
  void dismiss();
  /// The same, only while the slot shows the item `id`.
  void dismiss(const platform::Uuid& id);

  /// Brings up the host window when there is none (and a screen is there); otherwise nothing.
  static void showHostWindow();
  /// The host window while one is shown.
  static std::shared_ptr<PanelHostWindow> hostWindow();

  /// Fill the slot with a non-blocking toast and show the window.
  void presentErrorToast(std::string title, std::optional<std::string> subtitle = std::nullopt);
  void presentValidationToast(std::string text);
  /// Fills the slot with the blocking no-connection panel and shows the window.
  void presentRetryPanel(std::function<void()> onRetry);
  /// Fills the slot with `item` and shows the window.
  void present(OverlayItem item);

 private:
  platform::Published<std::optional<OverlayItem>> item_;
};

}  // namespace dotwell
