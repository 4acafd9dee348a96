#pragma once
// The two navigation buttons of screen headers and panels: `NavBackButton` (a bold back
// chevron) and `NavCloseButton` (the "close" image as a template). Both are 44·ds square (the
// whole square takes taps, also when the image is missing), tinted, with the platform's default
// press look; a tap gives a light haptic first, then runs the action. No sound.
//
// Descriptions are built and used on the main loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Graphics/Color.h>

#include <Overlay/LayoutScale.h>

#include <functional>

namespace dotwell {

struct NavBackButton : platform::ui::decl::View<NavBackButton> {
  platform::ui::Color tint;
  std::function<void()> action;
  platform::ui::decl::Environment<DesignScaleKey> ds;

  NavBackButton(platform::ui::Color tint, std::function<void()> action) : tint(tint), action(std::move(action)) {}
  platform::ui::decl::AnyView body() const;
};

struct NavCloseButton : platform::ui::decl::View<NavCloseButton> {
  platform::ui::Color tint;
  std::function<void()> action;
  platform::ui::decl::Environment<DesignScaleKey> ds;

  NavCloseButton(platform::ui::Color tint, std::function<void()> action) : tint(tint), action(std::move(action)) {}
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
