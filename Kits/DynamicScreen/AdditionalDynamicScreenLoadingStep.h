#pragma once
// One extra loading step of a server-driven screen. The screen's presenter runs its steps one
// after another, first to last and each once, while its loader shows and before it displays the
// first page container; a step that fails ends the run and fails the load.
#include <Platform/Core/Task.h>

#include <memory>

namespace platform::ui {
class ViewController;
}

namespace orvik {

/// Run on the main run loop by the presenter.
class AdditionalDynamicScreenLoadingStep {
 public:
  virtual ~AdditionalDynamicScreenLoadingStep();

  /// Does the step's work on the screen's view controller; may throw to fail the load.
  virtual platform::Task<void> run(std::shared_ptr<platform::ui::ViewController> viewController) = 0;
};

}  // namespace orvik
