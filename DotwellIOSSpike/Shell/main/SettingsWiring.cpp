/*
 * Connects the settings screens to the app's router and to the address their pages are served
 * under, and supplies the settings and music panels to the game screen's factories. The router is
 * asked at each call, while the pages' origin is worked out once, at installation.
 */
#include "SettingsWiring.h"

#include <Community/Account.h>
#include <Community/MyProfileStore.h>
#include <Content/MurraBridge.h>
#include <Game/GameServices.h>
#include <Results/ResultsWiring.h>
#include <Overlay/LayoutScale.h>
#include <Overlay/OverlayStrings.h>
#include <Settings/UI/MusicSelectionView.h>
#include <Settings/UI/SettingsUILog.h>
#include <Settings/UI/SettingsUIServices.h>
#include <Settings/UI/SettingsView.h>
#include <Settings/UI/SignUpPanelView.h>
#include <Shell/AppRouter.h>
#include <Shell/AppShell.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Core/Task.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Presentation.h>
#include <Platform/UI/Declarative/PresentationOptions.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <memory>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

namespace {}  // namespace

void installSettingsScreens(const std::string& servicesBase) {
  auto& services = SettingsUIServices::shared();
  services.babyMode = [] { return AppRouter::shared().babyMode.get(); };
  // Gives the changes to follow, where the callback above gives only the current value.
  services.babyModeChanges = [] { return AppRouter::shared().babyMode.publisher(); };
  services.selectCatalog = [] { AppRouter::shared().select(AppTab::catalog); };
  const auto origin = platform::UserDefaults::standard().string(std::string(kSettingsPagesOriginKey));
  // A stored override is used exactly as written, without "/content" added; a missing or empty one
  // falls back to the local services. A later change to the setting waits for the next
  // installation.
  services.pagesOrigin = origin && !origin->empty() ? *origin : servicesBase + "/content";
}

std::shared_ptr<GamePanelFactories> makeAppGamePanels() {
  // Each call builds a fresh view and hands it the close callback.
  return makeResultPanels(
      [](std::function<void()> onClose) { return decl::AnyView(SettingsView(std::move(onClose))); },
      [](std::function<void()> onClose) { return decl::AnyView(MusicSelectionView(std::move(onClose))); });
}

}  // namespace dotwell
