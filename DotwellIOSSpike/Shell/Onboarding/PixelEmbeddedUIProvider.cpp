/*
 * Gives the publishing kit a new invisible view for each request and turns that view's arrival in
 * a window into the start of the onboarding. The provider only decides whether the view receives
 * the action handler; the view's window callback does the rest, so a view without one stays inert.
 */
#include <Shell/Onboarding/PixelEmbeddedUIProvider.h>

#include <Shell/Onboarding/ImmersiveOnboardingCenter.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Graphics/Color.h>

#include <algorithm>

namespace dotwell {

OnboardingTriggerView::OnboardingTriggerView() : OnboardingTriggerView(platform::ui::Rect{}) {}

OnboardingTriggerView::OnboardingTriggerView(const platform::ui::Rect& frame) : platform::ui::View(frame) {}

void OnboardingTriggerView::didMoveToWindow() {
  platform::ui::View::didMoveToWindow();
  // Leaving a window also calls this, with window() null; that call must not use up the single
  // firing.
  if (!window() || fired_ || !handler) return;
  // Set before begin, so a window change during that call cannot start the onboarding twice.
  fired_ = true;
  const auto& center = center_ ? center_ : ImmersiveOnboardingCenter::shared();
  center->begin(handler);
}

const std::shared_ptr<PixelEmbeddedUIProvider>& PixelEmbeddedUIProvider::shared() {
  static const auto provider = std::make_shared<PixelEmbeddedUIProvider>();
  return provider;
}

std::vector<std::string> PixelEmbeddedUIProvider::elementIds() {
  return {kImmersiveOnboardingElementIds.begin(), kImmersiveOnboardingElementIds.end()};
}

orvik::sdk::OrvikEmbeddedUIElement PixelEmbeddedUIProvider::viewForIdentifier(
    const std::string& identifier, std::shared_ptr<orvik::sdk::OrvikEmbeddedUIElementActionHandler> handler) {
  platform::assertOnMainLoop();
  auto trigger = platform::ui::View::make<OnboardingTriggerView>();
  trigger->setBackgroundColor(platform::ui::Color::clear());
  trigger->setUserInteractionEnabled(false);
  if (std::find(kImmersiveOnboardingElementIds.begin(), kImmersiveOnboardingElementIds.end(), identifier) !=
      kImmersiveOnboardingElementIds.end()) {
    trigger->handler = std::move(handler);
  }
  return orvik::sdk::OrvikEmbeddedUIElement(std::static_pointer_cast<platform::ui::View>(trigger));
}

}  // namespace dotwell
