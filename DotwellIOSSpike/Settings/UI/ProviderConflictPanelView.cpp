/*
 * Lays out a modal card over a dimmed backdrop and fades it in. Positions are fixed design
 * coordinates in a 375-wide card, multiplied by the environment's scale, and the screen's shape
 * picks the tablet or phone variant. The `shown` flag drives the whole entrance, from backdrop to
 * card. Taps pass through `conflictButton` to the host's callbacks, and nothing here hides the
 * card again.
 */
#include <Settings/UI/ProviderConflictPanelView.h>

#include <Overlay/AdaptivePanelShape.h>
#include <Overlay/BannerSlot.h>
#include <Overlay/KitFeedback.h>
#include <Overlay/LayoutScale.h>
#include <Overlay/OverlayStrings.h>
#include <Overlay/PixelButton.h>
#include <Theme/AppFont.h>

#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <string>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;
using platform::ui::FontWeight;

namespace {

Color conflictGrey() { return Color::rgb(75, 75, 75); }
Color conflictBorder() { return Color::rgb(229, 229, 229); }
Color conflictWarning() { return Color::rgb(252, 72, 72); }

decl::AnyView conflictButton(std::string_view key, Color labelColor, std::function<void()> action, double s,
                             std::string id) {
  // A long translation stays on one line and shrinks to as little as 0.55 of its size, since the
  // button's box is fixed at 285 by 48 units.
  auto label = decl::Text(OverlayStrings::localized(key))
                   .textCase(decl::TextCase::Uppercase)
                   .lineLimit(1)
                   .minimumScaleFactor(0.55)
                   .padding(decl::Edges::horizontal(), 12 * s)
                   .frame(285 * s, 48 * s);
  // The light tap is given even when no callback was set; the test keeps an empty `std::function`
  // from being called, which would throw.
  auto press = [action = std::move(action)] {
    KitFeedback::shared().impact(platform::media::ImpactStyle::Light);
    if (action) action();
  };
  return decl::AnyView(
             PixelButton({.variant = PixelButtonVariant::white, .fontSize = 16, .radius = 12, .labelColor = labelColor},
                         press, label))
      .accessibilityIdentifier(std::move(id));
}

}  // namespace

decl::AnyView ProviderConflictPanelView::body() const {
  const double s = *ds;
  const bool tablet = isTabletShape(*screen);
  const bool isShown = *shown;
  const double width = 375 * s, height = kCardHeight * s;

  // Content placed by centre points in the card's 375-wide space.
  auto place = [s](decl::AnyView v, double x, double y) { return v.position(x * s, y * s); };
  auto warning = decl::AnyView(decl::Image("Warning").resizable().renderingMode(platform::ui::RenderingMode::Template))
                     .foregroundColor(conflictWarning())
                     .frame(32 * s, 32 * s);
  // The fixed box is why the text may shrink to 0.65 and is held to five lines: a longer message
  // must not run into the first button.
  auto message = decl::Text(OverlayStrings::localized("account_conflict_panel_title"))
                     .font(AppFont::appRounded(18 * s, FontWeight::Bold))
                     .foregroundColor(conflictGrey())
                     .multilineTextAlignment(platform::ui::TextAlignment::Center)
                     .lineLimit(5)
                     .minimumScaleFactor(0.65)
                     .frame(285 * s, 107.4 * s);
  // Coordinates are centres, so 187.5 is the middle of the 375 width. The message covers 69.7 to
  // 177.1 vertically, and the 48-high buttons centred at 219.6 and 278.6 leave 59 - 48 = 11 units
  // between them. Moving one item means checking its neighbours by hand.
  auto content =
      decl::ZStack(
          {place(warning, 187.5, 43.7), place(message, 187.5, 123.4),
           place(conflictButton("account_conflict_panel_confirm", conflictWarning(), onConfirm, s, "conflict.confirm"),
                 187.5, 219.6),
           place(conflictButton("button_cancel", conflictGrey(), onCancel, s, "conflict.cancel"), 187.5, 278.6)},
          decl::Alignment::topLeading())
          .frame(width, height, decl::Alignment::topLeading());
  const AdaptivePanelShape shape(tablet, 18 * s);
  // On phones the background is 50 units taller than the content. Being aligned to the top, it
  // hangs over below the card: at a scale of 1 it reaches 380.464 while the content ends at
  // 330.464, so its lower edge and border fall past the bottom of the screen.
  auto background = decl::ZStack({shape.fill(Color::whiteColor()), shape.strokeBorder(conflictBorder(), 2 * s)})
                        .frame(width, tablet ? height : height + 50 * s);
  // Phones keep a scale of 1 throughout, so there the entrance is a fade alone.
  auto card = content.background(background, decl::Alignment::top())
                  .opacity(isShown ? 1 : 0)
                  .scaleEffect(tablet && !isShown ? 0.92 : 1)
                  .accessibilityIdentifier("conflict.card");

  // The unbounded frame and the ignored safe area stretch the stack over the whole screen, which
  // lets the bottom alignment place the phone card at the true lower edge.
  auto stack = decl::ZStack({decl::AnyView(Color::black()).opacity(isShown ? 0.2 : 0).ignoresSafeArea(), card},
                            tablet ? decl::Alignment{} : decl::Alignment::bottom())
                   .frame(decl::FrameBounds{.maxWidth = decl::kInfinity, .maxHeight = decl::kInfinity})
                   .ignoresSafeArea()
                   .onAppear([shown = shown] {
                     // The first drawing has `shown` false and so is invisible; flipping it inside
                     // `withAnimation` animates the backdrop from 0 to 0.2 together with the card.
                     decl::withAnimation(decl::Animation::easeOut(0.3), [&] { shown.set(true); });
                   });
  return bannerSuppressed(stack, BannerSuppressionReason::confirmation, true, true)
      .accessibilityIdentifier("conflict.panel");
}

}  // namespace dotwell
