#include <OrvikPublishingSDK/MergedLaunchSequence.h>

#include <Platform/Core/Executor.h>
#include <OrvikPublishingSDK/PublishingLog.h>
#include <Platform/Core/RunLoop.h>

#include <deque>
#include <exception>
#include <string>

namespace orvik {

namespace {

// Runs on the main run loop. `self` keeps the merged sequence alive for the whole run.
platform::Task<void> runSteps(std::shared_ptr<MergedLaunchSequence> self,
                              std::shared_ptr<platform::ui::ViewController> viewController) {
  std::deque<std::shared_ptr<LaunchSequence>> remaining(self->subsequences().begin(), self->subsequences().end());
  while (!remaining.empty()) {
    auto step = std::move(remaining.front());
    remaining.pop_front();
    co_await startAndWait(std::move(step), viewController);
  }
}

platform::Task<void> runOnMain(std::shared_ptr<MergedLaunchSequence> self,
                               std::shared_ptr<platform::ui::ViewController> viewController) {
  co_await platform::runOn(platform::mainExecutor(), runSteps(std::move(self), std::move(viewController)));
}

platform::Task<void> runThenComplete(std::shared_ptr<MergedLaunchSequence> self,
                                     std::shared_ptr<platform::ui::ViewController> viewController,
                                     std::function<void()> completionHandler) {
  std::exception_ptr failure;
  try {
    co_await runSteps(std::move(self), std::move(viewController));
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // Only a step that dropped its completion handler gets here (or a cancelled run): the
    // sequence stops at that step, and its own completion is never called.
    publishingLog().error("launch sequence stopped before its end: {}", platform::describeError(failure));
    co_return;
  }
  if (completionHandler) completionHandler();
}

}  // namespace

std::shared_ptr<MergedLaunchSequence> MergedLaunchSequence::create(
    std::vector<std::shared_ptr<LaunchSequence>> subsequences) {
  return std::make_shared<MergedLaunchSequence>(PassKey{}, std::move(subsequences));
}

MergedLaunchSequence::MergedLaunchSequence(PassKey, std::vector<std::shared_ptr<LaunchSequence>> subsequences)
    : subsequences_(std::move(subsequences)) {}

void MergedLaunchSequence::addSequence(std::shared_ptr<LaunchSequence> sequence) {
  platform::assertOnMainLoop();
  subsequences_.push_back(std::move(sequence));
}

void MergedLaunchSequence::startOn(std::shared_ptr<platform::ui::ViewController> viewController,
                                   std::function<void()> completionHandler) {
  // The task is never run inline, so the handler is never called from within this call.
  platform::spawn(platform::mainExecutor(),
                  runThenComplete(shared_from_this(), std::move(viewController), std::move(completionHandler)));
}

platform::Task<void> MergedLaunchSequence::start(std::shared_ptr<platform::ui::ViewController> viewController) {
  return runOnMain(shared_from_this(), std::move(viewController));
}

}  // namespace orvik
