/*
 * Owns the single overlay window that hosts `AdminDockView` and decides which touches it takes.
 * `install` builds the window and keeps it in a static slot, the view reports its frame into
 * `dockFrame` as it is laid out, and `hitTest` checks touches against that frame before the normal
 * lookup.
 */
#include <Admin/AdminDockWindow.h>

#include <Admin/AdminDockView.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/System/Application.h>
#include <Platform/UI/Declarative/HostingController.h>

namespace dotwell::admin {

namespace ui = platform::ui;

ui::Rect AdminDockWindow::dockFrame{};

namespace {

std::shared_ptr<AdminDockWindow>& currentSlot() {
  static std::shared_ptr<AdminDockWindow> window;
  return window;
}

}  // namespace

const std::shared_ptr<AdminDockWindow>& AdminDockWindow::current() { return currentSlot(); }

void AdminDockWindow::install() {
  platform::assertOnMainLoop();
  if (currentSlot()) return;
  const auto scenes = platform::system::Application::shared().connectedScenes();
  // The slot stays empty here, so a later call can try again once a scene is connected.
  if (scenes.empty()) return;
  auto window = ui::View::make<AdminDockWindow>();
  window->setWindowScene(scenes.front());
  window->setWindowLevel(kLevel);
  window->setBackgroundColor(ui::Color::clear());
  window->setAccessibilityIdentifier("admin.dock.window");
  auto root = std::make_shared<ui::decl::HostingController>(ui::decl::AnyView(AdminDockView()));
  root->view()->setBackgroundColor(ui::Color::clear());
  window->setRootViewController(root);
  window->setHidden(false);
  currentSlot() = std::move(window);
}

void AdminDockWindow::resetForTesting() {
  if (auto& window = currentSlot()) {
    window->setHidden(true);
    window.reset();
  }
  resetDockFrame();
}

ui::View* AdminDockWindow::hitTest(ui::Point p, const ui::Event* event) {
  // An empty frame means no dock: grown by the margin it would still cover a small square at the
  // origin and swallow touches there, though nothing is drawn.
  if (dockFrame.isEmpty()) return nullptr;
  // Negative insets grow the rectangle: a 44-point dock at x = 100 takes touches from x = 92 to
  // 152.
  if (!dockFrame.insetBy(-kTouchMargin, -kTouchMargin).contains(p)) return nullptr;
  return Window::hitTest(p, event);
}

}  // namespace dotwell::admin
