/*
 * Draws the reward popup and runs its closing and claiming rules. The view's onAppear calls show,
 * which raises `up`; the body reads `up` for the dimming and for the panel's offset or scale, so
 * one flag opens and closes both layouts. Either button ends in claim, Continue directly and
 * Collect more through a coroutine that waits for a video. claim lowers `up` first and hands the
 * amount over when the closing animation has had its 0.2 s, so show has to run before a claim can
 * get through.
 */
#include <Results/CoinsRewardPopup.h>
#include <Theme/Palette.h>

#include <Results/ResultsSupport.h>

#include <Game/GameServices.h>
#include <Overlay/PixelButton.h>
#include <Overlay/RhombusPattern.h>
#include <Overlay/OverlayStrings.h>
#include <Theme/AppFont.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/LocaleText.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <chrono>
#include <cmath>
#include <numbers>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;
using platform::ui::FontWeight;

// ---- model ---------------------------------------------------------------------------------------

std::shared_ptr<CoinsRewardModel> CoinsRewardModel::make(Options options) {
  // The constructor is private, which rules out std::make_shared. The shared_ptr must own the
  // model before claim or collectMore runs, since both ask the object for a pointer to itself.
  return std::shared_ptr<CoinsRewardModel>(new CoinsRewardModel(std::move(options)));
}

CoinsRewardModel::CoinsRewardModel(Options o) : options(std::move(o)) { observe(up, badgePulse); }

// The 0.1 s delay belongs to the animation, while `up` is set in the closure itself.
void CoinsRewardModel::show() {
  resultsHaptic(platform::media::ImpactStyle::Medium);
  decl::withAnimation(decl::Animation::easeOut(0.2).delay(0.1), [this] { up.set(true); });
}

void CoinsRewardModel::claim(std::int64_t amount) {
  platform::assertOnMainLoop();
  // Lowering `up` right after this test makes a second tap during the closing animation return
  // here. A claim before show returns here too.
  if (!up.get()) return;
  decl::withAnimation(decl::Animation::easeIn(0.2), [this] { up.set(false); });
  // The 200 ms match the ease-in above, so the owner hears of the claim when the panel has
  // finished closing. The amount is captured by value, and an empty onClaim is skipped.
  platform::Clock::shared().schedule(std::chrono::milliseconds(200), platform::RunLoop::main().executor(),
                                     [weak = weak_from_this(), amount] {
                                       if (auto self = weak.lock(); self && self->options.onClaim)
                                         self->options.onClaim(amount);
                                     });
}

platform::Task<void> CoinsRewardModel::collectMore() {
  // Keeps the model alive while the coroutine is suspended, even if the popup goes away during the
  // video.
  auto self = shared_from_this();
  const std::string origin = "drawing_ended_collect_more";
  auto video = GameServices::shared().result->showRewarded(origin, options.drawingId);
  const bool rewarded = co_await std::move(video);
  // With 20 coins this claims 60. Without a reward nothing changes and both buttons still work. If
  // Continue was tapped while the video ran, `up` is already false and claim ignores this call.
  if (rewarded) claim(options.coins * 3);
}

// ---- view ----------------------------------------------------------------------------------------

