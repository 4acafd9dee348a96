#pragma once
// `DailyView`: the daily tab. A scrolling calendar of months, newest first, each a page of a wall
// calendar: a coloured header with binder rings, the month's name, year and progress column,
// then its day pictures. The current month shows today's picture as a large card and the days
// before it as a grid; every other month its last eight days, expandable to all of them. A tap
// opens the drawing detail sheet; its Play opens the game screen as a full-screen cover, and
// closing the game replays the month progress made meanwhile (medals included).
//
// The screen's neighbours above it (the router's tab, the admin switches, the texts, the game
// screen) are reached through `DailyScreenHooks`, set at start-up.
//
// Built and used on the main loop.
#include <Daily/DailyCalendar.h>
#include <Daily/DailyModel.h>
#include <Daily/DailyMonthProgress.h>

#include <BoardModel/DrawingRaw.h>
#include <Content/CatalogPost.h>
#include <Game/GameAnalytics.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/ScrollViewReader.h>
#include <Platform/UI/Declarative/State.h>
#include <Previews/DrawingPreviewsActiveKey.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace dotwell {

/// A daily picture opened in the game screen.
struct DailyGameLaunch {
  CatalogPost post;
  DrawingStartInterstitialPolicy startInterstitialPolicy = DrawingStartInterstitialPolicy::none;
  /// The post's id: what the game screen's cover is identified by.
  std::string id;
  friend bool operator==(const DailyGameLaunch& a, const DailyGameLaunch& b) { return a.post == b.post; }
};

/// The drawing the game screen opens for a launch: the post's id, colours and matrix.
DrawingRaw dailyLaunchDrawing(const DailyGameLaunch& launch);

/// What the daily screen asks of the shell; unset members: the key itself, English names, the
/// tab shown, both switches off, a plain cover naming the picture.
struct DailyScreenHooks {
  std::function<std::string(std::string_view)> localized;
  /// The language the month and weekday names are written in.
  std::function<std::string()> language;
  std::function<bool()> dailyTabSelected;
  std::function<bool()> includeDailyFutureDates;
  std::function<bool()> shortDailyRewards;
  /// Announces every change of the tab and the two switches.
  std::shared_ptr<platform::ui::decl::ObservableObject> changes;
  /// The game screen for a launch (its environment's dismiss action closes it).
  std::function<platform::ui::decl::AnyView(const DailyGameLaunch&)> gameScreen;
  /// Reports a month completed (year, zero-based month); unset: the app's analytics event.
  std::function<void(std::int64_t year, std::int64_t monthIndex)> monthCompleted;
};

/// Announces every change of the model, the save records and the shell's switches.
class DailyObserver : public platform::ui::decl::ObservableObject {
 public:
  explicit DailyObserver(std::shared_ptr<DailyModel> model);
  std::shared_ptr<DailyModel> model;

 private:
  std::vector<platform::AnyCancellable> subscriptions_;
};

struct DailyView : platform::ui::decl::View<DailyView> {
  platform::ui::decl::ObservedObject<DailyObserver> observer;
  platform::ui::decl::State<std::shared_ptr<DailyMonthProgress>> progress;
  platform::ui::decl::State<std::optional<DailyGameLaunch>> open;
  platform::ui::decl::State<std::optional<CatalogPost>> previewPost;
  platform::ui::decl::State<std::optional<std::string>> monthToDock;
  platform::ui::decl::State<bool> progressIsVisible{false};
  platform::ui::decl::State<bool> dailyIsScrolling{false};
  platform::ui::decl::State<std::shared_ptr<platform::ui::decl::ScrollViewProxy>> scrollProxy;
  platform::ui::decl::Environment<DrawingPreviewsActiveKey> parentDrawingPreviewsActive;
  platform::ui::decl::Environment<platform::ui::decl::DesignScaleKey> ds;
  platform::ui::decl::Environment<platform::ui::decl::ScreenSizeKey> screen;

  explicit DailyView(std::shared_ptr<DailyModel> model);
  platform::ui::decl::AnyView body() const;

  static void setScreenHooks(DailyScreenHooks hooks);
  static const DailyScreenHooks& screenHooks();

  /// Month key → completed count over the model's months, with the switches as they are.
  std::map<std::string, std::int64_t> completedCounts() const;
  /// The policy the game opens with after the sheet's choice.
  static DrawingStartInterstitialPolicy policyFor(bool restart, bool unlockedWithRewardedVideo);
  static constexpr double kRingClearance = 14;

 private:
  std::vector<platform::ui::decl::AnyView> monthSection(const DailyMonth& month, bool isCurrent, double s) const;
  platform::ui::decl::AnyView monthHeader(const DailyMonth& month, bool isCurrent, double s) const;
  platform::ui::decl::AnyView todayCard(const CatalogPost& post, double s) const;
  std::vector<platform::ui::decl::AnyView> grid(const std::vector<DailyDayEntry>& entries, bool large, double s) const;
  platform::ui::decl::AnyView toggleButton(const DailyMonth& month, bool expanded, double s) const;
  platform::ui::decl::AnyView previewLayer() const;
  void visibilitySync() const;
};

/// The progress column of one month in its header: the medal row, the bar with its counting
/// label and the next medal, and the flying medal of an award.
struct DailyMonthProgressColumn : platform::ui::decl::View<DailyMonthProgressColumn> {
  platform::ui::decl::ObservedObject<DailyMonthProgress> progress;
  DailyMonth month;
  DailyMonthProgressPresentation fallback;
  double s = 1;

  DailyMonthProgressColumn(std::shared_ptr<DailyMonthProgress> p, DailyMonth m, DailyMonthProgressPresentation f,
                           double scale)
      : progress(std::move(p)), month(std::move(m)), fallback(f), s(scale) {}
  platform::ui::decl::AnyView body() const;
};

/// The gold celebration's fireworks and the scroll to the month a run docks.
struct DailyProgressEffectsLayer : platform::ui::decl::View<DailyProgressEffectsLayer> {
  platform::ui::decl::ObservedObject<DailyMonthProgress> progress;
  std::shared_ptr<platform::ui::decl::ScrollViewProxy> proxy;

  DailyProgressEffectsLayer(std::shared_ptr<DailyMonthProgress> p,
                            std::shared_ptr<platform::ui::decl::ScrollViewProxy> scroll)
      : progress(std::move(p)), proxy(std::move(scroll)) {}
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
