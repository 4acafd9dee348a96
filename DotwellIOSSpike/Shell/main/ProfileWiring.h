#pragma once
// The profile tab's wiring in the app: the profile screens' services over the router and the
// shared stores, and the photo library folder the avatar picker shows.
#include <Platform/UI/Declarative/AnyView.h>

namespace dotwell {

/// Installs the profile screens' services (the router's baby mode, tab and catalog switch).
void composeProfile();

/// The profile tab's screen.
platform::ui::decl::AnyView profileTabScreen();

}  // namespace dotwell
