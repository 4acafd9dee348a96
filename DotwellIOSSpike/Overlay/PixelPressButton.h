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

/// Whether a PixelPressButton clicks and taps, written with designated initialisers
/// (`{.playsSFX = false}`); both on when left out.
struct PixelPressButtonOptions {
  bool playsSFX = true;
  bool playsHaptics = true;
};

struct PixelPressButton : platform::ui::decl::View<PixelPressButton> {
  bool playsSFX;
  bool playsHaptics;
  std::function<void()> action;
  std::function<platform::ui::decl::AnyView(bool pressed)> label;
  platform::ui::decl::State<bool> pressed{false};

  PixelPressButton(const PixelPressButtonOptions& options, std::function<void()> action,
                   std::function<platform::ui::decl::AnyView(bool pressed)> label)
      : playsSFX(options.playsSFX),
        playsHaptics(options.playsHaptics),
        action(std::move(action)),
        label(std::move(label)) {}

  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
