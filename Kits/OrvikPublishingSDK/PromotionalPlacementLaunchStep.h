#pragma once
// A launch step that asks the promotional-placement arbitration which promotional screen to show,
// shows it on the launch's view controller and lets the launch go on once the user has closed it.
// One time budget covers the app's enable check and the arbitration together; the time the screen
// stays open is not limited. Every failure (check refused or too slow, no decision) ends the step
// quietly.
//
// Started on the main run loop; the check runs off it, on the I/O pool unless the step is given
// another executor (tests give their loop's, so the check and the budget share one virtual clock
// without racing pool threads).
#include <OrvikPublishingSDK/LaunchSequence.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/Task.h>

#include <functional>
#include <memory>

namespace orvik {

class PromotionalPlacementLaunchStep final : public LaunchSequence,
                                             public std::enable_shared_from_this<PromotionalPlacementLaunchStep> {
 public:
  using EnableCheck = std::function<platform::Task<bool>()>;

  /// `loaderViewController` also adopts OrvikPublishingSDKLoader (none: no loader).
  PromotionalPlacementLaunchStep(double timeout, std::shared_ptr<platform::ui::ViewController> loaderViewController,
                                 EnableCheck checkIfEnabled = nullptr,
                                 platform::Executor checkExecutor = platform::ioPool());

  void startOn(std::shared_ptr<platform::ui::ViewController> viewController,
               std::function<void()> completionHandler) override;
  /// The run itself; returns after the presented screen was dismissed and reported.
  platform::Task<void> start(std::shared_ptr<platform::ui::ViewController> viewController);

  double timeout() const { return timeout_; }

 private:
  const double timeout_;
  const std::shared_ptr<platform::ui::ViewController> loaderViewController_;
  const EnableCheck checkIfEnabled_;
  const platform::Executor checkExecutor_;
};

}  // namespace orvik
