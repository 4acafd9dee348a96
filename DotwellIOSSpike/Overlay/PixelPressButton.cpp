/*
 * Rebuilds the caller's label from the held flag, which the reporting style writes back into this
 * view's state.
 */
#include <Overlay/PixelPressButton.h>

#include <Overlay/KitFeedback.h>
#include <Overlay/PressStyles.h>

#include <Platform/UI/Declarative/Button.h>

namespace dotwell {

namespace decl = platform::ui::decl;

decl::AnyView PixelPressButton::body() const {
  auto act = action;
  const bool sfx = playsSFX, haptics = playsHaptics;
  // An empty label closure would throw when called, so it yields an empty view instead.
  const decl::AnyView drawn = label ? label(*pressed) : decl::EmptyView();
  return decl::Button([act, sfx, haptics] { KitFeedback::press(sfx, haptics, act); }, drawn)
      .buttonStyle(std::make_shared<const PixelButtonPressReportingStyle>(pressed.binding()));
}

}  // namespace dotwell
