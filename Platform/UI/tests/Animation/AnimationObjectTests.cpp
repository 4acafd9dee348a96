// Animation descriptions sampled at chosen times: delays, repeats, autoreverse and fill; keyframes;
// springs; groups.
#include <Platform/UI/Animation/AnimationGroup.h>
#include <Platform/UI/Animation/BasicAnimation.h>
#include <Platform/UI/Animation/KeyframeAnimation.h>
#include <Platform/UI/Animation/SpringAnimation.h>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::ui {
namespace {

// Samples animation descriptions at elapsed times passed in as plain numbers, so nothing has to
// wait for a clock. The tests set fields on an animation, call evaluate and compare the value it
// returns, in places with the finished and active flags; a group instead fills a vector with
// samples tagged by key path. Fields are changed between calls on the same object, so sampling has
// to follow their current contents. The closing test expects inconsistent descriptions to be
// refused by validate and evaluate alike.
double number(const AnimationSample& s) { return std::get<double>(s.value); }

TEST(AnimationBasic, TimingSampledAtVirtualTimes) {
  struct Case {
    std::string name;
    std::function<void(BasicAnimation&)> setup;  // on an opacity animation 0 → 1 over 1 s, linear
    double elapsed;
    double value;
    bool finished;
    // Independent of finished: it tells whether the animation has an effect at that time. An ended
    // animation stays active when it is filled forwards, and a waiting one is active when it is
    // filled backwards.
    bool active;
  };
  // Builds a setup that shifts the run by half a second, so elapsed 0.75 is 0.25 into the
  // animation. The inner lambda copies fill because the parameter is gone by the time the setup
  // runs.
  auto delayed = [](FillMode fill) {
    return [fill](BasicAnimation& a) {
      a.beginTime = 0.5;
      a.fillMode = fill;
    };
  };
  // With autoreverse one repeat is a forward and a backward second, so two repeats last 4 s and
  // end at 0.5 + 4 = 4.5. Elapsed 2.75 is 2.25 into the run, a quarter into the second cycle,
  // hence 0.25.
  auto reversing = [](BasicAnimation& a) {
    a.beginTime = 0.5;
    a.repeatCount = 2;
    a.autoreverses = true;
    a.fillMode = FillMode::Both;
  };
  // The end itself counts as finished: with no delay, elapsed 1.0 already reports the end value
  // and the finished flag. A waiting animation still reports its start value, even where it is not
  // active.
  const std::vector<Case> cases = {
      {"running", [](BasicAnimation&) {}, 0.25, 0.25, false, true},
      {"ended, removed", [](BasicAnimation&) {}, 1.0, 1, true, false},
      {"ended, held", [](BasicAnimation& a) { a.fillMode = FillMode::Forwards; }, 3.0, 1, true, true},
      {"in its delay", delayed(FillMode::Removed), 0.25, 0, false, false},
      {"in its delay, filled backwards", delayed(FillMode::Backwards), 0.25, 0, false, true},
      {"after its delay", delayed(FillMode::Removed), 0.75, 0.25, false, true},
      {"ended after its delay", delayed(FillMode::Removed), 1.5, 1, true, false},
      {"eased", [](BasicAnimation& a) { a.timingFunction = TimingFunction::easeIn(); }, 0.5, 0.315357, false, true},
      {"second pass", [](BasicAnimation& a) { a.repeatCount = 3; }, 1.25, 0.25, false, true},
      {"part-way last pass ends there",
       [](BasicAnimation& a) {
         // One and a half passes end at 1.5 s in the middle of the second pass, so the value held
         // at 2.0 s is 0.5 and not the target 1.
         a.repeatCount = 1.5;
         a.fillMode = FillMode::Forwards;
       },
       2.0, 0.5, true, true},
      {"forever", [](BasicAnimation& a) { a.repeatCount = Animation::kRepeatForever; }, 100.25, 0.25, false, true},
      {"reverse: delay held at the start", reversing, 0.25, 0, false, true},
      {"reverse: forward half", reversing, 1.0, 0.5, false, true},
      {"reverse: at the turn", reversing, 1.5, 1, false, true},
      {"reverse: coming back", reversing, 1.75, 0.75, false, true},
      {"reverse: second cycle", reversing, 2.75, 0.25, false, true},
      {"reverse: ends where it began", reversing, 4.5, 0, true, true},
      {"reverse: held after the end", reversing, 9.0, 0, true, true},
  };
  for (const auto& c : cases) {
    // A new animation for each case, so that one setup's fields can't leak into the next.
    BasicAnimation a("opacity", 0.0, 1.0, 1.0);
    c.setup(a);
    const AnimationSample s = a.evaluate(c.elapsed);
    EXPECT_NEAR(number(s), c.value, 1e-6) << c.name;
    EXPECT_EQ(s.finished, c.finished) << c.name;
    EXPECT_EQ(s.active, c.active) << c.name;
    // isFinished has to agree with the flag in the sample for the same elapsed time.
    EXPECT_EQ(a.isFinished(c.elapsed), c.finished) << c.name;
  }
}

TEST(AnimationBasic, ClonesAreIndependentCopies) {
  BasicAnimation a("position", Point{0, 0}, Point{10, 20}, 2);
  const std::shared_ptr<Animation> copy = a.clone();
  // Changed after the copy was made. Halfway through its 2 s the copy must still give (5, 10);
  // sharing the new target would give (50, 50).
  a.toValue = Point{100, 100};
  EXPECT_EQ(std::get<Point>(copy->evaluate(1).value), (Point{5, 10}));
  EXPECT_EQ(copy->keyPath, "position");
}

TEST(AnimationBasic, ZeroDurationJumpsToItsEnd) {
  BasicAnimation a("opacity", 0.0, 1.0, 0);
  a.fillMode = FillMode::Forwards;
  // Progress can't be found by dividing here, as 0 / 0 has no value, so elapsed 0 has to count as
  // the end.
  const AnimationSample s = a.evaluate(0);
  EXPECT_TRUE(s.finished);
  EXPECT_EQ(number(s), 1);
}

TEST(AnimationKeyframe, FollowsKeyTimesAndSegmentCurves) {
  KeyframeAnimation a("transform.scale", {0.0, 10.0, 4.0}, 2);
  // Key times are fractions of the duration: over 2 s, 0.2 falls at 0.4 s. Elapsed 1.2 is the
  // fraction 0.6, halfway between 0.2 and 1, so the value is halfway from 10 to 4, which is 7.
  a.keyTimes = {0, 0.2, 1};
  a.fillMode = FillMode::Forwards;
  struct Case {
    double elapsed;
    double value;
  };
  for (const Case& c : std::vector<Case>{{0, 0}, {0.2, 5}, {0.4, 10}, {1.2, 7}, {2.0, 4}, {5.0, 4}}) {
    EXPECT_NEAR(number(a.evaluate(c.elapsed)), c.value, 1e-9) << "at " << c.elapsed;
  }
  // One curve for each stretch between neighbouring values, so three values take two. A curve
  // bends its own stretch and still meets the keyframes, which is why 0.4 s gives 10 as before.
  a.timingFunctions = {TimingFunction::easeOut(), TimingFunction::easeIn()};
  EXPECT_NEAR(number(a.evaluate(0.2)), 10 * 0.684643, 1e-5);
  EXPECT_NEAR(number(a.evaluate(1.2)), 10 - 6 * 0.315357, 1e-5);
  EXPECT_NEAR(number(a.evaluate(0.4)), 10, 1e-9);

  // Without key times the values are spread evenly.
  KeyframeAnimation even("opacity", {1.0, 1.0, 0.0}, 1);
  // Three values without key times sit at 0, 0.5 and 1, so 0.75 is halfway between the second and
  // the third.
  EXPECT_NEAR(number(even.evaluate(0.75)), 0.5, 1e-9);
}

TEST(AnimationKeyframe, DiscreteHoldsEachValue) {
  KeyframeAnimation a("contents", {1.0, 2.0, 3.0}, 1);
  // Values are held and not mixed. Without key times three values share the duration in thirds, so
  // the second starts at 1/3, between the samples at 0.3 and 0.34. With key times a value starts
  // at its own time; a fourth time, closing the last value, is accepted here as well.
  a.calculationMode = CalculationMode::Discrete;
  a.fillMode = FillMode::Forwards;
  struct Case {
    std::vector<double> keyTimes;
    double elapsed;
    double value;
  };
  const std::vector<Case> cases = {
      {{}, 0.3, 1},
      {{}, 0.34, 2},
      {{}, 0.9, 3},
      {{}, 1.0, 3},
      {{0, 0.5, 0.9}, 0.6, 2},
      {{0, 0.5, 0.9}, 0.95, 3},
      {{0, 0.5, 0.9, 1}, 0.49, 1},
  };
  for (const auto& c : cases) {
    a.keyTimes = c.keyTimes;
    EXPECT_EQ(number(a.evaluate(c.elapsed)), c.value)
        << "at " << c.elapsed << " with " << c.keyTimes.size() << " key times";
  }
}

TEST(AnimationKeyframe, MovesAlongAPath) {
  // A sprite thrown out and falling: a quadratic curve whose parameter follows the time.
  Path arc;
  // The move draws nothing, so the curve and the line share the 2 s, one second each.
  arc.moveTo({0, 0});
  arc.quadTo({50, -40}, {100, 20});
  arc.lineTo({100, 60});
  KeyframeAnimation a;
  a.keyPath = "position";
  a.duration = 2;
  a.path = arc;
  // A path stands in for the values: this animation has none and must still pass validation.
  a.validate();
  EXPECT_EQ(std::get<Point>(a.evaluate(0).value), (Point{0, 0}));
  const Point mid = std::get<Point>(a.evaluate(0.5).value);  // u = 0.5 on the curve
  EXPECT_NEAR(mid.x, 50, 1e-9);
  // The weights at u = 0.5 are 0.25, 0.5 and 0.25, which gives 0 - 20 + 5 = -15.
  EXPECT_NEAR(mid.y, 0.25 * 0 + 0.5 * -40 + 0.25 * 20, 1e-9);
  // Half a second into the line, so y is midway between 20 and 60.
  const Point down = std::get<Point>(a.evaluate(1.5).value);
  EXPECT_NEAR(down.x, 100, 1e-9);
  EXPECT_NEAR(down.y, 40, 1e-9);
}

TEST(AnimationSpringAnimation, OvershootsThenRestsExactlyOnTheTarget) {
  SpringAnimation a("position.y", 0.0, 100.0, Spring::fromResponse(0.3, 0.5));
  a.fillMode = FillMode::Forwards;
  // The duration is not passed in; it is taken from the time the spring needs to settle.
  EXPECT_DOUBLE_EQ(a.duration, a.spring().settlingDuration());
  double peak = 0;
  for (double t = 0; t < a.duration; t += 0.005) peak = std::max(peak, number(a.evaluate(t)));
  EXPECT_GT(peak, 110);
  const AnimationSample end = a.evaluate(a.duration);
  EXPECT_TRUE(end.finished);
  // Compared exactly: a decaying oscillation merely comes close to its target, so the last sample
  // has to be the target itself.
  EXPECT_EQ(number(end), 100);

  // Replacing the spring must renew the duration too. Doubling the response slows the same motion
  // by two, so it settles in twice the time.
  a.setSpring(Spring::fromResponse(0.6, 0.5));
  EXPECT_NEAR(a.duration, 2 * Spring::fromResponse(0.3, 0.5).settlingDuration(), 1e-3);
}

TEST(AnimationGroup, SamplesEveryMemberAndHoldsTheirEnds) {
  auto scale = std::make_shared<KeyframeAnimation>("transform.scale", std::vector<AnimatableValue>{0.0, 0.4, 0.0}, 1);
  auto opacity = std::make_shared<KeyframeAnimation>("opacity", std::vector<AnimatableValue>{1.0, 1.0, 0.0}, 1);
  AnimationGroup group({scale, opacity}, 1);
  group.fillMode = FillMode::Forwards;
  group.removedOnCompletion = false;

  std::vector<PropertySample> out;
  // At 0.25 s a member is halfway through its first stretch, so scale is midway from 0 to 0.4. The
  // samples keep the order in which the members were given.
  group.evaluateProperties(0.25, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].keyPath, "transform.scale");
  EXPECT_NEAR(std::get<double>(out[0].value), 0.2, 1e-9);
  EXPECT_EQ(out[1].keyPath, "opacity");
  EXPECT_NEAR(std::get<double>(out[1].value), 1, 1e-9);

