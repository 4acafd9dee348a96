/*
 * Holds an editable UTF-8 string with a cursor counted in bytes and a selection that is either
 * everything or nothing, and draws them. Typing, deleting, cutting and pasting meet in replace,
 * which asks the delegate, changes text and cursor, then sends EditingChanged; setText skips both
 * the question and the event. Incoming text is filtered by sanitized first, so cursor moves and
 * deletion can find character starts by skipping continuation bytes. Gaining and losing first
 * responder status sends the editing events and shows or hides the keyboard.
 */
#include <Platform/UI/Input/TextField.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Input/KeyboardNotifications.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/System/Pasteboard.h>

#include <algorithm>
#include <utility>

namespace platform::ui {

namespace {

// Every byte of a UTF-8 sequence after the first has the top bits 10: 0xA9 matches, 0x41 ("A")
// does not.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

constexpr double kVerticalPadding = 7;

// Keeps whole, well-formed UTF-8 sequences. A single-line field drops line breaks; a multi-line
// one keeps each as one "\n" ("\r\n" and a lone "\r" included).
std::string sanitized(const std::string& in, bool keepLineBreaks) {
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size();) {
    const auto c = static_cast<unsigned char>(in[i]);
    // The lead byte tells the length: 0xC3 shifted by 5 is 0x6, so two bytes. A stray continuation
    // byte or other invalid lead gives 0.
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // A sequence cut off by the end of the input is dropped byte by byte.
    if (len == 0 || i + len > in.size()) {
      ++i;
      continue;
    }
    bool ok = true;
    for (std::size_t k = 1; k < len; ++k) ok = ok && isContinuation(static_cast<unsigned char>(in[i + k]));
    if (!ok) {
      // Only the lead byte is skipped, so a good character right behind it survives: C3 41 loses
      // C3 and keeps "A".
      ++i;
      continue;
    }
    if (len == 1 && (c == '\n' || c == '\r')) {
      if (keepLineBreaks) out += '\n';
      // The pair counts as one break: "a\r\nb" becomes "a\nb" in a multi-line field and "ab" in a
      // single-line one.
      i += (c == '\r' && i + 1 < in.size() && in[i + 1] == '\n') ? 2 : 1;
      continue;
    }
    out.append(in, i, len);
    i += len;
  }
  return out;
}

// Counts code points by their lead bytes, so "é" stored as C3 A9 is 1, while a letter with a
// separate combining mark is 2.
std::size_t characterCount(const std::string& s) {
  return static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return !isContinuation(static_cast<unsigned char>(c)); }));
}

}  // namespace

TextField::TextField() = default;

TextField::TextField(const Rect& frame) : Control(frame) {}

TextField::~TextField() {
  // A field that dies focused sends no editing events (its owners may be going too); the
  // keyboard still goes away, and the responder base forgets it.
  if (isFirstResponder()) KeyboardNotifications::shared().hide();
}

void TextField::setText(std::string text) {
  text_ = sanitized(text, isMultiline());
  // Read from the stored text, since sanitizing may have shortened what was passed in.
  cursor_ = text_.size();
  allSelected_ = false;
  setNeedsDisplay();
}

void TextField::setLineLimit(int minLines, int maxLines) {
  minLines_ = std::max(1, minLines);
  // A maximum below the minimum is raised to it, so (3, 1) becomes 3 and 3; sizeThatFits needs the
  // two in order for std::clamp.
  maxLines_ = std::max(minLines_, maxLines);
  if (!isMultiline()) text_ = sanitized(text_, false);
  cursor_ = std::min(cursor_, text_.size());
  invalidateIntrinsicContentSize();
  setNeedsDisplay();
}

void TextField::setPlaceholder(std::string placeholder) {
  placeholder_ = std::move(placeholder);
  setNeedsDisplay();
}

void TextField::setFont(const Font& font) {
  font_ = font;
  invalidateIntrinsicContentSize();
  setNeedsDisplay();
}

