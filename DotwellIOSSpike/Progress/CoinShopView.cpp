// The coin shop and its free-coins tile.
#include <Progress/CoinShopView.h>

#include <Progress/CoinsReceivedCenter.h>
#include <Progress/OutlinedTitle.h>
#include <Progress/Wallet.h>

#include <Content/Analytics.h>
#include <Overlay/KitFeedback.h>
#include <Overlay/LoadingPanel.h>
#include <Overlay/NavBackButton.h>
#include <Overlay/OverlayStrings.h>
#include <Overlay/PixelButton.h>
#include <Theme/AppFont.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Core/TimerPublisher.h>
#include <Platform/Core/Uuid.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <cstdio>
#include <limits>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

// The title uses the same threshold as the tile: below 1 second the coins count as available.
// Hours are neither padded nor wrapped into days, so 86400 gives 24:00:00 and 3661 gives 1:01:01.
std::string CoinShopContent::buttonTitle(std::int64_t freeSeconds) {
  if (freeSeconds < 1) return OverlayStrings::localized("free_title");
  const std::int64_t hours = freeSeconds / 3600;
  // Whole minutes less those already counted as hours: 5025 seconds are 83 minutes, less 60 leaves
  // 23, for 1:23:45.
  const std::int64_t minutes = freeSeconds / 60 - hours * 60;
  char text[48];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(hours), static_cast<long long>(minutes),
                static_cast<long long>(freeSeconds % 60));
  return text;
}

// Static and handed only the state, so the tap closure need not hold the tile. The jump to a day
// and the later ledger answer both reach the button through this handle.
void CoinShopContent::claim(decl::State<std::int64_t> freeSecs) {
  KitFeedback::shared().lightTap();
  // The button is disabled under the same condition; this check also stops a second tap that
  // arrives before the tile is rebuilt.
  if (*freeSecs > 0) return;
  const auto operationId = platform::Uuid::random().uppercased();
  Analytics::claimGiftStarted(operationId);
  // A day at once: the button disables and the dot goes, so the claim cannot start twice.
  freeSecs.set(kUnknownSeconds);
  // Runs on the main loop's executor because the claim drives the loading panel, the view state
  // and the coins-received presenter, which asserts the main loop.
  platform::spawn(platform::RunLoop::main().executor(), runClaim(freeSecs, operationId));
}

// Both arguments are taken by value, so the coroutine keeps its own copies across its waits, after
// the tap that started it has returned.
platform::Task<void> CoinShopContent::runClaim(decl::State<std::int64_t> freeSecs, std::string operationId) {
  const auto start = platform::Clock::shared().monotonicNow();
  const auto hold = LoadingPanel::shared().show("free-coins-claim");
  // Gives other main-loop work a turn after the panel is requested and before the wallet is asked.
  co_await platform::yield();
  FreeCoinsClaim result;
  try {
    auto claiming = Wallet::shared().claimFreeCoins();
    result = co_await std::move(claiming);
    // Only a refusal replaces the day set by the tap with the ledger's figure; after a grant that
    // day simply keeps ticking down.
    if (!result.success) {
      auto asking = Wallet::shared().secondsUntilFreeCoins();
      freeSecs.set(co_await std::move(asking));
    }
  } catch (...) {
    // The hold is released on this path too, before the exception carries on; neither result event
    // is sent then.
    LoadingPanel::shared().hide(hold);
    throw;
  }
  LoadingPanel::shared().hide(hold);
  // Covers the yield, the claim and, after a refusal, the second question to the ledger, since the
  // clock is read after all of them.
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(platform::Clock::shared().monotonicNow() - start).count();
  if (result.success) {
    // The ledger already holds the coins and the wallet re-read them: shown, not granted.
    CoinsReceivedCenter::shared().present(kFreeCoins, true, false);
    Analytics::claimGiftSucceeded(operationId, elapsed);
  } else {
    Analytics::claimGiftFailed(operationId, elapsed,
                               result.failure == FreeCoinsClaimFailure::tooSoon ? "TooSoon" : "OtherFailure");
  }
}

