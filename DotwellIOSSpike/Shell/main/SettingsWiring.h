#pragma once
// The settings screens' wiring in the app: the router's baby mode and catalog tab, the web pages'
// origin (a setting), and the game screen's settings and music panels.
#include <Platform/UI/Declarative/AnyView.h>

#include <memory>
#include <string>
#include <string_view>

namespace dotwell {

class GamePanelFactories;

/// The user-defaults text that overrides the origin the settings' two pages are served under.
inline constexpr std::string_view kSettingsPagesOriginKey = "settings_pages_origin";

/// Fills the settings screens' router and pages members. `servicesBase` is the local services'
/// origin.
void installSettingsScreens(const std::string& servicesBase);

/// The game screen's panels: the settings and music panels of the settings screens, the result,
/// gift and visibility panels of the result screen.
std::shared_ptr<GamePanelFactories> makeAppGamePanels();

}  // namespace dotwell
