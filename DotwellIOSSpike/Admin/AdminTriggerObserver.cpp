/*
 * Counts quick taps near the top centre of the app's window and, once enough have come, presents
 * the admin panel in a page sheet. Installation ties a recognizer, its delegate and the window
 * together; each recognised tap then goes through onTap, and the last one needed calls present.
 * The sheet is held only weakly, and that weak pointer doubles as the test for whether the panel
 * is up. Both ways out, the swipe and the closing from code, lower the pin store's panelOpen flag
 * that present raised.
 */
#include <Admin/AdminTriggerObserver.h>

#include <Admin/AdminGatedSheet.h>
#include <Admin/AdminPanelView.h>
#include <Admin/AdminSections.h>

#include <Shell/AdminPinStore.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/HostingController.h>
#include <Platform/UI/Input/TapGestureRecognizer.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/UI/Views/WindowStack.h>

namespace dotwell::admin {

namespace ui = platform::ui;

namespace {

// Weak, so this slot does not keep the recognizer alive; resetForTesting locks it to take the
// recognizer off its view.
std::weak_ptr<ui::GestureRecognizer>& installedRecognizer() {
  static std::weak_ptr<ui::GestureRecognizer> recognizer;
  return recognizer;
}

}  // namespace

// The strong reference that outlasts installOn; the tap handler holds the observer only weakly.
std::shared_ptr<AdminTriggerObserver>& AdminTriggerObserver::installed() {
  static std::shared_ptr<AdminTriggerObserver> observer;
  return observer;
}

// On a window 390 points wide the zone runs from x 195 - 120 = 75 to 315.
ui::Rect AdminTriggerObserver::triggerZone(const ui::Rect& bounds) {
  const double midX = bounds.minX() + bounds.width() / 2;
  return ui::Rect{midX - kZoneHalfWidth, 0, 2 * kZoneHalfWidth, kZoneHeight};
}

AdminTriggerObserver::AdminTriggerObserver(std::weak_ptr<ui::Window> window, ProductionReader production)
    : window_(std::move(window)), production_(std::move(production)) {}

std::shared_ptr<AdminTriggerObserver> AdminTriggerObserver::installOn(const std::shared_ptr<ui::Window>& window,
                                                                      ProductionReader production) {
  platform::assertOnMainLoop();
  auto observer = std::make_shared<AdminTriggerObserver>(window, std::move(production));
  auto tap = std::make_shared<ui::TapGestureRecognizer>(
      [weak = std::weak_ptr<AdminTriggerObserver>(observer)](ui::GestureRecognizer& recognizer) {
        auto self = weak.lock();
        if (!self || recognizer.state() != ui::GestureState::Recognized) return;
        auto watched = self->window_.lock();
        if (!watched) return;
        self->onTap(recognizer.locationIn(watched.get()));
      });
  // The app's own views still get every touch of a counted tap.
  tap->setCancelsTouchesInView(false);
  tap->setDelegate(observer);
  ui::addGestureRecognizer(*window, tap);
  // The game screen, the sheets and the other presentations are windows of their own over the
  // app's window: the taps that land there count too.
  window->setWatchesWindowsAbove(true);
  installedRecognizer() = tap;
  installed() = observer;
  return observer;
}

// Refusing touches while the sheet lives keeps taps on the panel from counting towards another
// one.
bool AdminTriggerObserver::shouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) {
  auto window = window_.lock();
  if (!window || presented_.lock()) return false;
  return triggerZone(window->bounds()).contains(touch.locationIn(window.get()));
}

void AdminTriggerObserver::onTap(ui::Point location) {
  auto window = window_.lock();
  if (!window) return;
  if (!triggerZone(window->bounds()).contains(location)) {
    taps_ = 0;
    return;
  }
  // Each gap is measured from the previous tap, so taps at 0, 0.4, 0.8, 1.2 and 1.6 s open the
  // panel. A gap of exactly 0.5 s still counts; after 0.6 s the late tap is the first of a new
  // run.
  const double now = platform::Clock::shared().mediaTime();
  if (now - lastTap_ > kTapInterval) taps_ = 0;
  lastTap_ = now;
  if (++taps_ < requiredTapCount) return;
  taps_ = 0;
  present();
}

void AdminTriggerObserver::present() {
  platform::assertOnMainLoop();
  auto window = window_.lock();
  if (!window) return;
  const bool production = production_ && production_();
  auto root = production ? platform::ui::decl::AnyView(AdminGatedSheet(AdminGatedSheet::sessionUnlocked()))
                         : platform::ui::decl::AnyView(AdminPanelView());
  auto sheet = std::make_shared<ui::decl::HostingController>(std::move(root));
  sheet->setTitle("admin.panel");
  sheet->setModalPresentationStyle(ui::ModalPresentationStyle::PageSheet);
  // The sheet goes over whatever shows: the top window of the app's level (a presentation is a
  // window of its own here), then the last controller presented there.
  ui::Window* top = window.get();
  // The last match wins. Windows at another level are skipped, so the sheet is not presented from
  // one that floats above the app.
  for (const auto& shown : ui::WindowStack::shared().windows()) {
    if (shown->windowLevel() == window->windowLevel() && shown->rootViewController()) top = shown.get();
  }
  ui::ViewController* from = top->rootViewController().get();
  while (from && from->presentedViewController()) from = from->presentedViewController();
  presented_ = sheet;
  sheet->setPresentationControllerDelegate(weak_from_this());
  AdminPinStore::shared().panelOpen = true;
  if (from) from->present(sheet, true);
}

void AdminTriggerObserver::presentationControllerDidDismiss(ui::ViewController&) {
  AdminPinStore::shared().panelOpen = false;
}

void AdminTriggerObserver::closePanel() {
  platform::assertOnMainLoop();
  if (const auto& observer = installed()) {
    if (auto sheet = observer->presented_.lock()) sheet->dismiss(true);
  }
  // Lowered here directly, without waiting for the dismissal or its delegate call.
  AdminPinStore::shared().panelOpen = false;
}

void AdminTriggerObserver::resetForTesting() {
  // Dropping the observer alone would leave its recognizer on the window.
  if (auto recognizer = installedRecognizer().lock()) recognizer->removeFromView();
  installedRecognizer().reset();
  installed().reset();
}

void closePanel() { AdminTriggerObserver::closePanel(); }

}  // namespace dotwell::admin
