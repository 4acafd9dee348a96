/*
 * Builds the question card, its two buttons and the backdrop from one flag, shown, which starts
 * false and keeps the card below the screen. Appearing sets it inside a spring animation. Either
 * button clears it again, schedules the removal of the overlay item and then runs the caller's
 * action.
 */
#include <Overlay/ConfirmationView.h>

#include <Overlay/BannerSlot.h>

#include <Theme/AppFont.h>
#include <Overlay/KitTimers.h>
#include <Theme/Palette.h>
#include <Overlay/PanelCenter.h>
#include <Overlay/PixelButton.h>
#include <Overlay/PixelCustomButton.h>

#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::EdgeInsets;
using platform::ui::FontWeight;
using decl::Animation;
using decl::AnyView;

namespace {
/// A one-line button label that shrinks to 60 % before it is cut, across the card, 44·ds high.
AnyView buttonLabel(const std::string& text, double s) {
  return decl::Text(text)
      .textCase(decl::TextCase::Uppercase)
      .lineLimit(1)
      .minimumScaleFactor(0.6)
      .padding(EdgeInsets{0, 12 * s, 0, 12 * s})
      .frame(decl::FrameBounds{.maxWidth = decl::kInfinity})
      .frame(std::nullopt, 44 * s);
}
}  // namespace

AnyView ConfirmationView::body() const {
  const double s = *ds;
  const bool isShown = *shown;
  const auto shownState = shown;
  // Absent when the view is shown without an overlay item: the card then slides away but nothing
  // is dismissed.
  const std::optional<platform::Uuid> id = *itemId;
  // Closing starts the slide and the delayed dismissal before the caller's action runs.
  const auto closeThen = [shownState, id](std::function<void()> action) {
    // Everything is captured by value, so neither the press nor the delayed call depends on this
    // description still being there.
    return [shownState, id, action] {
      decl::withAnimation(Animation::easeIn(kCloseSeconds), [&] { shownState.set(false); });
      // The delay equals the slide's length; dismissing at once would take the card away before
      // the slide could be seen.
      runAfter(kCloseSeconds, [id] {
        if (id) PanelCenter::shared().dismiss(*id);
      });
      // The cancel action is empty by default, and calling an empty std::function throws.
      if (action) action();
    };
  };

  AnyView confirmButton;
  switch (style) {
    // The custom button gets its face and lip colours here, and the label brings its own font,
    // scaled by s. The other two styles pass an unscaled size of 17 and a label colour to
    // PixelButton instead.
    case ConfirmStyle::red:
      confirmButton = PixelCustomButton(
          {.fill = palette::red(), .lip = palette::redLip(), .radius = 12, .lipDrop = 4, .pressOffset = 3},
          closeThen(onConfirm),
          buttonLabel(confirm, s)
              .font(AppFont::appRounded(17 * s, FontWeight::Heavy))
              .foregroundColor(palette::white()));
      break;
    case ConfirmStyle::blue:
      confirmButton = PixelButton(
          {.variant = PixelButtonVariant::main, .fontSize = 17, .radius = 12, .labelColor = palette::white()},
          closeThen(onConfirm), buttonLabel(confirm, s));
      break;
    case ConfirmStyle::white:
      confirmButton = PixelButton(
          {.variant = PixelButtonVariant::white, .fontSize = 17, .radius = 12, .labelColor = palette::blue()},
          closeThen(onConfirm), buttonLabel(confirm, s));
      break;
  }
  const AnyView cancelButton = PixelButton(
      {.variant = PixelButtonVariant::white, .fontSize = 17, .radius = 12, .labelColor = palette::greyText()},
      closeThen(onCancel), buttonLabel(cancel, s));

  // The card is 224·s high with 34·s of room under it, 258·s in all, so the offset of 320·s puts
  // it wholly below the bottom edge. Inside the padding 192·s remain; two labels of 44·s and two
  // gaps of 14·s leave at most 76·s for the title, which therefore shrinks when long.
  const AnyView card = decl::VStack({decl::Text(title)
                                         .font(AppFont::appRounded(22 * s, FontWeight::Bold))
                                         .foregroundColor(palette::ink())
                                         .multilineTextAlignment(platform::ui::TextAlignment::Center)
                                         .minimumScaleFactor(0.55)
                                         .lineLimit(3)
                                         .frame(decl::FrameBounds{.maxWidth = decl::kInfinity})
                                         .padding(EdgeInsets{4 * s, 0, 0, 0}),
                                     confirmButton, cancelButton},
                                    14 * s)
                           .padding(16 * s)
                           .frame(343 * s, 224 * s)
                           .background(
                               decl::ZStack({decl::RoundedRectangle(16 * s).fill(palette::white()),
                                             decl::RoundedRectangle(16 * s).stroke(palette::borderGrey(), 2 * s)}))
                           .padding(EdgeInsets{0, 0, 34 * s, 0})
                           .offset(0, isShown ? 0 : 320 * s);

  // The banner stays hidden while the panel is up (on phones).
  return bannerSuppressed(
      decl::ZStack({screenBackdrop(isShown ? 0.2 : 0), decl::VStack({decl::Spacer(), card})}).onAppear([shownState] {
        // The first build has already placed the card off screen, so this change is what the
        // spring animates.
        decl::withAnimation(Animation::spring(0.32, 0.85, 0), [&] { shownState.set(true); });
      }),
      BannerSuppressionReason::confirmation);
}

}  // namespace dotwell
