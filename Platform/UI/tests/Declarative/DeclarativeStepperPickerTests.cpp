// The stepper (steps clamped into the range, the exhausted direction disabled) and the segmented
// picker (a tap selects its segment; the selection shows as the raised segment).
#include "DeclarativeTestSupport.h"

#include <Platform/UI/Declarative/Picker.h>
#include <Platform/UI/Declarative/Stepper.h>

#include <limits>

namespace platform::ui::decl::test {
namespace {

TEST(StepperValueTest, StepsAreClampedIntoTheRange) {
  struct Case {
    std::int64_t value;
    int direction;
    std::int64_t step;
    std::int64_t expected;
  };
  const StepperRange range{0, 1'000'000};
  // The cases cover a step that would overshoot (999'950 + 100 gives 1'000'000, not 1'000'050) and
  // values that start outside the range: -20 moved up by 1 is still below it, so the result is 0.
  // The last case starts at the largest int64, where a plain addition of the step would overflow
  // before any clamping.
  for (const Case c :
       {Case{50, -1, 100, 0}, Case{0, -1, 100, 0}, Case{999'950, 1, 100, 1'000'000}, Case{1'000'000, 1, 100, 1'000'000},
        Case{300, 1, 100, 400}, Case{300, -1, 100, 200}, Case{-20, 1, 1, 0}, Case{2'000'000, -1, 1, 1'000'000},
        Case{std::numeric_limits<std::int64_t>::max(), 1, 100, 1'000'000}}) {
    EXPECT_EQ(stepperValue(c.value, c.direction, {.range = range, .step = c.step}), c.expected)
        << c.value << " moved " << c.direction << " by " << c.step;
  }
}

struct StepperScreen : View<StepperScreen> {
  std::shared_ptr<std::int64_t> value;
  AnyView body() const {
    // Both closures hold the shared pointer by value, so the number outlives this view and a press
    // writes straight to what the test reads.
    auto binding = Binding<std::int64_t>([v = value] { return *v; }, [v = value](std::int64_t n) { *v = n; });
    return Stepper(Text(std::to_string(*value)), binding, {.range = {0, 200}, .step = 100}).padding(8);
  }
};

class DeclarativeStepperTest : public DeclarativeFixture {};

TEST_F(DeclarativeStepperTest, PressesMoveByTheStepAndStopAtTheBounds) {
  auto value = std::make_shared<std::int64_t>(100);
  show(StepperScreen{{}, value});
  EXPECT_EQ(host->windowFrame(node("stepper.increment")).size.width * 2, stepperSize().width);
  struct Press {
    const char* button;
    std::int64_t expected;
  };
  // The value carries over from press to press, so the order matters: 100 goes to 200, stays
  // there, then falls to 100, 0 and stays at 0.
  for (const Press p :
       {Press{"stepper.increment", 200}, Press{"stepper.increment", 200}, Press{"stepper.decrement", 100},
        Press{"stepper.decrement", 0}, Press{"stepper.decrement", 0}}) {
    driver.tap(center(p.button));
    settle();
    // The value holder is no observed state: rebuild so the enabled flags follow it.
    show(StepperScreen{{}, value});
    EXPECT_EQ(*value, p.expected) << p.button;
  }
}

struct PickerScreen : View<PickerScreen> {
  // Being view state, a selection written through the binding rebuilds the screen, so the test
  // calls show only once.
  State<int> selection{0};
  AnyView body() const {
    return VStack({SegmentedPicker({"Auto", "On", "Off"}, selection.binding()).frame(FrameBounds{.maxWidth = 180}),
                   Text("chosen " + std::to_string(*selection))});
  }
};

class DeclarativePickerTest : public DeclarativeFixture {};

TEST_F(DeclarativePickerTest, ATapSelectsItsSegmentAndTheSegmentsShareTheWidth) {
  show(PickerScreen{});
  EXPECT_TRUE(showsText("chosen 0"));
  const Rect first = host->windowFrame(node("picker.segment.0"));
  const Rect last = host->windowFrame(node("picker.segment.2"));
  EXPECT_NEAR(first.size.width, last.size.width, 0.5);
  // Measured from the first segment's left edge to the last one's right edge, so the middle
  // segment counts towards the 180 limit too.
  EXPECT_LE(last.maxX() - first.minX(), 180);
  // The repeated 1 checks that tapping the selected segment keeps it selected.
  for (const int segment : {2, 1, 1, 0}) {
    driver.tap(center("picker.segment." + std::to_string(segment)));
    settle();
    driver.advance(0.3);
    settle();
    EXPECT_TRUE(showsText("chosen " + std::to_string(segment))) << segment;
  }
}

}  // namespace
}  // namespace platform::ui::decl::test
