// Sheets and full-screen covers: each shown in a window of its own above the presenter's window,
// sliding in from the bottom edge on the shared clock.
//
// The presenting node keeps one slot: the presenter on screen and the id it shows. A new id
// dismisses the old presenter first and brings the new one in once the old one has gone, so two
// presentations of one slot never overlap and a late dismissal can only ever take down the
// presenter it was started for.
#include <Platform/UI/Declarative/Presentation.h>
#include <Platform/UI/Declarative/PresentationOptions.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Gesture.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Input/KeyShortcuts.h>
#include <Platform/UI/Views/ViewController.h>
#include <Platform/UI/Views/Window.h>

#include <algorithm>
#include <memory>

namespace platform::ui::decl {

namespace {

constexpr double kSheetTopGap = 10;
constexpr double kSheetCornerRadius = 10;
constexpr double kDimmingOpacity = 0.4;

/// The presented content's frame and its way in: `shown` false puts it below the screen's bottom
/// edge (and the dimming away). `drag` is how far a swipe has pulled a sheet down.
AnyView container(PresentationStyle style, const AnyView& content, bool shown, Size screen, double topInset,
                  double drag, const PresentationOptionsKey::Value& options, const AnyGesture& swipe) {
  const double away = shown ? drag : screen.height;
  const FrameBounds fill{.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::top()};
  if (style == PresentationStyle::FullScreenCover) {
    return content.frame(fill)
        .background(options.background.value_or(Color::whiteColor()))
        .offset(0, away)
        .accessibilityIdentifier("presentation.cover");
  }
  const double top = topInset + kSheetTopGap;
  // The swipe sits outside the offset, so it measures the finger in the screen's space while the
  // card follows it.
  const AnyView card =
      content.frame(fill)
          .background(UnevenRoundedRectangle(kSheetCornerRadius, 0, 0, kSheetCornerRadius).fill(Color::whiteColor()))
          .clipShape(UnevenRoundedRectangle(kSheetCornerRadius, 0, 0, kSheetCornerRadius))
          .padding(Edges::only(Edge::Top), top)
          .offset(0, away)
          .gesture(swipe)
          .accessibilityIdentifier("presentation.sheet");
  return ZStack({AnyView(Color::black()).opacity(shown ? kDimmingOpacity : 0), card});
}

/// The presentation window's root controller: it shows the hosting view, so code that looks for
/// the top-most controller (a sign-in dialog's presenter) finds one while a presentation is up.
class PresentationController final : public ViewController {
 public:
  explicit PresentationController(std::shared_ptr<HostingView> host) : host_(std::move(host)) {}
  void loadView() override { setView(host_); }

 private:
  std::shared_ptr<HostingView> host_;
};

/// One presented content: its window, its hosting view and its way in and out.
/// Lives on the main run loop.
class Presenter : public std::enable_shared_from_this<Presenter> {
 public:
  Presenter(PresentationStyle style, std::function<void()> clear) : style_(style), clear_(std::move(clear)) {}

  void present(AnyView content, const EnvironmentValues& env, double level, const std::optional<Animation>& animation) {
    if (window_ || finished_) return;
    content_ = std::move(content);
    window_ = std::make_shared<Window>();
    window_->setWindowLevel(level);
    host_ = std::make_shared<HostingView>(root(false));
    host_->setFrame(window_->bounds());
    host_->transformEnvironment([env](EnvironmentValues& e) { e = env; });
    window_->setRootViewController(std::make_shared<PresentationController>(host_));
    host_->setFrame(window_->bounds());
    window_->makeKeyAndVisible();
    host_->updateNow();
    shown_ = true;
    // Escape on a desktop does what the swipe down does: a sheet that may be swiped away goes, one
    // that may not stays put (and the key goes no further, to what lies under it).
    if (style_ == PresentationStyle::Sheet)
      escape_ = KeyShortcuts::shared().add(KeyChord::of(Key::Escape), [weak = weak_from_this()] {
        auto p = weak.lock();
        if (!p || !p->host_ || !p->shown_ || p->finished_) return false;
        if (!p->options_.interactiveDismissDisabled && p->clear_) p->clear_();
        return true;
      });
    if (animation) {
      withAnimation(*animation, [&] { host_->setRootView(root(true)); });
    } else {
      withTransaction(Transaction{std::nullopt, true}, [&] { host_->setRootView(root(true)); });
    }
    host_->updateNow();
  }

