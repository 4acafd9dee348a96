#include <Shell/AppShell.h>
#include <Theme/Palette.h>

#include <Overlay/BannerSlot.h>

#include <Overlay/NavBarView.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/Accessibility.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/Presentation.h>
#include <Platform/UI/Declarative/SafeArea.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>
#include <Platform/UI/Input/Responder.h>
#include <Previews/DrawingPreviewsActiveKey.h>
#include <AppContext/CrashContext.h>
#include <Shell/Localization.h>

#include <limits>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

namespace {

constexpr double kPagerDuration = 0.3;
constexpr double kNavBarDuration = 0.25;

// The chain of the root view on screen, for the catalog's redisplay (tab screens are built
// without it). A later root view's chain replaces it.
std::weak_ptr<RootLaunchChain>& liveRootChain() {
  static std::weak_ptr<RootLaunchChain> chain;
  return chain;
}

RootView::TabScreenFactory& tabScreenFactory() {
  static RootView::TabScreenFactory factory;
  return factory;
}

std::function<decl::AnyView()>& startScreenFactory() {
  static std::function<decl::AnyView()> factory;
  return factory;
}

std::function<void()>& appearHandler() {
  static std::function<void()> handler;
  return handler;
}

std::vector<std::function<void()>>& addedAppearHandlers() {
  static std::vector<std::function<void()>> handlers;
  return handlers;
}

RootPresentations& rootPresentations() {
  static RootPresentations presentations;
  return presentations;
}

// A step whose view is not installed is skipped rather than waited for. The start screen, while
// it is up, is a game screen open over the tabs.
std::shared_ptr<RootLaunchChain> makeRootLaunchChain(decl::State<bool> startScreenDismissed) {
  const auto& p = rootPresentations();
  auto services = p.services;
  services.gameScreenOpen = [dismissed = std::move(startScreenDismissed), open = std::move(services.gameScreenOpen)] {
    return (startScreenFactory() && !*dismissed) || (open && open());
  };
  if (!p.streakPanel) services.streak = nullptr;
  if (!p.resumePanel || !p.game) services.resumeCandidate = nullptr;
  auto chain = RootLaunchChain::make(AppRouter::shared(), std::move(services));
  if (!p.wheel) chain->showWheel.set(false);
  return chain;
}

std::string tabNameKey(AppTab tab) {
  switch (tab) {
    case AppTab::catalog:
      return "tab_name_catalog";
    case AppTab::daily:
      return "tab_name_daily";
    case AppTab::create:
      return "tab_name_create";
    case AppTab::profile:
      return "tab_name_profile";
  }
  return "tab_name_catalog";
}

std::string iconAsset(AppTab tab) {
  switch (tab) {
    case AppTab::catalog:
      return "tab_catalog";
    case AppTab::daily:
      return "tab_daily";
    case AppTab::create:
      return "tab_ai";
    case AppTab::profile:
      return "tab_profile";
  }
  return "tab_catalog";
}

// Until the tab's own screen lands, its page names the tab.
decl::AnyView placeholderScreen(AppTab tab) {
  return decl::ZStack(
             {Color::rgb(246, 250, 255), decl::Text(Localization::localized(tabNameKey(tab)))
                                             .font(platform::ui::Font::system(28, platform::ui::FontWeight::Bold))
                                             .foregroundColor(Color::rgb(75, 75, 75))})
      .accessibilityIdentifier(std::string("tab.") + std::string(screenName(tab)));
}

// Parameters by value: the coroutine keeps its own copies whatever happens to the description.
platform::Task<void> runLaunch(std::function<platform::Task<void>()> sequence, decl::State<bool> launched) {
  if (sequence) co_await sequence();
  launched.set(true);
}

decl::AnyView tabScreen(AppTab tab) {
  if (const auto& factory = tabScreenFactory()) return factory(tab);
  return placeholderScreen(tab);
}

// The navigation bar, drawn again when the router or the daily dot's sources change.
struct RootNavBar : decl::View<RootNavBar> {
  decl::ObservedObject<RouterObserver> router;
  decl::ObservedObject<decl::ObservableObject> dotChanges;
  decl::ObservedObject<BannerVisibilityCenter> banner{BannerVisibilityCenter::sharedPointer()};
  decl::Environment<decl::SafeAreaInsetsKey> safeArea;
  /// The banner's slot lies under the bar.
  bool slotBelow = false;

