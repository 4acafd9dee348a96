#pragma once
// A push button: an optional image beside a title, centred, over the view's background. While
// highlighted the content draws at `pressedAlpha` (0.55 by default); disabled, the title and
// image use `disabledColor`. Touch-up-inside also sends primary-action-triggered. The intrinsic
// size is the content plus `contentInsets`.
//
// Lives on the main run loop.
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/Image.h>
#include <Platform/UI/Graphics/Text.h>
#include <Platform/UI/Input/Control.h>

#include <map>
#include <optional>
#include <string>

namespace platform::ui {

/// The states a button keeps images for (the phone's control-state bits).
enum class ControlState : unsigned { Normal = 0, Highlighted = 1u << 0, Disabled = 1u << 1, Selected = 1u << 2 };
constexpr ControlState operator|(ControlState a, ControlState b) {
  return static_cast<ControlState>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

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
  /// The image shown in the current state: the one set for exactly this state, else for selected
  /// (when selected), else the normal one.
  std::optional<Image> image() const;
  /// The image for the normal state.
  void setImage(std::optional<Image> image) { setImage(std::move(image), ControlState::Normal); }
  void setImage(std::optional<Image> image, ControlState state);
  std::optional<Image> imageForState(ControlState state) const;
  /// None (the default): the image is drawn at its natural size beside the title; a mode: the
  /// image fills the content area in that mode.
  void setImageContentMode(std::optional<ContentMode> mode);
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
  bool drawsContent() const override { return !title_.empty() || !images_.empty(); }

 protected:
  void stateDidChange() override;
  void didTouchUpInside() override { sendActions(ControlEvent::PrimaryActionTriggered); }

 private:
  Size contentSize() const;
  TextStyle titleStyle() const;

  std::string title_;
  Font font_ = Font::system(17, FontWeight::Semibold);
  std::optional<Color> titleColor_;
  std::map<unsigned, Image> images_;
  std::optional<ContentMode> imageContentMode_;
  Color tint_ = Color::rgb(0, 122, 255);
  Color disabled_ = Color::white(0.6);
  double pressedAlpha_ = 0.55;
  EdgeInsets insets_{8, 12, 8, 12};
};

}  // namespace platform::ui
