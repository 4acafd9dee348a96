/*
 * Drives a controller through view loading, appearance callbacks, containment and modal
 * presentation. Will and did callbacks go through beginAppearance and endAppearance, which pass
 * them on to child controllers. present links host and controller, starts the will callbacks, puts
 * the view in the window and leaves the rest to finishPresentation; dismiss, the sheet's swipe and
 * Escape lead to takeDownPresented, which reverses it. Links down are shared pointers (children_,
 * presented_) and links up are raw (parent_, presenting_), so code that breaks a downward link
 * also clears the upward one. The beingPresented_ and beingDismissed_ flags keep transitions from
 * overlapping.
 */
#include <Platform/UI/Views/ViewController.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/UI/UILog.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Input/KeyShortcuts.h>
#include <Platform/UI/Input/PanGestureRecognizer.h>
#include <Platform/UI/Views/Window.h>

#include <algorithm>
#include <cxxabi.h>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

namespace platform::ui {

namespace {

std::string describeController(const ViewController* c) {
  if (!c) return "(none)";
  return c->title().empty() ? fmt::format("controller@{}", static_cast<const void*>(c)) : c->title();
}

}  // namespace

// The swipe-down of a page sheet: a pan over the sheet's top band that moves the sheet with the
// finger and, past the limits, takes it down. It recognizes alongside the content's own gestures.
class ViewController::SheetDrag final : public GestureRecognizerDelegate {
 public:
  explicit SheetDrag(std::weak_ptr<ViewController> sheet) : sheet_(std::move(sheet)) {}

  // Takes a touch only while the sheet is up and at rest, so a drag cannot start in the middle of
  // a transition. The location is measured in the sheet's own view, which keeps the band at its
  // top edge.
  bool shouldReceiveTouch(GestureRecognizer& recognizer, const Touch& touch) override {
    auto sheet = sheet_.lock();
    return sheet && sheet->presenting_ && !sheet->beingPresented_ && !sheet->beingDismissed_ &&
           touch.locationIn(recognizer.view()).y <= kPageSheetGrabBand;
  }
  bool shouldRecognizeSimultaneouslyWith(GestureRecognizer&, GestureRecognizer&) override { return true; }

  void changed(PanGestureRecognizer& pan) {
    auto sheet = sheet_.lock();
    if (!sheet || !sheet->view_) return;
    const auto& view = sheet->view_;
    // The frame is saved once, when the drag begins. Later moves offset this saved frame by the
    // whole translation, so the distance does not add up twice.
    if (pan.state() == GestureState::Began) resting_ = view->frame();
    // An upward drag counts as 0, so the sheet never rises above its resting place.
    const double dy = std::max(0.0, pan.translationIn(nullptr).y);
    if (pan.state() == GestureState::Began || pan.state() == GestureState::Changed) {
      view->setFrame(resting_.offsetBy(0, dy));
      return;
    }
    // Only a drag that ends can dismiss; a cancelled one goes back. For a sheet 800 points high, a
    // slow drag must pass 200 points, while a flick above 800 points a second goes from any
    // distance.
    const bool goes = pan.state() == GestureState::Ended &&
                      (dy > resting_.size.height / 4 || pan.velocityIn(nullptr).y > kFlickVelocity);
    if (goes) return sheet->dismissBySwipe();
    View::animate(kTransitionDuration / 2, [&] { view->setFrame(resting_); });
  }

