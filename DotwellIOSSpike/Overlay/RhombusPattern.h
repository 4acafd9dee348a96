#pragma once
// A lattice of rounded diamonds that shrink towards the top of the area, drawn in black as one
// translucent layer (where diamonds overlap the texture stays at `opacity`, never darker). Two
// passes, the second shifted half a cell right and down, with an extra column on each side and
// two extra rows, so the lattice runs past every edge. It fills what it is offered and never
// takes touches.
//
// A `resolution` below 1 or not finite, and an area without positive width and height, draw
// nothing. Descriptions are built and used on the main loop; `diamonds` is pure.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Graphics/Geometry.h>

#include <vector>

namespace dotwell {

struct RhombusPattern : platform::ui::decl::View<RhombusPattern> {
  double resolution;
  double roundness;
  double sizeReduction;
  double opacity;

  RhombusPattern(double resolution, double roundness, double sizeReduction, double opacity)
      : resolution(resolution), roundness(roundness), sizeReduction(sizeReduction), opacity(opacity) {}

  /// One diamond: its centre, half diagonal before rounding and rounding (the stroke is 2·q).
  struct Diamond {
    platform::ui::Point center;
    double halfDiagonal = 0;
    double rounding = 0;
  };
  /// Every diamond drawn in a `size` area, first pass then second, row by row.
  std::vector<Diamond> diamonds(platform::ui::Size size) const;

  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