  // Past the end the members (not filled themselves) show their end values because the group is held.
  out.clear();
  group.evaluateProperties(3, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(std::get<double>(out[0].value), 0);
  EXPECT_EQ(std::get<double>(out[1].value), 0);
  EXPECT_TRUE(group.isFinished(3));

  // A copy is deep: changing the original's members leaves it alone.
  const auto copy = group.clone();
  // A copy that shared this member would now sample 5 instead of 0.2.
  scale->values = {5.0, 5.0};
  out.clear();
  copy->evaluateProperties(0.25, out);
  EXPECT_NEAR(std::get<double>(out[0].value), 0.2, 1e-9);

  // Without a fill the finished group contributes no samples at all, rather than its members' end
  // values.
  group.fillMode = FillMode::Removed;
  out.clear();
  group.evaluateProperties(3, out);
  EXPECT_TRUE(out.empty());
}

TEST(AnimationValidation, InconsistentDescriptionsAreRejectedWithAReason) {
  struct Case {
    std::string name;
    std::function<std::shared_ptr<Animation>()> make;
    // A piece of text the exception's message must contain, so that a case can't pass by being
    // refused for another reason.
    std::string mentions;
  };
  const std::vector<Case> cases = {
      {"mixed kinds", [] { return std::make_shared<BasicAnimation>("opacity", 0.0, Point{}, 1); }, "Point"},
      {"negative duration", [] { return std::make_shared<BasicAnimation>("opacity", 0.0, 1.0, -1); }, "duration"},
      {"negative repeat",
       [] {
         auto a = std::make_shared<BasicAnimation>("opacity", 0.0, 1.0, 1);
         a->repeatCount = -1;
         return a;
       },
       "repeat"},
      {"no keyframes", [] { return std::make_shared<KeyframeAnimation>("opacity", std::vector<AnimatableValue>{}, 1); },
       "no values"},
      {"key times miscounted",
       [] {
         auto a = std::make_shared<KeyframeAnimation>("opacity", std::vector<AnimatableValue>{0.0, 1.0}, 1);
         a->keyTimes = {0, 0.5, 1};
         return a;
       },
       "3 key times"},
      {"key times out of order",
       [] {
         auto a = std::make_shared<KeyframeAnimation>("opacity", std::vector<AnimatableValue>{0.0, 1.0, 2.0}, 1);
         // The count is right, three times for three values, so the order alone is at fault: 0.5
         // follows 0.8.
         a->keyTimes = {0, 0.8, 0.5};
         return a;
       },
       "ordered"},
      {"timing functions miscounted",
       [] {
         auto a = std::make_shared<KeyframeAnimation>("opacity", std::vector<AnimatableValue>{0.0, 1.0, 2.0}, 1);
         // Three values have two stretches between them, so a single curve is a miscount.
         a->timingFunctions = {TimingFunction::easeIn()};
         return a;
       },
       "timing functions"},
      {"missing group member",
       [] { return std::make_shared<AnimationGroup>(std::vector<std::shared_ptr<Animation>>{nullptr}, 1); }, "missing"},
  };
  for (const auto& c : cases) {
    // Built outside the try block: constructors and field assignments have to accept an
    // inconsistent description, and the refusal comes later.
    const auto a = c.make();
    try {
      a->validate();
      FAIL() << c.name << " passed validation";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << c.name << ": " << e.what();
    }
    // Sampling must refuse the description by itself, for callers that skip validate.
    EXPECT_THROW(a->evaluate(0.5), std::invalid_argument) << c.name;
  }
}

}  // namespace
}  // namespace platform::ui
