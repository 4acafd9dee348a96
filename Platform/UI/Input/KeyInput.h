#pragma once
// What takes typed keys while it holds the keyboard focus (the key window's first responder):
// text fields here, web views in the layer above. The hosts deliver keys through
// `KeyboardInjector`, which finds the focused one by this interface.
//
// Main run loop.
#include <string>

namespace platform::ui {

class KeyInput {
 public:
  virtual ~KeyInput() = default;
  /// UTF-8 text at the cursor; it holds no line break (the return key stands for one).
  virtual void insertText(const std::string& text) = 0;
  virtual void deleteBackward() = 0;
  /// Moves the cursor by `characters` (negative: towards the start).
  virtual void moveCursor(int characters) = 0;
  virtual void returnKey() = 0;
};

}  // namespace platform::ui
