#pragma once
// The spinning activity indicator: twelve spokes fading round a centre, in the phone's styles
// (large white, white, grey, medium, large; the numbers are the phone's). It spins with a layer
// animation, so it follows the shared clock (a virtual clock in tests), and hides itself when
// stopped unless told otherwise. Lives on the main run loop.
#include <Platform/UI/Views/View.h>

namespace platform::ui {

enum class ActivityIndicatorStyle { WhiteLarge = 0, White = 1, Gray = 2, Medium = 100, Large = 101 };

class ActivityIndicatorView : public View {
 public:
  /// The key of the spinning animation on the view's layer.
  static constexpr const char* kSpinAnimationKey = "activityIndicatorSpin";
  /// Seconds per turn.
  static constexpr double kTurnDuration = 1.0;

  explicit ActivityIndicatorView(ActivityIndicatorStyle style = ActivityIndicatorStyle::Medium);

  ActivityIndicatorStyle style() const { return style_; }
  void setStyle(ActivityIndicatorStyle style);
  /// The spokes' colour; each style has its own until one is set.
  Color color() const;
  void setColor(std::optional<Color> color);
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool hides);

  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }

  /// The style's diameter: 37 points for the large styles, 20 for the others.
  Size intrinsicContentSize() const override;
  void draw(Canvas& canvas, const Rect& dirty) override;
  bool drawsContent() const override { return true; }

 private:
  ActivityIndicatorStyle style_;
  std::optional<Color> color_;
  bool hidesWhenStopped_ = true;
  bool animating_ = false;
};

}  // namespace platform::ui
