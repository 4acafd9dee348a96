#pragma once
// 3D buttons with the caller's own colours and geometry, and the static 3D background:
//
// - `PixelCustomButton`: face (`fill`, with an `outline` border of outlineWidth·ds inside the
//   edge when both are given and the width is above 0) on a `lip` moved down by lipDrop·ds; the
//   label and face move down by pressOffset·ds while held. No text styling and no disabled look
//   (the button still ignores taps while disabled).
// - `PixelIconButton`: a fixed-size custom button (width·ds × height·ds) whose lip and border
//   are the `chrome` colour; it always clicks and taps.
// - `ThreeDButtonBackground`: the same face-on-lip drawing, not interactive, for callers that lay
//   out their own tappable content on it.
//
// Descriptions are built and used on the main loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Graphics/Color.h>

#include <Overlay/LayoutScale.h>

#include <functional>
#include <optional>

namespace dotwell {

/// What a PixelCustomButton is, written with designated initialisers (see PixelButtonOptions):
/// colours and geometry have no default; no outline and sound and haptic on when left out.
struct PixelCustomButtonOptions {
  platform::ui::Color fill;
  platform::ui::Color lip;
  std::optional<platform::ui::Color> outline = std::nullopt;
  double outlineWidth = 0;
  double radius;
  double lipDrop;
  double pressOffset;
  bool playsSFX = true;
  bool playsHaptics = true;
};

struct PixelCustomButton : platform::ui::decl::View<PixelCustomButton> {
  platform::ui::Color fill;
  platform::ui::Color lip;
  std::optional<platform::ui::Color> outline;
  double outlineWidth;
  double radius;
  double lipDrop;
  double pressOffset;
  bool playsSFX;
  bool playsHaptics;
  std::function<void()> action;
  platform::ui::decl::AnyView label;
  platform::ui::decl::Environment<DesignScaleKey> ds;
  platform::ui::decl::State<bool> pressed{false};

  PixelCustomButton(const PixelCustomButtonOptions& options, std::function<void()> action,
                    platform::ui::decl::AnyView label)
      : fill(options.fill),
        lip(options.lip),
        outline(options.outline),
        outlineWidth(options.outlineWidth),
        radius(options.radius),
        lipDrop(options.lipDrop),
        pressOffset(options.pressOffset),
        playsSFX(options.playsSFX),
        playsHaptics(options.playsHaptics),
        action(std::move(action)),
        label(std::move(label)) {}

  platform::ui::decl::AnyView body() const;
};

/// What a PixelIconButton is, written with designated initialisers: every field is required.
struct PixelIconButtonOptions {
  double width;
  double height;
  double radius;
  platform::ui::Color fill;
  /// The lip and the border.
  platform::ui::Color chrome;
  double strokeWidth;
  double lipDrop;
  double pressOffset;
};

struct PixelIconButton : platform::ui::decl::View<PixelIconButton> {
  PixelIconButtonOptions options;
  std::function<void()> action;
  platform::ui::decl::AnyView label;
  platform::ui::decl::Environment<DesignScaleKey> ds;

  PixelIconButton(const PixelIconButtonOptions& options, std::function<void()> action,
                  platform::ui::decl::AnyView label)
      : options(options), action(std::move(action)), label(std::move(label)) {}

  platform::ui::decl::AnyView body() const;
};

/// What a ThreeDButtonBackground is, written with designated initialisers: no outline when left
/// out.
struct ThreeDButtonBackgroundOptions {
  platform::ui::Color fill;
  platform::ui::Color lip;
  std::optional<platform::ui::Color> outline = std::nullopt;
  double radius;
  double lipDrop;
};

struct ThreeDButtonBackground : platform::ui::decl::View<ThreeDButtonBackground> {
  ThreeDButtonBackgroundOptions options;
  platform::ui::decl::Environment<DesignScaleKey> ds;

  explicit ThreeDButtonBackground(const ThreeDButtonBackgroundOptions& options) : options(options) {}

  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
