/*
 * Draws the prize wheel from the published values of a `DailyWheelModel` and turns button taps
 * into calls on it; the prize itself is never chosen here. `DailyWheelView` keeps the model and
 * lays `DailyWheelBody` over the whole screen. The body measures that space and hands it to
 * `screen`, which stacks the backdrop, heading, wheel, pointer and buttons, then the fireworks and
 * the gift announcement once the model publishes them. Wedges, labels and the model's prize list
 * share one order and one angle rule, so they must change together.
 */
#include <Results/DailyWheelView.h>

#include <Results/CelebrationFireworks.h>
#include <Results/ResultsSupport.h>

#include <Game/GameServices.h>
#include <Overlay/PixelButton.h>
#include <Overlay/OverlayStrings.h>
#include <Theme/AppFont.h>

#include <Platform/Core/LocaleText.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>
#include <Platform/UI/Graphics/Canvas.h>

#include <cmath>
#include <numbers>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;
using platform::ui::FontWeight;
using platform::ui::Point;

// Each corner is left `rho` before it and picked up `rho` after it along its two edges, with a
// quadratic curve between that uses the corner as its control point. `close` draws the last edge,
// from beside the bottom tip back to the start.
platform::ui::Path WheelPointerShape::path(const platform::ui::Rect& r) const {
  const Point a{r.minX(), r.minY()}, b{r.maxX(), r.minY()}, c{r.midX(), r.maxY()};
  // The unit vector from q towards p. The floor of 0.0001 avoids a division by zero when the
  // rectangle is empty and corners coincide.
  auto unit = [](Point p, Point q) {
    const double dx = p.x - q.x, dy = p.y - q.y;
    const double len = std::max(std::hypot(dx, dy), 0.0001);
    return Point{dx / len, dy / len};
  };
  const double rho = cornerRadius;
  auto plus = [rho](Point p, Point u) { return Point{p.x + rho * u.x, p.y + rho * u.y}; };
  auto minus = [rho](Point p, Point u) { return Point{p.x - rho * u.x, p.y - rho * u.y}; };
  platform::ui::Path p;
  p.moveTo(minus(a, unit(a, c)));
  p.quadTo(a, plus(a, unit(b, a)));
  p.lineTo(minus(b, unit(b, a)));
  p.quadTo(b, plus(b, unit(c, b)));
  p.lineTo(minus(c, unit(c, b)));
  p.quadTo(c, plus(c, unit(a, c)));
  p.close();
  return p;
}

// Screen y grows downwards, hence the minus on the sine: 90 degrees with radius 100 gives an
// offset of about (0, -100), straight up.
decl::AnyView radialPlace(decl::AnyView content, double angleMath, double radius) {
  const double t = angleMath * std::numbers::pi / 180;
  return content.offset(radius * std::cos(t), -radius * std::sin(t));
}

namespace {

const Color kWheelOrange = Color::rgb(255, 75, 0);

// The outline is eight grey copies shifted 1.2 points in steps of 45 degrees. The white copy must
// come last, or the grey ones would cover it.
decl::AnyView wheelOutlinedAmount(const std::string& text, double ds) {
  std::vector<decl::AnyView> copies;
  for (int k = 0; k < 8; ++k) {
    const double phi = k * 2 * std::numbers::pi / 8;
    copies.push_back(
        decl::Text(text).foregroundColor(Color::rgb(75, 75, 75)).offset(std::cos(phi) * 1.2, std::sin(phi) * 1.2));
  }
  copies.push_back(decl::Text(text).foregroundColor(Color::whiteColor()));
  return decl::ZStack(std::move(copies)).font(AppFont::appRounded(13.3 * ds, FontWeight::Black));
}

decl::AnyView wheelWedges() {
  return decl::CanvasView([](platform::ui::Canvas& canvas, platform::ui::Size size) {
    const Point centre{size.width / 2, size.height / 2};
    // The wedges stop 6 points short of the edge; the two grey rings added in `screen` cover the
    // outer 7 points, so no gap shows.
    const double radius = size.width / 2 - 6;
    for (int i = 0; i < 8; ++i) {
      platform::ui::Path wedge;
      wedge.moveTo(centre);
      // With y pointing down, these angles have the opposite sign to those of `radialPlace`. Wedge
      // 0 spans -45 to -90 degrees, so its middle, -67.5, is the 67.5 that `segmentLabel` gives
      // index 0.
      const double from = (45.0 * i - 45) * std::numbers::pi / 180, to = (45.0 * i - 90) * std::numbers::pi / 180;
      wedge.addArc(centre, radius, from, to, false);
      wedge.close();
      canvas.fillPath(wedge, i % 2 == 0 ? kWheelOrange : Color::whiteColor());
    }
  });
}

// Observes the model, so a change to a published value builds the body again.
struct DailyWheelBody : decl::View<DailyWheelBody> {
  decl::ObservedObject<DailyWheelModel> model;
  decl::Environment<decl::DesignScaleKey> ds;
  explicit DailyWheelBody(std::shared_ptr<DailyWheelModel> m) : model(std::move(m)) {}