void TextField::setTextColor(const Color& color) {
  textColor_ = color;
  setNeedsDisplay();
}

void TextField::setPlaceholderColor(const Color& color) {
  placeholderColor_ = color;
  setNeedsDisplay();
}

void TextField::setSecureTextEntry(bool secure) {
  secure_ = secure;
  setNeedsDisplay();
}

std::string TextField::displayedText() const {
  if (!secure_) return text_;
  std::string out;
  // One bullet for each code point. The bullet is three bytes long in UTF-8, which draw relies on
  // when it cuts this string at the caret.
  for (std::size_t i = 0, n = characterCount(text_); i < n; ++i) out += "\u2022";
  return out;
}

// ---- focus -----------------------------------------------------------------------------------

bool TextField::canBecomeFirstResponder() const {
  // A disabled field refuses without asking the delegate.
  if (!isEnabled()) return false;
  auto d = delegate();
  // No delegate means yes. The cast is there because the delegate takes a non-const field.
  return !d || d->shouldBeginEditing(const_cast<TextField&>(*this));
}

bool TextField::canResignFirstResponder() const {
  auto d = delegate();
  return !d || d->shouldEndEditing(const_cast<TextField&>(*this));
}

void TextField::didTouchUpInside() {
  // A tapped field takes the keyboard: its window becomes key, as a window shown over it that has
  // since gone (a cover, an alert) leaves no key window behind.
  if (Window* w = window()) w->makeKey();
  becomeFirstResponder();
}

void TextField::didBecomeFirstResponder() {
  // Editing starts with the caret at the end and nothing selected; this is settled before the
  // event and the delegate call, so listeners see the final state.
  cursor_ = text_.size();
  allSelected_ = false;
  setNeedsDisplay();
  sendActions(ControlEvent::EditingDidBegin);
  if (auto d = delegate()) d->didBeginEditing(*this);
  KeyboardNotifications::shared().show();
}

void TextField::didResignFirstResponder() {
  allSelected_ = false;
  setNeedsDisplay();
  sendActions(ControlEvent::EditingDidEnd);
  if (auto d = delegate()) d->didEndEditing(*this);
  // When focus passes straight to another responder the keyboard stays up instead of being hidden
  // and shown again.
  if (!isHandingOffFirstResponder()) KeyboardNotifications::shared().hide();
}

void TextField::willMoveToWindow(Window* newWindow) {
  Control::willMoveToWindow(newWindow);
  // Leaving the window ends editing, so a detached field does not keep the focus.
  if (!newWindow && isFirstResponder()) resignFirstResponder();
}

// ---- editing ---------------------------------------------------------------------------------

bool TextField::replace(TextRange range, const std::string& replacement) {
  // A refusal leaves text, cursor and selection untouched, and the false result lets cutSelection
  // leave the pasteboard alone.
  if (auto d = delegate(); d && !d->shouldChangeCharacters(*this, range, replacement)) return false;
  // The range is in bytes and must lie on character boundaries; a location past the end makes
  // std::string throw. Nothing is sanitized here, so callers pass clean text.
  text_.replace(range.location, range.length, replacement);
  // The caret lands behind the new text: replacing {1, 1} of "abc" with "XY" gives "aXYc" and
  // cursor 3.
  cursor_ = range.location + replacement.size();
  allSelected_ = false;
  setNeedsDisplay();
  sendActions(ControlEvent::EditingChanged);
  return true;
}

void TextField::insertText(const std::string& text) {
  assertOnMainLoop();
  // Only a break on its own is the return key; one inside longer text is left to sanitized.
  if (text == "\n" || text == "\r") {
    returnKey();
    return;
  }
  const std::string clean = sanitized(text, isMultiline());
  // Input with nothing usable in it changes nothing, not even a selected text.
  if (clean.empty()) return;
  replace(editRange(), clean);
}

