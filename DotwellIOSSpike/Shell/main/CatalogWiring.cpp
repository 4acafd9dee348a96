#include "CatalogWiring.h"

#include <Catalog/CatalogModel.h>
#include <Catalog/CatalogView.h>
#include <Game/GameView.h>
#include <Shell/AdminFeatureOverrides.h>
#include <Shell/AppRouter.h>
#include <Shell/AppShell.h>
#include <Shell/AppTab.h>
#include <Shell/Localization.h>


namespace dotwell {

namespace {

Analytics::DrawingStartedSource gameSourceOf(CatalogDrawingSource source) {
  switch (source) {
    case CatalogDrawingSource::forYou: return Analytics::DrawingStartedSource::forYou;
    case CatalogDrawingSource::category: return Analytics::DrawingStartedSource::category;
    case CatalogDrawingSource::shortEvent: return Analytics::DrawingStartedSource::shortEvent;
    case CatalogDrawingSource::bookDetail: return Analytics::DrawingStartedSource::bookDetail;
    case CatalogDrawingSource::giftCollectPlay: return Analytics::DrawingStartedSource::giftCollectPlay;
  }
  return Analytics::DrawingStartedSource::forYou;
}

DrawingStartInterstitialPolicy gamePolicyOf(CatalogInterstitialPolicy policy) {
  switch (policy) {
    case CatalogInterstitialPolicy::none: return DrawingStartInterstitialPolicy::none;
    case CatalogInterstitialPolicy::afterFirstDrawing: return DrawingStartInterstitialPolicy::afterFirstDrawing;
    case CatalogInterstitialPolicy::always: return DrawingStartInterstitialPolicy::always;
  }
  return DrawingStartInterstitialPolicy::none;
}

// The game screen for a picture opened from the catalog.
platform::ui::decl::AnyView catalogGameScreen(const CatalogGameLaunch& launch) {
  GameInputs inputs;
  inputs.drawing = catalogLaunchDrawing(launch);
  inputs.source = gameSourceOf(launch.source);
  inputs.fromCatalog = launch.fromCatalog;
  inputs.sourcePostLocalId = launch.post.local_id;
  inputs.aiPrompt = std::nullopt;
  inputs.startInterstitialPolicy = gamePolicyOf(launch.startInterstitialPolicy);
  return platform::ui::decl::AnyView(GameView(std::move(inputs)));
}

}  // namespace

void composeCatalog() {
  CatalogShellHooks hooks;
  hooks.localized = [](std::string_view key) { return Localization::localized(key); };
  hooks.hasTranslation = [](std::string_view key) { return Localization::hasTranslation(key); };
  hooks.shortEventOverride = []() -> std::optional<std::optional<ShortEvent>> {
    const auto& overrides = AdminFeatureOverrides::shared();
    if (!overrides.overrideShortEvent().get()) return std::nullopt;
    return overrides.selectedShortEvent().get();
  };
  CatalogModel::installSources(std::make_shared<CatalogSourcesImpl>(std::move(hooks)));
  CatalogView::setScreenHooks({
      .setNavBarHidden = [](bool hidden) { AppRouter::shared().navBarHidden.set(hidden); },
      .selectDailyTab = [] { AppRouter::shared().select(AppTab::daily); },
      .gameScreen = catalogGameScreen,
  });
  RootView::setTabScreenFactory([](AppTab tab) {
    if (tab == AppTab::catalog) return platform::ui::decl::AnyView(CatalogView(CatalogModel::sharedPointer(), [] {}));
    return RootView::tabPlaceholder(tab);
  });
}

void shutDownCatalog() {
  RootView::setTabScreenFactory(nullptr);
  CatalogModel::resetShared();
}

}  // namespace dotwell
