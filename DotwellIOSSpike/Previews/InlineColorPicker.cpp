/*
 * Turns finger positions on a square and a bar into a colour, and draws both from the same
 * numbers. A drag sets hue or saturation and value, then `commitHSV` works out the bound colour
 * from all three. The way back, from colour to the three numbers, is taken once in `seedIfNeeded`,
 * because 8-bit channels cannot give back the hue of a grey or black.
 */
#include <Previews/InlineColorPicker.h>

#include <Platform/UI/Declarative/Gesture.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/Stack.h>

#include <algorithm>
#include <cmath>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

namespace {

// Clamping comes before the cast, since converting a double outside the byte's range is undefined.
// 0.5 gives 127.5 and rounds to 128.
std::uint8_t channel(double c) { return static_cast<std::uint8_t>(std::clamp(std::round(c * 255.0), 0.0, 255.0)); }

Color shown(const RGBA32& c) { return Color{c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0}; }

/// The sector (0 … 5) and the fraction within it of a hue taken round the circle.
struct Sector {
  int index;
  double fraction;
};
Sector sectorOf(double h) {
  // Taking off the floor wraps negative hues too: -0.25 becomes 0.75, so x is 4.5, sector 4 at
  // fraction 0.5.
  const double x = (h - std::floor(h)) * 6;
  // x below 6 always, but a hue a rounding step under a whole number can land on 6 itself.
  const int i = std::min(static_cast<int>(x), 5);
  // If x did land on 6, the fraction is 1, and sector 5 at 1 is the same red as sector 0 at 0.
  return {i, x - i};
}

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

/// A drag that follows the finger from the moment it lands.
decl::DragGesture immediateDrag() {
  decl::DragGesture drag;
  drag.minimumDistance = 0;
  return drag;
}

}  // namespace

// In each sector one channel is full, one is zero and the third rises or falls with the fraction.
// Hue 1/12 is sector 0 at 0.5, which gives 255, 128, 0.
RGBA32 InlineColorPicker::hueColor(double h) {
  const auto [i, f] = sectorOf(h);
  double r = 0, g = 0, b = 0;
  switch (i) {
    case 0:
      r = 1, g = f, b = 0;
      break;
    case 1:
      r = 1 - f, g = 1, b = 0;
      break;
    case 2:
      r = 0, g = 1, b = f;
      break;
    case 3:
      r = 0, g = 1 - f, b = 1;
      break;
    case 4:
      r = f, g = 0, b = 1;
      break;
    default:
      r = 1, g = 0, b = 1 - f;
      break;
  }
  return RGBA32::opaque(channel(r), channel(g), channel(b));
}

std::vector<RGBA32> InlineColorPicker::hueStops() {
  std::vector<RGBA32> stops;
  stops.reserve(13);
  // Even steps fall on the sector borders and odd ones halfway between. The channels change
  // linearly within a sector, so a gradient through these stops follows `hueColor`.
  for (int k = 0; k <= 12; ++k) stops.push_back(hueColor(k / 12.0));
  return stops;
}

RGBA32 InlineColorPicker::colorFromHSV(double hue, double saturation, double value) {
  const auto [i, f] = sectorOf(hue);
  // `p` is the lowest channel, `q` the falling one and `t` the rising one. Hue 0.25, saturation
  // 0.5 and value 0.8 fall in sector 1 at 0.5: `q` is 0.6 and `p` 0.4, so the colour is 153, 204,
  // 102.
  const double p = value * (1 - saturation);
  const double q = value * (1 - f * saturation);
  const double t = value * (1 - (1 - f) * saturation);
  double r = 0, g = 0, b = 0;
  switch (i) {
    case 0:
      r = value, g = t, b = p;
      break;
    case 1:
      r = q, g = value, b = p;
      break;
    case 2:
      r = p, g = value, b = t;
      break;
    case 3:
      r = p, g = q, b = value;
      break;
    case 4:
      r = t, g = p, b = value;
      break;
    default:
      r = value, g = p, b = q;
      break;
  }
  return RGBA32::opaque(channel(r), channel(g), channel(b));
}

void InlineColorPicker::commitHSV() const { color.set(colorFromHSV(*hue, *sat, *val)); }

// Seeding does not write the bound colour. Its alpha is not taken over, so a translucent colour
// stays as it is until the first drag makes it opaque.
void InlineColorPicker::seedIfNeeded() const {
  if (*seeded) return;
  const auto hsv = color.get().hueSaturationBrightness();
  hue.set(hsv.hue);
  sat.set(hsv.saturation);
  val.set(hsv.brightness);
  seeded.set(true);
}

