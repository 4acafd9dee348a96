#pragma once
// The app's root views: the launch host that runs the launch sequence under a plain loader and
// then shows the root content; the root content (`ContentView`), which measures the window and
// hands the design scale and screen size down; and the root view (`RootView`), which pages
// between the visible tabs under the router and keeps the navigation bar at the bottom.
//
// Pager: every visible tab is a page of the full width, side by side in tab order; the selected
// page sits at offset 0, the others one width to its left or right. Only the page that leaves and
// the page that arrives slide (0.3 s on the curve (0.25, 0.46, 0.45, 0.94)); pages not shown take
// no touches, are hidden from accessibility and pause their drawing previews. A tab change first
// takes the keyboard away. The navigation bar comes and goes from the bottom edge while it fades
// (ease-out, 0.25 s).
//
// Screens of neighbours that have not landed are reached through `RootView::setTabScreenFactory`;
// until one is installed a page shows its tab's name.
//
// Above the tabs the root view hosts the launch chain's presentations (`RootLaunchChain`): the
// daily wheel, the streak panel, the resume panel and the game screen it opens. Their views come
// from `RootView::setPresentations`; a step whose view is not installed is skipped.
//
// Descriptions are built and used on the main loop.
#include <Platform/Core/Task.h>
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>
#include <Shell/AppRouter.h>
#include <Shell/RootLaunchChain.h>

#include <Overlay/LayoutScale.h>

#include <functional>
#include <memory>

namespace dotwell {

/// Announces every change of the router's published fields to the views that observe it.
class RouterObserver : public platform::ui::decl::ObservableObject {
 public:
  explicit RouterObserver(AppRouter& router);
  AppRouter& router;

 private:
  platform::AnyCancellable pixelEditorArgs_;
};

/// The horizontal offset factor of page `page` while `current` is selected: 0, -1 (before) or +1.
int pageOffsetFactor(AppTab page, AppTab current);
/// Whether page `page` slides when the router moves to `current` from `previous`.
bool pageSlides(AppTab page, AppTab current, AppTab previous);

/// The views the root view presents over its tabs, and the chain's stores.
struct RootPresentations {
  using AnyView = platform::ui::decl::AnyView;
  std::function<AnyView(std::function<void()> onClose)> wheel;
  /// Shown in a full-screen cover; its environment's dismiss action ends it.
  std::function<AnyView()> streakPanel;
  std::function<AnyView(const GameSaveRecord& record, std::function<void(const DrawingRaw&)> onContinue,
                        std::function<void()> onLater)>
      resumePanel;
  /// The game screen for a resumed drawing, in a full-screen cover.
  std::function<AnyView(const DrawingRaw& drawing)> game;
  /// The pixel editor, in a full-screen cover while the router holds its arguments.
  std::function<AnyView(const PixelEditorArgs& args)> pixelEditor;
  /// The daily tutorial, over the tabs while the router's `dailyTutorialVisible` is up.
  std::function<AnyView()> dailyTutorial;
  /// Whether the navigation bar's daily tab shows its dot (unset: never); `dailyDotChanges`
  /// announces when the answer may have changed, so only the bar is drawn again.
  std::function<bool()> dailyDot;
  std::shared_ptr<platform::ui::decl::ObservableObject> dailyDotChanges;
  RootLaunchChainServices services;
};

struct RootView : platform::ui::decl::View<RootView> {
  using TabScreenFactory = std::function<platform::ui::decl::AnyView(AppTab)>;
  /// The root view's launch chain, made at its first body and kept for its life.
  struct ChainSlot {
    std::shared_ptr<RootLaunchChain> chain;
  };

  platform::ui::decl::ObservedObject<RouterObserver> observer;
  platform::ui::decl::State<bool> crashlyticsScreenInitialized{false};
  platform::ui::decl::State<bool> startScreenDismissed{false};
  platform::ui::decl::State<std::shared_ptr<ChainSlot>> chainSlot{std::make_shared<ChainSlot>()};

  RootView();
  platform::ui::decl::AnyView body() const;

  /// Installs the screens of the tabs (nullptr: each page shows its tab's name).
  static void setTabScreenFactory(TabScreenFactory factory);
  /// What a page shows while its tab has no screen: the tab's name.
  static platform::ui::decl::AnyView tabPlaceholder(AppTab tab);
  /// Called on every appearance, after the initial screen is recorded (the music, the launch's
  /// achievements bookkeeping and the secret and unlocked drawings' loads live here).
  static void setAppearHandler(std::function<void()> handler);
  /// One more handler called on every appearance, before the one above (the admin entry's
  /// installation); kept until `removeAddedAppearHandlers`.
  static void addAppearHandler(std::function<void()> handler);
  static void removeAddedAppearHandlers();
  /// A screen shown over the tabs from the start (the game screen, until the catalog opens
  /// pictures); its environment's dismiss action takes it away. nullptr: none.
  static void setStartScreen(std::function<platform::ui::decl::AnyView()> factory);
  /// The launch chain's views and stores, read when a root view makes its chain.
  static void setPresentations(RootPresentations presentations);
  /// The catalog shows again after a picture opened from it closed: a catalog display for the
  /// live root view's chain (the second display arms the rating prompt). Nothing without one.
  static void catalogRedisplayed();
};

/// The launch chain's presentations over `content`, following the chain's state.
struct RootPresentationsHost : platform::ui::decl::View<RootPresentationsHost> {
  platform::ui::decl::ObservedObject<RootLaunchChain> chain;
  platform::ui::decl::AnyView content;
  RootPresentationsHost(std::shared_ptr<RootLaunchChain> c, platform::ui::decl::AnyView v)
      : chain(std::move(c)), content(std::move(v)) {}
  platform::ui::decl::AnyView body() const;
};

struct ContentView : platform::ui::decl::View<ContentView> {
  platform::ui::decl::State<platform::ui::Size> screenSize{platform::ui::Size{kReferenceWidth, kReferenceHeight}};

  platform::ui::decl::AnyView body() const;
  /// The design scale of a size (the one formula of the UI kit).
  static double designScale(platform::ui::Size size) { return scaleForScreen(size); }
};

/// The interim launch host: a plain loader while `sequence` runs, then `ContentView`.
struct LaunchHostView : platform::ui::decl::View<LaunchHostView> {
  platform::ui::decl::State<bool> launched{false};
  std::function<platform::Task<void>()> sequence;

  explicit LaunchHostView(std::function<platform::Task<void>()> sequence) : sequence(std::move(sequence)) {}
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
