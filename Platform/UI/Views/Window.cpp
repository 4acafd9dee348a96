/*
 * Ties a window's hidden flag, its place in the shared WindowStack and the appearance callbacks of
 * its controllers together. setHidden changes all three between a begin and an end call for each
 * controller, and setRootViewController uses the same pairing when it swaps roots in a shown
 * window. Layout requests collapse into one pass posted to the main run loop, which ends in
 * layoutSubviews refitting the root view.
 */
#include <Platform/UI/Views/Window.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/UI/UILog.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Views/ViewController.h>
#include <Platform/UI/Views/WindowStack.h>

#include <algorithm>

namespace platform::ui {

namespace {

Rect screenBounds() {
  const auto& d = DeviceProfile::current();
  return {0, 0, d.screenWidth, d.screenHeight};
}

}  // namespace

Window::Window() : Window(screenBounds()) {}

Window::Window(const Rect& frame) : View(frame) {
  isWindow_ = true;
  layer().setHidden(true);
}

Window::~Window() = default;

void Window::setWindowLevel(double level) {
  assertOnMainLoop();
  if (level == level_) return;
  level_ = level;
  // A hidden window has no stack entry to move; its new level takes effect when show sorts the
  // stack.
  if (!isHidden()) WindowStack::shared().reorder();
}

void Window::setHidden(bool hidden) {
  assertOnMainLoop();
  if (hidden == isHidden()) return;
  // Hiding drops the stack's reference, which may be the last one, so this one keeps the window
  // alive until the end callbacks have run.
  auto keep = std::static_pointer_cast<Window>(weak_from_this().lock());
  if (!keep) {
    uiLog().error("a window must be held by a shared pointer to be shown or hidden");
    return;
  }
  // The controllers on screen in this window: the root and what it presents.
  std::vector<std::shared_ptr<ViewController>> shown;
  // Collected before any callback, so the same controllers get both begin and end even if a
  // callback changes the chain. Controllers whose view sits in another window are left out.
  for (auto c = rootViewController_; c; c = c->presented_) {
    if (c->isViewLoaded() && c->view_->window() == this) shown.push_back(c);
  }
  if (hidden) {
    for (auto& c : shown) c->beginAppearance(false, false);
    View::setHidden(true);
    WindowStack::shared().hide(this);
    for (auto& c : shown) c->endAppearance();
  } else {
    for (auto& c : shown) c->beginAppearance(true, false);
    View::setHidden(false);
    WindowStack::shared().show(keep);
    setNeedsLayout();
    for (auto& c : shown) c->endAppearance();
  }
}

void Window::makeKeyAndVisible() {
  setHidden(false);
  makeKey();
}

void Window::makeKey() {
  assertOnMainLoop();
  WindowStack::shared().makeKey(this);
}

InterfaceOrientation Window::interfaceOrientation() const {
  return scene_ ? sceneInterfaceOrientation() : InterfaceOrientation::Unknown;
}

bool Window::isKeyWindow() const { return WindowStack::shared().keyWindow() == this; }

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
  assertOnMainLoop();
  if (controller == rootViewController_) return;
  auto keep = weak_from_this().lock();
  auto old = rootViewController_;
  const bool visible = !isHidden();
  if (old) old->tearDownPresentedChain();
  if (controller) controller->view();
  if (visible) {
    if (old) old->beginAppearance(false, false);
    if (controller) controller->beginAppearance(true, false);
  }
  // A view that has since been moved to another parent stays there.
  if (old && old->isViewLoaded() && old->view_->superview() == this) old->view_->removeFromSuperview();
  rootViewController_ = controller;
  if (controller) {
    auto& v = controller->view();
    v->setFrame(bounds());
    insertSubview(v, 0);
  }
  if (visible) {
    if (controller) controller->endAppearance();
    if (old) old->endAppearance();
  }
}

View* Window::hitTest(Point p, const Event* event) {
  if (hitTestOverride_) return hitTestOverride_(*this, p, event);
  return View::hitTest(p, event);
}

Point Window::convertFromScreen(Point p) const {
  const auto inv = transformToScreen().inverted();
  // A transform without an inverse, such as a zero scale, leaves the point unconverted.
  return inv ? inv->apply(p) : p;
}

Point Window::convertToScreen(Point p) const { return transformToScreen().apply(p); }

void Window::layoutSubviews() {
  if (rootViewController_ && rootViewController_->isViewLoaded()) {
    auto& v = rootViewController_->view_;
    if (v->superview() == this) v->setFrame(bounds());
  }
  View::layoutSubviews();
}

EdgeInsets Window::ownSafeAreaInsets() const {
  const auto& d = DeviceProfile::current();
  const Rect screen{0, 0, d.screenWidth, d.screenHeight};
  const Rect f = frame();
  EdgeInsets out;
  // With a top inset of 50, a window at y = 20 gets 30 and one at y = 60 gets 0. The outer max
  // keeps clamp's upper bound from falling below its lower one, which would be undefined.
  out.top = std::clamp(d.safeArea.top - (f.minY() - screen.minY()), 0.0, std::max(f.height(), 0.0));
  out.left = std::clamp(d.safeArea.left - (f.minX() - screen.minX()), 0.0, std::max(f.width(), 0.0));
  out.bottom = std::clamp(d.safeArea.bottom - (screen.maxY() - f.maxY()), 0.0, std::max(f.height(), 0.0));
  out.right = std::clamp(d.safeArea.right - (screen.maxX() - f.maxX()), 0.0, std::max(f.width(), 0.0));
  return out;
}

void Window::scheduleLayoutPass() {
  if (layoutScheduled_) return;
  std::weak_ptr<View> weak = weak_from_this();
  if (weak.expired()) return;
  layoutScheduled_ = true;
  RunLoop::main().post([weak] {
    auto self = std::static_pointer_cast<Window>(weak.lock());
    if (!self) return;
    // Cleared before the layout runs, so a request made during it can post another pass.
    self->layoutScheduled_ = false;
    self->layoutIfNeeded();
  });
}

}  // namespace platform::ui
