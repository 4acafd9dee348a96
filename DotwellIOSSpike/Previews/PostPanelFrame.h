#pragma once
// What the two post panels of the detail sheet share (the report panel and the visibility
// panel): the layout rule, the frame (dimmed backdrop and a white card on the panel outline,
// docked at the bottom on a phone, centred on a tablet), the entrance and exit, and the look of a
// choice row (the ring or check mark and the outline, blue when chosen).
//
// Built and used on the main loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

#include <functional>

namespace dotwell {

/// Whether a screen of this size gets the centred tablet card: height / width below 1.7 (a width
/// of 1 or less counts as 1).
bool postPanelIsTablet(platform::ui::Size screen);

struct PostPanelFrame {
  bool tablet = false;
  /// Whether the card stands in its shown position.
  bool up = false;
  /// How far (unscaled) the phone card sits below its place while not up.
  double phoneDrop = 0;
  double ds = 1;
  /// A tap on the backdrop.
  std::function<void()> onBackdrop;
};

/// The backdrop (black at 0.2 past every safe area) with the card over it: `content` padded 16 at
/// the sides and top and 24 at the bottom, at most 375 wide on a tablet, on a white panel outline
/// with radius 18. While not up the phone card is moved down by `phoneDrop` and the tablet card
/// is scaled to 0.92 and transparent.
platform::ui::decl::AnyView postPanel(platform::ui::decl::AnyView content, const PostPanelFrame& frame);

/// Raises the card with the panels' spring (response 0.34 s, damping 0.85).
void raisePostPanel(const platform::ui::decl::State<bool>& up);
/// Lowers the card with a 0.2 s ease-in and calls `onClose` 0.2 s later on the main loop.
void closePostPanel(const platform::ui::decl::State<bool>& up, std::function<void()> onClose);

/// A choice row's mark: a blue filled check when chosen, a light-grey ring otherwise (22 · `ds`).
platform::ui::decl::AnyView postPanelChoiceMark(bool selected, double ds);
/// A choice row's outline: a rounded rectangle (radius 12 · `ds`) stroked 2 · `ds` wide, blue when
/// chosen.
platform::ui::decl::AnyView postPanelChoiceOutline(bool selected, double ds);
/// A tap on a choice row: the light haptic.
void postPanelChoiceHaptic();

}  // namespace dotwell
