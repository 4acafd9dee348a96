#pragma once
// A button with the 3D buttons' press action (click, then the action inside the default tap)
// whose label draws its own pressed look: the label closure gets the pressed flag, which the
// button keeps in its own state through `PixelButtonPressReportingStyle`.
//
// Descriptions are built and used on the main loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

#include <functional>

namespace dotwell {

struct PixelPressButton : platform::ui::decl::View<PixelPressButton> {
  bool playsSFX;
  bool playsHaptics;
  std::function<void()> action;
  std::function<platform::ui::decl::AnyView(bool pressed)> label;
  platform::ui::decl::State<bool> pressed{false};

  PixelPressButton(bool playsSFX, bool playsHaptics, std::function<void()> action,
                   std::function<platform::ui::decl::AnyView(bool pressed)> label)
      : playsSFX(playsSFX), playsHaptics(playsHaptics), action(std::move(action)), label(std::move(label)) {}

  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