// With "hello" all selected this is {0, 5}; otherwise it is an empty range at the cursor, which
// makes replace a plain insertion.
TextRange TextField::editRange() const { return allSelected_ ? TextRange{0, text_.size()} : TextRange{cursor_, 0}; }

void TextField::deleteBackward() {
  assertOnMainLoop();
  if (allSelected_ && !text_.empty()) {
    replace(editRange(), "");
    return;
  }
  // At the start there is nothing to delete, and the delegate is not asked.
  if (cursor_ == 0) return;
  // Walks back to the character's lead byte. In "aé" with the cursor at 3, byte 2 is a
  // continuation, so start becomes 1 and two bytes go.
  std::size_t start = cursor_ - 1;
  while (start > 0 && isContinuation(static_cast<unsigned char>(text_[start]))) --start;
  replace({start, cursor_ - start}, "");
}

void TextField::moveCursor(int characters) {
  // A move ends the selection at its edge on the move's side, as a desktop's arrows do.
  if (std::exchange(allSelected_, false)) {
    cursor_ = characters < 0 ? 0 : text_.size();
    setNeedsDisplay();
    return;
  }
  // Each pass steps back one byte and then over continuation bytes to a lead byte. Steps beyond
  // the start are ignored: -5 from the second character ends at 0.
  while (characters < 0 && cursor_ > 0) {
    --cursor_;
    while (cursor_ > 0 && isContinuation(static_cast<unsigned char>(text_[cursor_]))) --cursor_;
    ++characters;
  }
  // Forward, the cursor stops on the next lead byte or at the end of the text.
  while (characters > 0 && cursor_ < text_.size()) {
    ++cursor_;
    while (cursor_ < text_.size() && isContinuation(static_cast<unsigned char>(text_[cursor_]))) ++cursor_;
    --characters;
  }
  setNeedsDisplay();
}

void TextField::returnKey() {
  if (isMultiline()) {
    replace({cursor_, 0}, "\n");
    return;
  }
  // A delegate that answers no holds back both events below.
  if (auto d = delegate(); d && !d->shouldReturn(*this)) return;
  sendActions(ControlEvent::PrimaryActionTriggered | ControlEvent::EditingDidEndOnExit);
}

bool TextField::moveCursorToEdge(bool end) {
  assertOnMainLoop();
  allSelected_ = false;
  cursor_ = end ? text_.size() : 0;
  setNeedsDisplay();
  return true;
}

bool TextField::selectAll() {
  assertOnMainLoop();
  // Empty text is never marked as selected, yet the call still reports the key as handled.
  allSelected_ = !text_.empty();
  cursor_ = text_.size();
  setNeedsDisplay();
  return true;
}

bool TextField::copySelection() {
  assertOnMainLoop();
  // A secure field's text never leaves it; the key is still the field's, so it does nothing else.
  if (allSelected_ && !secure_) platform::system::Pasteboard::general().setString(text_);
  return true;
}

bool TextField::cutSelection() {
  assertOnMainLoop();
  if (!allSelected_ || secure_) return true;
  // Copied first because replace empties text_; the pasteboard is written only if the delegate
  // allowed the removal.
  const std::string cut = text_;
  if (replace(editRange(), "")) platform::system::Pasteboard::general().setString(cut);
  return true;
}

bool TextField::paste() {
  assertOnMainLoop();
  const auto text = platform::system::Pasteboard::general().string();
  if (!text) return true;
  const std::string clean = sanitized(*text, isMultiline());
  // With everything selected, pasted text that sanitizes to nothing still removes the selection.
  // Without a selection it does nothing.
  if (!clean.empty() || allSelected_) replace(editRange(), clean);
  return true;
}

// ---- drawing ---------------------------------------------------------------------------------

