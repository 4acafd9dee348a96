/*
 * Moves the sign-in card in and out and turns taps into calls on the shared account, whose
 * published state drives the rest. One flag, `up`, holds the card's place: `onAppear` raises it,
 * and `close()` lowers it and dismisses once the animation has had its time. The provider buttons
 * only start a flow. Its result comes back as a change in the account, upon which the body is
 * built again and its `onChange` handlers compare the signed-in state and the failure count with
 * their previous values. A waiting conflict is drawn in that same pass.
 */
#include <Settings/UI/SignUpPanelView.h>

#include <Settings/UI/ProviderConflictPanelView.h>

#include <Overlay/AdaptivePanelShape.h>
#include <Overlay/BannerSlot.h>
#include <Overlay/KitFeedback.h>
#include <Overlay/KitTimers.h>
#include <Overlay/LayoutScale.h>
#include <Overlay/OverlayStrings.h>
#include <Overlay/PixelButton.h>
#include <Theme/AppFont.h>

#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <numbers>
#include <string>
#include <vector>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;
using platform::ui::FontWeight;
using platform::ui::RenderingMode;

namespace {

Color signUpGrey() { return Color::rgb(75, 75, 75); }
Color signUpBorder() { return Color::rgb(227, 227, 227); }

// Lays the title and the icon in separate layers, so the title is centred on the button and not on
// the space left beside the icon. The icon covers 20 to 44 design points from the leading edge;
// the title's padding of 48 on both sides keeps it 4 points clear. A long translation shrinks to
// 0.7 of its size before it is cut.
decl::AnyView providerButton(std::string_view titleKey, const std::string& icon, std::function<void()> action, double s,
                             std::string id) {
  auto title = decl::Text(OverlayStrings::localized(titleKey))
                   .lineLimit(1)
                   .minimumScaleFactor(0.7)
                   .padding(decl::Edges::horizontal(), 48 * s);
  auto iconView = decl::HStack({decl::AnyView(decl::Image(icon).resizable()).frame(24 * s, 24 * s), decl::Spacer()})
                      .padding(decl::Edges::only(decl::Edge::Leading), 20 * s);
  auto label =
      decl::ZStack({title, iconView}).frame(decl::FrameBounds{.maxWidth = decl::kInfinity}).frame(std::nullopt, 48 * s);
  return decl::AnyView(PixelButton({.variant = PixelButtonVariant::white,
                                    .fontSize = 18,
                                    .radius = 16,
                                    .labelColor = signUpGrey(),
                                    .lipDrop = 3,
                                    .pressOffset = 3},
                                   std::move(action), label))
      .accessibilityIdentifier(std::move(id));
}

}  // namespace

void SignUpPanelView::close() const {
  decl::withAnimation(decl::Animation::easeIn(kAnimationSeconds), [&] { up.set(false); });
  // The dismissal waits exactly as long as the animation; dismissing at once would remove the card
  // before it had moved. The action is copied out of the environment because the timer may fire
  // after this view value is gone.
  runAfter(kAnimationSeconds, [dismiss = *dismiss] { dismiss(); });
}

void SignUpPanelView::resolveConflict(bool choice) const {
  // The account hides the conflict at once and answers it in a task of its own, once.
  account->answerSignInConflict(choice);
}

