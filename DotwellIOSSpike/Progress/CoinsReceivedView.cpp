// The coins-received celebration: timeline, per-frame steps, views and window.
#include <Progress/CoinsReceivedView.h>

#include <Progress/CoinPillAnchor.h>

#include <Overlay/OverlayStrings.h>
#include <Theme/AppFont.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Random.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;
using platform::ui::Point;

namespace coins_received {

namespace {
constexpr double kHalfPi = std::numbers::pi / 2;
// The flight starts once the big coin has popped in and held.
double flightTime(double t) { return t - (kPopIn + kHold); }
}  // namespace

// Lays out against a 375 by 812 design. Tall screens scale by width; squatter ones, below a ratio
// of 1.7, by height, so 768 by 1024 gives 1024 / 812 = 1.26 rather than 2.05.
Geometry Geometry::make(platform::ui::Size size, platform::ui::Rect pillFrame) {
  Geometry g;
  g.width = size.width;
  g.height = size.height;
  // A width of 1 or less, as before the first layout, skips the division, so a zero size cannot
  // divide by zero.
  const double ratio = g.width > 1 ? g.height / g.width : g.height;
  g.scale = ratio < 1.7 ? g.height / 812 : g.width / 375;
  g.center = {g.width / 2, g.height / 2 + 13 * g.scale};
  // A zero frame means no pill has reported one; the coins then fly to a spot near the top right,
  // (315, 70) on a 375 by 812 screen.
  g.target = pillFrame == platform::ui::Rect() ? Point{g.width - 60 * g.scale, 70 * g.scale} : pillFrame.center();
  return g;
}

// Pops in with an overshoot: u runs from -1 to 0, so the scale starts at 0, peaks near 1.1 at
// about 58% of the pop and settles at 1.
double bigCoinScale(double t) {
  if (t < kPopIn) {
    const double u = t / kPopIn - 1;
    return 1 + 2.70158 * u * u * u + 1.70158 * u * u;
  }
  if (t < kPopIn + kHold) return 1;
  // The pop-in played backwards: a swell to about 1.1, then down to 0 at the end of the shrink.
  if (t < kPopIn + kHold + kShrink) {
    const double x = (t - kPopIn - kHold) / kShrink;
    return 1 + 1.70158 * x * x - 2.70158 * x * x * x;
  }
  // Exactly 0, which makes frameAt leave out the glow and the big coin.
  return 0;
}

// Full until the flight starts, then a quarter cosine over one second: 0.71 after half a second.
// The clamp at 1 keeps the cosine from turning negative later.
double textFade(double t) {
  const double m = flightTime(t);
  return m < 0 ? 1 : std::cos(std::min(m, 1.0) * kHalfPi);
}

// Holds 0.75, then eases to 0 over the first second of the flight along a half cosine, passing
// 0.375 midway.
double backdropOpacity(double t) {
  const double m = flightTime(t);
  return m < 0 ? 0.75 : 0.75 * (1 + std::cos(std::min(m, 1.0) * std::numbers::pi)) / 2;
}

// Places one coin from its own progress a, 0 at departure and 1 at landing. Outside that range it
// has no placement and is not drawn.
std::optional<MiniCoinPlacement> miniCoinPlacement(const MiniCoinParams& coin, double t, const Geometry& g) {
  const double a = (flightTime(t) - coin.delay) / kFlyDuration;
  if (!(a > 0 && a < 1)) return std::nullopt;
  const Point d = g.target - g.center;
  // Starts slowly and speeds up: halfway through its time the coin has covered only 29% of the
  // path.
  const double eased = 1 - std::cos(a * kHalfPi);
  // At least 1, so a target that coincides with the centre does not divide by zero.
  const double length = std::max(std::hypot(d.x, d.y), 1.0);
  const Point normal{-d.y / length, d.x / length};
  // The sideways bow grows to its full width at three quarters of the flight and is back to 0 at
  // the end, so each coin meets the target whatever its offset.
  const double bulge = a < 0.75 ? std::sin((a / 0.75) * kHalfPi) : std::cos((a - 0.75) * 4 * kHalfPi);
  const double sideways = 55 * g.scale * coin.normalOffset * bulge;
  MiniCoinPlacement out;
  out.center = g.center + d * eased + normal * sideways;
  // Grows from 0 to maxSize by mid-flight, then shrinks to 0.1 at landing. The fifth power keeps
  // it near full size between: with maxSize 1.5, about 1.45 at a = 0.25 and 1.46 at a = 0.75.
  out.scale = a < 0.5 ? coin.maxSize * (1 - std::pow(1 - 2 * a, 5))
                      : coin.maxSize + (0.1 - coin.maxSize) * std::pow(2 * (a - 0.5), 5);
  out.rotation = coin.rotation;
  return out;
}

std::vector<MiniCoinParams> makeMiniCoins(platform::RandomSource& random) {
  std::vector<MiniCoinParams> coins;
  coins.reserve(kMiniCoins);
  for (int i = 0; i < kMiniCoins; ++i) {
    MiniCoinParams coin;
    // Departures are spread evenly over one flight time, so the last coin leaves just before the
    // first one lands.
    coin.delay = i * kFlyDuration / kMiniCoins;
    coin.maxSize = 1 + 0.75 * random.unit();
    coin.normalOffset = -1 + 2 * random.unit();
    coin.rotation = -30 + 60 * random.unit();
    coins.push_back(coin);
  }
  return coins;
}

}  // namespace coins_received

