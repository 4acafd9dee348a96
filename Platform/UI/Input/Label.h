#pragma once
// A view that shows text laid out with a TextStyle: wrapped to its width (within the style's line
// limit), centred vertically, aligned horizontally by the style. Its intrinsic size is the text's
// unwrapped size; `sizeThatFits` wraps to the width offered. Like an image view it takes no
// touches unless told to, so words laid over a control leave the control its taps.
//
// Lives on the main run loop.
#include <Platform/UI/Graphics/Text.h>
#include <Platform/UI/Views/View.h>

#include <string>
#include <vector>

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
  int numberOfLines() const { return style_.lineLimit; }

  /// Styled text: runs drawn over the label's style (a run without font or colour takes the
  /// label's). `text()` then answers the runs' text joined; `setText` clears the runs.
  const std::vector<TextRun>& attributedText() const { return runs_; }
  bool hasAttributedText() const { return !runs_.empty(); }
  void setAttributedText(std::vector<TextRun> runs);
  /// The layout the label draws in a box of `size` (its text container), for hit tests on
  /// characters; the label draws it centred vertically.
  TextLayout textLayout(Size size) const;

  Size intrinsicContentSize() const override;
  Size sizeThatFits(Size size) const override;
  void draw(Canvas& canvas, const Rect& dirty) override;
  bool drawsContent() const override { return !text_.empty(); }

 private:
  void changed();
  TextLayout layoutWith(double width, double height) const;

  std::string text_;
  std::vector<TextRun> runs_;
  TextStyle style_;
};

}  // namespace platform::ui
