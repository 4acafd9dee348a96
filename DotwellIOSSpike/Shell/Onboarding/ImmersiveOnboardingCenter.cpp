/*
 * Switches the pick view on and off above the launch view and carries one slide's action handler
 * from the trigger to the end of the onboarding. The host's body follows `active` through the
 * observed centre, so `begin` and `finish` drive the screen by setting that flag. Both assert the
 * main loop, which is what keeps flag and handler consistent without a lock.
 */
#include <Shell/Onboarding/ImmersiveOnboardingCenter.h>

#include <Shell/Onboarding/OnboardingPickView.h>

#include <OrvikPublishingSDK/OrvikEmbeddedUIElement.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/Stack.h>

namespace dotwell {

namespace decl = platform::ui::decl;

ImmersiveOnboardingCenter::ImmersiveOnboardingCenter() { observe(active); }

const std::shared_ptr<ImmersiveOnboardingCenter>& ImmersiveOnboardingCenter::shared() {
  static const auto center = std::make_shared<ImmersiveOnboardingCenter>();
  return center;
}

void ImmersiveOnboardingCenter::begin(std::shared_ptr<ActionHandler> slideHandler) {
  platform::assertOnMainLoop();
  handler = std::move(slideHandler);
  active.set(true);
}

void ImmersiveOnboardingCenter::finish() {
  platform::assertOnMainLoop();
  // Lowered before the slide is moved on: if the slide calls `begin` from inside
  // `proceedToNextSlide`, its `active` = true is the last write and the new showing stays up.
  active.set(false);
  // Taken out before the call: the slide may start another showing from inside it.
  if (auto slide = std::exchange(handler, nullptr)) slide->proceedToNextSlide();
}

decl::AnyView ImmersiveOnboardingHost::body() const {
  // One stack either way, so the pick view enters and leaves it with its transition.
  if (!center->active.get()) return decl::ZStack({});
  // Copied into the closure, which may run after this body has returned.
  auto shown = center.get();
  return decl::ZStack({decl::GeometryReader([shown](const decl::GeometryProxy& proxy) {
                         const auto size = proxy.size();
                         return decl::AnyView(OnboardingPickView(shown))
                             .environment<DesignScaleKey>(size.height / kReferenceHeight)
                             .environment<ScreenSizeKey>(size);
                       })
                           .ignoresSafeArea()
                           .accessibilityIdentifier("onboarding.host")
                           .transition(decl::Transition::opacity())});
}

}  // namespace dotwell
