// Scene phases from the application's activity state.
#include <Platform/UI/Declarative/ScenePhase.h>

namespace platform::ui::decl {

// Maps the application's activity state one to one onto the scene phase, and a phase onto its
// lowercase name. Neither switch has a default label; a value that matches no case comes out as
// active.
const char* toString(ScenePhase phase) {
  switch (phase) {
    case ScenePhase::Background:
      return "background";
    case ScenePhase::Inactive:
      return "inactive";
    case ScenePhase::Active:
      return "active";
  }
  return "active";
}

ScenePhase scenePhase(system::ApplicationState state) {
  switch (state) {
    case system::ApplicationState::Background:
      return ScenePhase::Background;
    case system::ApplicationState::Inactive:
      return ScenePhase::Inactive;
    case system::ApplicationState::Active:
      return ScenePhase::Active;
  }
  return ScenePhase::Active;
}

}  // namespace platform::ui::decl
