#pragma once
// The settings screens' wiring in the app: the router's baby mode and catalog tab, the web pages'
// origin (a setting), and the game screen's settings and music panels.
#include <Platform/UI/Declarative/AnyView.h>

#include <string>
#include <string_view>

namespace dotwell {

/// The user-defaults text that overrides the origin the settings' two pages are served under.
inline constexpr std::string_view kSettingsPagesOriginKey = "settings_pages_origin";

/// Fills the settings screens' router and pages members and puts the real settings and music
/// panels into the game screen's panel factories. `servicesBase` is the local services' origin.
void installSettingsScreens(const std::string& servicesBase);

}  // namespace dotwell