decl::AnyView InlineColorPicker::body() const {
  const double s = *ds;
  const RGBA32 current = color.get();
  const double h = *hue, sv = *sat, v = *val;
  // The handlers run after `body` has returned, so they capture a copy of the view and set the
  // state and the binding through it.
  const InlineColorPicker self = *this;

  auto square = decl::GeometryReader([=](const decl::GeometryProxy& proxy) {
    const double w = proxy.size().width, ht = proxy.size().height;
    const auto across = decl::LinearGradient{decl::GradientStops::of({Color::whiteColor(), shown(hueColor(h))}),
                                             decl::UnitPoint::leading(), decl::UnitPoint::trailing()};
    // Black at opacity 1 - v over the white-to-hue mix at s gives v * (1 - s + s * hue) with plain
    // alpha blending. That is the HSV colour, so the field under the marker matches what a drag
    // commits.
    const auto down = decl::LinearGradient{decl::GradientStops::of({Color::clear(), Color::black()}),
                                           decl::UnitPoint::top(), decl::UnitPoint::bottom()};
    auto field = decl::ZStack({decl::Rectangle().fill(across), decl::Rectangle().fill(down)})
                     .clipShape(decl::AnyShape(decl::RoundedRectangle(10 * s)));
    // The fill is the bound colour but the position comes from the control's own state, so an
    // outside change after seeding recolours the marker without moving it.
    auto marker = decl::ZStack({decl::Circle().fill(shown(current)), decl::Circle().stroke(Color::whiteColor(), 2 * s)})
                      .frame(18 * s, 18 * s)
                      .shadow(Color::black().withAlpha(0.3), 1)
                      .accessibilityIdentifier("inlineColorPicker.squareMarker")
                      .position(sv * w, (1 - v) * ht);
    auto drag = immediateDrag().onChanged([self, w, ht](const decl::DragValue& d) {
      // A drag can go on outside the square, hence the clamp; an empty size gives 0 instead of a
      // division by zero. On a 300 by 200 square, a finger at (360, 50) sets saturation 1 and
      // value 0.75.
      self.sat.set(clamp01(w > 0 ? d.location.x / w : 0));
      self.val.set(clamp01(ht > 0 ? 1 - d.location.y / ht : 0));
      self.commitHSV();
    });
    return decl::ZStack({field, marker})
        .frame(w, ht)
        .contentShape(decl::AnyShape(decl::Rectangle()))
        .gesture(drag)
        .accessibilityIdentifier("inlineColorPicker.square");
  });

  auto bar = decl::GeometryReader([=](const decl::GeometryProxy& proxy) {
               const double w = proxy.size().width, ht = proxy.size().height;
               std::vector<Color> stops;
               for (const auto& c : hueStops()) stops.push_back(shown(c));
               decl::Capsule capsule;
               capsule.style = platform::ui::CornerCurve::Continuous;
               auto track = capsule
                                .fill(decl::LinearGradient{decl::GradientStops::of(stops), decl::UnitPoint::leading(),
                                                           decl::UnitPoint::trailing()})
                                .frame(std::nullopt, 12 * s);
               // This marker shows the pure hue, whatever the saturation and value, so it matches
               // the track beneath it.
               auto marker = decl::ZStack({decl::Circle().fill(shown(hueColor(h))),
                                           decl::Circle().stroke(Color::whiteColor(), 3 * s)})
                                 .frame(22 * s, 22 * s)
                                 .shadow(Color::black().withAlpha(0.25), 1)
                                 .accessibilityIdentifier("inlineColorPicker.hueMarker")
                                 .position(h * w, ht / 2);
               auto drag = immediateDrag().onChanged([self, w](const decl::DragValue& d) {
                 // The right end stays at hue 1 and is not wrapped to 0: the red is the same, but
                 // the marker stays under the finger.
                 self.hue.set(clamp01(w > 0 ? d.location.x / w : 0));
                 self.commitHSV();
               });
               return decl::ZStack({track.frame(w, ht), marker})
                   .frame(w, ht)
                   .contentShape(decl::AnyShape(decl::Rectangle()))
                   .gesture(drag)
                   .accessibilityIdentifier("inlineColorPicker.hue");
             }).frame(std::nullopt, 22 * s);

  return decl::VStack({square, bar}, 15 * s)
      .onAppear([self] { self.seedIfNeeded(); })
      .onChange<RGBA32>(current, [self](const RGBA32&, const RGBA32&) { self.seedIfNeeded(); });
}

platform::ui::Path Triangle::path(const platform::ui::Rect& r) const {
  platform::ui::Path p;
  p.moveTo({r.midX(), r.minY()});
  p.lineTo({r.maxX(), r.maxY()});
  p.lineTo({r.minX(), r.maxY()});
  // Closing adds the left side back to the apex, so a stroked outline has all three sides.
  p.close();
  return p;
}

}  // namespace dotwell
