// The row pieces every section of the admin panel is made of. Counters and switches keep a
// revision of their own that moves after every change, so a row shows what its store holds
// after the change even when the panel around it observes nothing that changed (a store's own
// defaults, a clamped value equal to the old one).
#include <Admin/AdminSections.h>

#include <Admin/AdminRowStyle.h>

#include <BoardModel/BoardModel.h>
#include <Shell/AdminPinButton.h>
#include <Theme/AppFont.h>

#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Declarative/Stepper.h>
#include <Platform/UI/Declarative/Text.h>
#include <Platform/UI/Declarative/Toggle.h>

namespace dotwell::admin {

namespace decl = platform::ui::decl;

namespace {

constexpr double kRowSpacing = 10;
// The range of every counter row, in the Debug section as in the Wallet section. The limits belong
// to the stepper; the stores' setters are not restrained by them when called from elsewhere.
constexpr std::int64_t kCounterLower = 0;
constexpr std::int64_t kCounterUpper = 1'000'000;

// Sets the pin button after the control. `spacer` is for controls that do not push it to the
// trailing edge themselves: the titled buttons ask for it, while counters, switches and
// `optionRow` do not.
decl::AnyView pinned(decl::AnyView control, const std::string& pinId, bool spacer) {
  std::vector<decl::AnyView> children{std::move(control)};
  if (spacer) children.push_back(decl::Spacer());
  children.push_back(AdminPinButton(pinId));
  return decl::HStack(std::move(children), kRowSpacing);
}

decl::AnyView titledButton(const std::string& title, std::function<void()> action, bool enabled,
                           const std::string& pinId) {
  // The grey title and the disabled state come from the same `enabled` value, so a row that
  // ignores taps also looks inactive.
  auto label = decl::AnyView(decl::Text(title)).foregroundColor(enabled ? style::label() : style::tertiaryLabel());
  // The title keeps its width; the space before the pin button gives way first.
  auto button = decl::Button(std::move(action), label)
                    .disabled(!enabled)
                    .accessibilityIdentifier("admin.row." + pinId)
                    .layoutPriority(1);
  return pinned(std::move(button), pinId, true);
}

// Keeps accessors instead of a number: the value is read from the store in each `body`, so no copy
// in the row can go stale.
struct AdminCounterRow : decl::View<AdminCounterRow> {
  std::string title;
  std::function<std::int64_t()> get;
  std::function<void(std::int64_t)> set;
  std::int64_t step = 1;
  std::string pinId;
  decl::State<int> revision{0};

  decl::AnyView body() const {
    const std::int64_t value = get();
    auto label = decl::HStack({decl::AnyView(decl::Text(title)).layoutPriority(1), decl::Spacer(),
                               decl::AnyView(decl::Text(std::to_string(value)))
                                   .foregroundColor(style::secondaryLabel())
                                   .lineLimit(1)
                                   .fixedSize()},
                              8);
    // Captures copies of the setter and the state, because the binding may be used after this view
    // value is gone.
    auto binding = decl::Binding<std::int64_t>(get, [set = set, revision = revision](std::int64_t n) {
      set(n);
      // Must follow `set`: the new revision asks for a redraw, and that redraw calls `get`. Moved
      // before it, the row could show the old value. It counts up even if the store kept its
      // value, so the redraw does not depend on a difference.
      revision.set(*revision + 1);
    });
    auto stepper = decl::Stepper(std::move(label), binding, {.range = {kCounterLower, kCounterUpper}, .step = step})
                       .accessibilityIdentifier("admin.row." + pinId);
    return pinned(std::move(stepper), pinId, false);
  }
};

// Works like the counter row, with the same revision after each change, but the pin is optional
// here.
struct AdminToggleRow : decl::View<AdminToggleRow> {
  std::string title;
  std::function<bool()> get;
  std::function<void(bool)> set;
  std::optional<std::string> pinId;
  decl::State<int> revision{0};

  decl::AnyView body() const {
    auto binding = decl::Binding<bool>(get, [set = set, revision = revision](bool on) {
      set(on);
      revision.set(*revision + 1);
    });
    auto toggle = decl::Toggle(decl::Text(title), binding);
    // Without a pin id the bare switch is returned: no pin button and no "admin.row." identifier,
    // which is built from that id.
    if (!pinId) return toggle;
    return pinned(std::move(toggle).accessibilityIdentifier("admin.row." + *pinId), *pinId, false);
  }
};

}  // namespace

decl::AnyView optionRow(decl::AnyView control, const std::string& pinId) {
  return pinned(std::move(control), pinId, false);
}

decl::AnyView buttonRow(const std::string& title, std::function<void()> action, const std::string& pinId) {
  return titledButton(title, std::move(action), true, pinId);
}

decl::AnyView boardButtonRow(const std::string& title, std::function<void()> action, const std::string& pinId) {
  // Looked up when the row is built, not when it is pressed, so a board opened or closed later
  // changes the row only at the next redraw.
  return titledButton(title, std::move(action), BoardModel::current() != nullptr, pinId);
}

decl::AnyView counterRow(const std::string& title, std::function<std::int64_t()> get,
                         std::function<void(std::int64_t)> set, std::int64_t step, const std::string& pinId) {
  // The leading empty braces initialise the `View` base, which comes first in aggregate
  // initialisation. `revision` is left out and starts at 0 by its own default.
  return AdminCounterRow{{}, title, std::move(get), std::move(set), step, pinId};
}

decl::AnyView toggleRow(const std::string& title, std::function<bool()> get, std::function<void(bool)> set,
                        const std::optional<std::string>& pinId) {
  return AdminToggleRow{{}, title, std::move(get), std::move(set), pinId};
}

decl::AnyView caption(const std::string& text) {
  return decl::AnyView(decl::Text(text))
      .font(AppFont::appRounded(13, platform::ui::FontWeight::Medium))
      .foregroundColor(style::secondaryLabel());
}

}  // namespace dotwell::admin
