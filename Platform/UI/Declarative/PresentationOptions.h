#pragma once
// What presented content may ask of its presentation, set on the content (anywhere inside it):
//
// - `interactiveDismissDisabled(content)`: a sheet can no longer be swiped down while it is set
//   (it follows the finger a little and springs back); dismissing by the binding still works.
// - `presentationBackground(content, Color::clear())`: the colour under a full-screen cover's
//   content (white by default); a clear one lets the content draw its own dimming over the
//   screen below.
//
// A sheet without the first is dismissed by a downward swipe that travels a third of its height
// or ends with a quick downward flick; a shorter one springs back. The dismissal clears the
// presentation's binding, as the dismiss action does.
//
// Descriptions are built and used on the main run loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Graphics/Color.h>

#include <optional>

namespace platform::ui::decl {

struct PresentationOptionsKey {
  struct Value {
    bool interactiveDismissDisabled = false;
    std::optional<Color> background = std::nullopt;
    bool operator==(const Value&) const = default;
  };
  static Value defaultValue() { return {}; }
  static void reduce(Value& value, const Value& next) {
    value.interactiveDismissDisabled = value.interactiveDismissDisabled || next.interactiveDismissDisabled;
    if (next.background) value.background = next.background;
  }
};

AnyView interactiveDismissDisabled(const AnyView& content, bool disabled = true);
AnyView presentationBackground(const AnyView& content, Color color);

/// How far down (points) a sheet's swipe must travel, for a sheet `height` tall, to dismiss it
/// when released; and the downward speed (points a second) that dismisses it whatever the travel.
double sheetSwipeDismissDistance(double height);
inline constexpr double kSheetSwipeDismissVelocity = 1000;

}  // namespace platform::ui::decl
