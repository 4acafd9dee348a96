#pragma once
// `ShimmerPixelGrid`: the stand-in for a picture still being generated: 8 × 8 grey squares, each
// of a white level in [0.5, 1.0], of which 16 are re-shaded at random every 0.1 s of the shared
// clock (the same square may be drawn twice in a tick). The squares are one canvas pass of 64
// filled rectangles, each half a point larger than its cell so no seams show; only the width
// of what the grid is offered counts (it assumes a square). Each grid has its own levels and
// timer; the timer runs while the grid is on screen.
//
// Built and used on the main loop; draws from the shared random source.
#include <Platform/Core/TimerPublisher.h>
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

#include <array>

namespace platform::ui {
class Canvas;
}

namespace dotwell {

struct ShimmerPixelGrid : platform::ui::decl::View<ShimmerPixelGrid> {
  static constexpr int kSide = 8;
  static constexpr int kSquares = kSide * kSide;
  static constexpr int kShadesPerTick = 16;
  static constexpr double kTickSeconds = 0.1;
  static constexpr double kLowest = 0.5;
  using Values = std::array<double, kSquares>;

  platform::ui::decl::State<Values> values;
  platform::ui::decl::State<platform::TimerPublisher> timer;

  ShimmerPixelGrid();
  platform::ui::decl::AnyView body() const;

  /// 64 levels drawn uniformly from [0.5, 1.0].
  static Values randomValues();
  /// The levels after one tick: 16 random squares re-shaded.
  static Values shuffled(Values values);
  /// The 64 squares of side `a`, row by row from the top-left.
  static void draw(platform::ui::Canvas& canvas, const Values& values, double a);
};

}  // namespace dotwell
