#pragma once
// `CatalogView`: the catalog tab's screen. A floating block with the category pills sits over a
// scrolling grid of drawing and book tiles (live previews), with placeholders while a category
// loads and the offline view when it could not. The block slides up as the grid scrolls down and
// comes back near the top. A tap on a drawing opens its preview, whose Play starts the game
// screen as a full-screen cover once the preview has closed; a tap on a book opens its pages. On
// the event's page the event's reward banner leads the grid; when it asks to be revealed the grid
// scrolls back to its top.
//
// The shell's router and the panels of later roles are reached through `CatalogScreenHooks`
// (set at start-up).
//
// Built and used on the main loop.
#include <Catalog/CatalogLayout.h>
#include <Catalog/CatalogModel.h>
#include <Catalog/CatalogProgress.h>
#include <Content/ShortEvent.h>

#include <Platform/Core/CoroutineScope.h>
#include <Platform/Core/Publisher.h>
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/ScrollViewReader.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Graphics/Image.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace dotwell {

/// What the catalog screen asks of the shell.
struct CatalogScreenHooks {
  /// Hides the app's navigation bar (animated by the caller's transaction).
  std::function<void(bool)> setNavBarHidden;
  /// Switches to the daily tab.
  std::function<void()> selectDailyTab;
  /// The game screen for a launch (its environment's dismiss action closes it); none: a cover
  /// naming the picture, with a close button.
  std::function<platform::ui::decl::AnyView(const CatalogGameLaunch&)> gameScreen;
  /// Whether the catalog tab is the router's selected tab: the current value, then every change.
  /// None: the screen never sees a return to its tab.
  std::function<platform::Publisher<bool>()> catalogTabSelected;
  /// The running event's reward banner, given the event, its picture (none while it loads),
  /// whether the catalog is the screen in front, and the action the banner calls before it
  /// animates new progress. None: a plain card in the event's colour with its title.
  std::function<platform::ui::decl::AnyView(const ShortEvent& event, const std::optional<platform::ui::Image>& thumb,
                                            bool isActive, std::function<void()> onProgressNeedsReveal)>
      shortEventRewardBanner;
};

/// Announces every change of the model's published fields to the views that observe it.
class CatalogModelObserver : public platform::ui::decl::ObservableObject {
 public:
  explicit CatalogModelObserver(std::shared_ptr<CatalogModel> model);
  std::shared_ptr<CatalogModel> model;
};

/// Loads the artwork of today's daily picture into the view's state: three attempts (at once,
/// after 0.25 s, after 0.75 s); at most one load at a time; the artwork of another day is cleared
/// as soon as the new day is known. Never fails towards the caller; however it ends (cancelled
/// included), `isLoading` is false afterwards, so the next trigger loads again.
platform::Task<void> loadCatalogDailyArt(std::shared_ptr<CatalogModel> model,
                                         platform::ui::decl::State<std::optional<platform::ui::Image>> image,
                                         platform::ui::decl::State<std::optional<std::string>> postId,
                                         platform::ui::decl::State<bool> isLoading);

/// Waits 0.25 s, and then runs `scroll` inside a 1-second animation on the curve (0.39, 0.575),
/// (0.565, 1). A cancelled wait ends early but does not stop it: the scroll runs all the same.
platform::Task<void> revealCatalogShortEventBanner(std::function<void()> scroll);

/// What the scroll drives in the floating block: how far it is slid up and whether the grid
/// is moving. Held apart from the view's own state so that a scroll frame rebuilds the block
/// (its offset, the carousel's auto-advance) and not the grid beside it.
class CatalogScrollState : public platform::ui::decl::ObservableObject {
 public:
  double headerOffset() const { return headerOffset_; }
  bool isScrolling() const { return isScrolling_; }
  /// Each announces a change only when the value changes.
  void setHeaderOffset(double offset);
  void setScrolling(bool scrolling);

 private:
  double headerOffset_ = 0;
  bool isScrolling_ = false;
};

struct CatalogView : platform::ui::decl::View<CatalogView> {
  platform::ui::decl::ObservedObject<CatalogModelObserver> observer;
  std::function<void()> onCatalogRedisplayed;
  platform::ui::decl::State<std::optional<CatalogGameLaunch>> open;
  platform::ui::decl::State<std::optional<CatalogGameLaunch>> pendingLaunch;
  platform::ui::decl::State<std::optional<CatalogPost>> preview;
  platform::ui::decl::State<std::optional<CatalogPost>> bookDetail;
  platform::ui::decl::State<double> headerHeight{200};
  platform::ui::decl::State<std::shared_ptr<CatalogScrollTracker>> scrollTracker;
  /// The floating block's offset and whether the catalog's scroll view is not at rest.
  platform::ui::decl::State<std::shared_ptr<CatalogScrollState>> scrollState;
  platform::ui::decl::State<std::optional<platform::ui::Image>> dailyArtImage;
  platform::ui::decl::State<std::optional<std::string>> dailyArtPostId;
  platform::ui::decl::State<bool> dailyArtIsLoading{false};
  platform::ui::decl::State<bool> showMilestones{false};
  /// The unlocked gift drawings not finished yet, pinned again after every reload of the model.
  platform::ui::decl::State<std::vector<CatalogPost>> giftPins;
  /// Owns the daily artwork loads started by a return to the tab and by the app becoming active,
  /// so that none outlives the screen.
  platform::ui::decl::State<std::shared_ptr<platform::CoroutineScope>> dailyArtLoads;
  /// Whether the router shows the catalog's tab (told by `CatalogScreenHooks::catalogTabSelected`).
  platform::ui::decl::State<bool> catalogTabSelected{true};
  /// The scroll reader's proxy, kept for the banner's reveal, which scrolls a while later.
  platform::ui::decl::State<std::shared_ptr<platform::ui::decl::ScrollViewProxy>> scrollProxy;
  platform::ui::decl::Environment<platform::ui::decl::DesignScaleKey> ds;
  platform::ui::decl::Environment<platform::ui::decl::ScreenSizeKey> screen;

  /// The gift store and the header's values (not observed here: the header and the gauge do).
  std::shared_ptr<CatalogProgress> progress;

  CatalogView(std::shared_ptr<CatalogModel> model, std::function<void()> onCatalogRedisplayed,
              std::shared_ptr<CatalogProgress> progress = CatalogProgress::shared());
  platform::ui::decl::AnyView body() const;

  static void setScreenHooks(CatalogScreenHooks hooks);

  /// Opens `post` in the game screen held by `open`, with no interstitial before it.
  static void launch(const platform::ui::decl::State<std::optional<CatalogGameLaunch>>& open, const CatalogPost& post,
                     CatalogDrawingSource source);
  /// How long after a gift's play request its drawing opens.
  static constexpr double kGiftLaunchDelaySeconds = 0.5;
  /// The identity of the grid's stack, which the banner's reveal scrolls to the top.
  static constexpr const char* kShortEventHeaderScrollTarget = "short-event-header-scroll-target";
  /// What is open over the screen now.
  CatalogScreenCovers covers() const;

 private:
  platform::ui::decl::AnyView grid(CatalogModel& model, double s) const;
  platform::ui::decl::AnyView tile(CatalogModel& model, const CatalogPost& post) const;
  platform::ui::decl::AnyView categoryStrip(CatalogModel& model, double s) const;
  platform::ui::decl::AnyView previewLayer(CatalogModel& model) const;
  platform::ui::decl::AnyView bookLayer(CatalogModel& model) const;
  platform::ui::decl::AnyView milestoneLayer() const;
  platform::ui::decl::AnyView eventBanner(CatalogModel& model, double s) const;
  platform::ui::decl::AnyView withReactions(platform::ui::decl::AnyView content) const;
};

}  // namespace dotwell
