/*
 * Keeps a stack of open animation contexts, innermost last, as raw pointers the caller must keep
 * alive until pop, and lets each context note the values that its animations start from.
 */
#include <Platform/UI/Views/ViewAnimationContext.h>

#include <Platform/UI/Views/Layer.h>

#include <vector>

namespace platform::ui {

namespace {
std::vector<ViewAnimationContext*>& contextStack() {
  static std::vector<ViewAnimationContext*> stack;
  return stack;
}
}  // namespace

ViewAnimationContext* ViewAnimationContext::current() {
  auto& s = contextStack();
  return s.empty() ? nullptr : s.back();
}

void ViewAnimationContext::push(ViewAnimationContext* context) { contextStack().push_back(context); }

void ViewAnimationContext::pop() {
  auto& s = contextStack();
  if (!s.empty()) s.pop_back();
}

void ViewAnimationContext::record(const std::shared_ptr<Layer>& layer, std::string_view keyPath, AnimatableValue from) {
  for (const auto& c : changes) {
    // A property set from 1 to 0.5 and then to 0 keeps 1 as its start.
    if (c.keyPath == keyPath && c.layer.lock() == layer) return;
  }
  changes.push_back({layer, std::string(keyPath), std::move(from)});
}

}  // namespace platform::ui