  /// New content or environment for the content on screen.
  void refresh(AnyView content, const EnvironmentValues& env, std::function<void()> clear) {
    content_ = std::move(content);
    clear_ = std::move(clear);
    if (!host_ || !shown_) return;
    host_->transformEnvironment([env](EnvironmentValues& e) { e = env; });
    host_->setRootView(root(true));
  }

  /// Slides the content out, then takes its window down and runs `done` (at once without an
  /// animation). A presenter is dismissed once; later calls do nothing.
  void dismiss(const std::optional<Animation>& animation, std::function<void()> done) {
    if (finished_) return;
    finished_ = true;
    if (!window_ || !animation) {
      takeDown();
      if (done) RunLoop::main().post(std::move(done));
      return;
    }
    shown_ = false;
    withAnimation(
        *animation, [&] { host_->setRootView(root(false)); },
        [self = shared_from_this(), done = std::move(done)] {
          self->takeDown();
          if (done) done();
        });
  }

  bool isFinished() const { return finished_; }
  const std::shared_ptr<HostingView>& host() const { return host_; }

 private:
  AnyView root(bool shown) {
    const Rect bounds = window_ ? window_->bounds() : Rect{};
    const double top = window_ ? window_->safeAreaInsets().top : 0;
    const std::weak_ptr<Presenter> weak = weak_from_this();
    AnyView content = content_.onPreferenceChange<PresentationOptionsKey>(
        [weak](const PresentationOptionsKey::Value& v) {
          if (auto p = weak.lock()) p->setOptions(v);
        });
    const double height = bounds.size.height - top - kSheetTopGap;
    const AnyGesture swipe = DragGesture{}
                                 .onChanged([weak](const DragValue& v) {
                                   if (auto p = weak.lock()) p->dragged(v.translation.height);
                                 })
                                 .onEnded([weak, height](const DragValue& v) {
                                   if (auto p = weak.lock())
                                     p->released(v.translation.height, v.velocity.height, height);
                                 })
                                 .erased();
    return container(style_, content, shown, bounds.size, top, drag_, options_, swipe);
  }

  void setOptions(const PresentationOptionsKey::Value& options) {
    if (options == options_) return;
    const bool redraw = options.background != options_.background;
    options_ = options;
    if (!redraw) return;
    // Told during a layout pass: the new root goes in on the next turn.
    RunLoop::main().post([weak = weak_from_this()] {
      auto p = weak.lock();
      if (p && p->host_ && p->shown_) p->host_->setRootView(p->root(true));
    });
  }

  void dragged(double dy) {
    if (!host_ || !shown_ || style_ != PresentationStyle::Sheet) return;
    const double down = std::max(0.0, dy);
    // A sheet that may not be swiped away gives a little and no more.
    drag_ = options_.interactiveDismissDisabled ? std::min(down * 0.1, 24.0) : down;
    withTransaction(Transaction{std::nullopt, true}, [&] { host_->setRootView(root(true)); });
  }

  void released(double dy, double velocity, double height) {
    if (!host_ || !shown_ || style_ != PresentationStyle::Sheet) return;
    const bool dismisses = !options_.interactiveDismissDisabled && dy > 0 &&
                           (dy >= sheetSwipeDismissDistance(height) || velocity >= kSheetSwipeDismissVelocity);
    if (dismisses && clear_) {
      clear_();
      return;
    }
    drag_ = 0;
    withAnimation(Animation::spring(0.3, 0.8), [&] { host_->setRootView(root(true)); });
  }

  void takeDown() {
    escape_.cancel();
    if (window_) window_->setHidden(true);
    if (window_) window_->setRootViewController(nullptr);
    if (host_) host_->setRootView(AnyView());
    if (host_) host_->updateNow();
    if (host_) host_->removeFromSuperview();
    host_.reset();
    window_.reset();
  }

