#pragma once
// A context menu for declarative views: a long press on the content (a held click on the
// desktop) opens a menu of its buttons, shown as the system's action sheet; choosing one closes
// the menu and runs its action, and "Cancel" or a tap beside it closes it with nothing run.
//
//   row = contextMenu(row, {{"Copy", [id] { Pasteboard::general().setString(id); }}});
//
// Descriptions are built and used on the main run loop.
#include <Platform/UI/Declarative/AnyView.h>

#include <functional>
#include <string>
#include <vector>

namespace platform::ui::decl {

struct ContextMenuButton {
  std::string title;
  std::function<void()> action;
};

AnyView contextMenu(const AnyView& content, std::vector<ContextMenuButton> buttons);

}  // namespace platform::ui::decl
