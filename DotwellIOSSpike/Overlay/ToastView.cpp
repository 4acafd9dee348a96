/*
 * Lays out the toast and runs its whole life from the appear handler. One flag drives the card's
 * opacity and vertical offset, a second one the check mark's scale, and the handler switches them
 * on with separate animations. Two nested timers then turn the card's flag off and ask PanelCenter
 * to dismiss the item, so nothing outside has to close the toast.
 */
#include <Overlay/ToastView.h>

#include <Theme/AppFont.h>
#include <Overlay/KitFeedback.h>
#include <Overlay/KitTimers.h>
#include <Theme/Palette.h>
#include <Overlay/PanelCenter.h>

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

namespace {
// Seconds by which the check mark trails the start of the card's fade.
constexpr double kCheckDelay = 0.05;

// Builds only the content inside the card. `check` matters for a validation alone, and a subtitle
// set on a validation is not shown.
AnyView row(const ToastKind& kind, bool check, double s) {
  if (kind.kind == ToastKind::Case::validation) {
    const AnyView icon = decl::ZStack({decl::Circle().fill(palette::green()),
                                       decl::Image::system("checkmark")
                                           .font(Font::system(14 * s, FontWeight::Heavy, false))
                                           .foregroundColor(palette::white())})
                             .frame(28 * s, 28 * s)
                             .scaleEffect(check ? 1.0 : 0.0);
    // Fixed vertically but not horizontally: the text accepts the width offered and takes the
    // height its wrapped lines need.
    const AnyView text = decl::Text(kind.text)
                             .font(AppFont::appRounded(15 * s, FontWeight::Bold))
                             .foregroundColor(palette::ink())
                             .fixedSize(false, true);
    return decl::HStack({icon, text}, 12 * s);
  }
  std::vector<AnyView> lines{
      decl::Text(kind.text).font(AppFont::appRounded(15 * s, FontWeight::Bold)).foregroundColor(palette::ink())};
  // An empty subtitle counts as none, so the stack then holds just the title.
  if (kind.subtitle && !kind.subtitle->empty()) {
    lines.push_back(decl::Text(*kind.subtitle)
                        .font(AppFont::appRounded(13 * s, FontWeight::Medium))
                        .foregroundColor(palette::greyText())
                        .multilineTextAlignment(platform::ui::TextAlignment::Center));
  }
  const AnyView icon = decl::Image::system("xmark.circle.fill")
                           .font(Font::system(26 * s, FontWeight::Regular, false))
                           .foregroundColor(palette::red());
  return decl::HStack({icon, decl::VStack(std::move(lines), 2 * s).fixedSize(false, true)}, 12 * s);
}
}  // namespace

AnyView ToastView::body() const {
  const double s = *ds;
  const bool isShown = *shown;
  // Modifiers apply from the inside out: the first padding lies within the white background, while
  // the later ones are margins that keep the card off the sides and the top.
  const AnyView card = row(kind, *check, s)
                           .padding(EdgeInsets{16 * s, 22 * s, 16 * s, 22 * s})
                           .background(
                               decl::ZStack({decl::RoundedRectangle(18 * s).fill(palette::white()),
                                             decl::RoundedRectangle(18 * s).stroke(palette::borderGrey(), 2 * s)}))
                           .shadow(palette::borderGrey(), 0, 0, 2 * s)
                           .padding(EdgeInsets{0, 24 * s, 0, 24 * s})
                           .opacity(isShown ? 1 : 0)
                           .offset(0, isShown ? 0 : -12 * s)
                           .padding(EdgeInsets{33 * s, 0, 0, 0});

  // The timers can fire after this description is gone, so they hold copies of the state handles
  // and the id, not `this`.
  const auto shownState = shown;
  const auto checkState = check;
  const auto impact = kind.kind == ToastKind::Case::error ? platform::media::ImpactStyle::Heavy
                                                          : platform::media::ImpactStyle::Medium;
  const std::optional<platform::Uuid> id = *itemId;
  // Centred across the area the slot offers (the card is only as wide as its text).
  return decl::VStack({card, decl::Spacer()})
      .frame(decl::FrameBounds{.maxWidth = platform::ui::decl::kInfinity, .maxHeight = platform::ui::decl::kInfinity})
      .onAppear([shownState, checkState, impact, id] {
        // The two flags are set in separate calls because each needs its own curve: an ease-out
        // for the card and a delayed spring for the mark.
        decl::withAnimation(Animation::easeOut(kFadeSeconds), [&] { shownState.set(true); });
        decl::withAnimation(Animation::spring(0.3, 0.5, 0).delay(kCheckDelay), [&] { checkState.set(true); });
        KitFeedback::shared().impact(impact);
        // Only the card's flag is cleared, so the check mark keeps its full scale and fades with
        // the card.
        runAfter(kShownSeconds, [shownState, id] {
          decl::withAnimation(Animation::easeIn(kFadeSeconds), [&] { shownState.set(false); });
          // Started inside the first timer, so its delay counts from the start of the fade-out;
          // dismissing at once would remove the card before the fade could be seen.
          runAfter(kFadeSeconds, [id] {
            // Without an id the card still fades out, but no dismissal is requested.
            if (id) PanelCenter::shared().dismiss(*id);
          });
        });
      });
}

}  // namespace dotwell
