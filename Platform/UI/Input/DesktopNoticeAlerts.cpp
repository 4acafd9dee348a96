#include <Platform/UI/Input/DesktopNoticeAlerts.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/System/Pasteboard.h>
#include <Platform/System/ShareSheet.h>
#include <Platform/System/URLOpener.h>
#include <Platform/Core/DeviceProfile.h>
#include <Platform/UI/Input/AlertController.h>
#include <Platform/UI/Input/Button.h>
#include <Platform/UI/Input/InputTimer.h>
#include <Platform/UI/Input/Label.h>
#include <Platform/UI/Views/Window.h>

#include <algorithm>
#include <functional>
#include <string>

namespace platform::ui {

std::shared_ptr<AlertController> makeLinkFailureAlert(const std::string& url) {
  // The opener also shows folders (a share's "Open Folder"), which it is given as paths.
  const bool folder = !url.empty() && url.front() == '/';
  auto alert = AlertController::make(folder ? "The folder could not be opened" : "The link could not be opened",
                                     "No application on this computer opened it. Copy it to open it yourself:\n" + url);
  alert->addAction({.title = folder ? "Copy Path" : "Copy Link",
                    .style = AlertActionStyle::Default,
                    .handler =
                        [url, folder](const AlertAction&) {
                          platform::system::Pasteboard::general().setString(url);
                          // The person sees that the copy took.
                          showCopiedToast(folder ? "Path copied" : "Link copied");
                        },
                    .enabled = true});
  alert->addAction({.title = "OK", .style = AlertActionStyle::Cancel, .handler = nullptr, .enabled = true});
  return alert;
}

namespace {

// The toast shown, and the shot that takes it down; replaced by the next one.
struct DesktopExportToast {
  std::shared_ptr<Window> window;
  InputTimer expiry;
};

DesktopExportToast& currentDesktopExportToast() {
  static DesktopExportToast toast;
  return toast;
}

void hideDesktopExportToast() {
  auto& toast = currentDesktopExportToast();
  toast.expiry.cancel();
  if (toast.window) toast.window->setHidden(true);
  toast.window.reset();
}

}  // namespace

namespace {

// A card at the bottom of the screen with `text` and, when `action` has a title, a button under
// it; it replaces the one shown and goes by itself after `kExportToastSeconds`.
struct DesktopToastAction {
  std::string title;
  std::function<void()> run;
};

std::shared_ptr<Window> showDesktopToast(const std::string& text, const DesktopToastAction& action) {
  assertOnMainLoop();
  hideDesktopExportToast();
  constexpr double kMargin = 16, kPadding = 12, kButtonHeight = 32;
  const auto& device = DeviceProfile::current();
  const double width = std::min(device.screenWidth - 2 * kMargin, 400.0);
  const double inner = width - 2 * kPadding;

  auto message = View::make<Label>();
  TextStyle style;
  style.font = Font::system(13);
  style.color = Color::whiteColor();
  message->setStyle(style);
  message->setNumberOfLines(0);
  message->setText(text);
  const double textHeight = message->sizeThatFits({inner, 0}).height;
  message->setFrame({kPadding, kPadding, inner, textHeight});

  double height = kPadding + textHeight + kPadding;
  std::shared_ptr<Button> button;
  if (!action.title.empty()) {
    button = View::make<Button>(action.title);
    button->setTitleColor(Color::rgb(100, 200, 255));
    button->setFrame({kPadding, kPadding + textHeight + 4, inner, kButtonHeight});
    button->addAction(ControlEvent::TouchUpInside, [run = action.run](Control&) {
      if (run) run();
      hideDesktopExportToast();
    });
    height = kPadding + textHeight + 4 + kButtonHeight + kPadding / 2;
  }

  const double bottom = device.screenHeight - std::max(kMargin, device.safeArea.bottom);
  // Only the card's own rectangle: a touch beside it reaches the app underneath.
  auto window = std::make_shared<Window>(Rect{(device.screenWidth - width) / 2, bottom - height, width, height});
  window->setWindowLevel(WindowLevel::alert);
  window->setBackgroundColor(Color{0.15, 0.15, 0.15, 0.92});
  window->layer().setCornerRadius(12);
  window->setClipsToBounds(true);
  window->addSubview(message);
  if (button) window->addSubview(button);
  // Shown without taking the keyboard from the window the person is typing in.
  window->setHidden(false);
  auto& toast = currentDesktopExportToast();
  toast.window = window;
  toast.expiry.start(kExportToastSeconds, [] { hideDesktopExportToast(); });
  return window;
}

}  // namespace

std::shared_ptr<Window> showExportToast(const std::filesystem::path& file) {
  return showDesktopToast("Saved to " + file.string(), {.title = "Open Folder", .run = [folder = file.parent_path()] {
                                                          platform::system::URLOpener::shared().openFolder(folder);
                                                        }});
}

std::shared_ptr<Window> showCopiedToast(const std::string& text) { return showDesktopToast(text, {}); }

void installDesktopNoticeAlerts(bool installed) {
  assertOnMainLoop();
  if (!installed) {
    platform::system::URLOpener::shared().setFailureNotice({});
    platform::system::ShareSheet::shared().setExportNotice({});
    hideDesktopExportToast();
    return;
  }
  // An alert keeps itself up through its window until an action takes it down; the toast goes by
  // itself.
  platform::system::URLOpener::shared().setFailureNotice(
      [](const std::string& url) { makeLinkFailureAlert(url)->show(true); });
  platform::system::ShareSheet::shared().setExportNotice(
      [](const std::filesystem::path& file) { showExportToast(file); });
}

}  // namespace platform::ui
