/*
 * Draws the panel from one flag: the flag sets the card's scale and opacity and the strength of
 * the backdrop, and the appear handler turns it on inside a spring, so the three change together.
 * A tap on the button goes through PanelCenter, which is given the item id read from the
 * environment, and then on to the caller's callback.
 */
#include <Overlay/RetryPanelView.h>

#include <Theme/AppFont.h>
#include <Theme/Palette.h>
#include <Overlay/OverlayStrings.h>
#include <Overlay/PanelCenter.h>
#include <Overlay/PixelButton.h>

#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::EdgeInsets;
using platform::ui::Font;
using platform::ui::FontWeight;
using decl::Animation;
using decl::AnyView;

AnyView RetryPanelView::body() const {
  // The card's own lengths are multiplied by s, so at s = 2 it is 590 wide; the button's fontSize
  // and radius are passed as plain numbers.
  const double s = *ds;
  const bool isShown = *shown;
  // The handler captures this state handle by value instead of `this`, so it does not depend on
  // the view struct still existing when it runs.
  const auto shownState = shown;
  // May be empty; the button then skips the dismissal but still runs the callback.
  const std::optional<platform::Uuid> id = *itemId;
  auto retry = onRetry;

  const AnyView card = decl::VStack(
                           {
                               decl::ZStack({decl::Circle().fill(palette::red()),
                                             decl::Image::system("wifi.slash")
                                                 .font(Font::system(16 * s, FontWeight::Heavy, false))
                                                 .foregroundColor(palette::white())})
                                   .frame(40 * s, 40 * s),
                               decl::Text(OverlayStrings::localized("no_internet_connection_title"))
                                   .font(AppFont::appRounded(17 * s, FontWeight::Heavy))
                                   .foregroundColor(palette::ink()),
                               decl::Text(OverlayStrings::localized("no_internet_connection_subtitle"))
                                   .font(AppFont::appRounded(15 * s, FontWeight::Semibold))
                                   .foregroundColor(palette::ink().withAlpha(0.7))
                                   .multilineTextAlignment(platform::ui::TextAlignment::Center)
                                   .minimumScaleFactor(0.6)
                                   .lineLimit(3),
                               AnyView(PixelButton(
                                           {.variant = PixelButtonVariant::main, .fontSize = 15, .radius = 12},
                                           [id, retry] {
                                             // Dismissing comes first, so a callback that presents
                                             // another item finds the slot already emptied.
                                             if (id) PanelCenter::shared().dismiss(*id);
                                             // Calling an empty std::function throws, so the check
                                             // allows a panel without a callback.
                                             if (retry) retry();
                                           },
                                           decl::Text(OverlayStrings::localized("no_internet_connection_retry"))
                                               .frame(decl::FrameBounds{.maxWidth = decl::kInfinity})
                                               .frame(std::nullopt, 40 * s)))
                                   .padding(EdgeInsets{4 * s, 0, 0, 0}),
                           },
                           12 * s)
                           .padding(EdgeInsets{24 * s, 20 * s, 16 * s, 20 * s})
                           .frame(295 * s, std::nullopt)
                           .background(
                               decl::ZStack({decl::RoundedRectangle(16 * s).fill(palette::white()),
                                             decl::RoundedRectangle(16 * s).stroke(palette::borderGrey(), 2 * s)}))
                           .shadow(palette::borderGrey(), 0, 0, 4 * s)
                           .scaleEffect(isShown ? 1.0 : 0.9)
                           .opacity(isShown ? 1 : 0);

  return decl::ZStack({screenBackdrop(isShown ? 0.2 : 0), card}).onAppear([shownState] {
    // The first description is built with the flag false (scale 0.9, opacity 0); changing it only
    // on appearance gives the spring a start and an end to move between.
    decl::withAnimation(Animation::spring(0.3, 0.7, 0), [&] { shownState.set(true); });
  });
}

}  // namespace dotwell
