/*
 * Builds the shared panel as a stack of a tappable backdrop and a card, whose place, scale and
 * opacity follow from `up` alone. The caller owns that state: it builds the panel with `up` false,
 * raises it once shown, and lowers it to close. Since each change of `up` is made inside an
 * animation, the rebuilt card moves between its two positions instead of jumping.
 */
#include <Previews/PostPanelFrame.h>

#include <Overlay/AdaptivePanelShape.h>
#include <Overlay/KitTimers.h>
#include <Overlay/LayoutScale.h>
#include <Theme/Palette.h>
#include <Settings/HapticsPlayer.h>

#include <Platform/Media/HapticPattern.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <utility>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

bool postPanelIsTablet(platform::ui::Size screen) { return isTabletShape(screen); }

decl::AnyView postPanel(decl::AnyView content, const PostPanelFrame& frame) {
  const double s = frame.ds;
  auto card = content.padding(platform::ui::EdgeInsets{16 * s, 16 * s, 24 * s, 16 * s});
  card = frame.tablet ? card.frame(decl::FrameBounds{.maxWidth = 375 * s})
                      : card.frame(decl::FrameBounds{.maxWidth = decl::kInfinity});
  auto background = decl::AnyView(AdaptivePanelShape(frame.tablet, 18 * s).fill(Color::whiteColor()));
  // Only the white background runs past the safe area on a phone; the content keeps its own
  // layout, clear of the screen's bottom edge.
  if (!frame.tablet) background = background.ignoresSafeArea();
  card = card.background(background);
  // These come after the background is attached, so the outline and the content move, scale and
  // fade as one.
  if (frame.tablet)
    card = card.scaleEffect(frame.up ? 1 : 0.92).opacity(frame.up ? 1 : 0);
  else
    card = card.offset(0, frame.up ? 0 : frame.phoneDrop);
  auto backdrop = decl::Rectangle().fill(Color{0, 0, 0, 0.2}).ignoresSafeArea().onTapGesture(frame.onBackdrop);
  return decl::ZStack({backdrop, card}, frame.tablet ? decl::Alignment{} : decl::Alignment::bottom());
}

void raisePostPanel(const decl::State<bool>& up) {
  decl::withAnimation(decl::Animation::spring(0.34, 0.85, 0), [&] { up.set(true); });
}

void closePostPanel(const decl::State<bool>& up, std::function<void()> onClose) {
  decl::withAnimation(decl::Animation::easeIn(0.2), [&] { up.set(false); });
  // The wait equals the ease-in's length, so a callback that removes the panel does not cut the
  // exit short. An empty `onClose` is allowed.
  runAfter(0.2, [onClose = std::move(onClose)] {
    if (onClose) onClose();
  });
}

decl::AnyView postPanelChoiceMark(bool selected, double ds) {
  return decl::Image::system(selected ? "checkmark.circle.fill" : "circle")
      .font(platform::ui::Font::system(22 * ds))
      .foregroundColor(selected ? palette::blue() : palette::outlineGrey());
}

decl::AnyView postPanelChoiceOutline(bool selected, double ds) {
  return decl::RoundedRectangle(12 * ds).strokeBorder(selected ? palette::blue() : palette::outlineGrey(), 2 * ds);
}

void postPanelChoiceHaptic() { HapticsPlayer::shared().impact(platform::media::ImpactStyle::Light); }

}  // namespace dotwell
