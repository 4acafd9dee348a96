#include <Results/ResultConfetti.h>

#include <Results/ResultsSupport.h>

#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>

#include <numbers>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

const std::vector<Color>& confettiPalette() {
  static const std::vector<Color> palette = {Color::rgb(28, 176, 246),  Color::rgb(88, 204, 2),
                                             Color::rgb(255, 75, 75),   Color::rgb(255, 200, 0),
                                             Color::rgb(206, 130, 255), Color::rgb(255, 134, 208)};
  return palette;
}

ConfettiPieceMetrics ConfettiPieceMetrics::of(std::int64_t n, platform::ui::Size area, bool fall) {
  ConfettiPieceMetrics m;
  m.width = static_cast<double>(n % 6 + 7);
  m.height = 1.4 * m.width;
  m.angleDegrees = static_cast<double>((n * 47) % 360) + (fall ? 540 : 0);
  m.x = static_cast<double>((n * 89) % 100) / 100 * area.width + (fall ? static_cast<double>(n % 7 - 3) * 20 : 0);
  m.y = fall ? area.height + 40 : -40;
  m.opacity = fall ? 0 : 1;
  m.duration = static_cast<double>(n % 5) * 0.35 + 1.8;
  m.delay = static_cast<double>(n % 10) * 0.12;
  return m;
}

decl::AnyView ConfettiPiece::body() const {
  const auto m = ConfettiPieceMetrics::of(seed, area, *fall);
  return decl::RoundedRectangle(2)
      .fill(color)
      .frame(m.width, m.height)
      .rotationEffect(m.angleDegrees * std::numbers::pi / 180)
      // An offset from the area's top-left corner: a render effect, so the fall animates.
      .offset(m.x - m.width / 2, m.y - m.height / 2)
      .opacity(m.opacity)
      .onAppear([state = fall, timing = ConfettiPieceMetrics::of(seed, area, false)] {
        decl::withAnimation(decl::Animation::easeIn(timing.duration).delay(timing.delay), [&] { state.set(true); });
      });
}

decl::AnyView ResultConfetti::body() const {
  // The whole screen, safe areas included, from the device rather than a geometry reader: a
  // reader's first pass sees an empty frame, and pieces started for it would jump to their end.
  const auto area = resultsScreenSize();
  std::vector<decl::AnyView> pieces;
  if (palette.empty()) return decl::ZStack({});
  for (std::int64_t n = 0; n < 50; ++n)
    pieces.push_back(
        decl::AnyView(ConfettiPiece(n, area, palette[static_cast<std::size_t>(n) % palette.size()])).id(n));
  return decl::ZStack(std::move(pieces), decl::Alignment::topLeading())
      .frame(area.width, area.height, decl::Alignment::topLeading());
}

}  // namespace dotwell
