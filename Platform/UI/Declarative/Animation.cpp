// Animation curves, transactions and transitions.
#include <Platform/UI/Declarative/Animation.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/RunLoop.h>

#include <chrono>
#include <cmath>
#include <stdexcept>

namespace platform::ui::decl {

// The negated comparison rejects NaN along with negative durations. Zero is allowed: `fraction`
// then jumps to 1 as soon as the delay is over.
Animation::Animation(TimingFunction curve, double duration) : curve_(curve), duration_(duration) {
  if (!(duration >= 0) || !std::isfinite(duration))
    throw std::invalid_argument("animation duration must be finite and not negative");
}

Animation Animation::spring(double response, double dampingFraction, double /*blendDuration*/) {
  Animation a;
  a.spring_ = Spring::fromResponse(response, dampingFraction);
  // The settling time stands in as the length of one pass, so delay, speed and repeats treat
  // springs and curves alike. `curve_` keeps its default and is not read while `spring_` is set.
  a.duration_ = a.spring_->settlingDuration();
  return a;
}

Animation Animation::delay(double seconds) const {
  Animation a = *this;
  // Replaces an earlier delay rather than adding to it; a negative one counts as none.
  a.delay_ = std::max(0.0, seconds);
  return a;
}

Animation Animation::speed(double factor) const {
  if (!(factor > 0) || !std::isfinite(factor)) throw std::invalid_argument("animation speed must be positive");
  Animation a = *this;
  a.speed_ = factor;
  return a;
}

Animation Animation::repeatCount(int count, bool autoreverses) const {
  Animation a = *this;
  a.repeatCount_ = std::max(1, count);
  a.autoreverses_ = autoreverses;
  return a;
}

Animation Animation::repeatForever(bool autoreverses) const {
  Animation a = *this;
  // Negative marks endless repetition; `totalDuration` and `fraction` test the sign, which is why
  // `repeatCount` clamps to at least 1.
  a.repeatCount_ = -1;
  a.autoreverses_ = autoreverses;
  return a;
}

double Animation::baseDuration() const { return duration_; }

double Animation::totalDuration() const {
  if (repeatCount_ < 0) return std::numeric_limits<double>::infinity();
  // Speed shortens the passes but not the delay: delay 1, duration 2, 3 passes at speed 2 give 1 +
  // 2 * 3 / 2 = 4 s.
  return delay_ + duration_ * repeatCount_ / speed_;
}

double Animation::fraction(double elapsed) const {
  const double t = (elapsed - delay_) * speed_;
  if (t <= 0) return 0;
  // Also keeps the division below from dividing by zero.
  if (duration_ <= 0) return 1;
  const double passes = t / duration_;
  if (repeatCount_ >= 0 && passes >= repeatCount_) return 1;  // settled on the new value
  const double index = std::floor(passes);
  double within = passes - index;
  // Odd passes run backwards. With delay 1, duration 2, speed 2 and two passes, elapsed 2.25 gives
  // t = 2.5 and passes = 1.25, so 0.25 into the second pass becomes 0.75.
  if (autoreverses_ && static_cast<long long>(index) % 2 == 1) within = 1 - within;
  // A spring is evaluated in seconds, a curve in the unit share of its pass.
  if (spring_) return spring_->value(within * duration_);
  return curve_.value(within);
}

namespace {
// Innermost transaction last; each thread has its own stack.
thread_local std::vector<Transaction> t_transactions;
}

// The reference may point into the stack, so copy the value if it must outlive the enclosing
// `withTransaction` or a nested one.
const Transaction& Transaction::current() {
  static const Transaction none;
  return t_transactions.empty() ? none : t_transactions.back();
}

void withTransaction(const Transaction& transaction, const std::function<void()>& changes) {
  t_transactions.push_back(transaction);
  // Pops on scope exit, so the stack stays balanced even when `changes` throws.
  struct Pop {
    ~Pop() { t_transactions.pop_back(); }
  } pop;
  changes();
}

void withAnimation(const Animation& animation, const std::function<void()>& changes, std::function<void()> completion) {
  Transaction t;
  t.animation = animation;
  withTransaction(t, changes);
  if (!completion) return;
  const double total = animation.totalDuration();
  // An endless animation has no end to wait for, so its completion is dropped.
  if (!std::isfinite(total)) return;
  const auto delay = std::chrono::duration_cast<Nanoseconds>(std::chrono::duration<double>(total));
  Clock::shared().schedule(delay, RunLoop::main().executor(), [c = std::move(completion)]() mutable { c(); });
}

void withAnimation(const std::function<void()>& changes) { withAnimation(Animation(), changes); }

Transition Transition::opacity() {
  Transition t;
  t.insertion_.opacity = 0;
  t.removal_.opacity = 0;
  return t;
}

Transition Transition::move(Edge edge) {
  Transition t;
  t.insertion_.moveEdge = edge;
  t.removal_.moveEdge = edge;
  return t;
}

Transition Transition::offset(double x, double y) {
  Transition t;
  t.insertion_.offset = {x, y};
  t.removal_.offset = {x, y};
  return t;
}

Transition Transition::scale(double scale, UnitPoint anchor) {
  Transition t;
  t.insertion_.scale = t.removal_.scale = scale;
  t.insertion_.anchor = t.removal_.anchor = anchor;
  return t;
}

Transition Transition::asymmetric(const Transition& insertion, const Transition& removal) {
  Transition t;
  t.insertion_ = insertion.insertion_;
  t.removal_ = removal.removal_;
  // One animation serves both directions; the insertion's wins when both have one.
  t.animation_ = insertion.animation_ ? insertion.animation_ : removal.animation_;
  return t;
}

namespace {
Transition::Effect combine(const Transition::Effect& a, const Transition::Effect& b) {
  Transition::Effect e;
  e.opacity = a.opacity * b.opacity;
  e.offset = {a.offset.width + b.offset.width, a.offset.height + b.offset.height};
  // Only one edge can be kept, so the receiver's wins and the order of `combined` matters here,
  // unlike for opacity, offset and scale.
  e.moveEdge = a.moveEdge ? a.moveEdge : b.moveEdge;
  e.scale = a.scale * b.scale;
  // The anchor comes from whichever effect really scales, the first if both do.
  e.anchor = a.scale != 1 ? a.anchor : b.anchor;
  return e;
}
}  // namespace

Transition Transition::combined(const Transition& other) const {
  Transition t;
  t.insertion_ = combine(insertion_, other.insertion_);
  t.removal_ = combine(removal_, other.removal_);
  t.animation_ = animation_ ? animation_ : other.animation_;
  return t;
}

Transition Transition::animation(const Animation& animation) const {
  Transition t = *this;
  t.animation_ = animation;
  return t;
}

}  // namespace platform::ui::decl