// The selection (the whole text) behind the text, where the text is drawn.
void TextField::drawSelection(Canvas& canvas) {
  // The selection outlives no focus on screen: it is drawn only for the first responder.
  if (!allSelected_ || text_.empty() || !isFirstResponder()) return;
  const Color highlight = Color::rgb(0, 122, 255).withAlpha(0.25);
  if (isMultiline()) {
    const Rect area = bounds().insetBy(kHorizontalPadding, kVerticalPadding);
    const TextLayout layout(text_, textStyle(), std::max(1.0, area.width()));
    // While all is selected the cursor is at the end, so this shows the bottom of the text, as
    // drawLines does when it follows the caret.
    const double scroll = std::max(0.0, layout.size().height - area.height());
    const Rect used = layout.usedRect();
    canvas.save();
    canvas.clipRect(bounds());
    canvas.fillRect({area.minX() + used.minX(), area.minY() + used.minY() - scroll, used.width(), used.height()},
                    highlight);
    canvas.restore();
    return;
  }
  const Rect area = bounds().insetBy(kHorizontalPadding, 0);
  TextStyle style;
  style.font = font_;
  style.lineLimit = 1;
  const Size size = TextLayout(displayedText(), style, TextLayout::kUnbounded).size();
  // Placed as the editing line is: by its alignment, scrolled so its end (the caret) shows.
  const double free = std::max(0.0, area.width() - size.width);
  double x = area.minX() + (alignment_ == TextAlignment::Center     ? free / 2
                            : alignment_ == TextAlignment::Trailing ? free
                                                                    : 0.0);
  // Leaves 2 points for the caret. In an area from 0 to 200, text 260 wide starts at -62 and ends
  // at 198.
  x -= std::max(0.0, x + size.width - (area.maxX() - 2));
  // Cut to the visible area, so the highlight covers 0 to 198 in that case and does not spill into
  // the padding.
  const double left = std::max(x, area.minX()), right = std::min(x + size.width, area.maxX());
  canvas.fillRect({left, area.midY() - size.height / 2, std::max(0.0, right - left), size.height}, highlight);
}

TextStyle TextField::textStyle() const {
  TextStyle style;
  style.font = font_;
  style.alignment = alignment_;
  return style;
}

// Measured on a sample with a tall letter and a descender, so the height does not depend on the
// field's content.
double TextField::lineHeight() const { return TextLayout("Ag", textStyle()).size().height; }

Size TextField::intrinsicContentSize() const {
  // Asks for the minimum lines only; growth with the text is left to sizeThatFits.
  if (isMultiline()) return {kNoIntrinsicMetric, minLines_ * lineHeight() + 2 * kVerticalPadding};
  // An empty field measures the sample, so it keeps its height before anything is typed.
  const Size s = TextLayout(text_.empty() ? std::string("Ag") : displayedText(), textStyle()).size();
  return {kNoIntrinsicMetric, s.height + 2 * kVerticalPadding};
}

Size TextField::sizeThatFits(Size size) const {
  const double width = size.width;
  if (!isMultiline()) return {width, intrinsicContentSize().height};
  // An empty field takes the minimum, however long its placeholder is.
  int lines = minLines_;
  if (!text_.empty()) {
    const double textWidth = std::max(1.0, width - 2 * kHorizontalPadding);
    // A trailing line break counts as a line: the caret already sits on it.
    lines = std::clamp(TextLayout(text_, textStyle(), textWidth).lineCount(), minLines_, maxLines_);
  }
  // With limits of 1 and 5, eight lines of text give the height of five, and drawLines scrolls the
  // rest.
  return {width, lines * lineHeight() + 2 * kVerticalPadding};
}

void TextField::setTextAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  setNeedsDisplay();
}

