/*
 * Measures a drag as base_ plus the offset of the fingers' centroid from anchor_. Both are taken
 * anew when fingers land or lift, so a jump of the centroid stays out of the translation. track()
 * stores the result with a short history of samples, from which velocityScreen() works out the
 * speed. Values are kept in screen points and converted when a view's space is asked for.
 */
#include <Platform/UI/Input/PanGestureRecognizer.h>

#include <Platform/UI/Input/Event.h>

#include <cmath>

namespace platform::ui {

// Averages all of touches() without checking which are still active; an empty set falls back to
// centroidScreen() rather than dividing by zero.
Point PanGestureRecognizer::allTouchesCentroid() const {
  if (touches().empty()) return centroidScreen();
  Point sum;
  for (const auto& t : touches()) sum = sum + t->screenLocation();
  return sum * (1.0 / static_cast<double>(touches().size()));
}

void PanGestureRecognizer::track(Point translation, double time) {
  // An unchanged translation adds no sample but still moves lastTime_ on, so older samples drop
  // out of the velocity window while the fingers rest.
  if (!samples_.empty() && samples_.back().translation == translation) {
    lastTime_ = time;
    return;
  }
  translation_ = translation;
  lastTime_ = time;
  samples_.push_back({time, translation});
  while (samples_.size() > 2 && samples_.front().time < time - 2 * kVelocityWindow) samples_.pop_front();
}

void PanGestureRecognizer::touchesBegan(const TouchSet& began, const Event& event) {
  const bool running = state() == GestureState::Began || state() == GestureState::Changed;
  if (running) {
    for (const auto& t : began)
      if (activeTouchCount() > static_cast<std::size_t>(maxTouches_)) ignore(*t);
  }
  // Before the pan begins the translation restarts with every new finger; during it, it carries on.
  base_ = running ? translation_ : Point{};
  if (!running) {
    translation_ = {};
    samples_.clear();
  }
  anchor_ = centroidScreen();
  lastTime_ = event.timestamp();
  if (samples_.empty()) samples_.push_back({lastTime_, translation_});
}

void PanGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) {
  track(base_ + (centroidScreen() - anchor_), event.timestamp());
  const std::size_t n = activeTouchCount();
  if (state() == GestureState::Possible) {
    const bool countOk = n >= static_cast<std::size_t>(minTouches_) && n <= static_cast<std::size_t>(maxTouches_);
    // The distance must exceed the threshold: a move of (6, 8) is exactly 10 points and does not
    // begin the pan.
    if (countOk && std::hypot(translation_.x, translation_.y) > kHysteresis) setState(GestureState::Began);
    return;
  }
  setState(GestureState::Changed);
}

void PanGestureRecognizer::touchesEnded(const TouchSet&, const Event& event) {
  // The lifted fingers count at their last position, then the rest carry the translation on.
  track(base_ + (allTouchesCentroid() - anchor_), event.timestamp());
  base_ = translation_;
  anchor_ = centroidScreen();
  const std::size_t n = activeTouchCount();
  if (n == 0 || n < static_cast<std::size_t>(minTouches_)) {
    setState(state() == GestureState::Possible ? GestureState::Failed : GestureState::Ended);
  }
}

void PanGestureRecognizer::reset() {
  base_ = anchor_ = translation_ = {};
  samples_.clear();
  lastTime_ = 0;
}

Point PanGestureRecognizer::translationIn(const View* view) const { return screenVectorTo(translation_, view); }

void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
  const Point target = vectorToScreen(translation, view);
  const Point delta = target - translation_;
  // Moving base_ by the same delta keeps later moves relative to the new value: set to zero at 30
  // points, a further 5 reads as 5.
  base_ = base_ + delta;
  translation_ = target;
  for (auto& s : samples_) s.translation = s.translation + delta;  // the velocity is unaffected
}

Point PanGestureRecognizer::velocityScreen() const {
  const Sample* first = nullptr;
  const Sample* last = nullptr;
  for (const auto& s : samples_) {
    // The tiny tolerance keeps a sample on the very edge of the window despite rounding.
    if (s.time < lastTime_ - kVelocityWindow - 1e-9) continue;
    if (!first) first = &s;
    last = &s;
  }
  // Fewer than two samples in the window, or two at almost the same time, give zero instead of a
  // division by next to nothing. Otherwise 24 points over 0.08 s gives 300 points per second.
  if (!first || first == last || last->time - first->time < 1e-9) return {};
  return (last->translation - first->translation) * (1.0 / (last->time - first->time));
}

Point PanGestureRecognizer::velocityIn(const View* view) const { return screenVectorTo(velocityScreen(), view); }

}  // namespace platform::ui
