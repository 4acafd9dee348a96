#pragma once
// The create tab's wiring in the app: its screens' texts and the settings page, the flow's
// bottom-bar flag on the app router, and the tab's screen.
#include <Platform/UI/Declarative/AnyView.h>

namespace dotwell {

/// Installs the create screens' hooks and the flow router's bar sink.
void composeCreate();
/// The create tab's content for the root view (the flow, active while the create tab is shown).
platform::ui::decl::AnyView createTabScreen();

}  // namespace dotwell
