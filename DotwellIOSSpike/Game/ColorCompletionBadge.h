#pragma once
// The celebration of a finished colour over its swatch: a disc in the colour with its number and
// a check mark pops up while seven bubbles fly out and burst with a sound; at 0.6 s a light
// haptic and the badge fades (the screen removes it at 0.9 s). Sizes scale with the screen
// height ÷ 812. `CompletionBubble` is one of the seven bubbles; its direction, distance and timing
// follow from its index.
//
// Main loop. The delayed steps write only the view's own state.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Graphics/Color.h>

#include <cstdint>

namespace dotwell {

/// Where bubble `seed` flies and when it bursts, for a badge scale `u`.
struct CompletionBubbleMotion {
  double dx = 0;
  double dy = 0;
  double burstAfter = 0;
  static CompletionBubbleMotion of(std::int64_t seed, double u);
};

struct CompletionBubble : platform::ui::decl::View<CompletionBubble> {
  platform::ui::Color color;
  std::int64_t seed = 0;
  platform::ui::decl::State<bool> out{false};
  platform::ui::decl::State<bool> popped{false};
  CompletionBubble(platform::ui::Color c, std::int64_t s) : color(c), seed(s) {}
  platform::ui::decl::AnyView body() const;
};

struct ColorCompletionBadge : platform::ui::decl::View<ColorCompletionBadge> {
  platform::ui::Color color;
  std::int64_t number = 0;
  platform::ui::Color textColor;
  platform::ui::decl::State<bool> shown{false};
  platform::ui::decl::State<bool> fading{false};
  ColorCompletionBadge(platform::ui::Color c, std::int64_t n, platform::ui::Color t)
      : color(c), number(n), textColor(t) {}
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
