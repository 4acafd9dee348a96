#pragma once
// The round green badge with a white check mark that marks a finished item, optionally with a
// 2-point white ring straddling its edge. Sizes are in points, already scaled by the caller (the
// badge does not read the design scale). Descriptions are built and used on the main loop.
#include <Platform/UI/Declarative/AnyView.h>

namespace dotwell {

struct CompletedCheck : platform::ui::decl::View<CompletedCheck> {
  double size;
  double checkSize;
  bool ring;

  CompletedCheck(double size, double checkSize, bool ring) : size(size), checkSize(checkSize), ring(ring) {}
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
