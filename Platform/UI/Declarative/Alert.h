#pragma once
// The system alert (optionally with one text field) and the confirmation dialog (an action sheet)
// for declarative screens, over `AlertController`, bound to a flag:
//
//   State<bool> showRename;  State<std::string> name;
//   content = alert(content, {.title = "Rename", .isPresented = showRename.binding(),
//                             .text = name.binding(),
//                             .buttons = {{"Rename", AlertActionStyle::Default, commit},
//                                         {"Cancel", AlertActionStyle::Cancel, {}}}});
//
// While the flag is true the alert is shown in its own window; it closes when the flag turns
// false. Choosing a button clears the flag first, then runs the button's action, so an action
// may present something else at once. The field starts with the binding's text and writes every
// edit back into it, and the text is written once more just before a button's action runs, so
// the action reads what the player typed. When the presenting view leaves the tree, its alert
// closes without running anything.
//
// Descriptions are built and used on the main run loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Input/AlertController.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui::decl {

struct AlertButton {
  std::string title;
  AlertActionStyle role = AlertActionStyle::Default;
  std::function<void()> action{};
};

struct AlertRequest {
  std::string title{};
  std::string message{};
  Binding<bool> isPresented = Binding<bool>::constant(false);
  /// The one text field's text (alerts only); none: no field.
  std::optional<Binding<std::string>> text{};
  std::string placeholder{};
  std::vector<AlertButton> buttons{};
};

/// `content` with an alert bound to `request.isPresented`.
AnyView alert(const AnyView& content, AlertRequest request);
/// `content` with a confirmation dialog (action sheet); an empty title is not shown (the dialog's
/// automatic title visibility). A text field in the request is ignored.
AnyView confirmationDialog(const AnyView& content, AlertRequest request);

}  // namespace platform::ui::decl
