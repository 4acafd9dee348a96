#pragma once
// What assistive technologies are told of a view. `accessibilityHidden(view)` leaves the view and
// everything inside it out (decorative parts, pages not on screen); it is still drawn and
// hit-tested. Hidden stays hidden below: a child cannot show itself again. Descriptions are built
// on the main loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>

namespace platform::ui::decl {

/// True inside a view hidden from accessibility.
struct AccessibilityHiddenKey {
  using Value = bool;
  static Value defaultValue() { return false; }
};

inline AnyView accessibilityHidden(const AnyView& view, bool hidden = true) {
  return view.transformEnvironment([hidden](EnvironmentValues& values) {
    values.set<AccessibilityHiddenKey>(values.get<AccessibilityHiddenKey>() || hidden);
  });
}

}  // namespace platform::ui::decl
