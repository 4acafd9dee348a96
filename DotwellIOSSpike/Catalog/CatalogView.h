#pragma once
// `CatalogView`: the catalog tab's screen. A floating block with the category pills sits over a
// scrolling grid of drawing and book tiles (live previews), with placeholders while a category
// loads and the offline view when it could not. The block slides up as the grid scrolls down and
// comes back near the top. A tap on a drawing opens its preview, whose Play starts the game
// screen as a full-screen cover once the preview has closed; a tap on a book opens its pages.
//
// The shell's router is reached through `CatalogScreenHooks` (set at start-up).
//
// Built and used on the main loop.
#include <Catalog/CatalogLayout.h>
#include <Catalog/CatalogModel.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Graphics/Image.h>

#include <functional>
#include <memory>
#include <optional>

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
};

/// Announces every change of the model's published fields to the views that observe it.
class CatalogModelObserver : public platform::ui::decl::ObservableObject {
 public:
  explicit CatalogModelObserver(std::shared_ptr<CatalogModel> model);
  std::shared_ptr<CatalogModel> model;
};

/// Loads the artwork of today's daily picture into the view's state: three attempts (at once,
/// after 0.25 s, after 0.75 s); at most one load at a time; the artwork of another day is cleared
/// as soon as the new day is known. Never fails towards the caller.
platform::Task<void> loadCatalogDailyArt(std::shared_ptr<CatalogModel> model,
                                         platform::ui::decl::State<std::optional<platform::ui::Image>> image,
                                         platform::ui::decl::State<std::optional<std::string>> postId,
                                         platform::ui::decl::State<bool> isLoading);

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
  platform::ui::decl::Environment<platform::ui::decl::DesignScaleKey> ds;
  platform::ui::decl::Environment<platform::ui::decl::ScreenSizeKey> screen;

  CatalogView(std::shared_ptr<CatalogModel> model, std::function<void()> onCatalogRedisplayed);
  platform::ui::decl::AnyView body() const;

  static void setScreenHooks(CatalogScreenHooks hooks);

 private:
  platform::ui::decl::AnyView grid(CatalogModel& model, double s) const;
  platform::ui::decl::AnyView tile(CatalogModel& model, const CatalogPost& post) const;
  platform::ui::decl::AnyView categoryStrip(CatalogModel& model, double s) const;
  platform::ui::decl::AnyView previewLayer(CatalogModel& model) const;
  platform::ui::decl::AnyView bookLayer(CatalogModel& model) const;
  platform::ui::decl::AnyView milestoneLayer() const;
};

}  // namespace dotwell
