/*
 * Draws the Sign in with Apple button from its type, style, bounds and highlight state. The type
 * picks the title and the style picks the colours; draw fills the rounded shape, adds the outline
 * if the style has one, and centres the title on top.
 */
#include <Platform/Vendors/AppleSignInButton.h>

#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/Path.h>
#include <Platform/UI/Graphics/Text.h>

#include <algorithm>

namespace platform::vendors {

AppleSignInButton::AppleSignInButton(AppleIDButtonType type, AppleIDButtonStyle style) : type_(type), style_(style) {
  setBounds({0, 0, 280, 44});
}

void AppleSignInButton::setCornerRadius(double radius) {
  cornerRadius_ = std::max(0.0, radius);
  setNeedsDisplay();
}

std::string AppleSignInButton::title() const {
  switch (type_) {
    case AppleIDButtonType::Continue:
      return "Continue with Apple";
    case AppleIDButtonType::SignUp:
      return "Sign up with Apple";
    // Leaves the switch for the final return, which also gives a value outside the enum a title.
    case AppleIDButtonType::SignIn:
      break;
  }
  return "Sign in with Apple";
}

ui::Size AppleSignInButton::intrinsicContentSize() const { return {140, 30}; }

void AppleSignInButton::draw(ui::Canvas& canvas, const ui::Rect&) {
  const ui::Rect b = bounds();
  const bool dark = style_ == AppleIDButtonStyle::Black;
  const ui::Color fill = dark ? ui::Color::black() : ui::Color::white(1);
  const ui::Color ink = dark ? ui::Color::white(1) : ui::Color::black();
  // The stored radius has no upper limit, so it is capped here at half the shorter side: on a 280
  // by 44 button, 30 is drawn as 22.
  const double radius = std::min(cornerRadius_, std::min(b.width(), b.height()) / 2);
  const ui::Path shape = ui::Path::roundedRect(b, radius);
  canvas.fillPath(shape, isHighlighted() ? fill.withAlpha(0.8) : fill);
  if (style_ == AppleIDButtonStyle::WhiteOutline) {
    ui::StrokeStyle stroke;
    stroke.width = 1;
    canvas.strokePath(ui::Path::roundedRect(b.insetBy(0.5, 0.5), std::max(0.0, radius - 0.5)), ui::Color::black(),
                      stroke);
  }
  ui::TextStyle style;
  // The font follows the height within 8 to 24: 44 gives 18.92.
  style.font = ui::Font::system(std::clamp(b.height() * 0.43, 8.0, 24.0), ui::FontWeight::Medium, false);
  style.color = ink;
  style.lineLimit = 1;
  const ui::TextLayout layout(title(), style, std::max(1.0, b.width() - 8));
  const ui::Size s = layout.size();
  canvas.drawText(layout, {b.midX() - s.width / 2, b.midY() - s.height / 2});
}

}  // namespace platform::vendors