decl::AnyView CoinShopContent::freeCoinsTile() const {
  const double s = *ds;
  const bool available = *freeSecs < 1;
  auto secs = freeSecs;
  const Color gold = Color::rgb(247, 193, 0);
  auto background = decl::ZStack(
      {decl::RoundedRectangle(18 * s).fill(gold),
       decl::RoundedRectangle(16 * s)
           .fill(Color::rgb(255, 247, 204))
           .padding(platform::ui::EdgeInsets{.top = 2 * s, .left = 2 * s, .bottom = 4 * s, .right = 2 * s})});
  // The amount is literal text, so it must be kept in step with kFreeCoins. The negative top
  // padding pulls the capsule up by 9 scaled points, over the foot of the coin picture.
  auto amount = decl::AnyView(OutlinedTitle("10", 17 * s))
                    .padding(platform::ui::EdgeInsets{.top = 0, .left = 7 * s, .bottom = 0, .right = 7 * s})
                    .frame(70 * s, 30 * s)
                    .background(decl::ZStack({decl::RoundedRectangle(10 * s).fill(Color::rgb(229, 229, 229)),
                                              decl::RoundedRectangle(9 * s)
                                                  .fill(Color::whiteColor())
                                                  .padding(platform::ui::EdgeInsets{
                                                      .top = 1 * s, .left = 1 * s, .bottom = 3 * s, .right = 1 * s})}))
                    .padding(decl::Edges::only(decl::Edge::Top), -9 * s);
  // The label takes the full width of the tile, and its single line may shrink to half size so
  // that a long translation or countdown still fits.
  auto button = decl::AnyView(PixelButton(
                                  {.variant = PixelButtonVariant::main, .fontSize = 18, .radius = 12},
                                  [secs] { CoinShopContent::claim(secs); },
                                  decl::Text(buttonTitle(*freeSecs))
                                      .lineLimit(1)
                                      .minimumScaleFactor(0.5)
                                      .frame(std::nullopt, 44 * s)
                                      .frame(decl::FrameBounds{.minWidth = std::nullopt,
                                                               .idealWidth = std::nullopt,
                                                               .maxWidth = std::numeric_limits<double>::infinity()})))
                    .disabled(*freeSecs > 0)
                    .accessibilityIdentifier("coinShop.freeCoins")
                    .padding(platform::ui::EdgeInsets{.top = 0, .left = 8 * s, .bottom = 12 * s, .right = 8 * s});
  auto content = decl::VStack({decl::Image("coins_1")
                                   .resizable()
                                   .aspectRatio(std::nullopt, decl::AspectMode::Fit)
                                   .frame(64 * s, 64 * s)
                                   .padding(decl::Edges::only(decl::Edge::Top), 12 * s),
                               amount, decl::Spacer(), button},
                              0);
  std::vector<decl::AnyView> layers{background, content};
  if (available) {
    // The frame around the dot fills the whole tile to place it in the top right corner, so hit
    // testing is off to let taps through to the button.
    layers.push_back(decl::Circle()
                         .fill(Color::rgb(255, 0, 0))
                         .frame(8 * s, 8 * s)
                         .padding(6 * s)
                         .frame(decl::FrameBounds{.minWidth = std::nullopt,
                                                  .idealWidth = std::nullopt,
                                                  .maxWidth = std::numeric_limits<double>::infinity(),
                                                  .minHeight = std::nullopt,
                                                  .idealHeight = std::nullopt,
                                                  .maxHeight = std::numeric_limits<double>::infinity(),
                                                  .alignment = decl::Alignment::topTrailing()})
                         .allowsHitTesting(false));
  }
  return decl::ZStack(std::move(layers)).frame(std::nullopt, 164 * s);
}

decl::AnyView CoinShopContent::body() const {
  const double s = *ds;
  auto secs = freeSecs;
  auto close = onClose;
  auto header = decl::HStack({decl::Spacer(), decl::AnyView(NavCloseButton(Color::rgb(75, 75, 75), [close] {
                                                if (close) close();
                                              })).accessibilityIdentifier("coinShop.close")});
  auto grid = decl::HStack({freeCoinsTile().frame(164 * s, std::nullopt), decl::Spacer()}, 12 * s);
  return decl::VStack({header, grid, decl::Spacer()}, 16 * s)
      .padding(16 * s)
      .background(decl::AnyView(Color::rgb(242, 247, 252)).ignoresSafeArea())
      .onReceive<platform::WallTime>(platform::every(std::chrono::seconds(1)),
                                     [secs](const platform::WallTime&) {
                                       // Stops at 0, which enables the button and brings the red
                                       // dot without asking the ledger again.
                                       if (*secs >= 1) secs.set(*secs - 1);
                                     })
      .task([secs]() -> platform::Task<void> {
        // Until the ledger answers, freeSecs holds its starting day, so the button begins
        // disabled.
        auto asking = Wallet::shared().secondsUntilFreeCoins();
        secs.set(co_await std::move(asking));
      });
}

decl::AnyView CoinShopView::body() const {
  // The dismiss action is copied out, so the closure does not depend on this view value staying
  // alive.
  auto close = *dismiss;
  return decl::AnyView(CoinShopContent([close] { close(); })).accessibilityIdentifier("coinShop");
}

}  // namespace dotwell
