#pragma once
// The screen shown while the community bootstrap has failed and waits for the user: a warning
// picture, a title and a line saying what went wrong (a full device, or any other failure), and a
// retry button that shows a white spinner and is disabled while the retry runs. It scales with
// its own size (s = height / 812 on wide screens, width / 375 on tall ones) and shows nothing
// while there is no failure.
//
// `MurraBootstrapRecoveryWindow` is its window, above alerts (alert level + 2), white; the app
// installs it as the preload's recovery window.
//
// Descriptions are built and used on the main run loop.
#include <Shell/MurraBootstrapRecoveryState.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Views/Window.h>

#include <memory>

namespace dotwell {

/// Announces the recovery state's changes to the views that observe it.
class RecoveryStateObserver : public platform::ui::decl::ObservableObject {
 public:
  explicit RecoveryStateObserver(MurraBootstrapRecoveryState& state);
  MurraBootstrapRecoveryState& state;
};

struct MurraBootstrapRecoveryView : platform::ui::decl::View<MurraBootstrapRecoveryView> {
  platform::ui::decl::ObservedObject<RecoveryStateObserver> recovery;

  explicit MurraBootstrapRecoveryView(MurraBootstrapRecoveryState& state = MurraBootstrapRecoveryState::shared());
  /// The view's scale for the size it is given.
  static double designScale(platform::ui::Size size);
  platform::ui::decl::AnyView body() const;
};

class MurraBootstrapRecoveryWindow : public platform::ui::Window {
 public:
  static constexpr double kWindowLevel = platform::ui::WindowLevel::alert + 2;
  /// A white window above alerts holding the recovery view of the shared state, not yet shown.
  static std::shared_ptr<MurraBootstrapRecoveryWindow> make();
};

}  // namespace dotwell
