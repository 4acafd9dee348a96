#pragma once
// A push button: an optional image beside a title, centred, over the view's background. While
// highlighted the content draws at `pressedAlpha` (0.55 by default); disabled, the title and
// image use `disabledColor`. Touch-up-inside also sends primary-action-triggered. The intrinsic
// size is the content plus `contentInsets`.
//
// Lives on the main run loop.
#include <Platform/UI/Graphics/Image.h>
#include <Platform/UI/Graphics/Text.h>
#include <Platform/UI/Input/Control.h>

#include <optional>
#include <string>

namespace platform::ui {

class Button : public Control {
 public:
  static constexpr double kImageTitleSpacing = 6;

  Button();
  explicit Button(std::string title);

  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  const Font& font() const { return font_; }
  void setFont(const Font& font);
  /// The title's colour; the tint when unset.
  void setTitleColor(std::optional<Color> color);
  Color titleColor() const { return titleColor_.value_or(tint_); }
  const std::optional<Image>& image() const { return image_; }
  void setImage(std::optional<Image> image);
  /// Tints template images and, unless a title colour is set, the title.
  Color tintColor() const { return tint_; }
  void setTintColor(const Color& tint);
  double pressedAlpha() const { return pressedAlpha_; }
  void setPressedAlpha(double alpha);
  void setDisabledColor(const Color& color);
  const EdgeInsets& contentInsets() const { return insets_; }
  void setContentInsets(const EdgeInsets& insets);

  Size intrinsicContentSize() const override;
  Size sizeThatFits(Size size) const override;
  void draw(Canvas& canvas, const Rect& dirty) override;
  bool drawsContent() const override { return !title_.empty() || image_.has_value(); }

 protected:
  void didTouchUpInside() override { sendActions(ControlEvent::PrimaryActionTriggered); }

 private:
  Size contentSize() const;
  TextStyle titleStyle() const;

  std::string title_;
  Font font_ = Font::system(17, FontWeight::Semibold);
  std::optional<Color> titleColor_;
  std::optional<Image> image_;
  Color tint_ = Color::rgb(0, 122, 255);
  Color disabled_ = Color::white(0.6);
  double pressedAlpha_ = 0.55;
  EdgeInsets insets_{8, 12, 8, 12};
};

}  // namespace platform::ui
