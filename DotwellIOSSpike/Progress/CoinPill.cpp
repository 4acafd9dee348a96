// The coin pill: look, count-up, bump, override, frame report and the coin shop.
#include <Progress/CoinPill.h>
#include <Theme/Palette.h>

#include <Progress/CoinPillAnchor.h>
#include <Progress/CoinShopView.h>
#include <Progress/ProgressHooks.h>
#include <Progress/Wallet.h>

#include <Overlay/KitFeedback.h>
#include <Overlay/OverlayStrings.h>
#include <Overlay/PixelPressButton.h>
#include <Theme/AppFont.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/Presentation.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <cstdio>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

namespace {

// "%.1f" without a trailing ".0".
std::string coinPillOneDecimal(double value) {
  // Rounds to the nearest tenth before the suffix is cut: 1.54 gives "1.5", and 1.999 becomes
  // "2.0" and then "2".
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", value);
  std::string out(text);
  if (out.size() >= 2 && out.compare(out.size() - 2, 2, ".0") == 0) out.resize(out.size() - 2);
  return out;
}

// The running count is cancelled first, otherwise two tasks would write `shown` in turns. The
// punch raised here is lowered by `countUp` at its last step.
void startCoinPillCountUp(std::int64_t from, std::int64_t to, decl::State<std::int64_t> shown, decl::State<bool> punch,
                          decl::State<platform::TaskHandle<void>> task) {
  task->cancel();
  decl::withAnimation(decl::Animation::easeOut(0.15), [&] { punch.set(true); });
  task.set(platform::spawn(platform::RunLoop::main().executor(), CoinPill::countUp(from, to, shown, punch)));
}

void cancelCoinPillCountUp(decl::State<platform::TaskHandle<void>> task) {
  task->cancel();
  task.set({});
}

// Second half of a bump: the pill stays enlarged for 70 ms and then springs back. The state is
// taken by value, so it lives in the coroutine's frame during the wait.
platform::Task<void> coinPillBumpRelease(decl::State<bool> punch) {
  try {
    co_await platform::sleep(std::chrono::milliseconds(70));
  } catch (...) {
    // Released whether or not the wait was interrupted.
  }
  decl::withAnimation(decl::Animation::spring(0.2, 0.55, 0), [&] { punch.set(false); });
}

}  // namespace

// With no action of its own, this pill opens the coin shop when tapped.
CoinPill::CoinPill() : CoinPill(true, true, nullptr) {}

// `shown` starts at the current balance, so a new pill doesn't count up from zero.
CoinPill::CoinPill(bool showFreeDot_, bool showPlus_, std::function<void()> action_)
    : showFreeDot(showFreeDot_),
      showPlus(showPlus_),
      action(std::move(action_)),
      coinAnchor(CoinPillAnchor::sharedPointer()),
      router(ProgressHooks::sharedPointer()),
      shown(Wallet::shared().balance()) {}

std::string CoinPill::formatCount(std::int64_t n) { return formatCount(n, ProgressHooks::shared().language()); }

