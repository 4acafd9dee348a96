/*
 * Builds both header buttons through one helper, so touch area, haptic and press look stay the
 * same and only the icons differ.
 */
#include <Overlay/NavBackButton.h>

#include <Overlay/KitFeedback.h>

#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Text.h>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Font;
using platform::ui::FontWeight;

namespace {
constexpr double kSide = 44;

decl::AnyView navButton(std::function<void()> action, decl::AnyView icon, double s) {
  return decl::Button(
             [action = std::move(action)] {
               // The shared instance is looked up at the tap, so one replaced after the button was
               // built is still the one asked. An empty action leaves just the haptic.
               KitFeedback::shared().lightTap();
               if (action) action();
             },
             icon.frame(kSide * s, kSide * s).contentShape(decl::Rectangle()))
      .buttonStyle(decl::automaticButtonStyle());
}
}  // namespace

decl::AnyView NavBackButton::body() const {
  const double s = *ds;
  return navButton(
      action,
      decl::Image::system("chevron.left").font(Font::system(20 * s, FontWeight::Bold, false)).foregroundColor(tint), s);
}

decl::AnyView NavCloseButton::body() const {
  const double s = *ds;
  // Template rendering lets the tint colour the image, which would otherwise keep its own colours.
  return navButton(action,
                   decl::Image("close")
                       .resizable()
                       .renderingMode(platform::ui::RenderingMode::Template)
                       .aspectRatio(std::nullopt, decl::AspectMode::Fit)
                       .frame(20 * s, 20 * s)
                       .foregroundColor(tint),
                   s);
}

}  // namespace dotwell
