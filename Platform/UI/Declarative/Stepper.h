#pragma once
// The system stepper as a declarative view: a label on the leading side and a pill of a minus
// and a plus button on the trailing side, bound to an integer. A press moves the value by the
// step and clamps it into the inclusive range, so the value never leaves it; the button whose
// direction is exhausted (minus at the lower bound, plus at the upper) is greyed and ignores taps.
//
//   Stepper(Text("Coins: 300"), coinsBinding, {.range = {0, 1'000'000}, .step = 100})
//
// Descriptions are built and used on the main run loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Graphics/Geometry.h>

#include <cstdint>

namespace platform::ui::decl {

struct StepperRange {
  std::int64_t lower = 0;
  std::int64_t upper = 0;
};

struct StepperOptions {
  StepperRange range{0, 100};
  std::int64_t step = 1;
};

/// The pill's size (both buttons).
Size stepperSize();
/// `value` moved by `direction` steps and clamped into the range (a range given upside down
/// counts as the single lower bound).
std::int64_t stepperValue(std::int64_t value, int direction, const StepperOptions& options);

/// A labelled stepper; its buttons carry the identifiers "stepper.decrement" and "stepper.increment".
AnyView Stepper(AnyView label, Binding<std::int64_t> value, StepperOptions options = {});

}  // namespace platform::ui::decl
