// The phase cycle: where a shake stands over time, with per-phase move durations, easing, the
// wrap back to the first phase and the cycle's length (the icon's 0.45 s wobble and 0.375 s rest).
#include <Overlay/PhaseCycle.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace dotwell::test {
namespace {

TEST(PhaseCycleTest, ValuesAlongTheCycle) {
  const PhaseCycle chest{.phases = {0, 3, -3, 2, -2, 1, -1, 0, 0, 0},
                         .secondsInto = [](double) { return 0.18; },
                         .curve = platform::ui::TimingFunction::easeInEaseOut()};
  const PhaseCycle icon{.phases = {0, 8, -7.2, 6.2, -5.2, 4.2, -3.2, 2.4, -1.6, 0.8, 0, 0},
                        .secondsInto = [](double phase) { return phase == 0 ? 0.125 : 0.05; }};
  struct Case {
    const PhaseCycle* cycle;
    double t;
    double value;
  };
  const Case cases[] = {
      {&chest, 0, 0},          {&chest, 0.09, 1.5},       // half way into 3, eased symmetrically
      {&chest, 0.18, 3},       {&chest, 0.27, 0},         // half way from 3 to -3
      {&chest, 1.8, 0},                                   // ten moves of 0.18 s: the cycle starts again
      {&chest, 1.8 + 0.18, 3}, {&icon, 0.025, 4},         // linear: half way into 8
      {&icon, 0.05, 8},        {&icon, 0.45, 0.8},        // the wobble ends on its last swing
      {&icon, 0.5125, 0.4},                               // half way back to rest over 0.125 s
      {&icon, 0.7, 0},         {&icon, 0.825 + 0.05, 8},  // 0.45 s of wobble and 0.375 s at rest make one cycle
      {&icon, -1, 0},          {&icon, std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.cycle->at(c.t).value(), c.value, 1e-6) << c.t;
}

TEST(PhaseCycleTest, DerivedValuesMoveWithThePhase) {
  // The chest rises by 2 while it is turned: half risen half way into its first swing.
  const PhaseCycle chest{.phases = {0, 3, -3}, .secondsInto = [](double) { return 1.0; }};
  const auto lift = [](double phase) { return phase == 0 ? 0.0 : -2.0; };
  EXPECT_NEAR(chest.at(0.5).derived(lift), -1, 1e-9);
  EXPECT_NEAR(chest.at(1.5).derived(lift), -2, 1e-9);
  EXPECT_NEAR(chest.at(2.5).derived(lift), -1, 1e-9);
}

}  // namespace
}  // namespace dotwell::test
