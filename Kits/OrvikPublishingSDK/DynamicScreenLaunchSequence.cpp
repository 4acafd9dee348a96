#include <OrvikPublishingSDK/DynamicScreenLaunchSequence.h>

#include <Platform/Core/Executor.h>

namespace orvik {

DynamicScreenLaunchSequence::DynamicScreenLaunchSequence(std::shared_ptr<LaunchSequence> launchSequence)
    : launchSequence_(std::move(launchSequence)) {}

platform::Task<void> DynamicScreenLaunchSequence::run(std::shared_ptr<platform::ui::ViewController> viewController) {
  // The sequence is copied into the task, so the step may be released while it runs.
  return platform::runOn(platform::mainExecutor(), startAndWait(launchSequence_, std::move(viewController)));
}

}  // namespace orvik