namespace {

const Color kPopupPanelGrey = Color::rgb(229, 229, 229);
const Color kPopupOutline = Color::rgb(75, 75, 75);
const Color kPopupGold = Color::rgb(247, 193, 0);
const Color kPopupCream = Color::rgb(255, 250, 218);
const Color kPopupBlue = palette::blue();

// Builds an outline from eight grey copies set 45° apart on a circle of radius 1.6: the first at
// (1.6, 0), the next at about (1.13, 1.13), the third at (0, 1.6). The white copy has to come last
// to lie on top. Font and shadow are set on the stack, so all nine copies share them.
decl::AnyView outlinedTitle(const std::string& text) {
  std::vector<decl::AnyView> copies;
  for (int i = 0; i < 8; ++i) {
    const double t = i * 2 * std::numbers::pi / 8;
    copies.push_back(decl::Text(text).foregroundColor(kPopupOutline).offset(std::cos(t) * 1.6, std::sin(t) * 1.6));
  }
  copies.push_back(decl::Text(text).foregroundColor(Color::whiteColor()));
  return decl::ZStack(std::move(copies))
      .font(AppFont::appRounded(28, FontWeight::Black))
      .shadow(kPopupOutline.withAlpha(0.5), 0, 0, 1.5);
}

decl::AnyView coinPill(const CoinsRewardModel& m) {
  // The gold rim is the part of the outer capsule that the inset cream one leaves uncovered: at
  // height 49 the cream is 42.4 high. The background follows the padding and frame so that it
  // covers them as well.
  auto pill = decl::HStack(
                  {decl::Image("pixel_coin").resizable().frame(26, 26),
                   decl::Text(platform::upperCased(localizedWithNumber("pixel_market_x_coins", m.options.coins),
                                                   OverlayStrings::languageCode()))
                       .font(AppFont::appRounded(20, FontWeight::Heavy))
                       .foregroundColor(kPopupGold)},
                  5)
                  .padding(platform::ui::EdgeInsets{.top = 0, .left = 18, .bottom = 2, .right = 18})
                  .frame(std::nullopt, 49)
                  .background(decl::ZStack(
                      {decl::Capsule().fill(kPopupGold),
                       decl::Capsule()
                           .fill(kPopupCream)
                           .padding(platform::ui::EdgeInsets{.top = 3.3, .left = 2, .bottom = 3.3, .right = 2})}))
                  .fixedSize(true, false);
  // `secret` only adds the badge. The amounts claimed come from `coins` alone.
  if (!m.options.secret) return pill;
  auto badge =
      decl::ZStack(
          {decl::Circle().fill(kPopupBlue),
           decl::Text("X2").font(AppFont::appRounded(13.15, FontWeight::Heavy)).foregroundColor(Color::whiteColor())})
          .frame(30, 30)
          .scaleEffect(m.badgePulse.get() ? 1.1 : 1.0)
          .offset(12, -12)
          .onAppear([weak = std::weak_ptr<const CoinsRewardModel>(m.weak_from_this())] {
            // The model arrives as a const reference, so its weak pointer is const too. Casting
            // that away is valid because make creates the object non-const. Setting badgePulse
            // once is enough: the repeating animation swings the scale between 1.0 and 1.1.
            auto self = std::const_pointer_cast<CoinsRewardModel>(weak.lock());
            if (!self) return;
            decl::withAnimation(decl::Animation::easeInOut(0.3).repeatForever(true),
                                [&] { self->badgePulse.set(true); });
          });
  return pill.overlay(badge, decl::Alignment::topTrailing());
}

// The button actions hold the model strongly. Collect more returns a task, which is spawned on the
// main loop because claim asserts that it runs there.
decl::AnyView popupButtons(const std::shared_ptr<CoinsRewardModel>& m) {
  auto label = [](std::string text) { return decl::Text(std::move(text)).frame(295, 44); };
  return decl::VStack(
      {PixelButton(
           {.variant = PixelButtonVariant::white, .fontSize = 17, .radius = 12}, [m] { m->claimPlain(); },
           label(platform::upperCased(localizedText("common.continue"), OverlayStrings::languageCode())))
           .accessibilityIdentifier("coins.continue"),
       PixelButton(
           {.variant = PixelButtonVariant::main, .fontSize = 17, .radius = 12},
           [m] { platform::spawn(platform::RunLoop::main().executor(), m->collectMore()); },
           label(platform::upperCased(localizedWithNumber("common_collect_more_button", 3),
                                      OverlayStrings::languageCode())))
           .accessibilityIdentifier("coins.collectMore")},
      9);
}

decl::AnyView popupCaption() {
  return decl::Text(localizedText("you_earned"))
      .font(AppFont::appRounded(18, FontWeight::Medium))
      .foregroundColor(Color::rgb(76, 76, 76).withAlpha(0.6))
      .padding(decl::Edges::only(decl::Edge::Top), 8);
}

struct CoinsRewardPopupBody : decl::View<CoinsRewardPopupBody> {
  decl::ObservedObject<CoinsRewardModel> model;
  explicit CoinsRewardPopupBody(std::shared_ptr<CoinsRewardModel> m) : model(std::move(m)) {}
  decl::AnyView body() const {
    const auto& m = *model;
    const bool up = m.up.get();
    const auto top = decl::Edges::only(decl::Edge::Top);
    const auto bottom = decl::Edges::only(decl::Edge::Bottom);
    auto pattern = decl::AnyView(RhombusPattern(6, 0.128, 0.503, 0.031));
    decl::AnyView panel;
    decl::Alignment alignment = decl::Alignment::center();
    if (resultsIsWide(resultsScreenSize())) {
      const decl::AnyView shape = decl::RoundedRectangle(24).fill(kPopupPanelGrey);
      // The width adds up from the inside: 295 for the button labels plus 24 of padding on both
      // sides gives the 343 of the frame. The pattern is clipped to the same rounded shape as the
      // grey fill, or it would show past the corners.
      panel = decl::VStack({outlinedTitle(
                                platform::upperCased(localizedText("drawing_finished"), OverlayStrings::languageCode()))
                                .padding(top, 36),
                            popupCaption(), coinPill(m).padding(top, 22),
                            popupButtons(model.get()).padding(top, 22).padding(bottom, 28)},
                           0)
                  .padding(decl::Edges::horizontal(), 24)
                  .frame(343, std::nullopt)
                  .background(decl::ZStack({shape, pattern.clipShape(decl::RoundedRectangle(24))}))
                  .scaleEffect(up ? 1 : 0.92)
                  .opacity(up ? 1 : 0);
    } else {
      alignment = decl::Alignment::bottom();
      const auto sheetShape = decl::UnevenRoundedRectangle(24, 0, 0, 24);
      // The height is fixed at 332, and the two spacers share what the title, caption and buttons
      // leave, which centres the pill between them. The closed offset of 360 is larger than that
      // height, so the sheet travels more than its own length.
      panel = decl::VStack({outlinedTitle(
                                platform::upperCased(localizedText("drawing_finished"), OverlayStrings::languageCode()))
                                .padding(top, 40),
                            popupCaption(), decl::Spacer(), coinPill(m), decl::Spacer(),
                            popupButtons(model.get()).padding(bottom, 20)},
                           0)
                  .frame(decl::FrameBounds{.maxWidth = decl::kInfinity})
                  .frame(std::nullopt, 332)
                  .background(decl::ZStack({sheetShape.fill(kPopupPanelGrey), pattern.clipShape(sheetShape)})
                                  .ignoresSafeArea(decl::Edges::only(decl::Edge::Bottom)))
                  .offset(0, up ? 0 : 360);
    }
    // The dimming and the panel read the same `up`, so they move in one animation. Each rebuild of
    // the body sees the current value, and onAppear reaches the model weakly.
    return decl::ZStack({decl::AnyView(Color::black()).opacity(up ? 0.6 : 0).ignoresSafeArea(), panel}, alignment)
        .onAppear([weak = std::weak_ptr<CoinsRewardModel>(model.get())] {
          if (auto self = weak.lock()) self->show();
        });
  }
};

}  // namespace

// The public members copy `id` and `claim`, and only then does model_ move from them. Members are
// initialised in declaration order, so model_ has to stay declared last.
CoinsRewardPopup::CoinsRewardPopup(std::int64_t c, bool s, std::optional<std::string> id,
                                   std::function<void(std::int64_t)> claim)
    : coins(c),
      secret(s),
      drawingId(id),
      onClaim(claim),
      model_(
          CoinsRewardModel::make({.coins = c, .secret = s, .drawingId = std::move(id), .onClaim = std::move(claim)})) {}

decl::AnyView CoinsRewardPopup::body() const {
  const auto m = *model_;
  return decl::AnyView(CoinsRewardPopupBody(m));
}

}  // namespace dotwell
