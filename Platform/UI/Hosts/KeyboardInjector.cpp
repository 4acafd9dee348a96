/*
 * Passes text and editing keys to the key window's first responder, provided it implements
 * `KeyInput`. No target is stored: each call looks the focus up again, so a key follows a focus
 * moved by the one before it. The editing calls answer false when nothing takes keys, and
 * `pressKey` then still tries the shared shortcuts.
 */
#include <Platform/UI/Hosts/KeyboardInjector.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Input/KeyInput.h>
#include <Platform/UI/Input/KeyShortcuts.h>
#include <Platform/UI/Input/Responder.h>
#include <Platform/UI/Input/TextField.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/UI/Views/WindowStack.h>

#include <string>

namespace platform::ui {

KeyInput* KeyboardInjector::focusedInput() {
  Window* key = WindowStack::shared().keyWindow();
  // A responder that is no `KeyInput` gives null here, just like a missing key window.
  return key ? dynamic_cast<KeyInput*>(Responder::firstResponder(key)) : nullptr;
}

TextField* KeyboardInjector::focusedField() { return dynamic_cast<TextField*>(focusedInput()); }

// "ab\ncd" becomes insert "ab", return, insert "cd". False can come after part of the text went
// in, if the focus is lost on the way. Empty text answers true as long as something has the focus.
bool KeyboardInjector::insertText(std::string_view text) {
  assertOnMainLoop();
  if (!focusedInput()) return false;
  // Inserted text holds no line break, so a break is the return key between runs.
  while (!text.empty()) {
    const auto lineBreak = text.find('\n');
    const std::string_view run = text.substr(0, lineBreak);
    if (!run.empty()) {
      KeyInput* input = focusedInput();  // the focus may move on any edit
      if (!input) return false;
      input->insertText(std::string(run));
    }
    if (lineBreak == std::string_view::npos) break;
    if (!returnKey()) return false;
    text.remove_prefix(lineBreak + 1);
  }
  return true;
}

bool KeyboardInjector::deleteBackward() {
  assertOnMainLoop();
  KeyInput* input = focusedInput();
  if (!input) return false;
  input->deleteBackward();
  return true;
}

bool KeyboardInjector::returnKey() {
  assertOnMainLoop();
  KeyInput* input = focusedInput();
  if (!input) return false;
  input->returnKey();
  return true;
}

bool KeyboardInjector::moveCursor(int characters) {
  assertOnMainLoop();
  KeyInput* input = focusedInput();
  if (!input) return false;
  input->moveCursor(characters);
  return true;
}

namespace {

// The focused input's share of a key: its editing keys, plain or with control alone.
bool keyboardInjectorEdit(KeyInput& input, const KeyChord& chord) {
  if (chord.modifiers == kNoModifier) {
    switch (chord.key) {
      case Key::Backspace:
        input.deleteBackward();
        return true;
      case Key::Return:
        input.returnKey();
        return true;
      case Key::Left:
        input.moveCursor(-1);
        return true;
      case Key::Right:
        input.moveCursor(1);
        return true;
      case Key::Home:
        // The input's own answer is passed on, so a refused Home or End can still be a shortcut.
        return input.moveCursorToEdge(false);
      case Key::End:
        return input.moveCursorToEdge(true);
      case Key::Letter:
      case Key::Escape:
        return false;
    }
  }
  // Control must be the sole modifier; a chord with a further one is left to the shortcuts.
  if (chord.modifiers != kControlModifier || chord.key != Key::Letter) return false;
  switch (chord.letter) {
    case 'a':
      return input.selectAll();
    case 'c':
      return input.copySelection();
    case 'x':
      return input.cutSelection();
    case 'v':
      return input.paste();
    default:
      return false;
  }
}

}  // namespace

bool KeyboardInjector::pressKey(KeyChord chord) {
  assertOnMainLoop();
  // An editing key the input refuses, such as a copy answered with false, goes on to the
  // shortcuts.
  if (KeyInput* input = focusedInput(); input && keyboardInjectorEdit(*input, chord)) return true;
  return KeyShortcuts::shared().press(chord);
}

}  // namespace platform::ui