 private:
  static constexpr double kFlickVelocity = 800;
  std::weak_ptr<ViewController> sheet_;
  Rect resting_;
};

ViewController::ViewController() = default;

// The view, the children and the presented controller can outlive this object through other shared
// pointers, so their raw pointers back to it are cleared here.
ViewController::~ViewController() {
  if (view_ && view_->viewController_ == this) view_->viewController_ = nullptr;
  for (auto& child : children_) child->parent_ = nullptr;
  if (presented_) presented_->presenting_ = nullptr;
}

// ---- the view --------------------------------------------------------------------------------

const std::shared_ptr<View>& ViewController::view() {
  assertOnMainLoop();
  if (!view_) {
    loadView();
    // An override of loadView may leave view_ empty; the base version then supplies a plain view,
    // so callers never get null.
    if (!view_) ViewController::loadView();
    view_->viewController_ = this;
  }
  if (!didLoad_) {
    // Set before the callback, because viewDidLoad usually calls view() itself and would otherwise
    // be entered again. The flag is separate from view_, so a view replaced later through setView
    // does not run viewDidLoad a second time.
    didLoad_ = true;
    viewDidLoad();
  }
  return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
  assertOnMainLoop();
  // The old view's back pointer is cleared only if it still names this controller; another
  // controller may have taken that view over since.
  if (view_ && view_->viewController_ == this) view_->viewController_ = nullptr;
  view_ = std::move(view);
  if (view_) view_->viewController_ = this;
}

void ViewController::loadView() {
  const auto& d = DeviceProfile::current();
  view_ = View::make(Rect{0, 0, d.screenWidth, d.screenHeight});
}

std::string ViewController::debugDescription() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  // __cxa_demangle allocates its result with malloc, hence the free below, which also accepts the
  // null of a failed call. On failure the mangled name is used.
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  // Drops the namespaces: "platform::ui::ViewController" becomes "ViewController".
  if (const auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
  char address[32];
  std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
  return "<" + name + ": " + address + ">";
}

InterfaceOrientationMask ViewController::supportedInterfaceOrientations() const {
  return DeviceProfile::current().idiom == DeviceProfile::Idiom::Pad ? interface_orientation_mask::all
                                                                     : interface_orientation_mask::allButUpsideDown;
}

void ViewController::viewDidLoad() {}
void ViewController::viewWillAppear(bool) {}
void ViewController::viewDidAppear(bool) {}
void ViewController::viewWillDisappear(bool) {}
void ViewController::viewDidDisappear(bool) {}
void ViewController::viewWillLayoutSubviews() {}
void ViewController::viewDidLayoutSubviews() {}

// ---- appearance ------------------------------------------------------------------------------

bool ViewController::isAppearing() const {
  return appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared;
}

// Sends the will callback to this controller first, then to its children. A call that matches the
// present direction returns early, so nested or repeated transitions do not send it twice. A
// transition may turn round midway: Appearing can go straight to Disappearing, and the did-appear
// callback is then not sent.
void ViewController::beginAppearance(bool appearing, bool animated) {
  // A callback may drop the last outside reference to this controller; this one keeps it alive
  // until the method returns.
  auto keep = weak_from_this().lock();
  if (appearing) {
    if (appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared) return;
    view();  // a view loads (and viewDidLoad runs) before it appears
    appearance_ = Appearance::Appearing;
    appearanceAnimated_ = animated;
    viewWillAppear(animated);
  } else {
    if (appearance_ == Appearance::Disappearing || appearance_ == Appearance::Disappeared) return;
    appearance_ = Appearance::Disappearing;
    appearanceAnimated_ = animated;
    viewWillDisappear(animated);
  }
  // Iterates over a copy, since a callback may add or remove children and invalidate iterators
  // into children_.
  for (auto& child : std::vector<std::shared_ptr<ViewController>>(children_)) {
    // A child whose view is not loaded or lies outside this view is skipped, and asking
    // isViewLoaded first avoids loading a view just to test it.
    if (child->isViewLoaded() && view_ && child->view_->isDescendantOf(view_.get())) {
      child->beginAppearance(appearing, animated);
    }
  }
}

// Completes whichever transition beginAppearance started, using the animated value stored there.
// In a settled state it does nothing, so it can be passed to all children: those that
// beginAppearance skipped stay silent.
void ViewController::endAppearance() {
  auto keep = weak_from_this().lock();
  if (appearance_ == Appearance::Appearing) {
    appearance_ = Appearance::Appeared;
    viewDidAppear(appearanceAnimated_);
  } else if (appearance_ == Appearance::Disappearing) {
    appearance_ = Appearance::Disappeared;
    viewDidDisappear(appearanceAnimated_);
  } else {
    return;
  }
  for (auto& child : std::vector<std::shared_ptr<ViewController>>(children_)) child->endAppearance();
}

void ViewController::viewDidMoveToWindow() {
  // Root and presented controllers are driven by their window and presentations; a child
  // follows its view in and out of a shown window while its parent is on screen.
  if (!parent_ || !view_) return;
  Window* w = view_->window();
  const bool onScreen = w && !w->isHidden();
  // The parent must have fully appeared. While it is still appearing, its own beginAppearance and
  // endAppearance calls bring the child along.
  if (onScreen && parent_->appearance_ == Appearance::Appeared && appearance_ == Appearance::Disappeared) {
    beginAppearance(true, false);
    endAppearance();
  } else if (!onScreen && appearance_ == Appearance::Appeared) {
    beginAppearance(false, false);
    endAppearance();
  }
}

// ---- containment -----------------------------------------------------------------------------

void ViewController::addChild(std::shared_ptr<ViewController> child) {
  assertOnMainLoop();
  if (!child || child.get() == this || child->parent_ == this) return;
  // Walks from this controller to the root. If A contains B and B contains C, C.addChild(A) finds
  // A on the way up and is refused, as the parent chain would otherwise become a loop.
  for (const ViewController* up = this; up; up = up->parent_) {
    if (up == child.get()) {
      uiLog().error("a controller cannot become a child of its own descendant");
      return;
    }
  }
  // The old parent lets go first, so the child hears didMoveToParent(nullptr) before
  // willMoveToParent(this) and is never in two lists. The shared pointer argument keeps it alive
  // in between.
  if (child->parent_) child->removeFromParent();
  child->willMoveToParent(this);
  child->parent_ = this;
  children_.push_back(std::move(child));
}

void ViewController::removeFromParent() {
  assertOnMainLoop();
  if (!parent_) return;
  // The parent's list may hold the last reference, so without this the erase would destroy the
  // object while its method is running. It is also the value searched for; addChild sets parent_
  // together with the list entry, so the search finds it.
  auto keep = weak_from_this().lock();
  auto& siblings = parent_->children_;
  siblings.erase(std::find(siblings.begin(), siblings.end(), keep));
  parent_ = nullptr;
  didMoveToParent(nullptr);
}

void ViewController::willMoveToParent(ViewController*) {}
void ViewController::didMoveToParent(ViewController*) {}

// ---- presentation ----------------------------------------------------------------------------

void ViewController::present(std::shared_ptr<ViewController> controller, bool animated,
                             std::function<void()> completion) {
  assertOnMainLoop();
  if (!controller || controller.get() == this) return;
  if (controller->presenting_ || controller->parent_) {
    uiLog().error("cannot present {}: it is already presented or is a child controller",
                  describeController(controller.get()));
    return;
  }
  ViewController* host = this;
  // With a tab controller holding a navigation controller holding a page, a full-screen present
  // from the page is hosted by the tab controller. Over current context, the page itself is the
  // host.
  if (controller->presentationStyle_ != ModalPresentationStyle::OverCurrentContext) {
    while (host->parent_) host = host->parent_;
  }
  if (host->presented_) {
    uiLog().warning("attempt to present {} on {} which is already presenting {}", describeController(controller.get()),
                    describeController(host), describeController(host->presented_.get()));
    return;
  }
  if (host->beingPresented_ || host->beingDismissed_) {
    uiLog().warning("attempt to present {} on {} while a transition is in progress",
                    describeController(controller.get()), describeController(host));
    return;
  }
  Window* window = host->view_ ? host->view_->window() : nullptr;
  if (!window) {
    uiLog().warning("attempt to present {} on {} whose view is not in a window", describeController(controller.get()),
                    describeController(host));
    return;
  }
  // The closure that ends the transition needs a strong reference to the host, so a host not owned
  // by a shared pointer is refused before any state changes.
  auto hostRef = host->weak_from_this().lock();
  if (!hostRef) {
    uiLog().error("cannot present {}: {} is not held by a shared pointer", describeController(controller.get()),
                  describeController(host));
    return;
  }
  const auto style = controller->presentationStyle_;
  // The target is in window coordinates because the view becomes a direct subview of the window,
  // whichever view the host occupies.
  const Rect target = style == ModalPresentationStyle::OverCurrentContext
                          ? host->view_->convert(host->view_->bounds(), window)
                      : style == ModalPresentationStyle::PageSheet ? pageSheetFrame(window->bounds())
                                                                   : window->bounds();
  // Links and flag are set before view() may run viewDidLoad, so code there already sees the
  // presenter, and a dismissal asked for at that point is refused as a transition in progress.
  host->presented_ = controller;
  controller->presenting_ = host;
  controller->beingPresented_ = true;
  const std::shared_ptr<View> presentedView = controller->view();
  // Only the full-screen style hides the host, so under the other styles the host gets no
  // appearance callbacks. It goes before the incoming controller to keep the will-disappear,
  // will-appear order.
  if (style == ModalPresentationStyle::FullScreen) host->beginAppearance(false, animated);
  controller->beginAppearance(true, animated);
  presentedView->setFrame(target);
  window->addSubview(presentedView);
  if (style == ModalPresentationStyle::PageSheet) controller->attachSheetDismissal();

  // Shared by the immediate and animated paths. It holds host and controller strongly, so both
  // live until the transition has ended.
  auto finish = std::make_shared<std::function<void()>>([hostRef, controller, completion = std::move(completion)] {
    hostRef->finishPresentation(controller, completion);
  });
  if (!animated) {
    (*finish)();
    return;
  }
  if (controller->transitionStyle_ == ModalTransitionStyle::CrossDissolve) {
    // Set outside the animate block, so the view starts out transparent and only the return to 1
    // is animated.
    presentedView->setAlpha(0);
    View::animate(
        kTransitionDuration, [&] { presentedView->setAlpha(1); }, [finish](bool) { (*finish)(); });
  } else {
    // Moves the top edge to the window's bottom: with a window ending at 800 and a target starting
    // at 54, the offset is 746.
    presentedView->setFrame(target.offsetBy(0, window->bounds().maxY() - target.minY()));
    View::animate(
        kTransitionDuration, [&] { presentedView->setFrame(target); }, [finish](bool) { (*finish)(); });
  }
}

void ViewController::finishPresentation(const std::shared_ptr<ViewController>& presented,
                                        std::function<void()> completion) {
  auto keep = weak_from_this().lock();
  const bool covers = presented->presentationStyle_ == ModalPresentationStyle::FullScreen;
  if (covers && view_ && view_->superview()) {
    View* parent = view_->superview();
    const auto& subs = parent->subviews();
    // The position among the siblings is read before the removal, so restorePresentingView can put
    // the view back at the same depth.
    removedIndex_ = static_cast<std::size_t>(std::find(subs.begin(), subs.end(), view_) - subs.begin());
    removedFrom_ = parent->weak_from_this();
    viewRemovedForPresentation_ = true;
    view_->removeFromSuperview();
  }
  // Cleared before the callbacks and the completion, so a dismissal requested from one of them is
  // not refused.
  presented->beingPresented_ = false;
  presented->endAppearance();
  if (covers) endAppearance();
  if (completion) completion();
}

void ViewController::restorePresentingView() {
  if (!viewRemovedForPresentation_) return;
  viewRemovedForPresentation_ = false;
  // If the old superview is gone, the view stays out of the hierarchy.
  if (auto parent = removedFrom_.lock()) parent->insertSubview(view_, removedIndex_);
  removedFrom_.reset();
}

// Looks for the nearest presentation: first what this controller presents, then its own, then the
// same two for each parent in turn. If A presents B and B presents C, dismiss on B removes only C,
// while on A it removes both. With nothing to dismiss, the completion still runs.
void ViewController::dismiss(bool animated, std::function<void()> completion) {
  assertOnMainLoop();
  if (presented_) return takeDownPresented(animated, std::move(completion));
  if (presenting_) return presenting_->takeDownPresented(animated, std::move(completion));
  for (ViewController* p = parent_; p; p = p->parent_) {
    if (p->presented_) return p->takeDownPresented(animated, std::move(completion));
    if (p->presenting_) return p->presenting_->takeDownPresented(animated, std::move(completion));
  }
  // Nothing to dismiss.
  if (completion) completion();
}

void ViewController::takeDownPresented(bool animated, std::function<void()> completion) {
  auto keep = weak_from_this().lock();
  std::vector<std::shared_ptr<ViewController>> chain;  // bottom (presented by this) to top
  for (auto c = presented_; c; c = c->presented_) chain.push_back(c);
  // The whole chain is checked before any flag is set, so a refusal changes nothing. The
  // completion of a refused call is not run.
  for (auto& c : chain) {
    if (c->beingPresented_ || c->beingDismissed_) {
      uiLog().warning("attempt to dismiss {} while a transition is in progress", describeController(c.get()));
      return;
    }
  }
  for (auto& c : chain) c->beingDismissed_ = true;
  // Outgoing first (top down), then this controller when it was covered.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->beginAppearance(false, animated);
  // Only the first controller's style matters, since it alone decided whether this controller's
  // view was covered. If a page sheet in turn presents full screen, this controller never
  // disappeared and gets no callbacks.
  const bool reappears = chain.front()->presentationStyle_ == ModalPresentationStyle::FullScreen;
  // Put back before the animation starts, so the view is already visible beneath the one that
  // leaves.
  restorePresentingView();
  if (reappears) beginAppearance(true, animated);

  auto top = chain.back();
  auto finish = std::make_shared<std::function<void()>>(
      [this, keep, chain, reappears, completion = std::move(completion)] {
        // Unlinks from the top down. Resetting presented_ destroys nothing yet, because chain
        // still holds each controller. A middle controller that was covered has its saved position
        // cleared too, as its view is not coming back.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
          auto& c = *it;
          if (c->isViewLoaded()) c->view_->removeFromSuperview();
          c->viewRemovedForPresentation_ = false;
          c->removedFrom_.reset();
          if (c->presenting_) c->presenting_->presented_.reset();
          c->presenting_ = nullptr;
          c->beingDismissed_ = false;
        }
        // Sent once all links and flags are clear, so a callback or the completion may present
        // again.
        if (reappears) endAppearance();
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->endAppearance();
        if (completion) completion();
      });
  Window* window = top->isViewLoaded() ? top->view_->window() : nullptr;
  // A top view outside any window has nothing to animate, so the end steps run at once.
  if (!animated || !window) {
    (*finish)();
    return;
  }
  const std::shared_ptr<View> topView = top->view_;
  if (top->transitionStyle_ == ModalTransitionStyle::CrossDissolve) {
    View::animate(
        kTransitionDuration, [&] { topView->setAlpha(0); }, [finish](bool) { (*finish)(); });
  } else {
    // Starts from the present frame, so a sheet already dragged down continues from there. Only
    // the top view moves; the views of the others go when the transition ends.
    const Rect from = topView->frame();
    View::animate(
        kTransitionDuration, [&] { topView->setFrame(from.offsetBy(0, window->bounds().maxY() - from.minY())); },
        [finish](bool) { (*finish)(); });
  }
}

