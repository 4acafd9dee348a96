/*
 * Draws caller-coloured buttons and a static background from one shared face helper. The icon
 * button is a custom button with a fixed frame, so pressing, feedback and lip drawing happen in
 * one place.
 */
#include <Overlay/PixelCustomButton.h>

#include <Overlay/KitFeedback.h>
#include <Overlay/PressStyles.h>

#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

namespace {
/// A rounded face, with a border inside the edge when one is asked for.
decl::AnyView face(double radius, const Color& fill, const std::optional<Color>& outline, double outlineWidth) {
  decl::AnyView f = decl::RoundedRectangle(radius).fill(fill);
  // An outline colour with zero width adds no border layer.
  if (outline && outlineWidth > 0)
    f = decl::ZStack({f, decl::RoundedRectangle(radius).strokeBorder(*outline, outlineWidth)});
  return f;
}
}  // namespace

decl::AnyView PixelCustomButton::body() const {
  const double s = *ds;
  // The face sits inside the offset and the lip outside it, so holding moves the face over a lip
  // that stays still.
  const decl::AnyView drawn = label.background(face(radius * s, fill, outline, outlineWidth * s))
                                  .offset(0, *pressed ? pressOffset * s : 0)
                                  .background(decl::RoundedRectangle(radius * s).fill(lip).offset(0, lipDrop * s))
                                  .contentShape(decl::Rectangle());
  auto act = action;
  const bool sfx = playsSFX, haptics = playsHaptics;
  return decl::Button([act, sfx, haptics] { KitFeedback::press(sfx, haptics, act); }, drawn)
      .buttonStyle(std::make_shared<const PixelButtonPressReportingStyle>(pressed.binding()));
}

decl::AnyView PixelIconButton::body() const {
  const double s = *ds;
  const auto& o = options;
  // Geometry is handed over unscaled because the custom button multiplies it by the scale itself;
  // scaling here too would apply it twice. The label's frame is scaled here, since the inner
  // button leaves the label's size alone. At scale 1.5, a width of 40 becomes 60 and a lip drop of
  // 4 becomes 6 inside.
  return decl::AnyView(PixelCustomButton({.fill = o.fill,
                                          .lip = o.chrome,
                                          .outline = o.chrome,
                                          .outlineWidth = o.strokeWidth,
                                          .radius = o.radius,
                                          .lipDrop = o.lipDrop,
                                          .pressOffset = o.pressOffset},
                                         action, label.frame(o.width * s, o.height * s)))
      .frame(o.width * s, o.height * s);
}

decl::AnyView ThreeDButtonBackground::body() const {
  const double s = *ds;
  const auto& o = options;
  // The lip comes first so that the face covers it, leaving the shifted strip below visible. The
  // border is 1 reference point wide whatever the options say.
  return decl::ZStack({
      decl::RoundedRectangle(o.radius * s).fill(o.lip).offset(0, o.lipDrop * s),
      face(o.radius * s, o.fill, o.outline, 1 * s),
  });
}

}  // namespace dotwell