  RootNavBar(std::shared_ptr<RouterObserver> r, std::shared_ptr<decl::ObservableObject> dot, bool slot)
      : router(std::move(r)), dotChanges(std::move(dot)), slotBelow(slot) {}
  decl::AnyView body() const {
    const auto& r = router->router;
    const auto current = r.tab.get();
    const auto& dot = rootPresentations().dailyDot;
    std::vector<NavBarItem> items;
    for (const auto tab : r.visibleTabs())
      items.push_back({.id = rawValue(tab),
                       .iconAsset = iconAsset(tab),
                       .selected = tab == current,
                       .showDot = tab == AppTab::daily && dot && dot()});
    // With the banner's room between the bar and the screen's edge the bar does not reach down
    // through the bottom safe area: it is drawn above the banner, and would cover it. (The same
    // structure either way, so the bar keeps its node and slides when the room comes and goes.)
    auto insets = *safeArea;
    if (slotBelow && banner->canShowBanner.get() && !banner->isSuppressed.get()) insets.bottom = 0;
    return decl::AnyView(NavBarView(std::move(items),
                                    [](int raw) {
                                      if (const auto tab = appTabFromRawValue(raw)) AppRouter::shared().select(*tab);
                                    }))
        .environment<decl::SafeAreaInsetsKey>(insets);
  }
};

std::shared_ptr<decl::ObservableObject> dailyDotChanges() {
  if (const auto& changes = rootPresentations().dailyDotChanges) return changes;
  static const auto none = std::make_shared<decl::ObservableObject>();
  return none;
}

}  // namespace

RouterObserver::RouterObserver(AppRouter& r) : router(r) {
  observe(r.tab, r.babyMode, r.navBarHidden, r.dailyTutorialVisible, r.adminBannerForce);
  pixelEditorArgs_ = r.pixelEditorArgs().publisher().dropFirst().sink([this](const auto&) { sendChange(); });
}

int pageOffsetFactor(AppTab page, AppTab current) {
  if (page == current) return 0;
  return declarationIndex(page) < declarationIndex(current) ? -1 : 1;
}

bool pageSlides(AppTab page, AppTab current, AppTab previous) { return page == current || page == previous; }

RootView::RootView() : observer(std::make_shared<RouterObserver>(AppRouter::shared())) {}

void RootView::setTabScreenFactory(TabScreenFactory factory) { tabScreenFactory() = std::move(factory); }

void RootView::catalogRedisplayed() {
  platform::assertOnMainLoop();
  if (const auto chain = liveRootChain().lock()) chain->registerCatalogDisplay();
}

decl::AnyView RootView::tabPlaceholder(AppTab tab) { return placeholderScreen(tab); }

void RootView::setAppearHandler(std::function<void()> handler) { appearHandler() = std::move(handler); }

void RootView::addAppearHandler(std::function<void()> handler) { addedAppearHandlers().push_back(std::move(handler)); }

void RootView::removeAddedAppearHandlers() { addedAppearHandlers().clear(); }

void RootView::setStartScreen(std::function<decl::AnyView()> factory) { startScreenFactory() = std::move(factory); }

void RootView::setPresentations(RootPresentations presentations) { rootPresentations() = std::move(presentations); }

