#include "DailyWiring.h"

#include <Catalog/CatalogModel.h>
#include <Content/Analytics.h>
#include <Daily/DailyCalendar.h>
#include <Daily/DailyModel.h>
#include <Daily/DailyView.h>
#include <Game/GameView.h>
#include <Progress/BonusInventory.h>
#include <Results/DailyTutorialOverlay.h>
#include <Saves/ProjectSummaryStore.h>
#include <Shell/AdminFeatureOverrides.h>
#include <Shell/AppRouter.h>
#include <Shell/AppShell.h>
#include <Shell/Localization.h>

#include <Platform/UI/Declarative/State.h>

namespace dotwell {

namespace decl = platform::ui::decl;

namespace {

constexpr const char* kDailyTutorialFeature = "DailyDrawingTutorial";

// Announces the changes of the router's tab and the two daily admin switches to the screen.
class DailyShellChanges final : public decl::ObservableObject {
 public:
  DailyShellChanges() {
    auto forward = [this](const auto&) { sendChange(); };
    subscriptions_.push_back(AppRouter::shared().tab.publisher().dropFirst().sink(forward));
    auto& overrides = AdminFeatureOverrides::shared();
    subscriptions_.push_back(overrides.includeDailyFutureDates().publisher().dropFirst().sink(forward));
    subscriptions_.push_back(overrides.shortDailyRewards.publisher().dropFirst().sink(forward));
  }

 private:
  std::vector<platform::AnyCancellable> subscriptions_;
};

// Announces when the daily dot may have changed: the months (today's picture) and the summaries.
// The summary store is installed by the preload's saves step, after the root's parts are made, so
// the store is followed from whenever the dot is first read with it there (the bar reads the dot
// at every render, and the months loaded after the saves render it again); one made anew is
// followed instead. Following only the store present at start left the dot up after today's
// picture was finished, until something else rebuilt the bar.
class DailyDotChanges final : public decl::ObservableObject {
 public:
  DailyDotChanges() {
    months_ = DailyModel::shared().months.publisher().dropFirst().sink([this](const auto&) { sendChange(); });
    followSummaries();
  }
  void followSummaries() {
    const auto store = ProjectSummaryStore::shared();
    if (!store || store == followed_.lock()) return;
    followed_ = store;
    summaries_ = store->summariesPublisher().dropFirst().sink([this](const auto&) { sendChange(); });
  }

 private:
  platform::AnyCancellable months_;
  platform::AnyCancellable summaries_;
  std::weak_ptr<ProjectSummaryStore> followed_;
};

decl::AnyView dailyGameScreen(const DailyGameLaunch& launch) {
  GameInputs inputs;
  inputs.drawing = dailyLaunchDrawing(launch);
  inputs.source = Analytics::DrawingStartedSource::dailyDrawings;
  inputs.fromCatalog = true;
  inputs.sourcePostLocalId = launch.post.local_id;
  inputs.aiPrompt = std::nullopt;
  inputs.startInterstitialPolicy = launch.startInterstitialPolicy;
  return decl::AnyView(GameView(std::move(inputs)));
}

// The names of months and weekdays: the string tables' language, English for the debug table.
std::string dailyLanguage() {
  const auto& code = Localization::languageCode();
  return code.size() == 2 ? code : std::string("en");
}

}  // namespace

void composeDaily() {
  DailyModel::installSources(std::make_shared<DailySourcesImpl>(
      [] { return AdminFeatureOverrides::shared().includeDailyFutureDates().get(); }));
  DailyView::setScreenHooks({
      .localized = [](std::string_view key) { return Localization::localized(key); },
      .language = dailyLanguage,
      .dailyTabSelected = [] { return AppRouter::shared().tab.get() == AppTab::daily; },
      .includeDailyFutureDates = [] { return AdminFeatureOverrides::shared().includeDailyFutureDates().get(); },
      .shortDailyRewards = [] { return AdminFeatureOverrides::shared().shortDailyRewards.get(); },
      .changes = std::make_shared<DailyShellChanges>(),
      .gameScreen = dailyGameScreen,
      .monthCompleted = nullptr,
  });
  AdminFeatureOverrides::setReloads({
      .loadDailyMonths = []() -> platform::Task<void> { co_await DailyModel::shared().load(); },
      .reloadShortEvent = []() -> platform::Task<void> { co_await CatalogModel::shared().reloadShortEvent(); },
  });
}

void installDailyPreload(PreloadServices& preload) {
  preload.loadDailyMonthsIfNeeded = []() -> platform::Task<void> { co_await DailyModel::shared().loadIfNeeded(); };
}

void installDailyRoot(RootPresentations& presentations) {
  presentations.dailyTutorial = [] { return decl::AnyView(DailyTutorialOverlay()); };
  presentations.services.discoverDailyTutorial = [] {
    const auto inventory = BonusInventory::sharedPointer();
    if (!inventory) return false;
    auto features = inventory->discoveredFeatures.get();
    if (!features.insert(kDailyTutorialFeature).second) return false;
    inventory->discoveredFeatures.set(std::move(features));
    inventory->save();
    return true;
  };
  auto dotChanges = std::make_shared<DailyDotChanges>();
  presentations.dailyDot = [dotChanges] {
    dotChanges->followSummaries();
    const auto summaries = ProjectSummaryStore::shared();
    return dailyTabShowsDot(DailyModel::shared().todayPostId(),
                            summaries ? summaries->summaries() : ProjectSummaryStore::Summaries{});
  };
  presentations.dailyDotChanges = dotChanges;
}

void shutDownDaily() {
  AdminFeatureOverrides::setReloads({});
  DailyView::setScreenHooks({});
  DailyModel::resetShared();
}

}  // namespace dotwell