// On a pad, a 1024 by 768 window with a top inset of 24 gives top 34, width 704, x 160 and height
// 700, leaving equal gaps above and below. A window 640 wide gives width 600. On a phone the sheet
// reaches the bottom edge.
Rect ViewController::pageSheetFrame(const Rect& bounds) {
  const auto& device = DeviceProfile::current();
  const double top = device.safeArea.top + 10;
  if (device.idiom == DeviceProfile::Idiom::Pad) {
    const double width = std::min(704.0, bounds.width() - 40);
    return Rect{bounds.minX() + (bounds.width() - width) / 2, bounds.minY() + top, width, bounds.height() - 2 * top};
  }
  return Rect{bounds.minX(), bounds.minY() + top, bounds.width(), bounds.height() - top};
}

void ViewController::attachSheetDismissal() {
  auto& sheet = *view_;
  sheet.layer().setCornerRadius(10);
  sheet.layer().setMaskedCorners(
      DeviceProfile::current().idiom == DeviceProfile::Idiom::Pad ? kAllCorners : (kMinXMinYCorner | kMaxXMinYCorner));
  sheet.setClipsToBounds(true);
  // Escape on a desktop does what the swipe down does, while the sheet is up and at rest.
  sheetEscape_ = KeyShortcuts::shared().add(KeyChord::of(Key::Escape), [weak = weak_from_this()] {
    auto controller = weak.lock();
    if (!controller || !controller->presenting_ || controller->beingPresented_ || controller->beingDismissed_)
      return false;
    controller->dismissBySwipe();
    return true;
  });
  // A controller presented again already has its drag, and a second recognizer would move the
  // sheet twice.
  if (sheetDrag_) return;
  sheetDrag_ = std::make_shared<SheetDrag>(weak_from_this());
  auto pan = std::make_shared<PanGestureRecognizer>(
      [drag = std::weak_ptr<SheetDrag>(sheetDrag_)](GestureRecognizer& r) {
        if (auto d = drag.lock()) d->changed(static_cast<PanGestureRecognizer&>(r));
      });
  // The content under the top band keeps receiving its touches while the pan is recognized.
  pan->setCancelsTouchesInView(false);
  pan->setDelegate(sheetDrag_);
  addGestureRecognizer(sheet, pan);
}

