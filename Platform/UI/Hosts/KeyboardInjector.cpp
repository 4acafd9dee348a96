#include <Platform/UI/Hosts/KeyboardInjector.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Input/Responder.h>
#include <Platform/UI/Input/TextField.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/UI/Views/WindowStack.h>

#include <string>

namespace platform::ui {

TextField* KeyboardInjector::focusedField() {
  Window* key = WindowStack::shared().keyWindow();
  return key ? dynamic_cast<TextField*>(Responder::firstResponder(key)) : nullptr;
}

bool KeyboardInjector::insertText(std::string_view text) {
  assertOnMainLoop();
  if (!focusedField()) return false;
  // Text fields drop line breaks from inserted text, so a break is the return key between runs.
  while (!text.empty()) {
    const auto lineBreak = text.find('\n');
    const std::string_view run = text.substr(0, lineBreak);
    if (!run.empty()) {
      TextField* field = focusedField();  // the field may resign on any edit
      if (!field) return false;
      field->insertText(std::string(run));
    }
    if (lineBreak == std::string_view::npos) break;
    if (!returnKey()) return false;
    text.remove_prefix(lineBreak + 1);
  }
  return true;
}

bool KeyboardInjector::deleteBackward() {
  assertOnMainLoop();
  TextField* field = focusedField();
  if (!field) return false;
  field->deleteBackward();
  return true;
}

bool KeyboardInjector::returnKey() {
  assertOnMainLoop();
  TextField* field = focusedField();
  if (!field) return false;
  field->returnKey();
  return true;
}

bool KeyboardInjector::moveCursor(int characters) {
  assertOnMainLoop();
  TextField* field = focusedField();
  if (!field) return false;
  field->moveCursor(characters);
  return true;
}

}  // namespace platform::ui
