#pragma once
// A view that shows text laid out with a TextStyle: wrapped to its width (within the style's line
// limit), centred vertically, aligned horizontally by the style. Its intrinsic size is the text's
// unwrapped size; `sizeThatFits` wraps to the width offered.
//
// Lives on the main run loop.
#include <Platform/UI/Graphics/Text.h>
#include <Platform/UI/Views/View.h>

#include <string>

namespace platform::ui {

class Label : public View {
 public:
  Label();
  explicit Label(std::string text, TextStyle style = {});

  const std::string& text() const { return text_; }
  void setText(std::string text);
  const TextStyle& style() const { return style_; }
  void setStyle(TextStyle style);
  void setFont(const Font& font);
  void setTextColor(const Color& color);
  void setAlignment(TextAlignment alignment);
  /// 0: no limit.
  void setNumberOfLines(int lines);

  Size intrinsicContentSize() const override;
  Size sizeThatFits(Size size) const override;
  void draw(Canvas& canvas, const Rect& dirty) override;
  bool drawsContent() const override { return !text_.empty(); }

 private:
  void changed();

  std::string text_;
  TextStyle style_;
};

}  // namespace platform::ui
