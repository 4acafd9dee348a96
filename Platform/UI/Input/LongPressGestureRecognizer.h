#pragma once
// A continuous press: begins once `numberOfTouchesRequired` fingers have been held for
// `minimumPressDuration` seconds (a timer on the shared clock) without moving more than
// `allowableMovement` points; then changes as they move (any distance) and ends when one lifts.
// It fails when a finger lifts or strays before that, or when more fingers land.
//
// Lives on the main run loop.
#include <Platform/UI/Input/GestureRecognizer.h>
#include <Platform/UI/Input/InputTimer.h>

namespace platform::ui {

class LongPressGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;

  double minimumPressDuration() const { return minimumPressDuration_; }
  void setMinimumPressDuration(double seconds) { minimumPressDuration_ = seconds; }
  double allowableMovement() const { return allowableMovement_; }
  void setAllowableMovement(double points) { allowableMovement_ = points; }
  int numberOfTouchesRequired() const { return touchesRequired_; }
  /// Throws std::invalid_argument below 1.
  void setNumberOfTouchesRequired(int touches);

 protected:
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void reset() override { pressTimer_.cancel(); }

 private:
  double minimumPressDuration_ = 0.5;
  double allowableMovement_ = 10;
  int touchesRequired_ = 1;
  InputTimer pressTimer_;
};

}  // namespace platform::ui
