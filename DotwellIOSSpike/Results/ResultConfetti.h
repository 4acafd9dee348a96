#pragma once
// The one-shot confetti shower over a finished picture: fifty rounded rectangles that start 40
// points above the area, fall 40 points past its bottom while drifting, spinning and fading, each
// with one ease-in animation whose length and delay follow from its index (no random source, no
// timer). A new view identity plays the shower again; it never repeats while the view stays.
//
// Main loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Graphics/Color.h>
#include <Platform/UI/Graphics/Geometry.h>

#include <cstdint>
#include <vector>

namespace dotwell {

/// Blue, green, red, yellow, purple, pink.
const std::vector<platform::ui::Color>& confettiPalette();

/// Where piece `seed` is, for an area of `area`, before (`fall` false) or after the fall.
struct ConfettiPieceMetrics {
  double width = 0;
  double height = 0;
  double angleDegrees = 0;
  double x = 0;
  double y = 0;
  double opacity = 1;
  double duration = 0;
  double delay = 0;
  static ConfettiPieceMetrics of(std::int64_t seed, platform::ui::Size area, bool fall);
};

struct ConfettiPiece : platform::ui::decl::View<ConfettiPiece> {
  std::int64_t seed = 0;
  platform::ui::Size area;
  platform::ui::Color color;
  platform::ui::decl::State<bool> fall{false};
  ConfettiPiece(std::int64_t s, platform::ui::Size a, platform::ui::Color c) : seed(s), area(a), color(c) {}
  platform::ui::decl::AnyView body() const;
};

struct ResultConfetti : platform::ui::decl::View<ResultConfetti> {
  std::vector<platform::ui::Color> palette;
  explicit ResultConfetti(std::vector<platform::ui::Color> p) : palette(std::move(p)) {}
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
