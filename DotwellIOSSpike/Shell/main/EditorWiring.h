#pragma once
// The pixel editor's wiring in the app: the editor's seams (the profile tab switch and the
// banner decision through the router; the create flow's hub and the profile's drafts tab, whose
// owners are not in the app yet, logged), the root view's editor cover, and the create tab's
// stand-in page until the create hub lands: "New drawing" and the stored drafts.
#include <Platform/UI/Declarative/AnyView.h>

namespace dotwell {

struct RootPresentations;

void composeEditor();
/// The root view's pixel-editor cover.
void installEditorRoot(RootPresentations& presentations);
/// The create tab until the create hub exists.
platform::ui::decl::AnyView createTabStandIn();

void shutDownEditor();

}  // namespace dotwell
