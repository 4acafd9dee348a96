#pragma once
// A continuous drag: begins once the centroid of between `minimumNumberOfTouches` and
// `maximumNumberOfTouches` fingers has moved more than 10 points, changes as they move and ends
// when fewer than the minimum remain (it fails if they lift before it began).
//
// The translation is measured from where the fingers were when the touch set last changed before
// the gesture began (so it includes the 10 points of slop), stays continuous when fingers join or
// leave during the gesture, and can be reset (`setTranslation`, usually to zero after each use).
// The velocity is in points per second, from the samples of the last 0.1 s before the latest
// event (zero when the fingers rested longer than that before lifting).
//
// Lives on the main run loop.
#include <Platform/UI/Input/GestureRecognizer.h>

#include <deque>
#include <limits>

namespace platform::ui {

class PanGestureRecognizer : public GestureRecognizer {
 public:
  static constexpr double kHysteresis = 10;       // points before the pan begins
  static constexpr double kVelocityWindow = 0.1;  // seconds

  using GestureRecognizer::GestureRecognizer;

  int minimumNumberOfTouches() const { return minTouches_; }
  void setMinimumNumberOfTouches(int n) { minTouches_ = n < 1 ? 1 : n; }
  int maximumNumberOfTouches() const { return maxTouches_; }
  void setMaximumNumberOfTouches(int n) { maxTouches_ = n < 1 ? 1 : n; }

  /// In `view`'s bounds space (nullptr: the window's).
  Point translationIn(const View* view) const;
  void setTranslation(Point translation, const View* view);
  Point velocityIn(const View* view) const;

 protected:
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void reset() override;

 private:
  struct Sample {
    double time;
    Point translation;
  };
  Point allTouchesCentroid() const;
  void track(Point translation, double time);
  Point velocityScreen() const;

  int minTouches_ = 1;
  int maxTouches_ = std::numeric_limits<int>::max();
  Point base_;         // the translation when the touch set last changed
  Point anchor_;       // the centroid then
  Point translation_;  // screen points
  double lastTime_ = 0;
  std::deque<Sample> samples_;
};

}  // namespace platform::ui
