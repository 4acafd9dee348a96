#pragma once
// A text field, single-line unless given a line limit above one. Tapping it (touch-up-inside) focuses it: it becomes its window's
// first responder, sends editing-did-begin and brings up the keyboard (KeyboardNotifications).
// Hosts feed the focused field's keyboard input: `insertText`, `deleteBackward`, `moveCursor`,
// `returnKey`. Each edit asks the delegate's `shouldChangeCharacters` (a byte range of the UTF-8
// text and its replacement; refusing leaves the text alone, which is how a maximum length is
// kept) and sends editing-changed. Return sends primary-action-triggered (unless the delegate's
// `shouldReturn` says no). Resigning sends editing-did-end and hides the keyboard unless focus
// moves to another field. `setText` changes the text without events. A single-line field drops
// line breaks from inserted text; a secure field draws a bullet per character.
//
// A desktop's editing keys: Home and End put the cursor at the start or the end of the text;
// control-A selects the whole text (drawn highlighted), which the next typing, deletion, cut or
// paste replaces and a cursor move ends; control-C and -X copy and cut the selection through the
// general pasteboard (a secure field never gives its text away); control-V pastes its text, as
// typed text is inserted (line breaks dropped from a single line, the delegate asked).
//
// Multi-line (`setLineLimit(2, 4)`): the text wraps at the field's width, return inserts a line
// break (through `shouldChangeCharacters`, so a delegate can still refuse it), and the field's
// height (`sizeThatFits`) follows its lines from the least to the most; beyond the most, the
// lines scroll so the caret stays in view.
//
// Lives on the main run loop.
#include <Platform/UI/Graphics/Text.h>
#include <Platform/UI/Input/Control.h>
#include <Platform/UI/Input/KeyInput.h>

#include <cstddef>
#include <memory>
#include <string>

namespace platform::ui {

class TextField;

/// The keyboard a field asks for; the hosts show every keyboard alike, the value is what the
/// field was set up with.
enum class KeyboardType {
  Default,
  ASCIICapable,
  NumbersAndPunctuation,
  URL,
  NumberPad,
  PhonePad,
  NamePhonePad,
  EmailAddress
};
enum class TextAutocapitalizationType { None, Words, Sentences, AllCharacters };
enum class TextAutocorrectionType { Default, No, Yes };

struct TextRange {
  std::size_t location = 0;  // bytes into the UTF-8 text
  std::size_t length = 0;
  friend bool operator==(const TextRange&, const TextRange&) = default;
};

/// Questions and news about editing; every call has a permissive default. Held weakly.
class TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate() = default;
  virtual bool shouldBeginEditing(TextField&) { return true; }
  virtual void didBeginEditing(TextField&) {}
  virtual bool shouldEndEditing(TextField&) { return true; }
  virtual void didEndEditing(TextField&) {}
  virtual bool shouldChangeCharacters(TextField&, TextRange /*range*/, const std::string& /*replacement*/) {
    return true;
  }
  virtual bool shouldReturn(TextField&) { return true; }
};

class TextField : public Control, public KeyInput {
 public:
  static constexpr double kHorizontalPadding = 8;

  TextField();
  explicit TextField(const Rect& frame);
  ~TextField() override;

  const std::string& text() const { return text_; }
  /// Replaces the text (invalid UTF-8 bytes are dropped) and puts the cursor at its end; no events.
  void setText(std::string text);
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string placeholder);
  const Font& font() const { return font_; }
  void setFont(const Font& font);
  const Color& textColor() const { return textColor_; }
  void setTextColor(const Color& color);
  void setPlaceholderColor(const Color& color);
  const Color& placeholderColor() const { return placeholderColor_; }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment);
  KeyboardType keyboardType() const { return keyboardType_; }
  void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
  TextAutocapitalizationType autocapitalizationType() const { return autocapitalization_; }
  void setAutocapitalizationType(TextAutocapitalizationType type) { autocapitalization_ = type; }
  TextAutocorrectionType autocorrectionType() const { return autocorrection_; }
  void setAutocorrectionType(TextAutocorrectionType type) { autocorrection_ = type; }
  bool isSecureTextEntry() const { return secure_; }
  void setSecureTextEntry(bool secure);
  void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }
  /// How many lines the field shows: at least `minLines`, growing with its text up to
  /// `maxLines` (both at least 1; a smaller maximum is raised to the minimum).
  void setLineLimit(int minLines, int maxLines);
  int minimumLines() const { return minLines_; }
  int maximumLines() const { return maxLines_; }
  bool isMultiline() const { return maxLines_ > 1; }

  bool isEditing() const { return isFirstResponder(); }
  /// The cursor, in bytes into the text (always at a character boundary).
  std::size_t cursorPosition() const { return cursor_; }
  /// What is drawn: the text, or a bullet per character when secure.
  std::string displayedText() const;

  // Keyboard input from the hosts.
  void insertText(const std::string& text) override;
  void deleteBackward() override;
  /// Moves the cursor by `characters` (negative: backwards), within the text.
  void moveCursor(int characters) override;
  void returnKey() override;
  bool moveCursorToEdge(bool end) override;
  bool selectAll() override;
  bool copySelection() override;
  bool cutSelection() override;
  bool paste() override;
  /// Whether the whole text is selected (control-A).
  bool isAllSelected() const { return allSelected_; }

  bool canBecomeFirstResponder() const override;
  bool canResignFirstResponder() const override;
  void draw(Canvas& canvas, const Rect& dirty) override;
  bool drawsContent() const override { return true; }
  Size intrinsicContentSize() const override;
  /// The offered width, and the height of the field's lines there (within the line limit) with
  /// its padding.
  Size sizeThatFits(Size size) const override;
  void willMoveToWindow(Window* newWindow) override;

 protected:
  void didBecomeFirstResponder() override;
  void didResignFirstResponder() override;
  void didTouchUpInside() override;

 private:
  bool replace(TextRange range, const std::string& replacement);
  /// What an edit replaces: the selection, else nothing at the cursor.
  TextRange editRange() const;
  void drawSelection(Canvas& canvas);
  TextStyle textStyle() const;
  double lineHeight() const;
  void drawLines(Canvas& canvas);
  std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }

  std::string text_;
  std::string placeholder_;
  Font font_ = Font::system(17);
  Color textColor_ = Color::black();
  Color placeholderColor_ = Color::white(0.7);
  bool secure_ = false;
  TextAlignment alignment_ = TextAlignment::Leading;
  KeyboardType keyboardType_ = KeyboardType::Default;
  TextAutocapitalizationType autocapitalization_ = TextAutocapitalizationType::Sentences;
  TextAutocorrectionType autocorrection_ = TextAutocorrectionType::Default;
  std::size_t cursor_ = 0;
  bool allSelected_ = false;
  int minLines_ = 1;
  int maxLines_ = 1;
  std::weak_ptr<TextFieldDelegate> delegate_;
};

}  // namespace platform::ui
