/*
 * Selects the pinned options from the catalogue and builds one dock row for each, as a toggle, a
 * counter or an action button depending on the option's kind. Rows hold no values of their own:
 * they read and write through the option's functions, then call `changed` so the owner can redraw.
 * Counter steps are held between 0 and the largest 64-bit value.
 */
#include <Admin/AdminOption.h>

#include <Overlay/PressStyles.h>
#include <Theme/AppFont.h>

#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>
#include <Platform/UI/Declarative/Toggle.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace dotwell::admin {

namespace decl = platform::ui::decl;
namespace ui = platform::ui;

// The result follows the catalogue's order, not the order of pinning: with a, b, c in the
// catalogue and pins c, a it is a, c. Pins without a matching option are ignored, and a pin listed
// twice still gives one row.
std::vector<AdminOption> AdminOption::pinnedOptions(const std::vector<AdminOption>& catalogue,
                                                    const std::vector<std::string>& pins) {
  std::vector<AdminOption> selected;
  for (const auto& option : catalogue) {
    if (std::find(pins.begin(), pins.end(), option.id) != pins.end()) selected.push_back(option);
  }
  return selected;
}

// With a step of 10, a value of 25 becomes 15 and a value of 5 becomes 0.
std::int64_t AdminOption::stepDown(std::int64_t value, std::int64_t step) {
  // Compared before subtracting, so a huge step cannot overflow on the way to the clamp.
  if (value <= step) return 0;
  return value - step;
}

namespace {

ui::Font rowFont() { return AppFont::appRounded(13, ui::FontWeight::Bold); }

std::shared_ptr<const CompositeFadeStyle> rowFadeStyle() {
  static const auto style = std::make_shared<const CompositeFadeStyle>();
  return style;
}

decl::AnyView rowLabel(const std::string& text, const ui::Color& color) {
  return decl::Text(text).font(rowFont()).foregroundColor(color);
}

decl::AnyView counterButton(const char* symbol, const std::string& identifier, std::function<void()> action) {
  // The content shape makes the full 30 by 30 square respond to touches, not just the drawn
  // symbol.
  return decl::Button(std::move(action), decl::AnyView(decl::Image::system(symbol))
                                             .font(ui::Font::system(18))
                                             .foregroundColor(ui::Color::whiteColor())
                                             .frame(30, 30)
                                             .contentShape(decl::Rectangle()))
      .buttonStyle(rowFadeStyle())
      .accessibilityIdentifier(identifier);
}

}  // namespace

// The option is only borrowed for this call, and the dock passes elements of a temporary list. The
// callbacks run later, so they copy the functions and the step they need instead of referring to
// the option.
decl::AnyView AdminOptionRow(const AdminOption& option, std::function<void()> changed) {
  const std::string identifier = "admin.dock.option." + option.id;
  const auto white = ui::Color::whiteColor();
  if (const auto* toggle = std::get_if<AdminOption::Toggle>(&option.kind)) {
    decl::Binding<bool> isOn(toggle->get, [set = toggle->set, changed](bool on) {
      set(on);
      changed();
    });
    return decl::Toggle(rowLabel(option.title, white), std::move(isOn),
                        {.tint = ui::Color::rgb(52, 199, 89), .size = decl::ControlSize::Mini})
        .accessibilityIdentifier(identifier);
  }
  if (const auto* counter = std::get_if<AdminOption::Counter>(&option.kind)) {
    const std::int64_t value = counter->get();
    // Reads the value again at the tap instead of capturing the one in the label, so a change made
    // elsewhere in the meantime is not overwritten.
    auto minus = [get = counter->get, set = counter->set, step = counter->step, changed] {
      set(AdminOption::stepDown(get(), step));
      changed();
    };
    auto plus = [get = counter->get, set = counter->set, step = counter->step, changed] {
      // Compared against the maximum less the step, since adding first could overflow. At 3 below
      // the maximum, a step of 10 lands on the maximum itself.
      const std::int64_t now = get();
      set(now > std::numeric_limits<std::int64_t>::max() - step ? std::numeric_limits<std::int64_t>::max()
                                                                : now + step);
      changed();
    };
    return decl::HStack({rowLabel(option.title + ": " + std::to_string(value), white)
                             .layoutPriority(1)
                             .accessibilityIdentifier(identifier + ".value"),
                         decl::Spacer(), counterButton("minus.circle", identifier + ".minus", std::move(minus)),
                         counterButton("plus.circle", identifier + ".plus", std::move(plus))})
        .accessibilityIdentifier(identifier);
  }
  // Toggles and counters have returned by now; `std::get` would throw for any kind other than an
  // action.
  const auto& action = std::get<AdminOption::Action>(option.kind);
  return decl::Button(
             [run = action.run, changed] {
               // Runs before `changed`, so a redraw sees the action's effect.
               run();
               changed();
             },
             rowLabel(option.title, ui::Color::rgb(111, 209, 255))
                 .frame(decl::FrameBounds{.maxWidth = std::numeric_limits<double>::infinity(),
                                          .alignment = decl::Alignment::leading()}))
      .buttonStyle(rowFadeStyle())
      .accessibilityIdentifier(identifier);
}

}  // namespace dotwell::admin
