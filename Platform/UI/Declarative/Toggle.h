#pragma once
// The system switch as a declarative view: a label on the leading side and a capsule track with
// a round knob on the trailing side, bound to a flag. Tapping the switch flips the flag inside an
// ease-in-out animation, so the knob slides and the track takes the tint (on) or the grey (off).
// The label is not a tap target, as on the phone. `Regular` is the phone's 51 × 31 switch,
// `Mini` a 38 × 23 one for dense rows.
//
//   Toggle(Text("Music"), musicBinding, {.tint = Color::rgb(28, 176, 246)})
//
// Descriptions are built and used on the main run loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Graphics/Color.h>
#include <Platform/UI/Graphics/Geometry.h>

#include <optional>

namespace platform::ui::decl {

enum class ControlSize { Regular, Mini };

struct ToggleOptions {
  /// The track's colour while on; the system green when absent.
  std::optional<Color> tint = std::nullopt;
  ControlSize size = ControlSize::Regular;
};

/// The switch's track size for a control size.
Size toggleSwitchSize(ControlSize size);

/// A labelled switch bound to `isOn`; the switch itself carries the identifier "toggle.switch".
AnyView Toggle(AnyView label, Binding<bool> isOn, ToggleOptions options = {});
/// The switch alone, without a label.
AnyView ToggleSwitch(Binding<bool> isOn, ToggleOptions options = {});

}  // namespace platform::ui::decl
