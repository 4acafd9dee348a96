#pragma once
// The view animation being recorded: while `View::animate` runs its `changes`, every layer setter
// of an animatable property reports the value shown until then; when `changes` returns, each
// property whose model value really changed gets an animation from that shown value to its new
// model value. Contexts nest (an animate block inside another records into the inner one);
// `View::performWithoutAnimation` opens a context that records nothing.
//
// Internal to the views area. Lives on the main run loop.
#include <Platform/UI/Animation/AnimatableValue.h>
#include <Platform/UI/Animation/Spring.h>
#include <Platform/UI/Animation/TimingFunction.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

class Layer;

class ViewAnimationContext {
 public:
  struct Change {
    std::weak_ptr<Layer> layer;
    std::string keyPath;
    AnimatableValue from;
  };

  double duration = 0;
  double delay = 0;
  TimingFunction timing = TimingFunction::easeInEaseOut();
  std::optional<Spring> spring;
  double repeatCount = 1;
  bool autoreverses = false;
  bool disabled = false;  // performWithoutAnimation
  std::vector<Change> changes;

  /// The innermost open context, or nullptr.
  static ViewAnimationContext* current();
  static void push(ViewAnimationContext* context);
  static void pop();

  /// Keeps the first value reported for each (layer, key path).
  void record(const std::shared_ptr<Layer>& layer, std::string_view keyPath, AnimatableValue from);
};

}  // namespace platform::ui
