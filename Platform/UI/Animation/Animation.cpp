/*
 * Turns the seconds since an animation was added into a time within one forward pass, and that
 * into a value. evaluate calls position, which validates first and then works out delay, repeats
 * and reversal; the resulting pass time goes to the concrete kind's valueAt. No state is kept
 * between calls, so times can be asked for in any order.
 */
#include <Platform/UI/Animation/Animation.h>

#include <cmath>
#include <stdexcept>

namespace platform::ui {

double Animation::endTime() const {
  // Tested before the repeat count, so a zero duration ends at once even when repeating forever,
  // and 0 · infinity is never computed here.
  if (duration <= 0) return beginTime;
  if (std::isinf(repeatCount)) return kRepeatForever;
  return beginTime + std::max(duration, 0.0) * repeatCount * (autoreverses ? 2 : 1);
}

void Animation::validate() const {
  if (!std::isfinite(duration) || duration < 0)
    throw std::invalid_argument("animation duration must be finite and not negative");
  if (!std::isfinite(beginTime)) throw std::invalid_argument("animation begin time must be finite");
  if (std::isnan(repeatCount) || repeatCount < 0)
    throw std::invalid_argument("animation repeat count must not be negative");
}

Animation::PassPosition Animation::position(double elapsed, FillMode fill) const {
  validate();
  PassPosition out;
  const bool fillsBackwards = fill == FillMode::Backwards || fill == FillMode::Both;
  const bool fillsForwards = fill == FillMode::Forwards || fill == FillMode::Both;
  const double local = elapsed - beginTime;
  // During the delay passTime keeps its default of 0, so a backwards fill samples the start of the
  // first pass.
  if (local < 0) {
    out.active = fillsBackwards;
    return out;
  }
  const double cycle = duration * (autoreverses ? 2 : 1);
  const double activeDuration = cycle * repeatCount;  // inf when repeating forever with a duration
  double inCycle;
  if (duration <= 0 || repeatCount <= 0 || local >= activeDuration) {
    // The end state: where the last (possibly partial) pass stopped.
    out.finished = true;
    out.active = fillsForwards;
    if (duration <= 0 || repeatCount <= 0) {
      out.passTime = repeatCount <= 0 ? 0 : duration;
      return out;
    }
    // With a duration of 1 and 2.5 repeats this is 2.5 − 1 · 2 = 0.5: the last pass stopped half
    // way.
    inCycle = activeDuration - cycle * std::floor(activeDuration / cycle);
    if (inCycle == 0) inCycle = cycle;  // a whole number of passes ends at a pass's end
  } else {
    inCycle = std::fmod(local, cycle);
  }
  // Folds the backward half of a reversing cycle onto the forward pass: with a duration of 1, 1.5
  // becomes 0.5, and a complete cycle of 2 becomes 0.
  out.passTime = autoreverses && inCycle > duration ? cycle - inCycle : inCycle;
  return out;
}

AnimationSample Animation::evaluate(double elapsed, FillMode fill) const {
  const PassPosition p = position(elapsed, fill);
  return {valueAt(p.passTime), p.finished, p.active};
}

void Animation::collectProperties(double elapsed, FillMode fill, std::vector<PropertySample>& out) const {
  const AnimationSample s = evaluate(elapsed, fill);
  if (s.active) out.push_back({keyPath, s.value});
}

}  // namespace platform::ui
