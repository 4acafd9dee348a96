#pragma once
// The safe-area insets of the screen a tree is shown on, as an environment value: the device
// profile's unless a root sets others. Bars along an edge read the inset to reach under the
// system's own furniture (the bottom bar extends through the bottom inset behind the home
// indicator). Plain value; any thread.
#include <Platform/Core/DeviceProfile.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>

namespace platform::ui::decl {

struct SafeAreaInsetsKey {
  using Value = EdgeInsets;
  static Value defaultValue() {
    const auto& insets = DeviceProfile::current().safeArea;
    return {.top = insets.top, .left = insets.left, .bottom = insets.bottom, .right = insets.right};
  }
};

}  // namespace platform::ui::decl