decl::AnyView RootPresentationsHost::body() const {
  const auto& p = rootPresentations();
  const std::weak_ptr<RootLaunchChain> weak = chain.get();
  auto& c = *chain;
  std::vector<decl::AnyView> layers{content};
  if (c.showWheel.get() && p.wheel) {
    layers.push_back(p.wheel([weak] {
                        if (auto self = weak.lock()) self->closeDailyWheel();
                      })
                         .compositingGroup()
                         .transition(decl::Transition::opacity())
                         .zIndex(1)
                         .accessibilityIdentifier("root.wheel"));
  }
  // The overlay is always there (empty without a panel), so the tabs below keep their identity
  // and state when the panel comes and goes.
  decl::AnyView panel;
  if (const auto& record = c.resumeRecord.get(); record && p.resumePanel) {
    panel = p.resumePanel(
                 *record,
                 [weak](const DrawingRaw& drawing) {
                   if (auto self = weak.lock()) self->continueResumedDrawing(drawing);
                 },
                 [weak] {
                   if (auto self = weak.lock()) self->postponeResume();
                 })
                .transition(decl::Transition::opacity())
                .accessibilityIdentifier("root.resume");
  }
  auto view = decl::ZStack(std::move(layers)).overlay(panel);
  auto streakShown = decl::Binding<bool>(
      [weak] {
        auto self = weak.lock();
        return self && self->showStreakPanel.get();
      },
      [weak](bool on) {
        if (auto self = weak.lock()) self->showStreakPanel.set(on);
      });
  auto gameShown = decl::Binding<bool>(
      [weak] {
        auto self = weak.lock();
        return self && self->resumePlay.get().has_value();
      },
      [weak](bool on) {
        if (auto self = weak.lock(); self && !on) self->resumePlay.set(std::nullopt);
      });
  const auto resumed = c.resumePlay.get();
  return view
      .fullScreenCover(
          streakShown,
          [] { return rootPresentations().streakPanel ? rootPresentations().streakPanel() : decl::AnyView(); },
          [weak] {
            if (auto self = weak.lock()) self->offerResume();
          })
      .fullScreenCover(
          gameShown,
          [resumed] {
            const auto& game = rootPresentations().game;
            return resumed && game ? game(*resumed) : decl::AnyView();
          },
          [weak] {
            if (auto self = weak.lock()) self->resumedDrawingClosed();
          });
}

