#pragma once
// The plain element views: `OrvikView`, the image element `OrvikImageView` (a placeholder view
// whose inner image the remote loader fills) and the page-dot indicator `OrvikSlideIndicator`.
// Main run loop.
#include <DynamicView/AnimationParameters.h>
#include <DynamicView/DynamicViewWithPlaceholder.h>
#include <Platform/UI/Views/View.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace orvik {

class OrvikView : public platform::ui::View, public AnimationProtocol {
 protected:
  platform::ui::View& animatedView() override { return *this; }
};

class OrvikImageView : public DynamicViewWithPlaceholder, public AnimationProtocol {
 public:
  /// Takes no touches.
  OrvikImageView();

 protected:
  platform::ui::View& animatedView() override { return *this; }
};

class OrvikSlideIndicator : public OrvikView {
 public:
  /// Clear, not opaque, no touches.
  OrvikSlideIndicator();

  /// 0 light (white) dots, 1 dark (black) dots.
  std::uint64_t style() const { return style_; }
  void setCustomStyle(std::uint64_t style);
  /// Builds `count` dots once, from the size at that moment; later calls do nothing.
  void setMaxNumberOfSlides(std::uint64_t count);
  /// The dot at `index` opaque, the others half transparent; an index out of range dims all.
  void setCurrentSlide(std::int32_t index);
  const std::vector<std::shared_ptr<platform::ui::View>>& indicators() const { return indicators_; }

 private:
  platform::ui::Color dotColor() const;

  std::uint64_t style_ = 0;
  std::vector<std::shared_ptr<platform::ui::View>> indicators_;
};

}  // namespace orvik