  decl::AnyView body() const {
    const auto m = model.get();
    const double scale = *ds;
    return decl::GeometryReader(
        [m, scale](const decl::GeometryProxy& proxy) { return DailyWheelBody::screen(m, scale, proxy.size()); });
  }

  // One prize's icon, with its amount on a white plate unless the amount is empty. `i` must be
  // below the size of `prizes`; it isn't checked.
  static decl::AnyView segmentLabel(const DailyWheelModel& m, std::size_t i, double d, double ds) {
    const auto& prize = m.prizes[i];
    std::vector<decl::AnyView> parts{
        decl::Image(prize.icon).resizable().aspectRatio(1, decl::AspectMode::Fit).frame(0.139 * d, 0.139 * d)};
    if (!prize.amount.empty()) {
      parts.push_back(decl::ZStack({decl::RoundedRectangle(10 * ds).fill(Color::whiteColor()),
                                    decl::RoundedRectangle(10 * ds).strokeBorder(Color::rgb(229, 229, 229), ds),
                                    wheelOutlinedAmount(prize.amount, ds)})
                          .frame(30 * ds, 24 * ds)
                          .shadow(Color::rgb(128, 128, 128).withAlpha(0.35), 1, 0, ds));
    }
    // The middle of wedge i: 67.5 for index 0, 22.5 for index 1, then on clockwise.
    const double theta = 67.5 - 45.0 * static_cast<double>(i);
    // An empty `landedIndex` equals no index, so before the landing no label takes `wonScale`.
    const bool landed = m.landedIndex.get() == i;
    auto label = decl::VStack(std::move(parts), 2)
                     .scaleEffect(landed ? m.wonScale.get() : 1)
                     .rotationEffect((90 - theta) * std::numbers::pi / 180);
    // The label is turned about its own centre before it is moved out, so its top faces the rim:
    // index 0 leans 22.5 degrees. The distance is three quarters of the wheel's radius.
    return radialPlace(label, theta, 0.375 * d);
  }

