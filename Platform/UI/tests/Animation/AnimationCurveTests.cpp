// Timing curves and springs: the shapes every animation's progress follows.
#include <Platform/UI/Animation/Spring.h>
#include <Platform/UI/Animation/TimingFunction.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::ui {
namespace {

TEST(AnimationTimingFunction, MatchesTheCurvesAtKnownPoints) {
  // Reference values found by bisecting each Bézier's x to 1e-15, independently of the solver.
  struct Case {
    std::string name;
    TimingFunction curve;
    std::vector<double> expected;  // at t = 0.1, 0.25, 0.5, 0.75, 0.9
  };
  // Ease-in and ease-out mirror each other, which gives a check on the table: ease-in at 0.1 and
  // ease-out at 0.9 add up to 0.017027 + 0.982973 = 1.
  const std::vector<Case> cases = {
      {"linear", TimingFunction::linear(), {0.1, 0.25, 0.5, 0.75, 0.9}},
      {"easeIn", TimingFunction::easeIn(), {0.017027, 0.093465, 0.315357, 0.621862, 0.839428}},
      {"easeOut", TimingFunction::easeOut(), {0.160572, 0.378138, 0.684643, 0.906535, 0.982973}},
      {"easeInEaseOut", TimingFunction::easeInEaseOut(), {0.019722, 0.129162, 0.5, 0.870838, 0.980278}},
      {"default", TimingFunction::defaultCurve(), {0.094796, 0.408511, 0.802403, 0.960459, 0.994316}},
      {"overshooting", TimingFunction(0.3, -0.5, 0.7, 1.5), {-0.080792, 0.028078, 0.5, 0.971922, 1.080792}},
  };
  const double times[] = {0.1, 0.25, 0.5, 0.75, 0.9};
  for (const auto& c : cases) {
    for (std::size_t i = 0; i < 5; ++i) {
      // The table is rounded to six decimals, which alone can cost 5e-7; the rest of the tolerance
      // is for the solver.
      EXPECT_NEAR(c.curve.value(times[i]), c.expected[i], 2e-6) << c.name << " at " << times[i];
    }
    // The ends are compared exactly, so a finished animation lands on its target and not merely
    // near it.
    EXPECT_EQ(c.curve.value(0), 0) << c.name;
    EXPECT_EQ(c.curve.value(1), 1) << c.name;
    EXPECT_EQ(c.curve.value(-0.5), 0) << c.name << " clamps early times";
    EXPECT_EQ(c.curve.value(1.5), 1) << c.name << " clamps late times";
  }
}

TEST(AnimationTimingFunction, SolvesCurvesWithFlatStretchesMonotonically) {
  // Control points at the corners give x(s) a zero slope at both ends, where Newton stalls.
  const TimingFunction steep(1, 0, 0, 1);
  double previous = 0;
  for (int i = 1; i <= 1000; ++i) {
    const double v = steep.value(i / 1000.0);
    // The slack admits solver noise between neighbouring samples, but not a visible step
    // backwards.
    ASSERT_GE(v, previous - 1e-9) << "at " << i / 1000.0;
    previous = v;
  }
  // Here x'(s) = 3(1 − 2s)², which is zero at s = 0.5, where x and y are both 0.5. A solver that
  // divides by the slope has nothing to divide by at this point.
  EXPECT_NEAR(steep.value(0.5), 0.5, 1e-6);
}

TEST(AnimationSpring, UnderDampedOvershootsByTheClassicAmount) {
  const Spring spring = Spring::fromResponse(0.5, 0.5);
  EXPECT_EQ(spring.value(0), 0);
  double peak = 0;
  // The peak comes at about 0.29 s, well inside the two seconds. The curve is flat there, so
  // sampling every 0.5 ms misses the true height by less than 1e-6.
  for (double t = 0; t < 2; t += 0.0005) peak = std::max(peak, spring.value(t));
  // Peak overshoot of a step response: e^(−πζ/√(1−ζ²)).
  const double expected = 1 + std::exp(-std::numbers::pi * 0.5 / std::sqrt(1 - 0.25));
  EXPECT_NEAR(peak, expected, 1e-4);
  EXPECT_NEAR(spring.value(spring.settlingDuration()), 1, Spring::kSettlingEpsilon + 1e-9);
}

TEST(AnimationSpring, CriticalAndOverDampedNeverOvershoot) {
  for (const double fraction : {1.0, 1.5, 4.0}) {
    const Spring spring = Spring::fromResponse(0.4, fraction);
    double previous = 0;
    for (double t = 0.001; t < 5; t += 0.001) {
      const double v = spring.value(t);
      // Equality is allowed because the remaining distance shrinks exponentially until the value
      // may round to exactly 1.
      ASSERT_LE(v, 1) << "damping fraction " << fraction << " at " << t;
      ASSERT_GE(v, previous) << "damping fraction " << fraction << " at " << t;
      previous = v;
    }
    EXPECT_NEAR(spring.value(spring.settlingDuration()), 1, Spring::kSettlingEpsilon + 1e-9);
  }
}

TEST(AnimationSpring, VelocityIsTheRateOfTheValue) {
  struct Case {
    std::string name;
    Spring spring;
  };
  // The four-argument springs are mass, stiffness, damping and initial velocity. Their damping
  // ratios, c / (2√(km)), are 10 / (2√200) ≈ 0.35 and 80 / (2√200) ≈ 2.83, so both regimes are
  // also tried with a starting velocity.
  const std::vector<Case> cases = {
      {"under-damped", Spring::fromResponse(0.3, 0.45)},
      {"critical", Spring::fromResponse(0.3, 1)},
      {"over-damped", Spring::fromResponse(0.3, 2)},
      {"under-damped with a push", Spring(1, 200, 10, 5)},
      {"over-damped thrown backwards", Spring(2, 100, 80, -3)},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(c.spring.velocity(0), c.spring.initialVelocity(), 1e-9) << c.name;
    // Starting at 0.01 keeps t − h positive, so the central difference never samples before the
    // spring's start.
    for (double t = 0.01; t < 1; t += 0.07) {
      const double h = 1e-6;
      const double numeric = (c.spring.value(t + h) - c.spring.value(t - h)) / (2 * h);
      EXPECT_NEAR(c.spring.velocity(t), numeric, 1e-4) << c.name << " at " << t;
    }
  }
}

TEST(AnimationSpring, BothDescriptionsOfOneSpringAgree) {
  // A response of 0.5 s is the undamped period, so ω = 2π / 0.5 ≈ 12.57. With mass 1 the stiffness
  // is ω² ≈ 157.9 and the damping 2ζω ≈ 17.6.
  const double omega = 2 * std::numbers::pi / 0.5;
  const Spring layerStyle(1, omega * omega, 2 * 0.7 * omega);
  const Spring declarative = Spring::fromResponse(0.5, 0.7);
  EXPECT_NEAR(layerStyle.dampingRatio(), 0.7, 1e-12);
  EXPECT_NEAR(layerStyle.response(), 0.5, 1e-12);
  for (double t = 0; t < 1; t += 0.05) EXPECT_NEAR(layerStyle.value(t), declarative.value(t), 1e-12);
}

TEST(AnimationSpring, SettlingDurationGrowsWithResponseAndIsFinal) {
  for (const double fraction : {0.3, 0.7, 1.0, 1.6}) {
    // Reset for each fraction, since durations are only compared between springs of equal damping.
    double previous = 0;
    for (const double response : {0.1, 0.2, 0.3, 0.5, 0.8, 1.2, 2.0}) {
      const Spring spring = Spring::fromResponse(response, fraction);
      const double settle = spring.settlingDuration();
      EXPECT_GT(settle, previous) << "fraction " << fraction << ", response " << response;
      previous = settle;
      // Within the band for good after it, and not long before it.
      for (double t = settle; t < settle + 3 * response; t += response / 50) {
        ASSERT_LT(std::abs(spring.value(t) - 1), Spring::kSettlingEpsilon + 1e-9) << "at " << t;
      }
      // Guards against an overlong answer: at 98 percent of the duration the spring must still be
      // at least nine tenths of the band away from its target.
      EXPECT_GE(std::abs(spring.value(settle * 0.98) - 1), Spring::kSettlingEpsilon * 0.9);
    }
  }
  // Without damping the oscillation never dies down, so the duration is the cap.
  EXPECT_EQ(Spring(1, 100, 0).settlingDuration(), Spring::kMaxSettlingDuration);
}

TEST(AnimationSpring, RejectsImpossibleParameters) {
  EXPECT_THROW(Spring::fromResponse(0, 0.5), std::invalid_argument);
  EXPECT_THROW(Spring::fromResponse(-1, 0.5), std::invalid_argument);
  EXPECT_THROW(Spring::fromResponse(0.5, -0.1), std::invalid_argument);
  // NaN makes every ordered comparison false, so a plain "response <= 0" check would let it
  // through.
  EXPECT_THROW(Spring::fromResponse(NAN, 1), std::invalid_argument);
  EXPECT_THROW(Spring(0, 100, 10), std::invalid_argument);
  EXPECT_THROW(Spring(1, 0, 10), std::invalid_argument);
  // Negative damping is refused, while zero is a valid spring, as the settling test relies on.
  EXPECT_THROW(Spring(1, 100, -1), std::invalid_argument);
  EXPECT_THROW(Spring(1, 100, 10, INFINITY), std::invalid_argument);
}

}  // namespace
}  // namespace platform::ui