CoinsReceivedSteps::CoinsReceivedSteps(CoinsReceivedRequest request, std::vector<MiniCoinParams> coins)
    : request_(std::move(request)), coins_(std::move(coins)) {}

// The flag is set before the call, so landings, the timed grant and a tap together ask the center
// once. The center checks the id as well, so a replaced request is not credited from here.
void CoinsReceivedSteps::grantOnce() {
  if (granted_) return;
  granted_ = true;
  CoinsReceivedCenter::shared().grant(request_.id);
}

// Advances the side effects to time t and returns true once, on the frame that reaches the finish.
// The caller must then finish the request with the center.
bool CoinsReceivedSteps::frame(double t) {
  using namespace coins_received;
  auto& anchor = CoinPillAnchor::shared();
  if (request_.animate) {
    // Counts all landings up to t instead of stepping one by one, so a late frame catches up:
    // three coins landing between two frames give one new number and one bump.
    int due = 0;
    for (const auto& coin : coins_)
      if (t >= kPopIn + kHold + coin.delay + kFlyDuration) ++due;
    if (due > landed_) {
      grantOnce();
      landed_ = due;
      // Multiplies before dividing, to spread the coins over the landings in whole numbers. With
      // ten coins, a start of 100 and a count of 25, the third landing shows 100 + 75 / 10 = 107
      // and the last shows 125.
      const auto shown = landed_ < kMiniCoins ? request_.initialBalance + request_.count * landed_ / kMiniCoins
                                              : request_.initialBalance + request_.count;
      anchor.displayOverride.set(shown);
      anchor.bumpTick.set(anchor.bumpTick.get() + 1);
    }
  } else if (t >= kGrantWithoutFlight) {
    grantOnce();
  }
  if (t >= kFinish && !finished_) {
    finished_ = true;
    anchor.displayOverride.set(std::nullopt);
    return true;
  }
  return false;
}

// Credits at once if no landing has done so, and unpins the pill. Returns true only when no finish
// was reported before, so a tap after the finish does not ask for another.
bool CoinsReceivedSteps::tap() {
  grantOnce();
  auto& anchor = CoinPillAnchor::shared();
  if (anchor.displayOverride.get()) anchor.displayOverride.set(std::nullopt);
  if (finished_) return false;
  finished_ = true;
  return true;
}

// Only builds the picture for time t and leaves the steps unchanged; credits and pill updates
// belong to CoinsReceivedSteps::frame. The order of the layers is the drawing order, from the
// backdrop up to the flying coins.
decl::AnyView CoinsReceivedView::frameAt(const CoinsReceivedSteps& steps, double t, platform::ui::Size size,
                                         platform::ui::Rect pillFrame, std::function<void()> onTap) {
  using namespace coins_received;
  const auto g = Geometry::make(size, pillFrame);
  const double s = g.scale;
  const double k = bigCoinScale(t);
  const double fade = textFade(t);
  const auto& request = steps.request();

  // Fades are drawn as colour alpha, not opacity groups: a full-screen group per frame is what
  // would cost the frame its budget.
  std::vector<decl::AnyView> layers;
  // The one layer that takes taps; those above let them through. The content shape keeps the whole
  // area tappable while the colour fades out.
  layers.push_back(decl::Rectangle()
                       .fill(Color::black().withAlpha(backdropOpacity(t)))
                       .frame(g.width, g.height)
                       .position(g.width / 2, g.height / 2)
                       .contentShape(decl::Rectangle())
                       .onTapGesture(std::move(onTap))
                       .accessibilityIdentifier("coinsReceived.backdrop"));
  if (k > 0) {
    decl::RadialGradient glow{
        .gradient = {.stops = {{0, Color::whiteColor().withAlpha(0.45 * k)}, {1, Color::clear()}}},
        .center = decl::UnitPoint::center(),
        .startRadius = 0,
        .endRadius = 150 * s};
    layers.push_back(
        decl::Rectangle().fill(glow).frame(300 * s, 300 * s).position(g.center.x, g.center.y).allowsHitTesting(false));
  }
  if (fade > 0) {
    std::string amount = OverlayStrings::localized("pixel_market_x_coins");
    // Replaces each placeholder in the translated text. The search resumes at the inserted number,
    // which cannot contain a placeholder itself, so the loop ends.
    for (auto at = amount.find("{0}"); at != std::string::npos; at = amount.find("{0}", at))
      amount.replace(at, 3, std::to_string(request.count));
    layers.push_back(decl::Text(OverlayStrings::localized("pixel_market_you_earned"))
                         .font(AppFont::appRounded(20 * s, platform::ui::FontWeight::Heavy))
                         .foregroundColor(Color::whiteColor().withAlpha(fade))
                         .fixedSize()
                         .position(g.width / 2, g.height / 2 - 150 * s)
                         .allowsHitTesting(false));
    layers.push_back(decl::Text(std::move(amount))
                         .font(AppFont::appRounded(34 * s, platform::ui::FontWeight::Heavy))
                         .foregroundColor(Color::whiteColor().withAlpha(fade))
                         .fixedSize()
                         .position(g.width / 2, g.height / 2 - 91 * s)
                         .allowsHitTesting(false));
  }
  if (k > 0) {
    layers.push_back(decl::Image("pixel_coin")
                         .resizable()
                         .aspectRatio(std::nullopt, decl::AspectMode::Fit)
                         .frame(kBigCoin * s, kBigCoin * s)
                         .scaleEffect(k)
                         .position(g.center.x, g.center.y)
                         .allowsHitTesting(false));
  }
  if (request.animate) {
    for (const auto& coin : steps.coins()) {
      const auto placed = miniCoinPlacement(coin, t, g);
      if (!placed) continue;
      layers.push_back(decl::Image("pixel_coin")
                           .resizable()
                           .aspectRatio(std::nullopt, decl::AspectMode::Fit)
                           .frame(kMiniBase * s, kMiniBase * s)
                           .scaleEffect(placed->scale)
                           .rotationEffect(placed->rotation * std::numbers::pi / 180)
                           .position(placed->center.x, placed->center.y)
                           .allowsHitTesting(false));
    }
  }
  return decl::ZStack(std::move(layers), decl::Alignment::topLeading())
      .frame(g.width, g.height, decl::Alignment::topLeading());
}

