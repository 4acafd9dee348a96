#pragma once
// The kit's button styles, which give any tappable view the app's press look and feedback:
//
// - `CompositeFadeStyle`: the label flattened into one layer, at 55 % opacity while held (text
//   and icon fade together, never through each other).
// - `HapticCompositeFadeStyle` (primitive): the fade, with the action inside the default tap
//   haptic. No sound.
// - `PixelPressEffectStyle` (primitive): the 3D buttons' press action (click, then the action
//   inside the default tap) shown with `PixelPressEffectVisualStyle`.
// - `PixelPressEffectVisualStyle`: the label moved down by pressOffset·ds while held.
// - `PixelButtonPressReportingStyle`: the label unchanged; each change of the pressed flag (not
//   the first value) is written into a binding owned by the button, which draws its pressed look
//   from its own state.
//
// Styles are immutable values shared between views; used on the main loop.
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/State.h>

#include <memory>

namespace dotwell {

class CompositeFadeStyle final : public platform::ui::decl::ButtonStyle {
 public:
  static constexpr double kPressedOpacity = 0.55;
  platform::ui::decl::AnyView makeBody(const platform::ui::decl::ButtonConfiguration& configuration) const override;
};

class HapticCompositeFadeStyle final : public platform::ui::decl::PrimitiveButtonStyle {
 public:
  platform::ui::decl::AnyView makeBody(
      const platform::ui::decl::PrimitiveButtonConfiguration& configuration) const override;
};

class PixelPressEffectVisualStyle final : public platform::ui::decl::ButtonStyle {
 public:
  explicit PixelPressEffectVisualStyle(double pressOffset) : pressOffset(pressOffset) {}
  platform::ui::decl::AnyView makeBody(const platform::ui::decl::ButtonConfiguration& configuration) const override;

  double pressOffset;
};

class PixelPressEffectStyle final : public platform::ui::decl::PrimitiveButtonStyle {
 public:
  PixelPressEffectStyle(double pressOffset, bool playsSFX, bool playsHaptics)
      : pressOffset(pressOffset), playsSFX(playsSFX), playsHaptics(playsHaptics) {}
  platform::ui::decl::AnyView makeBody(
      const platform::ui::decl::PrimitiveButtonConfiguration& configuration) const override;

  double pressOffset;
  bool playsSFX;
  bool playsHaptics;
};

class PixelButtonPressReportingStyle final : public platform::ui::decl::ButtonStyle {
 public:
  explicit PixelButtonPressReportingStyle(platform::ui::decl::Binding<bool> isPressed)
      : isPressed(std::move(isPressed)) {}
  platform::ui::decl::AnyView makeBody(const platform::ui::decl::ButtonConfiguration& configuration) const override;

  platform::ui::decl::Binding<bool> isPressed;
};

}  // namespace dotwell
