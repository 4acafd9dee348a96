#pragma once
// The pixel editor's wiring in the app: the editor's seams (the profile tab switch and the
// banner decision through the router; back to the create flow's hub; the profile's drafts tab,
// whose owner is not in the app yet, logged) and the root view's editor cover.
#include <Platform/UI/Declarative/AnyView.h>

namespace dotwell {

struct RootPresentations;

void composeEditor();
/// The root view's pixel-editor cover.
void installEditorRoot(RootPresentations& presentations);
void shutDownEditor();

}  // namespace dotwell