decl::AnyView SignUpPanelView::body() const {
  const double s = *ds;
  const bool tablet = isTabletShape(*screen);
  const bool isUp = *up;
  // Handlers that close the panel or answer a conflict run after this call returns, so they hold a
  // copy of the view. The provider buttons need only the account.
  const auto panel = *this;
  const auto acct = account.get();

  // The 70-point icon in the 82-point tile leaves a white rim of 6 points, and its corner radius
  // is smaller (15 against 18) to follow the tile's. Drawing without interpolation keeps the
  // icon's pixels sharp. The rotation takes radians: 10 degrees is about 0.175.
  auto tile = decl::ZStack(
                  {decl::RoundedRectangle(18 * s).fill(Color::whiteColor()),
                   decl::AnyView(decl::Image("app_icon").resizable().interpolation(platform::ui::Interpolation::None))
                       .frame(70 * s, 70 * s)
                       .clipShape(decl::RoundedRectangle(15 * s))})
                  .frame(82 * s, 82 * s)
                  .shadow(Color::rgb(46, 46, 46, 0.3), 12 * s, 0, 6 * s)
                  .rotationEffect(10 * std::numbers::pi / 180);
  // The box is fixed at one line, so a long translation shrinks instead of wrapping, from 32 down
  // to 19.2 design points at the least.
  auto title = decl::Text(OverlayStrings::localized("sign_up_title"))
                   .font(AppFont::appRounded(32 * s, FontWeight::Bold))
                   .foregroundColor(signUpGrey())
                   .lineLimit(1)
                   .minimumScaleFactor(0.6)
                   .multilineTextAlignment(platform::ui::TextAlignment::Center)
                   .frame(327 * s, 44 * s);
  auto subtitle = decl::Text(OverlayStrings::localized("sign_up_subtitle"))
                      .font(AppFont::appRounded(16 * s, FontWeight::Medium))
                      .foregroundColor(signUpGrey().withAlpha(0.4))
                      .multilineTextAlignment(platform::ui::TextAlignment::Center)
                      .frame(327 * s, 44 * s);
  // The fixed height is the sum of the parts: three buttons of 48 and two gaps of 10 make 164.
  // Adding or removing a provider means changing it, and the card's height may have to follow.
  auto buttons =
      decl::VStack(
          {providerButton(
               "sign_up_apple_button", "signup_apple", [acct] { acct->startAppleSignIn(); }, s, "signup.apple"),
           providerButton(
               "sign_up_google_button", "signup_google", [acct] { acct->startGoogleSignIn(); }, s, "signup.google"),
           providerButton(
               "sign_up_facebook_button", "signup_facebook", [acct] { acct->startFacebookSignIn(); }, s,
               "signup.facebook")},
          10 * s)
          .frame(343 * s, 164 * s);
  // Counted from the top, 36 of padding, 82, 44, 44 and 164 for the four parts and three gaps of
  // 12 make 406 design points, which leaves 54 free at the bottom of the 460-point card.
  auto content = decl::VStack({tile, title, subtitle, buttons}, 12 * s)
                     .padding(decl::Edges::only(decl::Edge::Top), 36 * s)
                     .frame(refW * s, sheetH * s, decl::Alignment::top());

  const AdaptivePanelShape shape(tablet, 18 * s);
  // On phones the background is 40 design points taller than the content and aligned to its top,
  // so the excess hangs below the screen's bottom edge and takes the lower border line out of
  // sight. On tablets the whole outline shows, so the heights match.
  auto background = decl::ZStack({shape.fill(Color::whiteColor()), shape.strokeBorder(signUpBorder(), 2 * s)})
                        .frame(refW * s, (tablet ? sheetH : sheetH + 40) * s);
  auto card = content.background(background, decl::Alignment::top());
  if (tablet) {
    card = card.opacity(isUp ? 1 : 0).scaleEffect(isUp ? 1 : 0.92);
  } else {
    // The hidden card has to clear the taller background as well: that is 500 design points high
    // and the offset is 520, which leaves 20 to spare below the edge.
    card = card.offset(0, isUp ? 0 : (sheetH + 60) * s);
  }
  card = card.accessibilityIdentifier("signup.card");

  const bool conflict = account->hasPendingSignInConflict();
  // Only the layer's content changes with the conflict. The `ZStack` around it in the overlay
  // stays and carries the animation keyed to `conflict`, so the panel can fade both in and out.
  decl::AnyView conflictLayer = conflict ? decl::AnyView(
                                               ProviderConflictPanelView([panel] { panel.resolveConflict(true); },
                                                                         [panel] { panel.resolveConflict(false); }))
                                               .transition(decl::Transition::opacity())
                                         : decl::EmptyView();

  auto stack = decl::ZStack({decl::AnyView(Color::black())
                                 .opacity(0.2)
                                 .ignoresSafeArea()
                                 .onTapGesture([panel] { panel.close(); })
                                 .accessibilityIdentifier("signup.dim"),
                             card},
                            tablet ? decl::Alignment{} : decl::Alignment::bottom())
                   .frame(decl::FrameBounds{.maxWidth = decl::kInfinity, .maxHeight = decl::kInfinity})
                   .ignoresSafeArea()
                   .overlay(decl::ZStack({conflictLayer}).animation(decl::Animation::easeInOut(0.2), conflict))
                   .onAppear([up = up] {
                     // The first pass draws the card with `up` still false, which gives the
                     // animation a hidden position to start from.
                     decl::withAnimation(decl::Animation::easeOut(kAnimationSeconds), [&] { up.set(true); });
                   })
                   .onChange<bool>(account->isSignedIn(),
                                   [panel](const bool&, const bool& signedIn) {
                                     // This fires on a change only, so a panel opened for a user
                                     // who is already signed in does not close by itself. A
                                     // sign-out is ignored.
                                     if (!signedIn) return;
                                     KitFeedback::shared().impact(platform::media::ImpactStyle::Light);
                                     panel.close();
                                   })
                   .onChange<std::int64_t>(account->signInFailureSequence(),
                                           [](const std::int64_t&, const std::int64_t&) {
                                             // The watched value is a sequence and not a flag, so
                                             // a second failure right after the first is still a
                                             // change and gives its own tap.
                                             KitFeedback::shared().impact(platform::media::ImpactStyle::Medium);
                                           });
  return bannerSuppressed(stack, BannerSuppressionReason::signUp, true, true).accessibilityIdentifier("signup.panel");
}

}  // namespace dotwell
