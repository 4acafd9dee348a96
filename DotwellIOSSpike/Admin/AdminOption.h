#pragma once
// The admin options that can be pinned to the floating dock, each a self-contained value: its pin
// id, a short title and what it does, with closures that reach the app's shared stores without
// the panel (the dock cannot reuse the panel's rows).
//
// `catalog()` lists every pinnable option in its fixed order; the dock shows the pinned ones in
// that order, whatever order they were pinned in. The closures hold no view state and are called
// on the main run loop.
#include <Platform/UI/Declarative/AnyView.h>

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace dotwell::admin {

struct AdminOption {
  struct Toggle {
    std::function<bool()> get;
    std::function<void(bool)> set;
  };
  struct Counter {
    std::function<std::int64_t()> get;
    std::function<void(std::int64_t)> set;
    std::int64_t step = 1;
  };
  struct Action {
    std::function<void()> run;
  };
  using Kind = std::variant<Toggle, Counter, Action>;

  std::string id;
  std::string title;
  Kind kind;

  /// Every pinnable option in order, built afresh on each call.
  static std::vector<AdminOption> catalog();
  /// The options of `catalogue` whose id is pinned, in catalogue order; pins without an option
  /// are skipped.
  static std::vector<AdminOption> pinnedOptions(const std::vector<AdminOption>& catalogue,
                                                const std::vector<std::string>& pins);

  /// A counter's value after its minus button: a step down, never below 0.
  static std::int64_t stepDown(std::int64_t value, std::int64_t step);
};

/// One option as a dock row: a switch, a counter with minus and plus, or an action button.
/// `changed` runs after every change the row makes, so the dock reads every value again.
platform::ui::decl::AnyView AdminOptionRow(const AdminOption& option, std::function<void()> changed);

}  // namespace dotwell::admin
