/*
 * Supplies button styles of two kinds: visual ones that turn the pressed flag into a look, and
 * primitive ones that wrap the original trigger in feedback. A primitive style builds a new button
 * around the trigger and gives it a visual style, so feedback and look stay separate.
 */
#include <Overlay/PressStyles.h>

#include <Overlay/KitFeedback.h>
#include <Overlay/LayoutScale.h>

namespace dotwell {

namespace decl = platform::ui::decl;
using decl::AnyView;

namespace {

/// The label moved down while held; a view of its own so that it reads the design scale.
struct PressOffsetLabel : decl::View<PressOffsetLabel> {
  AnyView label;
  bool pressed = false;
  double offset = 0;
  decl::Environment<DesignScaleKey> ds;

  PressOffsetLabel(AnyView l, bool p, double o) : label(std::move(l)), pressed(p), offset(o) {}
  // The offset is in reference points and is scaled here, where the environment can be read.
  AnyView body() const { return label.offset(0, pressed ? offset * *ds : 0); }
};

}  // namespace

AnyView CompositeFadeStyle::makeBody(const decl::ButtonConfiguration& c) const {
  // Grouping first makes the label fade as one picture; otherwise overlapping layers would show
  // through each other.
  return c.label.compositingGroup().opacity(c.isPressed ? kPressedOpacity : 1.0);
}

AnyView HapticCompositeFadeStyle::makeBody(const decl::PrimitiveButtonConfiguration& c) const {
  auto trigger = c.trigger;
  // The trigger is passed into the haptic helper, not called beside it, so the helper runs the
  // original action.
  return decl::Button([trigger] { KitFeedback::shared().withDefaultTap(trigger); }, c.label)
      .buttonStyle(std::make_shared<const CompositeFadeStyle>());
}

AnyView PixelPressEffectVisualStyle::makeBody(const decl::ButtonConfiguration& c) const {
  return PressOffsetLabel(c.label, c.isPressed, pressOffset);
}

AnyView PixelPressEffectStyle::makeBody(const decl::PrimitiveButtonConfiguration& c) const {
  auto trigger = c.trigger;
  const bool sfx = playsSFX, haptics = playsHaptics;
  return decl::Button([trigger, sfx, haptics] { KitFeedback::press(sfx, haptics, trigger); }, c.label)
      .buttonStyle(std::make_shared<const PixelPressEffectVisualStyle>(pressOffset));
}

AnyView PixelButtonPressReportingStyle::makeBody(const decl::ButtonConfiguration& c) const {
  auto binding = isPressed;
  // Returns the label unchanged to the eye and passes each change of the pressed flag to the
  // binding, leaving the owning view to draw the pressed look.
  return c.label.onChange<bool>(c.isPressed, [binding](const bool&, const bool& now) { binding.set(now); });
}

}  // namespace dotwell
