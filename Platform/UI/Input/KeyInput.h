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

  // The desktop's editing keys; each answers whether the input took it (one without them, such
  // as a web page, leaves them to the shortcuts).
  /// Home and End: the cursor to the start or the end of the text.
  virtual bool moveCursorToEdge(bool /*end*/) { return false; }
  virtual bool selectAll() { return false; }
  /// The selection to the pasteboard (and out of the text, for `cutSelection`).
  virtual bool copySelection() { return false; }
  virtual bool cutSelection() { return false; }
  /// The pasteboard's text in place of the selection, or at the cursor.
  virtual bool paste() { return false; }
};

}  // namespace platform::ui
