/*
 * Draws a push button by layering label, face and lip, with colours from a variant table and sizes
 * multiplied by the design scale. The press style writes the held flag into the view's state, and
 * `body` reads it back to shift the face. Taps go through `KitFeedback::press`.
 */
#include <Overlay/PixelButton.h>
#include <Theme/Palette.h>

#include <Theme/AppFont.h>
#include <Overlay/KitFeedback.h>
#include <Overlay/PressStyles.h>

#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;
using platform::ui::FontWeight;

// The rows are positional and must keep the field order of `PixelButtonLook`: three enabled
// colours, three disabled ones, border, lip drop, press offset.
PixelButtonLook lookOf(PixelButtonVariant variant) {
  const Color greyFace = Color::rgb(229, 229, 229);
  const Color greyLip = Color::rgb(202, 202, 202);
  switch (variant) {
    case PixelButtonVariant::main:
      return {palette::blue(),
              Color::rgb(23, 152, 213),
              Color::whiteColor(),
              greyFace,
              greyLip,
              greyLip,
              std::nullopt,
              4,
              3};
    case PixelButtonVariant::secondary:
      return {Color::rgb(88, 204, 0),
              Color::rgb(69, 163, 0),
              Color::whiteColor(),
              greyFace,
              greyLip,
              greyLip,
              std::nullopt,
              4,
              3};
    case PixelButtonVariant::white:
      return {Color::whiteColor(),
              Color::rgb(229, 229, 229),
              palette::blue(),
              Color::rgb(175, 175, 175),
              Color::rgb(135, 135, 135),
              Color::rgb(135, 135, 135),
              Color::rgb(229, 229, 229),
              2,
              2};
  }
  // Reached only by a value outside the enumerators, which gets the main look.
  return lookOf(PixelButtonVariant::main);
}

decl::AnyView PixelButton::body() const {
  const PixelButtonLook look = lookOf(variant);
  const double s = *ds;
  const bool enabled = *isEnabled;
  const Color foreground = enabled ? labelColor.value_or(look.label) : look.disabledLabel;
  decl::AnyView face = decl::RoundedRectangle(radius * s).fill(enabled ? look.face : look.disabledFace);
  if (enabled && look.border) {
    face = decl::ZStack({face, decl::RoundedRectangle(radius * s).strokeBorder(*look.border, 1 * s)});
  }
  // A caller's value replaces the variant's before scaling. At scale 1.5 the main variant's lip
  // drops 6 and its face moves 4.5, so 1.5 of the lip still shows while held.
  const double drop = lipDrop.value_or(look.lipDrop) * s;
  const double offset = pressOffset.value_or(look.pressOffset) * s;
  // The order of the modifiers matters: the face is attached before the offset and moves with the
  // label, the lip after it and stays put. The content shape comes last so that it covers the
  // label's whole rectangle.
  const decl::AnyView drawn =
      label.textCase(decl::TextCase::Uppercase)
          .font(AppFont::appRounded(fontSize * s, FontWeight::Bold))
          .foregroundColor(foreground)
          .background(face)
          .offset(0, *isPressed ? offset : 0)
          .background(decl::RoundedRectangle(radius * s).fill(enabled ? look.lip : look.disabledLip).offset(0, drop))
          .contentShape(decl::Rectangle());
  // The tap closure captures these copies, so it does not depend on this view value staying alive.
  auto act = action;
  const bool sfx = playsSFX, haptics = playsHaptics;
  return decl::Button([act, sfx, haptics] { KitFeedback::press(sfx, haptics, act); }, drawn)
      .buttonStyle(std::make_shared<const PixelButtonPressReportingStyle>(isPressed.binding()));
}

}  // namespace dotwell
