#pragma once
// A view controller: owns a root view (loaded on first use: `loadView`, then `viewDidLoad`), is
// told when that view appears and disappears, presents other controllers over its window, and
// contains child controllers.
//
// Appearance: each controller moves through disappeared → appearing → appeared → disappearing;
// a callback that would repeat the current state is not sent, and a container passes its
// callbacks on to the children whose views are in its view. For a transition between two
// controllers the order is: will-disappear (outgoing), will-appear (incoming), did-appear
// (incoming), did-disappear (outgoing). A child whose view is added to (removed from) a window
// while its parent has appeared appears (disappears) then.
//
// Presentation: `present` shows another controller's view over the window of this one (full
// screen: the presenting view is taken out when the transition ends and put back on dismissal;
// over full screen and over current context: it stays). Full-screen styles are presented by the
// top of this controller's parent chain; a controller that already presents refuses (and logs) a
// second presentation, as do controllers outside a window. Animated transitions last 0.3 s of the
// shared clock: a slide up from the bottom edge, or a cross-fade. `dismiss` takes down what this
// controller presents (the whole chain above it), or this controller when it was presented.
//
// A page sheet leaves the presenting view in place and covers the window below its top safe
// inset plus 10 points (on a pad, a centred card at most 704 points wide), with rounded top
// corners. The person may drag it down by its top band (the grabber and the bar, 72 points):
// past a quarter of its height, or flicked down faster than 800 points a second, it goes and the
// presentation-controller delegate is told `presentationControllerDidDismiss`; otherwise it
// springs back. Dismissals from code tell the delegate nothing.
//
// Containment: `addChild` calls `willMoveToParent(parent)`; the caller adds the child's view
// and then calls `didMoveToParent(parent)`. To remove, the caller calls `willMoveToParent(nullptr)`,
// removes the view, then `removeFromParent`, which calls `didMoveToParent(nullptr)`.
//
// Lives on the main run loop.
#include <Platform/Core/Cancellable.h>
#include <Platform/UI/Views/InterfaceOrientation.h>
#include <Platform/UI/Views/View.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

class Window;

enum class ModalPresentationStyle { FullScreen, OverFullScreen, OverCurrentContext, PageSheet };
enum class ModalTransitionStyle { CoverVertical, CrossDissolve };
/// The status bar's content: the phone's numbers (default is dark content on a light screen).
enum class StatusBarStyle { Default = 0, LightContent = 1, DarkContent = 3 };

class ViewController;

/// What the presentation of a sheet tells its delegate (held weakly).
class AdaptivePresentationControllerDelegate {
 public:
  virtual ~AdaptivePresentationControllerDelegate() = default;
  /// The person swiped the sheet `presented` away; it is gone when this runs.
  virtual void presentationControllerDidDismiss(ViewController& presented) = 0;
};

class ViewController : public std::enable_shared_from_this<ViewController> {
 public:
  static constexpr double kTransitionDuration = 0.3;

  ViewController();
  virtual ~ViewController();
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;

  /// The root view, loaded on first use.
  const std::shared_ptr<View>& view();
  bool isViewLoaded() const { return view_ != nullptr; }
  /// Installs a root view directly (no loadView; viewDidLoad still runs once).
  void setView(std::shared_ptr<View> view);

  /// Creates the root view; the base makes a plain view the size of the screen.
  virtual void loadView();
  virtual void viewDidLoad();
  virtual void viewWillAppear(bool animated);
  virtual void viewDidAppear(bool animated);
  virtual void viewWillDisappear(bool animated);
  virtual void viewDidDisappear(bool animated);
  virtual void viewWillLayoutSubviews();
  virtual void viewDidLayoutSubviews();

  // ---- Status bar and rotation ---------------------------------------------------------------
  /// What the status bar's content looks like while this controller's view is on top.
  virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
  /// Whether the interface follows the device when it turns.
  virtual bool shouldAutorotate() const { return true; }
  /// The orientations this controller's interface may take: all but upside down on a phone,
  /// all on a tablet.
  virtual InterfaceOrientationMask supportedInterfaceOrientations() const;
  /// Asks the platform to read `supportedInterfaceOrientations` again. Recorded: the count of
  /// requests so far (there is no device to turn on this platform).
  void setNeedsUpdateOfSupportedInterfaceOrientations() { ++supportedOrientationsUpdateRequests_; }
  std::size_t supportedOrientationsUpdateRequests() const { return supportedOrientationsUpdateRequests_; }