// Negative counts read as 0. In most languages 999 stays as it is, 1,500 gives "1.5" and 12,345
// gives "12" with the thousand suffix, and 1,000,000 gives "1" with the million suffix. Japanese
// and Korean keep all digits below 10,000 and then count in ten thousands, so 12,345 gives "1.2".
std::string CoinPill::formatCount(std::int64_t n, const std::string& languageCode) {
  const std::int64_t m = n >= 0 ? n : 0;
  const bool tenThousands = languageCode == "ja" || languageCode == "ko";
  const auto thousand = [] { return OverlayStrings::localized("count_thousand_abbr"); };
  if (n >= 1'000'000)
    return coinPillOneDecimal(static_cast<double>(m) / 1'000'000) + OverlayStrings::localized("count_million_abbr");
  if (tenThousands && n < 10'000) return std::to_string(m);
  // The thousand key is reused for units of 10,000 here, so its text in these two languages has to
  // stand for that unit.
  if (tenThousands) return coinPillOneDecimal(static_cast<double>(m) / 10'000) + thousand();
  // Integer division cuts down instead of rounding: 19,999 shows as 19 thousand.
  if (n >= 10'000) return std::to_string(m / 1'000) + thousand();
  if (n < 1'000) return std::to_string(m);
  return coinPillOneDecimal(static_cast<double>(m) / 1'000) + thousand();
}

// Keeps the last usable frame: an empty one, or one whose centre is off the screen, is ignored, so
// readers of the anchor are not sent to a place where no pill is visible.
void CoinPill::recordFrame(const platform::ui::Rect& frame) {
  if (frame == platform::ui::Rect()) return;
  const auto& device = platform::DeviceProfile::current();
  const platform::ui::Rect screen(0, 0, device.screenWidth, device.screenHeight);
  if (!screen.contains(frame.center())) return;
  auto& anchor = CoinPillAnchor::shared();
  // Published only on a real change, which spares the anchor's observers repeated layout reports.
  if (anchor.frame.get() != frame) anchor.frame.set(frame);
}

platform::Task<void> CoinPill::countUp(std::int64_t from, std::int64_t to, decl::State<std::int64_t> shown,
                                       decl::State<bool> punch) {
  for (int i = 1; i <= kCountUpSteps; ++i) {
    try {
      co_await platform::sleep(kCountUpStep);
    } catch (...) {
      co_return;  // cancelled: nothing more changes (the punch stays as it is)
    }
    // Multiplying before dividing keeps small changes gradual; the other way round, a gain smaller
    // than the step count would stay at 0 until the end. If there were 10 steps, 100 to 103 would
    // show 101 at step 4, 102 at step 7 and 103 at step 10.
    const std::int64_t value = from + (to - from) * i / kCountUpSteps;
    // Steps that round to the number already shown are silent, so the haptic tap marks visible
    // changes only.
    if (value != *shown) {
      shown.set(value);
      KitFeedback::shared().lightTap();
    }
    // At the last step the division is exact, so the count ends on `to`; only then is the punch
    // released.
    if (i == kCountUpSteps) {
      shown.set(to);
      decl::withAnimation(decl::Animation::easeIn(0.15), [&] { punch.set(false); });
    }
  }
}

decl::AnyView CoinPill::body() const {
  const double s = *ds;
  const bool baby = router->babyMode.get();
  const bool plus = showPlus && !baby;
  // An override replaces the counted number on screen without touching `shown`.
  const auto& override = coinAnchor->displayOverride.get();
  const std::string count = formatCount(override ? *override : *shown);
  const Color lipGrey = Color::rgb(227, 227, 227);

  // Captures plain values, since the button calls it later, once for each look it needs.
  auto label = [s, plus, count, lipGrey](bool pressed) -> decl::AnyView {
    std::vector<decl::AnyView> row{
        decl::Image("pixel_coin")
            .resizable()
            .renderingMode(platform::ui::RenderingMode::Original)
            .aspectRatio(std::nullopt, decl::AspectMode::Fit)
            .frame(24 * s, 24 * s),
        decl::Text(count)
            .font(AppFont::appRounded(17 * s, platform::ui::FontWeight::Black))
            .foregroundColor(Color::rgb(247, 193, 0))
            .lineLimit(1)
            .fixedSize(),
    };
    if (plus) {
      row.push_back(decl::ZStack({decl::RoundedRectangle(12 * s).fill(palette::blue()),
                                  decl::Image::system("plus")
                                      .font(platform::ui::Font::system(15 * s, platform::ui::FontWeight::Bold))
                                      .foregroundColor(Color::whiteColor())})
                        .frame(20 * s, 20 * s));
    }
    // Without the plus badge the right padding grows from 3 to 12, so the digits keep clear of the
    // capsule's round end.
    const auto face = decl::HStack(std::move(row), 5 * s, decl::VerticalAlignment::Center)
                          .padding(platform::ui::EdgeInsets{
                              .top = 0, .left = 5 * s, .bottom = 0, .right = (plus ? 3 : 12) * s})
                          .frame(std::nullopt, 32 * s)
                          .background(decl::Capsule().fill(Color::whiteColor()))
                          .overlay(decl::Capsule().stroke(lipGrey, 1 * s))
                          .offset(0, pressed ? 2 * s : 0);
    // The lip is added after the face's offset, so it stays put; a pressed face moves down by the
    // same 2 and covers it.
    return face.background(decl::Capsule().fill(lipGrey).offset(0, 2 * s)).contentShape(decl::Rectangle());
  };

  // Baby mode blocks everything, then the caller's action takes precedence, and the shop opens
  // only for a pill that has a plus and no action.
  auto tap = [baby, act = action, plus = showPlus, showShopState = showShop] {
    if (baby) return;
    if (act) {
      act();
    } else if (plus) {
      showShopState.set(true);
    }
  };
  const bool disabled = baby || (!showPlus && !action);
  std::vector<decl::AnyView> pill{decl::AnyView(PixelPressButton({}, tap, label)).disabled(disabled)};
  // The dot lies over the button's corner and refuses touches, so taps there still reach the
  // button.
  if (showFreeDot && !baby) {
    pill.push_back(decl::Circle()
                       .fill(Color::rgb(252, 72, 72))
                       .overlay(decl::Circle().stroke(Color::whiteColor(), 2 * s))
                       .frame(14 * s, 14 * s)
                       .offset(19 * s, -4 * s)
                       .allowsHitTesting(false));
  }
  auto shownState = shown;
  auto punchState = punch;
  auto taskState = countUpTask;
  auto showShopState = showShop;
  return decl::ZStack(std::move(pill), decl::Alignment::topLeading())
      .scaleEffect(*punch ? 1.1 : 1.0)
      .background(decl::GeometryReader([](const decl::GeometryProxy& proxy) -> decl::AnyView {
        // Global coordinates, because `recordFrame` compares the frame with the screen's bounds.
        // It is reported on appearing and again at each change.
        const auto frame = proxy.frame(decl::CoordinateSpace{.kind = decl::CoordinateSpace::Kind::Global, .name = {}});
        return decl::AnyView(Color::clear())
            .onAppear([frame] { CoinPill::recordFrame(frame); })
            .onChange<platform::ui::Rect>(
                frame, [](const platform::ui::Rect&, const platform::ui::Rect& now) { CoinPill::recordFrame(now); });
      }))
      .onAppear([shownState] { shownState.set(Wallet::shared().balance()); })
      .onDisappear([taskState] { taskState->cancel(); })
      .onReceive<std::int64_t>(Wallet::shared().balancePublisher().dropFirst(),
                               [shownState, punchState, taskState](const std::int64_t& next) {
                                 // Told before the balance is stored: the wallet still holds the old value.
                                 const std::int64_t previous = Wallet::shared().balance();
                                 // With an override up, counting would be unseen yet still give
                                 // haptic taps, so the new balance is stored at once.
                                 if (CoinPillAnchor::shared().displayOverride.get()) {
                                   cancelCoinPillCountUp(taskState);
                                   shownState.set(next);
                                 } else {
                                   // Counts from the wallet's old balance, not from the number on
                                   // screen: if 100 to 150 is still running when 170 arrives, the
                                   // new count starts at 150.
                                   startCoinPillCountUp(previous, next, shownState, punchState, taskState);
                                 }
                               })
      .onReceive<std::optional<std::int64_t>>(coinAnchor->displayOverride.publisher().dropFirst(),
                                              [shownState, taskState](const std::optional<std::int64_t>& next) {
                                                // Setting, changing or clearing the override ends a
                                                // running count; on clearing, the pill goes straight
                                                // to the wallet's balance.
                                                cancelCoinPillCountUp(taskState);
                                                if (!next) shownState.set(Wallet::shared().balance());
                                              })
      .onReceive<std::int64_t>(coinAnchor->bumpTick.publisher().dropFirst(),
                               [punchState](const std::int64_t&) {
                                 // The tick's value doesn't matter, only that it changed; the
                                 // first one is dropped so that subscribing causes no bump.
                                 KitFeedback::shared().lightTap();
                                 decl::withAnimation(decl::Animation::spring(0.12, 0.45, 0),
                                                     [&] { punchState.set(true); });
                                 platform::spawn(platform::RunLoop::main().executor(), coinPillBumpRelease(punchState));
                               })
      .onChange<bool>(baby,
                      [showShopState](const bool&, const bool& now) {
                        // Closes a shop that is already open when baby mode starts; `tap` only
                        // prevents opening it.
                        if (now) showShopState.set(false);
                      })
      .fullScreenCover(showShop.binding(), [] { return decl::AnyView(CoinShopView()); });
}

}  // namespace dotwell