void TextField::drawLines(Canvas& canvas) {
  const Rect area = bounds().insetBy(kHorizontalPadding, kVerticalPadding);
  TextStyle style = textStyle();
  const bool showPlaceholder = text_.empty();
  style.color = showPlaceholder ? placeholderColor_ : textColor_;
  const TextLayout layout(showPlaceholder ? placeholder_ : text_, style, std::max(1.0, area.width()));
  // Without text there is no caret position to ask for, so the caret gets one line's height at the
  // top.
  Rect caret = showPlaceholder ? Rect{0, 0, 0, lineHeight()} : layout.caretRect(cursor_);
  // For centred or trailing alignment the caret stands where the placeholder begins.
  if (showPlaceholder && alignment_ != TextAlignment::Leading) caret.origin.x = layout.usedRect().minX();
  // Lines past the last that fits scroll up just enough to keep the caret's line in view.
  const double scroll = std::max(0.0, caret.maxY() - area.height());
  canvas.save();
  canvas.clipRect(bounds());
  canvas.drawText(layout, {area.minX(), area.minY() - scroll});
  if (isFirstResponder())
    canvas.fillRect(
        {std::min(area.minX() + caret.minX(), area.maxX() - 2), area.minY() + caret.minY() - scroll, 2, caret.height()},
        Color::rgb(0, 122, 255));
  canvas.restore();
}

void TextField::draw(Canvas& canvas, const Rect&) {
  // Drawn first so that the text lies over the highlight.
  drawSelection(canvas);
  if (isMultiline()) {
    drawLines(canvas);
    return;
  }
  const Rect area = bounds().insetBy(kHorizontalPadding, 0);
  TextStyle style;
  style.font = font_;
  style.lineLimit = 1;
  const bool showPlaceholder = text_.empty();
  style.color = showPlaceholder ? placeholderColor_ : textColor_;
  const std::string shown = showPlaceholder ? placeholder_ : displayedText();
  // While the text is edited its line is never cut short with an ellipsis: it scrolls sideways
  // just enough to keep the caret in view. At rest a line too long ends in an ellipsis.
  const bool editing = isFirstResponder() && !showPlaceholder;
  double caretInText = 0;
  if (editing && cursor_ > 0) {
    // The caret's place comes from the width of what precedes it. In a secure field that is
    // bullets: "aé" with the cursor at 3 is two characters, so 2 * 3 bytes of the bullet string.
    const std::string before = secure_ ? displayedText().substr(0, characterCount(text_.substr(0, cursor_)) * 3)
                                       : text_.substr(0, cursor_);
    caretInText = TextLayout(before, style).size().width;
  }
  double caretX = area.minX();
  // Stands in for the measured height when there is neither text nor placeholder, so the caret can
  // still be drawn.
  double lineHeight = font_.size * 1.2;
  if (!shown.empty()) {
    const TextLayout layout(shown, style, editing ? TextLayout::kUnbounded : std::max(1.0, area.width()));
    lineHeight = layout.size().height;
    // The field places its one line by its alignment (the layout's box starts at its text).
    const double free = std::max(0.0, area.width() - layout.size().width);
    double x = area.minX() + (alignment_ == TextAlignment::Center     ? free / 2
                              : alignment_ == TextAlignment::Trailing ? free
                                                                      : 0.0);
    // Shifts only by the overflow: in an area from 0 to 200 a caret at 260 moves the line by 62,
    // to 198, leaving room for its 2 points.
    if (editing) x -= std::max(0.0, x + caretInText - (area.maxX() - 2));
    if (!showPlaceholder) caretX = x;
    canvas.save();
    // The unbounded line may reach past both sides while edited; at rest its layout is already
    // limited to the area's width.
    if (editing) canvas.clipRect(area);
    canvas.drawText(layout, {x, area.midY() - lineHeight / 2});
    canvas.restore();
  }
  if (isFirstResponder()) {
    // Held inside the trailing edge so the full 2 point caret remains visible.
    canvas.fillRect({std::min(caretX + caretInText, area.maxX() - 2), area.midY() - lineHeight / 2, 2, lineHeight},
                    Color::rgb(0, 122, 255));
  }
}

}  // namespace platform::ui
