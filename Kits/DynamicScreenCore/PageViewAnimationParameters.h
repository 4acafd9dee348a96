#pragma once
// One animation of a page view: its style, timing and repetition. The model reads and writes it;
// the renderer plays it.
#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace orvik {

enum class PageViewAnimationStyle {
  slideRight,
  slideLeft,
  slideTop,     // written "slideUp"
  slideBottom,  // written "slideDown"
  fadeIn,
  fadeOut,
  zoom,
  shake,
  blink,
  bounce,
  shinyStripes,
};

const std::array<PageViewAnimationStyle, 11>& allPageViewAnimationStyles();
std::string_view toString(PageViewAnimationStyle style);
std::optional<PageViewAnimationStyle> pageViewAnimationStyleFromString(std::string_view text);

struct PageViewAnimationParameters {
  PageViewAnimationStyle style = PageViewAnimationStyle::fadeIn;
  double duration = 0;
  double initialDelay = 0;
  double loopDelay = 0;
  std::int64_t loop = 0;
  std::int64_t curLoop = 0;
  std::optional<double> multiplier;

  static PageViewAnimationParameters fromJson(const nlohmann::json& json);
  nlohmann::ordered_json toJson() const;
  friend bool operator==(const PageViewAnimationParameters&, const PageViewAnimationParameters&) = default;
};

}  // namespace orvik
