#pragma once
// The settings screens' wiring in the app: the router's baby mode and catalog tab, the web pages'
// origin (a setting), the game screen's settings and music panels, and, until the profile screen
// lands, the profile tab's placeholder with a button for the settings screen and one for the
// sign-up panel.
#include <Platform/UI/Declarative/AnyView.h>

#include <string>
#include <string_view>

namespace dotwell {

/// The user-defaults text that overrides the origin the settings' two pages are served under.
inline constexpr std::string_view kSettingsPagesOriginKey = "settings_pages_origin";

/// Fills the settings screens' router and pages members and puts the real settings and music
/// panels into the game screen's panel factories. `servicesBase` is the local services' origin.
void installSettingsScreens(const std::string& servicesBase);

/// The profile tab until its screen lands: its name and the two buttons.
platform::ui::decl::AnyView profileTabPlaceholder();

}  // namespace dotwell