  PresentationStyle style_;
  std::function<void()> clear_;
  AnyView content_;
  double drag_ = 0;
  PresentationOptionsKey::Value options_{};
  std::shared_ptr<Window> window_;
  std::shared_ptr<HostingView> host_;
  bool shown_ = false;
  bool finished_ = false;
  AnyCancellable escape_;
};

/// What the presenting node remembers; shared with its cleanup, which may run after the node's
/// data is gone.
struct Slot {
  std::shared_ptr<Presenter> presenter;
  std::optional<std::string> id;
  std::function<void()> onDismiss;
};

struct PresentationData : NodeData {
  std::shared_ptr<Slot> slot = std::make_shared<Slot>();
  bool cleanupRegistered = false;
};

class PresentationModel final : public ViewModel {
 public:
  PresentationModel(AnyView content, mod::PresentationRequest request)
      : content_(std::move(content)), request_(std::move(request)) {}
  std::type_index type() const override { return typeid(PresentationModel); }
  bool isModifier() const override { return true; }

  void update(Node& node) const override {
    node.reconcileOne(content_);
    auto& d = node.data<PresentationData>();
    const std::shared_ptr<Slot> slot = d.slot;
    if (!d.cleanupRegistered) {
      d.cleanupRegistered = true;
      // The presenting view leaving the tree takes its presentation down with it.
      node.cancellables.emplace_back([slot] {
        if (auto p = std::exchange(slot->presenter, nullptr)) {
          auto onDismiss = slot->onDismiss;
          slot->id.reset();
          p->dismiss(std::nullopt, std::move(onDismiss));
        }
      });
    }

    std::optional<Animation> animation;
    if (!node.host().animationsDisabled()) {
      animation = node.host().currentAnimation().value_or(Animation::easeInOut(kPresentationDuration));
    }
    EnvironmentValues env = node.environment();
    env.set<DismissKey>(DismissAction{request_.clear});

    std::shared_ptr<Presenter> leaving;
    std::function<void()> leavingDone;
    if (slot->presenter && slot->id != request_.id) {
      leaving = std::exchange(slot->presenter, nullptr);
      leavingDone = slot->onDismiss;
      slot->id.reset();
    }
    slot->onDismiss = request_.onDismiss;

    if (slot->presenter) {
      slot->presenter->refresh(request_.content(), env, request_.clear);
    } else if (request_.id) {
      auto incoming = std::make_shared<Presenter>(request_.style, request_.clear);
      slot->presenter = incoming;
      slot->id = request_.id;
      Window* window = node.host().window();
      const double level = window ? window->windowLevel() : WindowLevel::normal;
      AnyView content = request_.content();
      auto bringIn = [weak = std::weak_ptr<Presenter>(incoming), content, env, level, animation] {
        if (auto p = weak.lock()) p->present(content, env, level, animation);
      };
      if (leaving) {
        // The new content comes in once the old one has gone.
        node.host().afterUpdate([leaving, animation, leavingDone, bringIn] {
          leaving->dismiss(animation, [leavingDone, bringIn] {
            if (leavingDone) leavingDone();
            bringIn();
          });
        });
        return;
      }
      node.host().afterUpdate(bringIn);
    }
    if (leaving) {
      node.host().afterUpdate([leaving, animation, leavingDone] { leaving->dismiss(animation, leavingDone); });
    }
  }

 private:
  AnyView content_;
  mod::PresentationRequest request_;
};

}  // namespace

namespace mod {
AnyView presentation(const AnyView& v, PresentationRequest request) {
  return AnyView(std::make_shared<PresentationModel>(v, std::move(request)));
}
}  // namespace mod

AnyView interactiveDismissDisabled(const AnyView& content, bool disabled) {
  return content.preference<PresentationOptionsKey>(
      {.interactiveDismissDisabled = disabled, .background = std::nullopt});
}

AnyView presentationBackground(const AnyView& content, Color color) {
  return content.preference<PresentationOptionsKey>({.interactiveDismissDisabled = false, .background = color});
}

double sheetSwipeDismissDistance(double height) { return std::max(1.0, height) / 3; }

}  // namespace platform::ui::decl