  // ---- Home indicator --------------------------------------------------------------------------
  /// Whether the system's home indicator may hide itself while this controller is on screen.
  virtual bool prefersHomeIndicatorAutoHidden() const { return false; }
  /// Asks the platform to read `prefersHomeIndicatorAutoHidden` again. Recorded as a count.
  void setNeedsUpdateOfHomeIndicatorAutoHidden() { ++homeIndicatorUpdateRequests_; }
  std::size_t homeIndicatorUpdateRequests() const { return homeIndicatorUpdateRequests_; }

  /// "<TypeName: 0x…>" for log lines.
  std::string debugDescription() const;

  const std::string& title() const { return title_; }
  void setTitle(std::string t) { title_ = std::move(t); }

  // ---- Presentation --------------------------------------------------------------------------
  void present(std::shared_ptr<ViewController> controller, bool animated, std::function<void()> completion = {});
  void dismiss(bool animated, std::function<void()> completion = {});
  ViewController* presentingViewController() const { return presenting_; }
  ViewController* presentedViewController() const { return presented_.get(); }
  ModalPresentationStyle modalPresentationStyle() const { return presentationStyle_; }
  void setModalPresentationStyle(ModalPresentationStyle s) { presentationStyle_ = s; }
  ModalTransitionStyle modalTransitionStyle() const { return transitionStyle_; }
  void setModalTransitionStyle(ModalTransitionStyle s) { transitionStyle_ = s; }
  /// The delegate of this controller's presentation (a page sheet's swipe-down).
  void setPresentationControllerDelegate(std::weak_ptr<AdaptivePresentationControllerDelegate> delegate) {
    presentationDelegate_ = std::move(delegate);
  }
  std::shared_ptr<AdaptivePresentationControllerDelegate> presentationControllerDelegate() const {
    return presentationDelegate_.lock();
  }
  /// The frame a page sheet takes in a window of `bounds` (phone or pad by the device profile).
  static Rect pageSheetFrame(const Rect& bounds);
  static constexpr double kPageSheetGrabBand = 72;
  bool isBeingPresented() const { return beingPresented_; }
  bool isBeingDismissed() const { return beingDismissed_; }

  // ---- Containment ---------------------------------------------------------------------------
  void addChild(std::shared_ptr<ViewController> child);
  void removeFromParent();
  virtual void willMoveToParent(ViewController* parent);
  virtual void didMoveToParent(ViewController* parent);
  ViewController* parent() const { return parent_; }
  const std::vector<std::shared_ptr<ViewController>>& children() const { return children_; }

  /// Whether the view is on screen as far as the callbacks go (appearing or appeared).
  bool isAppearing() const;

 private:
  friend class View;
  friend class Window;
  enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

  void beginAppearance(bool appearing, bool animated);
  void endAppearance();
  void viewDidMoveToWindow();
  void finishPresentation(const std::shared_ptr<ViewController>& presented, std::function<void()> completion);
  void takeDownPresented(bool animated, std::function<void()> completion);
  /// Removes the chain of controllers presented above this one at once, with their callbacks.
  void tearDownPresentedChain();
  void restorePresentingView();
  void attachSheetDismissal();
  /// The swipe-down of a page sheet ended past its limits: goes, then tells the delegate.
  void dismissBySwipe();

  std::shared_ptr<View> view_;
  bool didLoad_ = false;
  std::string title_;
  Appearance appearance_ = Appearance::Disappeared;
  bool appearanceAnimated_ = false;
  ViewController* parent_ = nullptr;
  std::vector<std::shared_ptr<ViewController>> children_;
  ViewController* presenting_ = nullptr;
  std::shared_ptr<ViewController> presented_;
  ModalPresentationStyle presentationStyle_ = ModalPresentationStyle::FullScreen;
  ModalTransitionStyle transitionStyle_ = ModalTransitionStyle::CoverVertical;
  bool beingPresented_ = false;
  bool beingDismissed_ = false;
  // Where this controller's view was before a full-screen presentation took it out.
  std::weak_ptr<View> removedFrom_;
  std::size_t removedIndex_ = 0;
  bool viewRemovedForPresentation_ = false;
  std::size_t supportedOrientationsUpdateRequests_ = 0;
  std::size_t homeIndicatorUpdateRequests_ = 0;
  std::weak_ptr<AdaptivePresentationControllerDelegate> presentationDelegate_;
  class SheetDrag;
  std::shared_ptr<SheetDrag> sheetDrag_;
  AnyCancellable sheetEscape_;
};

}  // namespace platform::ui
