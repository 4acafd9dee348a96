#pragma once
// A view value that cycles without end through a list of phases, each move into the next phase
// animated over its own duration: where a shaking chest or icon stands `t` seconds after it began.
// The first move goes from the first phase to the second; after the last phase the cycle starts
// again with the move into the first. Computed from time alone, so a timeline can draw it and a
// test can sample it.
//
// Pure functions; any thread.
#include <Platform/UI/Animation/TimingFunction.h>

#include <functional>
#include <vector>

namespace dotwell {

struct PhaseCycleMoment {
  double from = 0;
  double to = 0;
  /// The eased share of the move, 0 … 1.
  double progress = 0;

  /// The phase value at this moment.
  double value() const { return from + (to - from) * progress; }
  /// Any value derived from the phase, moved along with it.
  double derived(const std::function<double(double phase)>& f) const { return f(from) + (f(to) - f(from)) * progress; }
};

struct PhaseCycle {
  std::vector<double> phases;
  /// The seconds of the move into a phase.
  std::function<double(double phase)> secondsInto;
  platform::ui::TimingFunction curve = platform::ui::TimingFunction::linear();

  /// The moment `t` seconds after the cycle began (before 0 or not a number: at the first phase).
  PhaseCycleMoment at(double t) const;
};

}  // namespace dotwell
