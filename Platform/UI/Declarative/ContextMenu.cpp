/*
 * Opens a sheet of actions when a view is long-pressed. The wrapper view holds the content and an
 * open flag: the press sets the flag, and the dialog bound to it shows the buttons.
 */
#include <Platform/UI/Declarative/ContextMenu.h>

#include <Platform/UI/Declarative/Alert.h>
#include <Platform/UI/Declarative/State.h>

namespace platform::ui::decl {

namespace {

// The menu's open state lives with the content's place in the tree.
struct ContextMenuHost : View<ContextMenuHost> {
  AnyView content;
  std::vector<ContextMenuButton> buttons;
  State<bool> shown{false};

  AnyView body() const {
    std::vector<AlertButton> actions;
    for (const auto& button : buttons) actions.push_back({button.title, AlertActionStyle::Default, button.action});
    // Cancel follows the caller's buttons and has an empty action; with no buttons given it is the
    // sole entry.
    actions.push_back({"Cancel", AlertActionStyle::Cancel, {}});
    auto pressed = content.onLongPressGesture([flag = shown] { flag.set(true); });
    return confirmationDialog(pressed, {.isPresented = shown.binding(), .buttons = std::move(actions)});
  }
};

}  // namespace

AnyView contextMenu(const AnyView& content, std::vector<ContextMenuButton> buttons) {
  ContextMenuHost host;
  host.content = content;
  host.buttons = std::move(buttons);
  return AnyView(std::move(host));
}

}  // namespace platform::ui::decl
