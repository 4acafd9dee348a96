#pragma once
// The app's embedded elements for server-driven screens. Every identifier gets the same
// invisible trigger view (zero frame, clear, no touches: the slide beneath keeps them); for the
// two immersive-onboarding identifiers the trigger also keeps the slide's action handler and,
// the first time it enters a window, starts the immersive onboarding with it. A trigger fires at
// most once; a slide built again asks for a new trigger, which can fire.
//
// Main run loop: the publishing kits ask for elements there and views move to windows there.
#include <OrvikPublishingSDK/OrvikEmbeddedUIElement.h>

#include <Platform/UI/Views/View.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace dotwell {

class ImmersiveOnboardingCenter;

/// The identifiers the app registers with the publishing facade, in this order.
inline constexpr std::array<std::string_view, 2> kImmersiveOnboardingElementIds{
    "immersive_onboarding", "embedded_ui_element_id_immersive_onboarding"};

class OnboardingTriggerView final : public platform::ui::View {
 public:
  using ActionHandler = orvik::sdk::OrvikEmbeddedUIElementActionHandler;

  OnboardingTriggerView();
  explicit OnboardingTriggerView(const platform::ui::Rect& frame);

  /// The slide's handler; none for an identifier that is not the onboarding's.
  std::shared_ptr<ActionHandler> handler;
  bool fired() const { return fired_; }
  /// The centre the trigger starts (the shared one unless a test gives its own).
  void setCenter(std::shared_ptr<ImmersiveOnboardingCenter> center) { center_ = std::move(center); }

  void didMoveToWindow() override;

 private:
  bool fired_ = false;
  std::shared_ptr<ImmersiveOnboardingCenter> center_;
};

class PixelEmbeddedUIProvider final : public orvik::sdk::OrvikEmbeddedUIElementsProvider {
 public:
  /// Made on first use and kept for the process.
  static const std::shared_ptr<PixelEmbeddedUIProvider>& shared();
  /// The registered identifiers as the facade takes them.
  static std::vector<std::string> elementIds();

  orvik::sdk::OrvikEmbeddedUIElement viewForIdentifier(
      const std::string& identifier, std::shared_ptr<orvik::sdk::OrvikEmbeddedUIElementActionHandler> handler) override;
};

}  // namespace dotwell
