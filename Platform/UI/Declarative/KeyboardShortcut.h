#pragma once
// A key of the desktop's keyboard that presses something on screen: while `content` is in the
// tree, `chord` runs `action` (the latest shown shortcut of a chord first, as `KeyShortcuts`
// orders them). Rebuilt with no action (a key that is disabled now) the chord is still taken
// and does nothing, as a tap on the disabled key would.
//
//   keyboardShortcut(EditorKey(...), KeyChord::control('z'), canUndo ? undo : nullptr)
//
// Built and used on the main run loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Input/KeyShortcuts.h>

#include <functional>

namespace platform::ui::decl {

AnyView keyboardShortcut(const AnyView& content, KeyChord chord, std::function<void()> action);

}  // namespace platform::ui::decl
