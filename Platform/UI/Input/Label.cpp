/*
 * Keeps a string, optional styled runs and a style, and builds a fresh TextLayout from them for
 * measuring and for drawing. Setters that can alter the size go through changed(), which
 * invalidates the intrinsic size as well as the display; those for colour and alignment only ask
 * for a redraw. While runs are set, text_ holds their joined text, so the checks for empty text
 * serve both kinds.
 */
#include <Platform/UI/Input/Label.h>

#include <Platform/UI/Graphics/Canvas.h>

#include <algorithm>

namespace platform::ui {

Label::Label() { setUserInteractionEnabled(false); }

Label::Label(std::string text, TextStyle style) : text_(std::move(text)), style_(std::move(style)) {
  setUserInteractionEnabled(false);
}

void Label::changed() {
  invalidateIntrinsicContentSize();
  setNeedsDisplay();
}

void Label::setText(std::string text) {
  // Equal text is skipped only when there are no runs; otherwise the same words must still lose
  // their styling.
  if (text == text_ && runs_.empty()) return;
  runs_.clear();
  text_ = std::move(text);
  changed();
}

void Label::setAttributedText(std::vector<TextRun> runs) {
  std::string joined;
  for (const TextRun& r : runs) joined += r.text;
  text_ = std::move(joined);
  runs_ = std::move(runs);
  changed();
}

TextLayout Label::textLayout(Size size) const { return layoutWith(size.width, size.height); }

TextLayout Label::layoutWith(double width, double height) const {
  if (!runs_.empty()) return TextLayout(runs_, style_, width, height);
  return TextLayout(text_, style_, width, height);
}

void Label::setStyle(TextStyle style) {
  style_ = std::move(style);
  changed();
}

void Label::setFont(const Font& font) {
  style_.font = font;
  changed();
}

void Label::setTextColor(const Color& color) {
  style_.color = color;
  setNeedsDisplay();
}

void Label::setAlignment(TextAlignment alignment) {
  style_.alignment = alignment;
  setNeedsDisplay();
}

void Label::setNumberOfLines(int lines) {
  // Negative counts become 0, so they also mean no limit.
  style_.lineLimit = std::max(0, lines);
  changed();
}

Size Label::intrinsicContentSize() const {
  if (text_.empty()) return {0, 0};
  return layoutWith(TextLayout::kUnbounded, TextLayout::kUnbounded).size();
}

Size Label::sizeThatFits(Size size) const {
  if (text_.empty()) return {0, 0};
  // A width of zero or less counts as no offer, and the text is measured unwrapped.
  const double width = size.width > 0 ? size.width : TextLayout::kUnbounded;
  return layoutWith(width, TextLayout::kUnbounded).size();
}

void Label::draw(Canvas& canvas, const Rect&) {
  if (text_.empty()) return;
  const Rect b = bounds();
  const TextLayout layout = textLayout({b.width(), b.height()});
  const Size s = layout.size();
  // The layout aligns lines among themselves; the label places the block by the alignment and
  // centres it vertically.
  double x = b.minX();
  // In a box 100 wide, a block 60 wide moves right by 20 when centred and by 40 when trailing; a
  // block wider than the box stays at the left edge.
  if (style_.alignment == TextAlignment::Center) x += std::max(0.0, (b.width() - s.width) / 2);
  if (style_.alignment == TextAlignment::Trailing) x += std::max(0.0, b.width() - s.width);
  canvas.drawText(layout, {x, b.minY() + std::max(0.0, (b.height() - s.height) / 2)});
}

}  // namespace platform::ui
