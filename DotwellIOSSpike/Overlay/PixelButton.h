#pragma once
// The app's chunky 3D push button: a rounded face on a darker lip of the same shape that shows
// below it; while held, the face (with the label) moves down towards the lip, which stays put —
// a press offset equal to the lip drop closes the gap. No animation: the face jumps with the
// pressed state. The label is upper-cased in the app's rounded bold font; the button is the size
// of its label (callers give the label its padding and frame), and that whole rectangle takes
// taps.
//
// Three colour variants, each with a disabled look read from the environment's enabled flag (a
// disabled button ignores taps; the grey label wins over any label colour, and the white
// variant loses its border). A tap plays the click, then runs the action inside the default tap
// haptic (see KitFeedback).
//
// Descriptions are built and used on the main loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Graphics/Color.h>

#include <Overlay/LayoutScale.h>

#include <functional>
#include <optional>

namespace dotwell {

enum class PixelButtonVariant { main, secondary, white };

/// A variant's colours and default geometry (reference points).
struct PixelButtonLook {
  platform::ui::Color face, lip, label;
  platform::ui::Color disabledFace, disabledLip, disabledLabel;
  std::optional<platform::ui::Color> border;  // enabled only, 1·ds inside the edge
  double lipDrop = 4;
  double pressOffset = 3;
};
PixelButtonLook lookOf(PixelButtonVariant variant);

/// What a PixelButton is, written with designated initialisers and naming only what differs from
/// the defaults: `PixelButton({.variant = PixelButtonVariant::white, .fontSize = 17, .radius = 12,
/// .labelColor = palette::blue()}, action, label)`. Variant, font size and radius have no default
/// (leaving one out draws a missing-field warning, an error in CI's build).
struct PixelButtonOptions {
  PixelButtonVariant variant;
  double fontSize;
  double radius;
  std::optional<platform::ui::Color> labelColor = std::nullopt;  // absent: the variant's
  std::optional<double> lipDrop = std::nullopt;                  // absent: the variant's
  std::optional<double> pressOffset = std::nullopt;              // absent: the variant's
  bool playsSFX = true;
  bool playsHaptics = true;
};

struct PixelButton : platform::ui::decl::View<PixelButton> {
  PixelButtonVariant variant;
  double fontSize;
  double radius;
  std::optional<platform::ui::Color> labelColor;
  std::optional<double> lipDrop;
  std::optional<double> pressOffset;
  bool playsSFX;
  bool playsHaptics;
  std::function<void()> action;
  platform::ui::decl::AnyView label;
  platform::ui::decl::Environment<DesignScaleKey> ds;
  platform::ui::decl::Environment<platform::ui::decl::IsEnabledKey> isEnabled;
  platform::ui::decl::State<bool> isPressed{false};

  PixelButton(const PixelButtonOptions& options, std::function<void()> action, platform::ui::decl::AnyView label)
      : variant(options.variant),
        fontSize(options.fontSize),
        radius(options.radius),
        labelColor(options.labelColor),
        lipDrop(options.lipDrop),
        pressOffset(options.pressOffset),
        playsSFX(options.playsSFX),
        playsHaptics(options.playsHaptics),
        action(std::move(action)),
        label(std::move(label)) {}

  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
