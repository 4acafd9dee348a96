#pragma once
// The immersive onboarding's shared state and its host. A slide of the server-driven onboarding
// holds an invisible trigger (see PixelEmbeddedUIProvider); when that slide comes on screen the
// trigger hands the slide's action handler to the centre and turns it active, and the host, an
// overlay over the whole launch view, covers the window with the pick view. `finish` turns the
// centre idle again and moves the server-driven screen on to its next slide, once.
//
// Idle: `active` false, no handler. Showing: `active` true, the handler of the slide that started
// it. A second trigger firing while showing replaces the handler and stays showing.
//
// Lives on the main run loop.
#include <Platform/Core/Published.h>
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

#include <memory>

namespace orvik::sdk {
class OrvikEmbeddedUIElementActionHandler;
}

namespace dotwell {

class ImmersiveOnboardingCenter final : public platform::ui::decl::ObservableObject {
 public:
  using ActionHandler = orvik::sdk::OrvikEmbeddedUIElementActionHandler;

  ImmersiveOnboardingCenter();
  /// Made on first use and kept for the process.
  static const std::shared_ptr<ImmersiveOnboardingCenter>& shared();

  /// True while the pick view covers the window.
  platform::Published<bool> active{false};
  /// The action handler of the slide that started the onboarding; set only while showing.
  std::shared_ptr<ActionHandler> handler;

  /// A trigger fired: keeps its handler, then shows the pick view.
  void begin(std::shared_ptr<ActionHandler> slideHandler);
  /// Hides the pick view and, when a slide started it, moves that slide on (once).
  void finish();
};

/// Nothing while the centre is idle (no space, no touches); while it is active, the pick view
/// over the whole window, safe areas included, with the design scale height / 812 and the
/// window's size in its environment.
struct ImmersiveOnboardingHost : platform::ui::decl::View<ImmersiveOnboardingHost> {
  platform::ui::decl::ObservedObject<ImmersiveOnboardingCenter> center;

  explicit ImmersiveOnboardingHost(std::shared_ptr<ImmersiveOnboardingCenter> c = ImmersiveOnboardingCenter::shared())
      : center(std::move(c)) {}
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
