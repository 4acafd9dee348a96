#pragma once
// A continuous two-finger pinch: begins once the distance between the fingers has changed by
// more than 10 points, changes as they move and ends when one lifts (fails if one lifts before it
// began). Further fingers are ignored. `scale` is the distance now over the distance when the
// second finger landed; setting it (usually to 1 after each use) makes later values relative to
// the fingers' distance then. The velocity is in scale per second over the last 0.1 s; the
// location is the fingers' centroid.
//
// Lives on the main run loop.
#include <Platform/UI/Input/GestureRecognizer.h>

#include <deque>

namespace platform::ui {

class PinchGestureRecognizer : public GestureRecognizer {
 public:
  static constexpr double kHysteresis = 10;       // points of change in distance before it begins
  static constexpr double kVelocityWindow = 0.1;  // seconds

  using GestureRecognizer::GestureRecognizer;

  double scale() const { return scale_; }
  void setScale(double scale);
  double velocity() const;

 protected:
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void reset() override;

 private:
  struct Sample {
    double time;
    double distance;
  };
  double distance() const;

  double scale_ = 1;
  double base_ = 1;            // the scale when `anchorDistance_` was taken
  double anchorDistance_ = 0;  // the distance the scale is relative to
  double startDistance_ = 0;   // the distance when the second finger landed
  double lastTime_ = 0;
  std::deque<Sample> samples_;
};

}  // namespace platform::ui
