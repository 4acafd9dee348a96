/*
 * Builds a labelled stepper out of ordinary stacks, shapes and buttons, with no state of its own.
 * The bound value is read while the view is built, to decide which button is enabled, and again on
 * each press, when stepperValue works out the result. Nothing here redraws the view: that is left
 * to whatever the binding's setter triggers, as a State's binding does.
 */
#include <Platform/UI/Declarative/Stepper.h>

#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>
#include <Platform/UI/Graphics/Color.h>

#include <algorithm>
#include <limits>

namespace platform::ui::decl {

namespace {

constexpr double kStepperWidth = 94;
constexpr double kStepperHeight = 32;

Color stepperTrack() { return Color::rgb(118, 118, 128, 0.12); }
Color stepperGlyph(bool enabled) { return enabled ? Color::black() : Color::rgb(60, 60, 67, 0.3); }

// value + delta without overflowing, for steps near the ends of the integer range.
std::int64_t saturatingAdd(std::int64_t value, std::int64_t delta) {
  // Compares against max - delta because the sum itself could overflow, which is undefined for
  // signed integers.
  if (delta > 0 && value > std::numeric_limits<std::int64_t>::max() - delta)
    return std::numeric_limits<std::int64_t>::max();
  if (delta < 0 && value < std::numeric_limits<std::int64_t>::min() - delta)
    return std::numeric_limits<std::int64_t>::min();
  return value + delta;
}

AnyView stepperButton(const char* symbol, bool enabled, std::function<void()> action, const char* identifier) {
  auto glyph =
      AnyView(Image::system(symbol)).font(Font::system(15, FontWeight::Medium)).foregroundColor(stepperGlyph(enabled));
  return Button(std::move(action), glyph.frame(kStepperWidth / 2, kStepperHeight).contentShape(AnyShape(Rectangle())))
      .buttonStyle(plainButtonStyle())
      .disabled(!enabled)
      .accessibilityIdentifier(identifier);
}

}  // namespace

Size stepperSize() { return {kStepperWidth, kStepperHeight}; }

std::int64_t stepperValue(std::int64_t value, int direction, const StepperOptions& options) {
  const std::int64_t lower = options.range.lower;
  // std::clamp needs lower <= upper, so a range of {10, 3} becomes {10, 10} and yields 10.
  const std::int64_t upper = std::max(options.range.lower, options.range.upper);
  // Only the sign of direction counts. With range 0 to 100 and step 30, 90 going up reaches 120
  // and is clamped to 100.
  const std::int64_t moved = saturatingAdd(value, direction < 0 ? -options.step : direction > 0 ? options.step : 0);
  return std::clamp(moved, lower, upper);
}

AnyView Stepper(AnyView label, Binding<std::int64_t> value, StepperOptions options) {
  const std::int64_t current = value.get();
  const std::int64_t upper = std::max(options.range.lower, options.range.upper);
  // The closures outlive this call, so they hold copies of the binding and options.
  auto press = [value, options](int direction) {
    return [value, options, direction] {
      // Reads the live value, not `current`, so a second press before a rebuild still counts. At a
      // bound nothing is written, which spares a needless rebuild.
      const std::int64_t next = stepperValue(value.get(), direction, options);
      if (next != value.get()) value.set(next);
    };
  };
  auto divider = AnyView(Rectangle().fill(Color::rgb(60, 60, 67, 0.29))).frame(1, 18);
  auto pill = ZStack({AnyView(RoundedRectangle(8).fill(stepperTrack())),
                      HStack({stepperButton("minus", current > options.range.lower, press(-1), "stepper.decrement"),
                              divider, stepperButton("plus", current < upper, press(1), "stepper.increment")},
                             0)})
                  .frame(kStepperWidth, kStepperHeight);
  // The label keeps its full width; the space between gives way first.
  return HStack({std::move(label).layoutPriority(1), Spacer(), pill}, 8);
}

}  // namespace platform::ui::decl
