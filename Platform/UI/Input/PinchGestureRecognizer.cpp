/*
 * Computes the scale as base_ times the fingers' distance over anchorDistance_. The landing of the
 * second finger sets the anchor and starts the samples, moves update the scale and the state, and
 * setScale() takes a new base and anchor for the moves after it.
 */
#include <Platform/UI/Input/PinchGestureRecognizer.h>

#include <Platform/UI/Input/Event.h>

#include <cmath>

namespace platform::ui {

// Takes the first two touches that are active or have ended, so there is still a distance as a
// finger lifts; with fewer than two it answers 0.
double PinchGestureRecognizer::distance() const {
  const Touch* a = nullptr;
  const Touch* b = nullptr;
  for (const auto& t : touches()) {
    if (!t->isActive() && t->phase() != TouchPhase::Ended) continue;
    if (!a) {
      a = t.get();
    } else if (!b) {
      b = t.get();
    }
  }
  return a && b ? a->screenLocation().distanceTo(b->screenLocation()) : 0;
}

void PinchGestureRecognizer::touchesBegan(const TouchSet& began, const Event& event) {
  for (const auto& t : began)
    if (activeTouchCount() > 2) ignore(*t);
  if (activeTouchCount() != 2) return;
  anchorDistance_ = startDistance_ = distance();
  base_ = scale_;
  lastTime_ = event.timestamp();
  samples_.clear();
  samples_.push_back({lastTime_, anchorDistance_});
}

void PinchGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) {
  // Fingers that landed on the same spot leave an anchor near zero, which the scale cannot be
  // divided by, so their moves are dropped.
  if (activeTouchCount() != 2 || anchorDistance_ <= 1e-9) return;
  const double d = distance();
  lastTime_ = event.timestamp();
  samples_.push_back({lastTime_, d});
  while (samples_.size() > 2 && samples_.front().time < lastTime_ - 2 * kVelocityWindow) samples_.pop_front();
  scale_ = base_ * d / anchorDistance_;
  if (state() == GestureState::Possible) {
    // Compared with startDistance_, which setScale() leaves alone, so setting the scale does not
    // change when the pinch begins.
    if (std::abs(d - startDistance_) > kHysteresis) setState(GestureState::Began);
    return;
  }
  setState(GestureState::Changed);
}

void PinchGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
  if (activeTouchCount() >= 2) return;
  setState(state() == GestureState::Possible ? GestureState::Failed : GestureState::Ended);
}

void PinchGestureRecognizer::setScale(double scale) {
  scale_ = base_ = scale;
  // After setScale(1) with the fingers 150 points apart, spreading them to 300 reads as 2. Without
  // two fingers to measure, the old anchor stays.
  if (const double d = distance(); d > 1e-9) anchorDistance_ = d;
}

double PinchGestureRecognizer::velocity() const {
  const Sample* first = nullptr;
  const Sample* last = nullptr;
  for (const auto& s : samples_) {
    if (s.time < lastTime_ - kVelocityWindow - 1e-9) continue;
    if (!first) first = &s;
    last = &s;
  }
  if (!first || first == last || anchorDistance_ <= 1e-9 || last->time - first->time < 1e-9) return 0;
  // Distances become scale through the current base and anchor: from 100 to 120 points in 0.1 s,
  // with base_ 1 and an anchor of 100, is 2 per second.
  return base_ * (last->distance - first->distance) / anchorDistance_ / (last->time - first->time);
}

void PinchGestureRecognizer::reset() {
  scale_ = base_ = 1;
  anchorDistance_ = startDistance_ = 0;
  lastTime_ = 0;
  samples_.clear();
}

}  // namespace platform::ui
