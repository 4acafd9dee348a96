#pragma once
// Feeds typed keys from a host (SDL's text input and editing keys, a test's `typeText`) to what
// has the keyboard focus (the key window's first responder, when it takes keys: a text field, a
// web view), as the phone's keyboard would. Keys typed while nothing that takes keys has the
// focus are dropped (and answered false). A pressed key (`pressKey`) goes to the focused input
// when it is one of its editing keys (backspace, return, the arrows, Home and End, control-A,
// -C, -X and -V), else to the registered shortcuts (`KeyShortcuts`).
//
// Lives on the main run loop.
#include <Platform/UI/Input/KeyShortcuts.h>

#include <string_view>

namespace platform::ui {

class KeyInput;
class TextField;

class KeyboardInjector {
 public:
  /// Inserts UTF-8 text at the cursor; a "\n" in it presses the return key.
  bool insertText(std::string_view text);
  bool deleteBackward();
  bool returnKey();
  /// Moves the cursor by `characters` (negative: towards the start).
  bool moveCursor(int characters);
  /// A key as a desktop's keyboard presses it: the focused input's editing key, else a shortcut.
  /// Answers whether anything took it.
  bool pressKey(KeyChord chord);

  /// What takes keys and has the keyboard focus, or nullptr.
  static KeyInput* focusedInput();
  /// The text field with the keyboard focus, or nullptr.
  static TextField* focusedField();
};

}  // namespace platform::ui