decl::AnyView RootView::body() const {
  auto& router = observer->router;
  auto& slot = **chainSlot;
  if (!slot.chain) {
    slot.chain = makeRootLaunchChain(startScreenDismissed);
    liveRootChain() = slot.chain;
  }
  const std::weak_ptr<RootLaunchChain> chain = slot.chain;
  const auto current = router.tab.get();
  const auto previous = router.previousTab;
  const auto visible = router.visibleTabs();
  const double infinity = std::numeric_limits<double>::infinity();

  auto pager = decl::GeometryReader([visible, current, previous](const decl::GeometryProxy& proxy) {
    const auto size = proxy.size();
    std::vector<decl::AnyView> pages;
    for (const auto tab : visible) {
      const bool shown = tab == current;
      std::optional<decl::Animation> slide;
      if (pageSlides(tab, current, previous))
        slide = decl::Animation::timingCurve(0.25, 0.46, 0.45, 0.94, kPagerDuration);
      auto page = tabScreen(tab)
                      .frame(size.width, size.height)
                      .clipped()
                      .environment<DrawingPreviewsActiveKey>(shown)
                      .environment<BannerPageShownKey>(shown)
                      .allowsHitTesting(shown)
                      .offset(size.width * pageOffsetFactor(tab, current), 0)
                      .animation(slide, rawValue(current));
      pages.push_back(decl::accessibilityHidden(page, !shown).id(rawValue(tab)));
    }
    return decl::ZStack(std::move(pages));
  });

  std::vector<decl::AnyView> column{pager.frame(decl::FrameBounds{.maxWidth = infinity, .maxHeight = infinity})};
  // The bar slides in from the bottom edge while it fades in, and out the same way. The ids keep
  // the bar and the banner apart when one of them comes or goes. On its way it passes over the
  // banner's room, so it is drawn above the banner: the banner never covers the moving bar.
  const bool bannerSlot = router.showsBanner() && !router.dailyTutorialVisible.get();
  if (!router.navBarHidden.get())
    column.push_back(decl::AnyView(RootNavBar(observer.get(), dailyDotChanges(), bannerSlot))
                         .transition(decl::Transition::move(decl::Edge::Bottom).combined(decl::Transition::opacity()))
                         .zIndex(1)
                         .id(std::string("root.navbar")));
  // The banner's room below the bar, unless the admin override hides it or the daily tutorial runs.
  if (bannerSlot) column.push_back(decl::AnyView(BannerSlot()).id(std::string("root.banner")));
  auto root = bannerSuppressed(decl::VStack(std::move(column), 0)
                                   .animation(decl::Animation::easeOut(kNavBarDuration), router.navBarHidden.get()),
                               BannerSuppressionReason::dailyTutorial, router.dailyTutorialVisible.get(), false);
  // The overlay is always there (empty while the tutorial is down), so the tabs keep their state.
  decl::AnyView tutorial;
  if (const auto& overlay = rootPresentations().dailyTutorial; overlay && router.dailyTutorialVisible.get())
    tutorial = overlay().transition(decl::Transition::opacity()).accessibilityIdentifier("root.dailyTutorial");
  root = root.overlay(tutorial);
  if (const auto& start = startScreenFactory(); start && !*startScreenDismissed) {
    root = decl::ZStack({root, start()
                                   .environment<decl::DismissKey>(
                                       decl::DismissAction{[dismissed = startScreenDismissed] { dismissed.set(true); }})
                                   .id(std::string("start-screen"))});
  }
  // The editor's cover: each new arguments value (a new id) is a new presentation; closing it
  // writes none through the router, which runs its baby-mode rule again.
  const auto editorArgs = decl::Binding<std::optional<PixelEditorArgs>>(
      [] { return AppRouter::shared().pixelEditorArgs().get(); },
      [](std::optional<PixelEditorArgs> args) { AppRouter::shared().setPixelEditorArgs(std::move(args)); });
  return decl::AnyView(RootPresentationsHost(slot.chain, root))
      .fullScreenCover<PixelEditorArgs>(editorArgs,
                                        [](const PixelEditorArgs& args) {
                                          const auto& editor = rootPresentations().pixelEditor;
                                          return editor ? editor(args) : decl::AnyView();
                                        })
      .onChange<int>(rawValue(current),
                     [chain](const int&, const int& now) {
                       // A field being edited on the page that leaves gives up the keyboard.
                       platform::ui::Responder::resignKeyWindowFirstResponder();
                       const auto tab = appTabFromRawValue(now);
                       if (auto c = chain.lock(); c && tab) c->handleTabChange(*tab);
                     })
      .onChange<bool>(router.babyMode.get(),
                      [chain](const bool&, const bool& on) {
                        if (auto c = chain.lock()) c->handleBabyModeChange(on);
                      })
      .onAppear([initialized = crashlyticsScreenInitialized, chain] {
        // The admin entry first, then the initial screen, then the stores' work of an appearance,
        // then the chain.
        for (const auto& added : std::vector<std::function<void()>>(addedAppearHandlers())) added();
        if (!*initialized) {
          initialized.set(true);
          CrashContext::recordInitialScreen(screenName(AppRouter::shared().tab.get()));
        }
        if (const auto& handler = appearHandler()) handler();
        if (auto c = chain.lock()) c->handleAppear();
      })
      .onDisappear([chain] {
        if (auto c = chain.lock()) c->handleDisappear();
      })
      .accessibilityIdentifier("root");
}

decl::AnyView ContentView::body() const {
  const auto size = *screenSize;
  return decl::ZStack({decl::GeometryReader([screenSize = screenSize](const decl::GeometryProxy& proxy) {
                         const auto measured = proxy.size();
                         // Measured when first shown and again at every change of the window's size.
                         return decl::AnyView(Color::clear())
                             .onAppear([screenSize, measured] {
                               if (!(screenSize.get() == measured)) screenSize.set(measured);
                             })
                             .onChange<platform::ui::Size>(
                                 measured, [screenSize](const platform::ui::Size&, const platform::ui::Size& now) {
                                   screenSize.set(now);
                                 });
                       }),
                       decl::AnyView(RootView())})
      .environment<DesignScaleKey>(designScale(size))
      .environment<ScreenSizeKey>(size);
}

decl::AnyView LaunchHostView::body() const {
  if (*launched) return ContentView();
  return decl::ZStack({Color::whiteColor(), decl::Text("Dotwell")
                                                .font(platform::ui::Font::system(34, platform::ui::FontWeight::Bold))
                                                .foregroundColor(palette::blue())})
      .accessibilityIdentifier("launch")
      .task([sequence = sequence, launched = launched] { return runLaunch(sequence, launched); });
}

}  // namespace dotwell