// The closures capture the state handles and the id rather than this view. A tap and the timed
// finish both end in finish(id), which does nothing once another request is current.
decl::AnyView CoinsReceivedView::body() const {
  auto stepsState = steps;
  auto startState = start;
  const auto id = request.id;
  auto onTap = [stepsState, id] {
    const auto running = *stepsState;
    if (running && running->tap()) CoinsReceivedCenter::shared().finish(id);
  };
  return decl::GeometryReader([stepsState, startState, id, onTap](const decl::GeometryProxy& proxy) {
           const auto size = proxy.size();
           return decl::TimelineView([stepsState, startState, id, onTap, size](double) -> decl::AnyView {
             const auto running = *stepsState;
             // No steps exist until onAppear has run, so nothing is drawn before then.
             if (!running) return decl::EmptyView();
             const double t =
                 std::chrono::duration<double>(platform::Clock::shared().monotonicNow() - *startState).count();
             // The finish takes the overlay down after this frame is built, not during it.
             if (running->frame(t)) platform::RunLoop::main().post([id] { CoinsReceivedCenter::shared().finish(id); });
             // The pill's frame is read afresh for each picture, so the flight follows a pill that
             // moves or reports late.
             return frameAt(*running, t, size, CoinPillAnchor::shared().frame.get(), onTap);
           });
         })
      .ignoresSafeArea()
      .onAppear([stepsState, startState, r = request] {
        // The start time is set before the steps, because the timeline reads it as soon as steps
        // exist.
        startState.set(platform::Clock::shared().monotonicNow());
        stepsState.set(
            std::make_shared<CoinsReceivedSteps>(r, coins_received::makeMiniCoins(platform::RandomSource::shared())));
      });
}

// The request's id is the view's identity, so a replacement in the same window gets new state and
// its own timeline from zero.
decl::AnyView CoinsReceivedRoot::body() const {
  const auto& current = center->request.get();
  if (!current) return decl::EmptyView();
  return decl::AnyView(CoinsReceivedView(*current)).id(current->id.toString());
}

CoinsReceivedWindow::CoinsReceivedWindow() {
  setWindowLevel(kCoinsReceivedWindowLevel);
  setBackgroundColor(Color::clear());
}

// Returns the window without showing it; the center unhides it. The hosting view is kept in a
// member so that layout can resize it.
std::shared_ptr<CoinsReceivedWindow> CoinsReceivedWindow::make(std::shared_ptr<CoinsReceivedCenter> center) {
  auto w = std::make_shared<CoinsReceivedWindow>();
  w->hosting_ = std::make_shared<decl::HostingView>(decl::AnyView(CoinsReceivedRoot(std::move(center))));
  w->hosting_->setBackgroundColor(Color::clear());
  w->hosting_->setFrame(w->bounds());
  w->addSubview(w->hosting_);
  return w;
}

void CoinsReceivedWindow::layoutSubviews() {
  // The constructor creates no hosting view, so a layout before make has filled it in must cope
  // with null.
  if (hosting_) hosting_->setFrame(bounds());
  Window::layoutSubviews();
}

}  // namespace dotwell
