#pragma once
// The scene phase as an environment value: whether the app's one scene is in front and active,
// in front but inactive (the window lost the focus), or in the background (minimised, or on its
// way out). Every hosting view follows the application lifecycle and rebuilds with the new phase,
// so a view reads it with `Environment<ScenePhaseKey>` and reacts with `onChange`:
//
//   Environment<ScenePhaseKey> phase;
//   AnyView body() const {
//     return AnyView(Color::clear()).onChange<ScenePhase>(*phase, [](const auto&, const ScenePhase& now) {
//       if (now == ScenePhase::Background) save();
//     });
//   }
//
// Plain values; any thread.
#include <Platform/System/ApplicationLifecycle.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>

namespace platform::ui::decl {

enum class ScenePhase { Background, Inactive, Active };

const char* toString(ScenePhase phase);
ScenePhase scenePhase(system::ApplicationState state);

struct ScenePhaseKey {
  using Value = ScenePhase;
  /// The lifecycle's state now, for a tree built before any change was reported.
  static Value defaultValue() { return scenePhase(system::ApplicationLifecycle::shared().state()); }
};

}  // namespace platform::ui::decl
