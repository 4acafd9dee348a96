#pragma once
// The hidden entry to the admin panel: a tap recognizer on the app's window that counts quick taps
// in a small zone at the top centre (240 x 140 points) and, at the fifth tap with no pause of
// more than 0.5 s on the media clock, shows the panel in a page sheet. The recognizer never
// blocks the app's own gestures (it recognizes alongside them and cancels no touches) and takes
// no touches while the sheet is shown.
//
// In the production environment the sheet first asks for the admin access code
// (`AdminGatedSheet`); elsewhere it shows the panel at once. The panel closes from code
// (`closePanel`) or by the person swiping the sheet down; both end with the pin store told the
// panel is closed, so the floating dock comes back.
//
// One observer per process (`installed()`), made by the installation and kept for its life.
// Lives on the main run loop.
#include <Platform/UI/Graphics/Geometry.h>
#include <Platform/UI/Input/GestureRecognizer.h>
#include <Platform/UI/Views/ViewController.h>

#include <functional>
#include <memory>

namespace platform::ui {
class Window;
}

namespace dotwell::admin {

class AdminTriggerObserver final : public platform::ui::GestureRecognizerDelegate,
                                   public platform::ui::AdaptivePresentationControllerDelegate,
                                   public std::enable_shared_from_this<AdminTriggerObserver> {
 public:
  static constexpr int requiredTapCount = 5;
  /// Seconds a tap may follow the previous one and still count on (more resets the count).
  static constexpr double kTapInterval = 0.5;
  static constexpr double kZoneHalfWidth = 120;
  static constexpr double kZoneHeight = 140;

  /// Tells whether the publishing environment is production, read when the sheet is built.
  using ProductionReader = std::function<bool()>;

  /// The process's observer once the installation made one.
  static std::shared_ptr<AdminTriggerObserver>& installed();
  /// Makes the observer for `window`, puts its tap recognizer on the window and keeps it as
  /// `installed()`.
  static std::shared_ptr<AdminTriggerObserver> installOn(const std::shared_ptr<platform::ui::Window>& window,
                                                         ProductionReader production);
  /// The zone whose taps count, in the coordinates of a window with `bounds`.
  static platform::ui::Rect triggerZone(const platform::ui::Rect& bounds);

  AdminTriggerObserver(std::weak_ptr<platform::ui::Window> window, ProductionReader production);

  // Gesture recognizer delegate.
  bool shouldReceiveTouch(platform::ui::GestureRecognizer& recognizer, const platform::ui::Touch& touch) override;
  bool shouldRecognizeSimultaneouslyWith(platform::ui::GestureRecognizer&, platform::ui::GestureRecognizer&) override {
    return true;
  }
  // Presentation delegate: the person swiped the sheet away.
  void presentationControllerDidDismiss(platform::ui::ViewController& presented) override;

  /// Counts one recognised tap at `location` (window coordinates).
  void onTap(platform::ui::Point location);
  /// Shows the sheet over the top of the window's presentation chain.
  void present();
  /// The sheet's controller while it is shown.
  std::shared_ptr<platform::ui::ViewController> presented() const { return presented_.lock(); }
  int taps() const { return taps_; }

  /// Dismisses the installed observer's sheet when one is shown, then tells the pin store the
  /// panel is closed (also when nothing was shown).
  static void closePanel();
  /// Forgets the installed observer and its recognizer (tests).
  static void resetForTesting();

 private:
  std::weak_ptr<platform::ui::Window> window_;
  std::weak_ptr<platform::ui::ViewController> presented_;
  ProductionReader production_;
  int taps_ = 0;
  double lastTap_ = 0;
};

}  // namespace dotwell::admin