void ViewController::dismissBySwipe() {
  auto keep = weak_from_this().lock();
  if (!presenting_) return;
  // Goes to the presenter directly, since dismiss() on a sheet that presents something would
  // remove only that. The delegate is told in the completion, after the sheet has been unlinked,
  // and Escape tells it too because it comes through here.
  presenting_->takeDownPresented(true, [weak = weak_from_this()] {
    auto self = weak.lock();
    if (!self) return;
    if (auto delegate = self->presentationControllerDelegate()) delegate->presentationControllerDidDismiss(*self);
  });
}

// Unlike takeDownPresented, this does not refuse during a transition: it clears both flags and
// works without animation. This controller gets no appearance callbacks, and its saved position is
// forgotten rather than restored.
void ViewController::tearDownPresentedChain() {
  if (!presented_) return;
  auto keep = weak_from_this().lock();
  std::vector<std::shared_ptr<ViewController>> chain;
  for (auto c = presented_; c; c = c->presented_) chain.push_back(c);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->beginAppearance(false, false);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    auto& c = *it;
    if (c->isViewLoaded()) c->view_->removeFromSuperview();
    c->viewRemovedForPresentation_ = false;
    if (c->presenting_) c->presenting_->presented_.reset();
    c->presenting_ = nullptr;
    c->beingPresented_ = false;
    c->beingDismissed_ = false;
  }
  viewRemovedForPresentation_ = false;
  removedFrom_.reset();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->endAppearance();
}

}  // namespace platform::ui
