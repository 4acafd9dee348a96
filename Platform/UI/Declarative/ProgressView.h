#pragma once
// The indeterminate circular progress indicator: eight rounded spokes around a centre, the
// brightest one stepping round once a second, in the tint colour (a mid grey by default). It
// takes 20 × 20 points of its own; scale it with `scaleEffect`.
//
//   ProgressView({.tint = Color::rgb(28, 176, 246)}).scaleEffect(1.3)
//
// Descriptions built on the main run loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Graphics/Color.h>

#include <optional>

namespace platform::ui::decl {

struct ProgressViewOptions {
  /// The spokes' colour; the system's grey when unset.
  std::optional<Color> tint = std::nullopt;
};

AnyView ProgressView(ProgressViewOptions options = {});

}  // namespace platform::ui::decl
