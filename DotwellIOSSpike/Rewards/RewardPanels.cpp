/*
 * Builds the refill and retry panels as declarative views and routes the game screen to them. A
 * wrapper around the booster services answers the two panel requests with these views and forwards
 * the other calls to the services it wraps. Each view reads the flow kept in its state, lays out
 * its content in design units multiplied by the screen's scale, and passes it to one common frame
 * that draws the backdrop and the card. Taps go to the flow, which does the work and calls back
 * when the panel must close or be redrawn.
 */
#include <Rewards/RewardPanels.h>

#include <Game/GameServices.h>
#include <Overlay/AdaptivePanelShape.h>
#include <Overlay/NavBackButton.h>
#include <Overlay/OverlayStrings.h>
#include <Overlay/PixelButton.h>
#include <Overlay/PressStyles.h>
#include <Overlay/RhombusPattern.h>
#include <Theme/AppFont.h>

#include <Platform/Core/LocaleText.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <algorithm>
#include <cctype>
#include <limits>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

namespace {

// Used as the maximum width on a phone, so the card stretches across the whole screen there.
constexpr double kRewardInfinity = std::numeric_limits<double>::infinity();

std::string replacingPlaceholder(std::string text, const std::string& value) {
  const std::string token = "{0}";
  // Each search resumes behind the value just inserted, so a value that itself contains the token
  // is not expanded again and the loop ends. With "a{0}b{0}" and "30", the first hit is at 1, the
  // search goes on from 3, finds the second at 4 and yields "a30b30". A text without the token
  // comes back unchanged.
  for (auto at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
    text.replace(at, token.size(), value);
  return text;
}

// Backdrop and panel (rim, patterned face, content), at the bottom on a phone and centred on a
// tablet, at most 375 wide there.
decl::AnyView rewardPanelFrame(bool tablet, double ds, double height, decl::AnyView content,
                               std::function<void()> onBackdrop) {
  auto backdrop = decl::AnyView(Color::black())
                      .opacity(0.6)
                      .ignoresSafeArea()
                      .onTapGesture([onBackdrop = std::move(onBackdrop)] {
                        if (onBackdrop) onBackdrop();
                      })
                      .accessibilityIdentifier("reward.backdrop");
  const AdaptivePanelShape shape(tablet, 18 * ds);
  // The rim is a grey copy of the shape showing behind the white face. The face is inset by 2
  // units on each side and the grey copy is raised by 2, so about 4 units of grey show at the top,
  // 2 at the sides and none at the bottom.
  auto panel = decl::ZStack({decl::AnyView(shape.fill(Color::rgb(229, 229, 229))).offset(0, -2 * ds),
                             decl::AnyView(shape.fill(Color::whiteColor()))
                                 .overlay(RhombusPattern(6, 0.128, 0.503, 0.031))
                                 .clipShape(shape)
                                 .padding(2 * ds),
                             std::move(content)},
                            decl::Alignment::top())
                   .frame(std::nullopt, height * ds)
                   .frame(decl::FrameBounds{.maxWidth = tablet ? 375 * ds : kRewardInfinity});
  // On a phone the card sits on the bottom edge and has to run on beneath the safe area, or a
  // strip of backdrop would show under it. The centred tablet card needs no such extension.
  if (!tablet) panel = panel.ignoresSafeArea();
  return decl::ZStack({backdrop, panel}, tablet ? decl::Alignment() : decl::Alignment::bottom());
}

// Wraps the installed booster services, replacing only the two panels.
class RewardBoosterServices final : public GameBoosterServices {
 public:
  // `inner` must not be null, since the forwarding methods dereference it without a check.
  explicit RewardBoosterServices(std::shared_ptr<GameBoosterServices> inner) : inner_(std::move(inner)) {}
  // The forwards have to stay complete: a method added to the base class with a default body would
  // run that default here, hiding the wrapped services' own version, until it is forwarded too.
  std::int64_t quantity(BoardTool t) const override { return inner_->quantity(t); }
  void addBonus(BoardTool t, std::int64_t n) override { inner_->addBonus(t, n); }
  void unlockForSession(BoardTool t) override { inner_->unlockForSession(t); }
  std::set<std::string> sessionUnlocked() const override { return inner_->sessionUnlocked(); }
  bool blockedDueToFailedCoinUse() const override { return inner_->blockedDueToFailedCoinUse(); }
  platform::Publisher<bool> blockedDueToFailedCoinUsePublisher() const override {
    return inner_->blockedDueToFailedCoinUsePublisher();
  }
  platform::Task<bool> retryFailedPurchases() override { return inner_->retryFailedPurchases(); }
  void addLocalCoins(std::int64_t n) override { inner_->addLocalCoins(n); }
  void presentReceivedCoins(std::int64_t n, bool animate, bool grant) override {
    inner_->presentReceivedCoins(n, animate, grant);
  }
  platform::Task<bool> showRewarded(std::string origin, std::optional<std::string> id) override {
    return inner_->showRewarded(std::move(origin), std::move(id));
  }
  bool rewardedVideoRunning() const override { return inner_->rewardedVideoRunning(); }
  void bonusUnlocked(const std::string& b, const std::string& d) override { inner_->bonusUnlocked(b, d); }
  void pixelTextureChanged(const std::string& t, const std::string& s) override { inner_->pixelTextureChanged(t, s); }
  decl::AnyView bonusRewardPanel(BoardTool t, std::string title, std::optional<std::string> subtitle,
                                 std::function<void()> onDone) const override {
    return inner_->bonusRewardPanel(t, std::move(title), std::move(subtitle), std::move(onDone));
  }
  decl::AnyView bonusTutorialOverlay(BonusTutorialOverlayInputs inputs) const override {
    return inner_->bonusTutorialOverlay(std::move(inputs));
  }
  decl::AnyView tutorialSpotlightScrim(Color c, double o, platform::ui::Rect hole, double r) const override {
    return inner_->tutorialSpotlightScrim(c, o, hole, r);
  }
  decl::AnyView outlinedTitle(std::string text, double size) const override {
    return inner_->outlinedTitle(std::move(text), size);
  }
  decl::AnyView refillPanel(BoardTool tool, std::function<void()> onClose) const override {
    return RefillBonusPanelView(tool, std::move(onClose));
  }
  decl::AnyView retryPanel(std::function<void()> onValidated, std::function<void()> onClose) const override {
    return RetryValidateBonusSpendsPanelView(std::move(onValidated), std::move(onClose));
  }

 private:
  std::shared_ptr<GameBoosterServices> inner_;
};

}  // namespace

// A tool without a case of its own ends at the empty look, as paint does; the panel body then
// draws a clear picture and an empty title instead of looking up an empty key.
RefillToolLook refillToolLook(BoardTool tool) {
  switch (tool) {
    case BoardTool::bucket:
      return {"refill_tool_bucket_title", "bonus_bucket_on"};
    case BoardTool::bomb:
      return {"refill_tool_bomb_title", "bonus_bomb_on"};
    case BoardTool::magicFinger:
      return {"refill_tool_magic_finger_title", "bonus_magic_finger_on"};
    case BoardTool::fireworks:
      return {"refill_tool_fireworks_title", "bonus_fireworks_on"};
    case BoardTool::paint:
      break;
  }
  return {};
}

// A 390 by 844 screen gives 2.16 and the phone layout; 820 by 1180 gives 1.44 and the tablet one.
// Only the ratio counts, so a wide, low screen also gets the tablet layout, and so does a size of
// 0 by 0, where the clamped width avoids a division by zero. RewardSheet uses the same test, so
// panels and sheets agree.
bool rewardPanelIsTablet(platform::ui::Size screen) {
  const double width = screen.width <= 1 ? 1 : screen.width;
  return screen.height / width < 1.7;
}

decl::AnyView RefillBonusPanelView::body() const {
  const double d = *ds;
  const bool tablet = rewardPanelIsTablet(*screen);
  const auto look = refillToolLook(tool);
  const auto& boosters = *GameServices::shared().boosters;
  // Positions are given in design units and scaled here. The x of 187.5 is half of 375, the card's
  // maximum width on a tablet, so these items sit on the centre line of a card that wide.
  auto place = [d](decl::AnyView v, double x, double y) { return std::move(v).position(x * d, y * d); };
  auto picture = look.picture.empty()
                     ? decl::AnyView(Color::clear())
                     : decl::Image(look.picture).resizable().toView().aspectRatio(std::nullopt, decl::AspectMode::Fit);
  // The play glyph is drawn as a template so that it takes the white tint; the coin picture keeps
  // its own colours. The amount comes from the same constant the flow pays out, so label and
  // reward cannot drift apart.
  auto coins = decl::HStack(
      {decl::Image("play")
           .resizable()
           .renderingMode(platform::ui::RenderingMode::Template)
           .toView()
           .aspectRatio(std::nullopt, decl::AspectMode::Fit)
           .foregroundColor(Color::whiteColor())
           .frame(16 * d, 16 * d),
       decl::HStack({decl::Image("pixel_coin")
                         .resizable()
                         .toView()
                         .aspectRatio(std::nullopt, decl::AspectMode::Fit)
                         .frame(22 * d, 22 * d),
                     decl::Text(replacingPlaceholder(OverlayStrings::localized("pixel_market_plus_x_coins"),
                                                     std::to_string(kRefillVideoCoins)))
                         .font(AppFont::appRounded(17 * d, platform::ui::FontWeight::Heavy))
                         .foregroundColor(Color::whiteColor())},
                    6 * d)},
      6 * d);
  // The button closures copy this shared pointer instead of capturing the view, so a tap still
  // reaches a living flow after this view value has been destroyed.
  auto flowRef = *flow;
  auto content = decl::ZStack(
      {place(picture.frame(156 * d, 156 * d), 187.5, 102),
       place(boosters.outlinedTitle(
                 platform::upperCased(look.titleKey.empty() ? std::string() : OverlayStrings::localized(look.titleKey),
                                      OverlayStrings::languageCode()),
                 30 * d),
             187.5, 200),
       place(decl::Text(OverlayStrings::localized("pixel_market_get_coins_to_buy_bonuses"))
                 .font(AppFont::appRounded(16 * d, platform::ui::FontWeight::Bold))
                 .foregroundColor(Color::rgb(76, 76, 76)),
             187.5, 237),
       place(PixelButton(
                 {.variant = PixelButtonVariant::secondary, .fontSize = 17, .radius = 12},
                 [flowRef] { flowRef->watchForCoins(); }, coins.frame(343 * d, 44 * d))
                 .accessibilityIdentifier("refill.watch"),
             187.5, 363),
       place(NavCloseButton(Color::rgb(75, 75, 75), [flowRef] { flowRef->close(); })
                 .accessibilityIdentifier("refill.close"),
             30, 30)},
      decl::Alignment::topLeading());
  // The banner ad is hidden under the panel on a phone.
  return rewardPanelFrame(tablet, d, 609, content, [flowRef] { flowRef->close(); })
      .onAppear([tablet] {
        // Uses a reason of its own, different from the one RewardSheet passes, so that this panel
        // switches only its own suppression on and off.
        if (!tablet) GameServices::shared().ads->setBannerSuppressed(BannerSuppressionReason::refillBonus, true);
      })
      .onDisappear([tablet] {
        if (!tablet) GameServices::shared().ads->setBannerSuppressed(BannerSuppressionReason::refillBonus, false);
      });
}

decl::AnyView RetryValidateBonusSpendsPanelView::body() const {
  const double d = *ds;
  const bool tablet = rewardPanelIsTablet(*screen);
  auto flowRef = *flow;
  // The flow is a plain object whose changes the view system does not see, so each change bumps
  // `revision` to get the body built again. The number itself is not shown. The closure captures
  // the state and not `flowRef`; otherwise the flow would own itself through `changed` and never
  // be freed.
  flowRef->changed = [rev = revision] { rev.set(*rev + 1); };
  const bool retrying = flowRef->retrying();
  std::vector<decl::AnyView> rows{decl::Text(OverlayStrings::localized("retry_validate_bonus_spends_title"))
                                      .font(AppFont::appRounded(20 * d, platform::ui::FontWeight::Heavy))
                                      .foregroundColor(Color::rgb(75, 75, 75))
                                      .multilineTextAlignment(platform::ui::TextAlignment::Center)
                                      .frame(311 * d, std::nullopt)};
  // The red line appears only after a failed replay. retry() clears the flag before it reports the
  // change, so the line is gone again while the next attempt runs.
  if (flowRef->showFailed()) {
    rows.push_back(decl::Text(OverlayStrings::localized("retry_validate_bonus_spends_subtitle"))
                       .font(AppFont::appRounded(14 * d, platform::ui::FontWeight::Bold))
                       .foregroundColor(Color::rgb(255, 75, 75))
                       .multilineTextAlignment(platform::ui::TextAlignment::Center)
                       .frame(311 * d, std::nullopt)
                       .accessibilityIdentifier("retry.failed"));
  }
  rows.push_back(PixelButton(
                     {.variant = PixelButtonVariant::main, .fontSize = 18, .radius = 12},
                     [flowRef] { flowRef->retry(); },
                     decl::Text(OverlayStrings::localized("button_retry")).frame(311 * d, 44 * d))
                     .disabled(retrying)
                     .accessibilityIdentifier("retry.retry"));
  rows.push_back(decl::Button([flowRef] { flowRef->cancel(); },
                              decl::Text(OverlayStrings::localized("button_cancel"))
                                  .font(AppFont::appRounded(16 * d, platform::ui::FontWeight::Bold))
                                  .foregroundColor(Color::rgb(28, 176, 246))
                                  .frame(311 * d, 36 * d))
                     .buttonStyle(std::make_shared<const PixelPressEffectStyle>(2, true, true))
                     .disabled(retrying)
                     .accessibilityIdentifier("retry.cancel"));
  auto content = decl::VStack(std::move(rows), 16 * d).padding(decl::Edges::only(decl::Edge::Top), 44 * d);
  // A tap on the backdrop counts as Cancel, so it too closes the panel and starts the background
  // replay.
  return rewardPanelFrame(tablet, d, 280, content, [flowRef] { flowRef->cancel(); });
}

// The present services are handed to the wrapper before the pointer is replaced, so
// `services.boosters` must already be set. A pointer copied from it earlier still leads to the old
// panels. A second call would wrap the wrapper: the panels stay the same, with one more forwarding
// step per call.
void installRewardPanels(GameServices& services) {
  services.boosters = std::make_shared<RewardBoosterServices>(services.boosters);
}

}  // namespace dotwell