  static decl::AnyView screen(const std::shared_ptr<DailyWheelModel>& m, double ds, platform::ui::Size size) {
    const double w = size.width, h = size.height;
    // The wheel and buttons scale with the height alone: at 812 points `s` is 1 and the wheel is
    // 345 wide. Labels, pointer and title use the environment's `ds` instead.
    const double s = h / 812;
    const double d = s * 375 * 0.92;
    std::vector<decl::AnyView> wheelLayers{decl::Circle().fill(Color::whiteColor()),
                                           wheelWedges().clipShape(decl::Circle())};
    for (std::size_t i = 0; i < m->prizes.size(); ++i) wheelLayers.push_back(segmentLabel(*m, i, d, ds));
    // Only the inner stack turns. The rings and the shadow stay outside the rotation, so the
    // shadow keeps falling downwards during a spin.
    auto wheel = decl::ZStack({decl::ZStack(std::move(wheelLayers))
                                   .frame(d, d)
                                   .rotationEffect(m->rotation.get() * std::numbers::pi / 180),
                               decl::Circle().strokeBorder(Color::rgb(173, 173, 173), 4),
                               decl::Circle().strokeBorder(Color::rgb(199, 199, 199), 3).padding(4)})
                     .frame(d, d)
                     .shadow(Color::black().withAlpha(0.25), 8, 0, 3);
    // The offset of -12.33 `ds` lifts the pointer above the wheel's top edge and leaves its tip 31
    // `ds` inside it.
    auto pointer = decl::ZStack({WheelPointerShape(4 * ds).fill(Color::rgb(247, 193, 0)),
                                 WheelPointerShape(4 * ds).stroke(Color::rgb(213, 166, 0), 2 * ds)})
                       .frame(90 * ds, 43.33 * ds)
                       .shadow(Color::black().withAlpha(0.2), 2, 0, 1)
                       .offset(0, 31 * ds - 43.33 * ds);
    auto heading = decl::VStack(
        {decl::Text(platform::upperCased(localizedText("welcome_back"), OverlayStrings::languageCode()))
             .font(AppFont::appRounded(34 * ds, FontWeight::Heavy))
             .foregroundColor(Color::whiteColor()),
         decl::Text(localizedText("daily_wheel_subtitle"))
             .font(AppFont::appRounded(17, FontWeight::Bold))
             .foregroundColor(Color::whiteColor().withAlpha(0.85))},
        6);
    decl::AnyView actions;
    if (!m->showCollect.get()) {
      actions = PixelButton(
                    {.variant = PixelButtonVariant::main, .fontSize = 17, .radius = 12}, [m] { m->spin(); },
                    decl::Text(localizedText("daily_wheel_spin")).frame(343 * s, 44 * s))
                    .disabled(m->spinning.get())
                    .opacity(m->spinning.get() ? 0.6 : 1)
                    .accessibilityIdentifier("wheel.spin");
    } else {
      std::vector<decl::AnyView> buttons{PixelButton(
                                             {.variant = PixelButtonVariant::white, .fontSize = 17, .radius = 12},
                                             [m] { m->collect(1); },
                                             decl::Text(localizedText("common_collect_button")).frame(343 * s, 40 * s))
                                             .accessibilityIdentifier("wheel.collect")};
      const auto landed = m->landedIndex.get();
      // A `cm` below 2 would multiply the prize by nothing useful, so the video button appears
      // from 2 up.
      if (landed && m->prizes[*landed].cm >= 2) {
        const auto cm = m->prizes[*landed].cm;
        buttons.push_back(PixelButton(
                              {.variant = PixelButtonVariant::main, .fontSize = 17, .radius = 12},
                              [m] { platform::spawn(platform::RunLoop::main().executor(), m->collectMore()); },
                              decl::HStack({decl::Image("play")
                                                .renderingMode(platform::ui::RenderingMode::Template)
                                                .resizable()
                                                .aspectRatio(1, decl::AspectMode::Fit)
                                                .frame(16 * s, 16 * s),
                                            decl::Text(localizedWithNumber("common_collect_more_button", cm))},
                                           8 * s)
                                  .frame(343 * s, 40 * s))
                              .accessibilityIdentifier("wheel.collectMore"));
      }
      actions = decl::VStack(std::move(buttons), 10 * s);
    }
    // Everything is placed by its centre. At a height of 812 the wheel ends at 578.5 and the
    // buttons are centred at 672.67.
    std::vector<decl::AnyView> layers{
        decl::AnyView(Color::black().withAlpha(0.902)),
        decl::ZStack({heading.position(w / 2, 124 * s),
                      decl::ZStack({wheel, pointer}, decl::Alignment::top()).position(w / 2, h / 2),
                      actions.frame(343 * s, std::nullopt).position(w / 2, h / 2 + 266.67 * s)})
            .frame(w, h)};
    if (m->burst.get()) layers.push_back(CelebrationFireworks(0.1));
    // Pushed last so that it covers the wheel and the fireworks. Its buttons go back to the model,
    // which holds the rest of the flow.
    if (const auto gift = m->wonGiftPost.get()) {
      layers.push_back(GameServices::shared().result->giftCollectView(
          {.post = *gift,
           .title = localizedText("pixel_market_you_earned"),
           .subtitle = localizedText("gift_new_drawing_unlocked_subtitle"),
           .playLabel = localizedText("milestone_color_now_button"),
           .dismissLabel = localizedText("button_not_now"),
           .showsFireworks = true,
           .onColorNow = [m] { m->playGift(); },
           .onNotNow = [m] { m->dismissGift(); }}));
    }
    return decl::ZStack(std::move(layers)).frame(w, h);
  }
};

}  // namespace

// `onClose` is declared before `model_`, so `close` is copied before it is moved. Swapping the two
// members would copy a moved-from function.
DailyWheelView::DailyWheelView(std::function<void()> close)
    : onClose(close), model_(DailyWheelModel::make({.onClose = std::move(close), .defaults = nullptr})) {}

// `onClose` stays empty here; closing goes through the options the given model was made with.
DailyWheelView::DailyWheelView(std::shared_ptr<DailyWheelModel> model) : model_(std::move(model)) {}

// Ignoring the safe area outside the geometry reader lets `screen` measure the full height, on
// which its scale depends.
decl::AnyView DailyWheelView::body() const { return decl::AnyView(DailyWheelBody(*model_)).ignoresSafeArea(); }

}  // namespace dotwell
