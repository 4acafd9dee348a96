// Curves, springs, implicit and explicit animations, transactions and transitions, sampled on
// the virtual clock.
#include "DeclarativeTestSupport.h"

#include <Platform/UI/Declarative/ContentTransition.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Declarative/PhaseAnimator.h>

#include <cmath>
#include <functional>

namespace platform::ui::decl::test {
namespace {

struct CurveCase {
  const char* name;
  Animation animation;
  double elapsed;
  double expected;
};

class DeclarativeCurveTest : public ::testing::TestWithParam<CurveCase> {};

TEST_P(DeclarativeCurveTest, SamplesTheCurve) {
  EXPECT_NEAR(GetParam().animation.fraction(GetParam().elapsed), GetParam().expected, 1e-3);
}

const CurveCase kCurves[] = {
    {"LinearQuarter", Animation::linear(1), 0.25, 0.25},
    {"EaseInStartsSlowly", Animation::easeIn(1), 0.5, TimingFunction::easeIn().value(0.5)},
    {"EaseOutStartsFast", Animation::easeOut(1), 0.5, TimingFunction::easeOut().value(0.5)},
    {"EaseInOutHalfway", Animation::easeInOut(2), 1, 0.5},
    {"CubicBezier", Animation::timingCurve(0.2, 0.8, 0.3, 1, 1), 0.3, TimingFunction(0.2, 0.8, 0.3, 1).value(0.3)},
    {"NothingDuringTheDelay", Animation::linear(1).delay(0.5), 0.4, 0},
    {"AfterTheDelay", Animation::linear(1).delay(0.5), 0.75, 0.25},
    {"DoubleSpeed", Animation::linear(1).speed(2), 0.25, 0.5},
    {"AutoreverseComesBack", Animation::linear(1).repeatCount(2, true), 1.25, 0.75},
    {"RepeatEndsOnTheNewValue", Animation::linear(1).repeatCount(2, true), 2.5, 1},
    {"ForeverRestarts", Animation::linear(1).repeatForever(false), 3.25, 0.25},
    {"SpringStartsAtZero", Animation::spring(0.5, 1), 0, 0},
    {"CriticalSpringSettles", Animation::spring(0.5, 1), 3, 1},
    {"SpringFollowsItsClosedForm", Animation::spring(0.3, 0.5), 0.1, Spring::fromResponse(0.3, 0.5).value(0.1)},
};

INSTANTIATE_TEST_SUITE_P(Curves, DeclarativeCurveTest, ::testing::ValuesIn(kCurves),
                         [](const ::testing::TestParamInfo<CurveCase>& param) {
                           return std::string(param.param.name);
                         });

TEST(DeclarativeSpringTest, AnUnderdampedSpringOvershootsAndSettles) {
  const Animation a = Animation::spring(0.3, 0.5);
  double peak = 0;
  for (double t = 0; t < 1; t += 0.01) peak = std::max(peak, a.fraction(t));
  EXPECT_GT(peak, 1.05);
  EXPECT_TRUE(a.isFinished(a.totalDuration()));
  EXPECT_NEAR(a.fraction(a.totalDuration() - 1e-6), 1, 2e-3);
}

TEST(DeclarativeSpringTest, BadParametersAreRefused) {
  EXPECT_THROW(Animation::spring(0, 0.5), std::invalid_argument);
  EXPECT_THROW(Animation::linear(1).speed(0), std::invalid_argument);
  EXPECT_THROW(Animation::linear(-1), std::invalid_argument);
}

/// A white square (100 × 100 in the middle of a black screen) whose look follows `on`.
struct Fader : View<Fader> {
  std::shared_ptr<std::optional<Binding<bool>>> on;
  std::function<AnyView(AnyView, bool)> decorate;
  State<bool> value{false};
  AnyView body() const {
    *on = value.binding();
    return decorate(AnyView(Color::whiteColor()).frame(100, 100), *value).frame(200, 300);
  }
};

class DeclarativeAnimationTest : public DeclarativeFixture {
 protected:
  std::shared_ptr<std::optional<Binding<bool>>> on = std::make_shared<std::optional<Binding<bool>>>();
  int grey(double x = 100, double y = 150) { return driver.pixel(x, y).r; }
};

TEST_F(DeclarativeAnimationTest, ImplicitAnimationRunsWhenItsValueChanges) {
  show(Fader{
      {}, on, [](AnyView v, bool value) { return v.opacity(value ? 1 : 0).animation(Animation::linear(1), value); }});
  EXPECT_EQ(grey(), 0);
  (*on)->set(true);
  settle();
  driver.advance(0.5);
  EXPECT_NEAR(grey(), 128, 3);
  driver.advance(0.6);
  EXPECT_EQ(grey(), 255);
}

TEST_F(DeclarativeAnimationTest, WithoutAnAnimationTheChangeShowsAtOnce) {
  show(Fader{{}, on, [](AnyView v, bool value) { return v.opacity(value ? 1 : 0); }});
  (*on)->set(true);
  settle();
  EXPECT_EQ(grey(), 255);
}

TEST_F(DeclarativeAnimationTest, ExplicitAnimationCarriesColoursAndCompletes) {
  show(Fader{{}, on, [](AnyView, bool value) {
               return AnyView(value ? Color::whiteColor() : Color::black()).frame(100, 100);
             }});
  bool completed = false;
  withAnimation(
      Animation::easeInOut(1), [&] { (*on)->set(true); }, [&] { completed = true; });
  settle();
  driver.advance(0.5);
  EXPECT_NEAR(grey(), 128, 3);
  EXPECT_FALSE(completed);
  driver.advance(0.6);
  EXPECT_EQ(grey(), 255);
  EXPECT_TRUE(completed);
}

TEST_F(DeclarativeAnimationTest, ATransactionCanTurnAnimationOffForOneChange) {
  show(Fader{
      {}, on, [](AnyView v, bool value) { return v.opacity(value ? 1 : 0).animation(Animation::linear(1), value); }});
  Transaction t;
  t.disablesAnimations = true;
  withTransaction(t, [&] { (*on)->set(true); });
  settle();
  EXPECT_EQ(grey(), 255);
}

TEST_F(DeclarativeAnimationTest, LayoutChangesAnimateFrames) {
  show(Fader{{}, on, [](AnyView, bool value) {
               return AnyView(Color::whiteColor()).frame(value ? 150 : 50, 20).accessibilityIdentifier("bar");
             }});
  withAnimation(Animation::linear(1), [&] { (*on)->set(true); });
  settle();
  driver.advance(0.5);
  EXPECT_NEAR(node("bar").presentedFrame(host->now()).width(), 100, 0.5);
  EXPECT_EQ(node("bar").frame().width(), 150);  // layout holds the final value
}

/// A bar whose width follows `width`, in the middle of a larger frame.
struct Bar : View<Bar> {
  std::shared_ptr<std::optional<Binding<double>>> width;
  State<double> value{50};
  AnyView body() const {
    *width = value.binding();
    return AnyView(Color::whiteColor()).frame(*value, 20).accessibilityIdentifier("bar").frame(200, 300);
  }
};

TEST_F(DeclarativeAnimationTest, AFrameMovesOnFromWhereItIsShown) {
  auto width = std::make_shared<std::optional<Binding<double>>>();
  show(Bar{{}, width});
  const struct {
    const char* step;
    double to;
    bool animated;
    double expected;  // the width shown half a second later
  } steps[] = {
      {"the first animated change starts from the laid-out frame", 150, true, 100},
      {"a new target midway starts from the width shown", 50, true, 75},
      {"a change without an animation shows at once", 120, false, 120},
      {"an animated change after it starts from there", 20, true, 70},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    if (s.animated)
      withAnimation(Animation::linear(1), [&] { (*width)->set(s.to); });
    else
      (*width)->set(s.to);
    settle();
    driver.advance(0.5);
    EXPECT_NEAR(node("bar").presentedFrame(host->now()).width(), s.expected, 0.5);
    EXPECT_EQ(node("bar").frame().width(), s.to);
  }
}

TEST_F(DeclarativeAnimationTest, SpringsMoveOffsetsPastTheTarget) {
  show(Fader{{}, on, [](AnyView v, bool value) {
               return v.offset(value ? 30 : 0, 0).animation(Animation::spring(0.4, 0.3), value);
             }});
  (*on)->set(true);
  settle();
  // The square's right edge starts at x = 150; it overshoots past 180 before settling there.
  int overshootColumn = 0;
  for (int i = 0; i < 30; ++i) {
    driver.advance(0.02);
    if (driver.pixel(182, 150).r == 255) overshootColumn = 1;
  }
  EXPECT_EQ(overshootColumn, 1);
  driver.advance(3);
  EXPECT_EQ(driver.pixel(179, 150).r, 255);
  EXPECT_EQ(driver.pixel(181, 150).r, 0);
}

TEST_F(DeclarativeAnimationTest, RepeatingForeverKeepsMoving) {
  show(Fader{{}, on, [](AnyView v, bool value) {
               return v.opacity(value ? 1 : 0).animation(Animation::linear(1).repeatForever(true), value);
             }});
  (*on)->set(true);
  settle();
  driver.advance(1.5);
  EXPECT_NEAR(grey(), 128, 3);  // on its way back
  driver.advance(1);
  EXPECT_NEAR(grey(), 128, 3);  // and forth again
}

/// Three squares in a row (x 0-66, 66-133, 133-200), each with its own state, each white when on.
struct FaderRow : View<FaderRow> {
  std::shared_ptr<std::vector<Binding<bool>>> switches;
  struct Square : View<Square> {
    std::shared_ptr<std::vector<Binding<bool>>> switches;
    State<bool> value{false};
    AnyView body() const {
      switches->push_back(value.binding());
      return AnyView(Color::whiteColor()).opacity(*value ? 1 : 0);
    }
  };
  AnyView body() const {
    return HStack({Square{{}, switches}, Square{{}, switches}, Square{{}, switches}}, 0).frame(200, 300);
  }
};

TEST_F(DeclarativeAnimationTest, ChangesInOneTurnKeepTheirOwnAnimations) {
  auto switches = std::make_shared<std::vector<Binding<bool>>>();
  show(FaderRow{{}, switches});
  ASSERT_GE(switches->size(), 3u);
  const auto squares = *switches;
  // One turn of the loop: a plain linear fade, a delayed one, and a change with no animation.
  withAnimation(Animation::linear(1), [&] { squares[0].set(true); });
  withAnimation(Animation::linear(1).delay(1), [&] { squares[1].set(true); });
  squares[2].set(true);
  settle();
  driver.advance(0.5);
  EXPECT_NEAR(grey(33, 150), 128, 3) << "the first fades over its own second";
  EXPECT_EQ(grey(100, 150), 0) << "the second still waits out its delay";
  EXPECT_EQ(grey(166, 150), 255) << "a change made outside any animation shows at once";
  driver.advance(1);
  EXPECT_EQ(grey(33, 150), 255);
  EXPECT_NEAR(grey(100, 150), 128, 3);
  driver.advance(0.6);
  EXPECT_EQ(grey(100, 150), 255);
}

struct TransitionCase {
  const char* name;
  Transition transition;
  Point probe;       // a point the square covers only part of the time
  int midInsertion;  // red at the probe half way in
  int midRemoval;    // red at the probe half way out
};

class DeclarativeTransitionTest : public DeclarativeAnimationTest,
                                  public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(DeclarativeTransitionTest, InsertionAndRemovalRunTheTransition) {
  const Transition t = GetParam().transition;
  show(Fader{{}, on, [t](AnyView v, bool value) { return ZStack({value ? v.transition(t) : EmptyView()}); }});
  const Point p = GetParam().probe;
  const std::function<std::size_t(const Node&)> leavingBelow = [&](const Node& n) {
    std::size_t count = n.leaving().size();
    for (const auto& c : n.children()) count += leavingBelow(*c);
    return count;
  };
  // Twice: the views on their way out are looked for again after the first have gone.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    withAnimation(Animation::linear(1), [&] { (*on)->set(true); });
    settle();
    driver.advance(0.5);
    EXPECT_NEAR(driver.pixel(p.x, p.y).r, GetParam().midInsertion, 3);
    driver.advance(0.6);
    EXPECT_EQ(driver.pixel(100, 150).r, 255);
    withAnimation(Animation::linear(1), [&] { (*on)->set(false); });
    settle();
    driver.advance(0.5);
    EXPECT_NEAR(driver.pixel(p.x, p.y).r, GetParam().midRemoval, 3);
    EXPECT_EQ(leavingBelow(*host->rootNode()), 1u);
    driver.advance(0.6);
    EXPECT_EQ(driver.pixel(100, 150).r, 0);
    EXPECT_EQ(leavingBelow(*host->rootNode()), 0u) << "the view that left is dropped once its transition has run";
  }
}

const TransitionCase kTransitions[] = {
    {"Opacity", Transition::opacity(), {100, 150}, 128, 128},
    // Moving in from the bottom edge by its own height: half way, the top half is still empty.
    {"MoveFromBottom", Transition::move(Edge::Bottom), {100, 110}, 0, 0},
    {"ScaleFromNothing", Transition::scale(), {60, 110}, 0, 0},
    {"AsymmetricFadesInAndSlidesOut",
     Transition::asymmetric(Transition::opacity(), Transition::move(Edge::Leading)),
     {140, 150},
     128,
     0},
};

INSTANTIATE_TEST_SUITE_P(Transitions, DeclarativeTransitionTest, ::testing::ValuesIn(kTransitions),
                         [](const ::testing::TestParamInfo<TransitionCase>& param) {
                           return std::string(param.param.name);
                         });

/// A 100 × 100 square in the middle of a black screen, white for the count 0 and grey after, its
/// changes rolling as a counter's digits do.
struct RollingCounter : View<RollingCounter> {
  std::shared_ptr<std::optional<Binding<int>>> count;
  State<int> value{0};
  AnyView body() const {
    *count = value.binding();
    const auto square = AnyView(*value == 0 ? Color::whiteColor() : Color::white(0.5)).frame(100, 100);
    return contentTransition(square, ContentTransition::numericText, std::to_string(*value)).frame(200, 300);
  }
};

TEST_F(DeclarativeAnimationTest, NumericTextRollsTheOldContentUpAndTheNewInFromBelow) {
  auto count = std::make_shared<std::optional<Binding<int>>>();
  show(RollingCounter{{}, count});
  EXPECT_EQ(grey(100, 150), 255);
  withAnimation(Animation::linear(1), [&] { (*count)->set(1); });
  settle();
  driver.advance(0.5);
  // Half way: the old square is half its height up and half faded, the new half way up from
  // below and half shown.
  EXPECT_NEAR(grey(100, 75), 128, 3);
  EXPECT_NEAR(grey(100, 225), 64, 3);
  driver.advance(0.6);
  EXPECT_NEAR(grey(100, 150), 128, 3);
  EXPECT_EQ(grey(100, 75), 0);
  // Without an animation the new content is there at once.
  (*count)->set(0);
  settle();
  EXPECT_EQ(grey(100, 150), 255);
}

TEST_F(DeclarativeAnimationTest, APhaseAnimatorCyclesItsPhasesEachUnderItsOwnAnimation) {
  // Phase 0 dark, phase 1 white: a second into white, then half a second back to dark.
  show(PhaseAnimator(
           2,
           [](std::size_t phase) { return AnyView(Color::whiteColor()).frame(100, 100).opacity(phase == 1 ? 1 : 0); },
           [](std::size_t next) { return std::optional<Animation>(Animation::linear(next == 1 ? 1 : 0.5)); })
           .frame(200, 300));
  driver.advance(0.5);
  EXPECT_NEAR(grey(), 128, 3);
  driver.advance(0.5);
  EXPECT_EQ(grey(), 255);
  driver.advance(0.25);
  EXPECT_NEAR(grey(), 128, 3);
  driver.advance(0.25);
  EXPECT_EQ(grey(), 0);
  driver.advance(0.5);
  EXPECT_NEAR(grey(), 128, 3) << "and round again";
  // Gone from the screen, it schedules nothing more.
  host->setRootView(AnyView(Color::black()));
  settle();
  driver.advance(3);
  EXPECT_EQ(grey(), 0);
}

}  // namespace
}  // namespace platform::ui::decl::test
