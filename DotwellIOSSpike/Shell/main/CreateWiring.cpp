/*
 * Connects the create flow to the rest of the app through callbacks, so its screens reach texts,
 * settings, the game and the pixel editor without naming the shell. composeCreate installs them;
 * createTabScreen builds the tab's view from the router's current tab.
 */
#include "CreateWiring.h"

#include <Create/CreateFlowRouter.h>
#include <Create/CreateFlowView.h>
#include <Create/CreateScreenHooks.h>
#include <Game/GameView.h>
#include <Shell/AppRouter.h>
#include <Shell/Localization.h>

#include <Platform/System/URLOpener.h>

namespace dotwell {

namespace {
// The platform's page of the app's own settings.
constexpr const char* kOpenSettingsURL = "app-settings:";
}  // namespace

void composeCreate() {
  setCreateScreenHooks({
      .localized = [](std::string_view key) { return Localization::localized(key); },
      .openAppSettings = [] { platform::system::URLOpener::shared().open(kOpenSettingsURL); },
      .gameScreen =
          [](const DrawingRaw& drawing) {
            // A picture made here is marked as coming from a photo, not the catalog, and starts
            // without an interstitial.
            GameInputs inputs;
            inputs.drawing = drawing;
            inputs.source = Analytics::DrawingStartedSource::photoToPixel;
            inputs.fromCatalog = false;
            inputs.startInterstitialPolicy = DrawingStartInterstitialPolicy::none;
            return platform::ui::decl::AnyView(GameView(std::move(inputs)));
          },
      .openPixelEditor = [](PixelEditorArgs args) { AppRouter::shared().setPixelEditorArgs(std::move(args)); },
  });
  CreateFlowRouter::setNavBarHiddenSink([](bool hidden) { AppRouter::shared().navBarHidden.set(hidden); });
}

// The active flag is computed when this is called, so the view has to be built again after a tab
// change to get a new one.
platform::ui::decl::AnyView createTabScreen() {
  return platform::ui::decl::AnyView(CreateFlowView(AppRouter::shared().tab.get() == AppTab::create));
}

}  // namespace dotwell
