#pragma once
// A discrete tap: `numberOfTouchesRequired` fingers land and lift, `numberOfTapsRequired` times,
// each tap starting within 0.35 s of the previous lift and 10 points of the first tap. It fails
// when a finger moves more than 10 points from where it landed, when more fingers than required
// land, when a tap lifts with fewer fingers than required, or when the next tap is late.
//
// Lives on the main run loop.
#include <Platform/UI/Input/GestureRecognizer.h>
#include <Platform/UI/Input/InputTimer.h>

namespace platform::ui {

class TapGestureRecognizer : public GestureRecognizer {
 public:
  static constexpr double kAllowableMovement = 10;   // points
  static constexpr double kMultiTapInterval = 0.35;  // seconds between a lift and the next landing

  using GestureRecognizer::GestureRecognizer;

  int numberOfTapsRequired() const { return tapsRequired_; }
  /// Throws std::invalid_argument below 1.
  void setNumberOfTapsRequired(int taps);
  int numberOfTouchesRequired() const { return touchesRequired_; }
  /// Throws std::invalid_argument below 1.
  void setNumberOfTouchesRequired(int touches);

 protected:
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void reset() override;
  bool keepsWaiting() const override { return nextTapTimer_.isArmed(); }

 private:
  int tapsRequired_ = 1;
  int touchesRequired_ = 1;
  int tapsSoFar_ = 0;
  std::size_t mostTouches_ = 0;
  Point firstTap_;
  InputTimer nextTapTimer_;
};

}  // namespace platform::ui
