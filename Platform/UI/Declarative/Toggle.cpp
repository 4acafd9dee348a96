/*
 * Draws a switch from its binding's current value and writes the opposite back when tapped.
 * `ToggleSwitch` keeps no state: knob side and track fill are worked out from the flag whenever
 * the description is built. `Toggle` sets a label beside it.
 */
#include <Platform/UI/Declarative/Toggle.h>

#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>

namespace platform::ui::decl {

namespace {

constexpr double kToggleKnobInset = 2;
constexpr double kToggleFlipDuration = 0.2;

Color toggleOffTrack() { return Color::rgb(233, 233, 235); }
Color toggleDefaultTint() { return Color::rgb(52, 199, 89); }

}  // namespace

Size toggleSwitchSize(ControlSize size) { return size == ControlSize::Mini ? Size{38, 23} : Size{51, 31}; }

AnyView ToggleSwitch(Binding<bool> isOn, ToggleOptions options) {
  const Size track = toggleSwitchSize(options.size);
  const double knob = track.height - 2 * kToggleKnobInset;
  // How far the knob moves either way from the centre, leaving the inset at the track's end:
  // Regular gives (51 - 27) / 2 - 2 = 10, Mini (38 - 19) / 2 - 2 = 7.5.
  const double travel = (track.width - knob) / 2 - kToggleKnobInset;
  const bool on = isOn.get();
  const Color fill = on ? options.tint.value_or(toggleDefaultTint()) : toggleOffTrack();
  auto knobView = AnyView(Circle().fill(Color::whiteColor()))
                      .frame(knob, knob)
                      .shadow(Color::rgb(0, 0, 0, 0.2), 1.5, 0, 1)
                      .offset(on ? travel : -travel, 0);
  // The tap reads the flag afresh instead of using `on`, which holds its value from build time.
  return ZStack({AnyView(Capsule().fill(fill)).frame(track.width, track.height), knobView})
      .frame(track.width, track.height)
      .contentShape(AnyShape(Capsule()))
      .onTapGesture(
          [isOn] { withAnimation(Animation::easeInOut(kToggleFlipDuration), [&] { isOn.set(!isOn.get()); }); })
      .accessibilityIdentifier("toggle.switch");
}

AnyView Toggle(AnyView label, Binding<bool> isOn, ToggleOptions options) {
  // The label keeps its full width; the space between gives way first.
  return HStack({std::move(label).layoutPriority(1), Spacer(), ToggleSwitch(std::move(isOn), options)}, 8);
}

}  // namespace platform::ui::decl
