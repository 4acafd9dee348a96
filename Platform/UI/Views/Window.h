#pragma once
// A window: the root view of one tree, placed on the screen (its frame is in screen points and
// defaults to the whole screen of the device profile). Windows start hidden; showing one
// (`setHidden(false)` or `makeKeyAndVisible`) puts it in the window stack, which keeps it alive
// and orders it by level (the later-shown window wins a tie); hiding it takes it out again, so a
// hidden window nobody else holds is released.
//
// The root view controller's view fills the window. `hitTestOverride`, when set, answers hit
// tests instead of the view tree (nullptr lets the touch through to the windows below); a
// subclass may override `hitTest` for the same effect.
//
// Lives on the main run loop.
#include <Platform/System/Application.h>
#include <Platform/UI/Views/InterfaceOrientation.h>
#include <Platform/UI/Views/View.h>

#include <functional>
#include <memory>

namespace platform::ui {

class ViewController;

/// Window levels: windows of a higher level lie above; `WindowLevel::statusBar + 3` is a level too.
struct WindowLevel {
  static constexpr double normal = 0;
  static constexpr double statusBar = 1000;
  static constexpr double alert = 2000;
};

class Window : public View {
 public:
  using HitTestOverride = std::function<View*(Window& window, Point p, const Event* event)>;

  Window();
  explicit Window(const Rect& frame);
  ~Window() override;

  double windowLevel() const { return level_; }
  void setWindowLevel(double level);

  /// Showing puts the window in the stack and runs the appearance callbacks of its controllers;
  /// hiding runs the disappearance callbacks and drops the stack's reference.
  void setHidden(bool hidden) override;
  void makeKeyAndVisible();
  void makeKey();
  bool isKeyWindow() const;

  const std::shared_ptr<ViewController>& rootViewController() const { return rootViewController_; }
  /// Replaces the root controller: its view fills the window (below any presented views); while
  /// the window is shown the old root disappears and the new one appears (will-disappear old,
  /// will-appear new, did-appear new, did-disappear old). Controllers the old root presented are
  /// taken down without animation.
  void setRootViewController(std::shared_ptr<ViewController> controller);

  /// The scene the window belongs to: the platform's one window scene unless a window was taken
  /// out of it (tests of code that needs a scene).
  const std::optional<system::WindowScene>& windowScene() const { return scene_; }
  void setWindowScene(std::optional<system::WindowScene> scene) { scene_ = scene; }
  /// The interface orientation of the window's scene (which follows the device profile's screen);
  /// unknown for a window outside any scene.
  InterfaceOrientation interfaceOrientation() const;

  /// Whether the recognizers attached to the window itself also see the touches that land in
  /// shown windows of its level stacked above it. Every presentation here is a window of its own
  /// over the one it was presented from, so a window standing for the app's whole content (as a
  /// phone's one window holds its presentations) sees its presentations' touches this way.
  bool watchesWindowsAbove() const { return watchesWindowsAbove_; }
  void setWatchesWindowsAbove(bool watches) { watchesWindowsAbove_ = watches; }

  void setHitTestOverride(HitTestOverride hook) { hitTestOverride_ = std::move(hook); }
  View* hitTest(Point p, const Event* event = nullptr) override;
  /// The tree's own answer, for overrides that defer to it.
  View* baseHitTest(Point p, const Event* event = nullptr) { return View::hitTest(p, event); }

  Point convertFromScreen(Point p) const;
  Point convertToScreen(Point p) const;

  void layoutSubviews() override;

 protected:
  /// The device profile's unsafe screen edges that this window overlaps.
  EdgeInsets ownSafeAreaInsets() const override;

 private:
  friend class View;
  friend class ViewController;
  void scheduleLayoutPass();

  double level_ = WindowLevel::normal;
  std::shared_ptr<ViewController> rootViewController_;
  HitTestOverride hitTestOverride_;
  bool layoutScheduled_ = false;
  bool watchesWindowsAbove_ = false;
  std::optional<system::WindowScene> scene_ = system::WindowScene{};
};

}  // namespace platform::ui
