/*
 * Shows at most one promotional screen during launch, in a fixed order: optional enable check,
 * arbitration, presentation, report. startOn spawns a task on the main executor that shares
 * ownership of the step and calls the completion handler once start has ended. start sets one
 * deadline up front and gives the arbitration what the check left of it. An early end at any stage
 * skips the later ones, so a report follows a presentation that has called back.
 */
#include <OrvikPublishingSDK/PromotionalPlacementLaunchStep.h>

#include <OrvikPublishingSDK/DynamicScreenPresentation.h>
#include <OrvikPublishingSDK/OrvikApp.h>
#include <OrvikPublishingSDK/PromotionalPlacementArbitrationEngine.h>

#include <Primitives/WithTimeout.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Executor.h>
#include <Platform/UI/Views/ViewController.h>

#include <algorithm>
#include <chrono>

namespace orvik {

namespace {

platform::Task<void> runPromotionalStep(std::shared_ptr<PromotionalPlacementLaunchStep> step,
                                        std::shared_ptr<platform::ui::ViewController> viewController,
                                        std::function<void()> completionHandler) {
  try {
    auto run = step->start(std::move(viewController));
    co_await std::move(run);
  } catch (const std::exception&) {
    // Nothing the step does may hold the launch back.
  }
  // Placed after the try block so that a normal end and a caught exception both let the launch
  // continue.
  if (completionHandler) completionHandler();
}

/// Runs the app's check off the main run loop, so a slow one never blocks it.
platform::Task<bool> checkOffMain(PromotionalPlacementLaunchStep::EnableCheck check, platform::Executor executor) {
  // The check is called right here; the task it returns is what moves to the executor.
  auto work = check();
  auto elsewhere = platform::runOn(std::move(executor), std::move(work));
  co_return co_await std::move(elsewhere);
}

}  // namespace

PromotionalPlacementLaunchStep::PromotionalPlacementLaunchStep(double timeout,
                                                               std::shared_ptr<platform::ui::ViewController> loader,
                                                               EnableCheck checkIfEnabled,
                                                               platform::Executor checkExecutor)
    : timeout_(timeout),
      loaderViewController_(std::move(loader)),
      checkIfEnabled_(std::move(checkIfEnabled)),
      checkExecutor_(std::move(checkExecutor)) {}

void PromotionalPlacementLaunchStep::startOn(std::shared_ptr<platform::ui::ViewController> viewController,
                                             std::function<void()> completionHandler) {
  // shared_from_this needs the step to be owned by a shared_ptr already; otherwise it throws
  // std::bad_weak_ptr.
  platform::spawn(platform::mainExecutor(),
                  runPromotionalStep(shared_from_this(), std::move(viewController), std::move(completionHandler)));
}

platform::Task<void> PromotionalPlacementLaunchStep::start(
    std::shared_ptr<platform::ui::ViewController> viewController) {
  auto& clock = platform::Clock::shared();
  // Taken before the check so that its time counts. With a timeout of 5 s and a check of 2 s, the
  // arbitration gets 3 s. The clamp keeps a negative or huge timeout from breaking the conversion
  // to integer nanoseconds.
  const auto deadline = clock.now() + std::chrono::duration_cast<platform::Nanoseconds>(std::chrono::duration<double>(
                                          std::clamp(timeout_, 0.0, detail::kMaxTimeoutSeconds)));
  if (checkIfEnabled_) {
    bool enabled = false;
    try {
      auto check = checkOffMain(checkIfEnabled_, checkExecutor_);
      auto limited = withTimeout<bool>(timeout_, std::move(check));
      enabled = co_await std::move(limited);
    } catch (const platform::CancellationError&) {
      // Must stay ahead of the catch-all, which would turn a cancellation into a quiet refusal.
      throw;
    } catch (...) {
      co_return;  // refused, failed or too slow
    }
    if (!enabled) co_return;
  }
  const auto now = clock.now();
  // Never negative: a check that used up the budget leaves the arbitration 0 seconds.
  const double remaining = now >= deadline ? 0.0 : std::chrono::duration<double>(deadline - now).count();
  auto engine = OrvikApp::shared().fields().promotionalPlacementArbitrationEngine;
  auto arbitration = engine->arbitrate(remaining, now);
  const std::optional<PromotionalPlacementRule> rule = co_await std::move(arbitration);
  if (!rule || rule->outcome.kind != PromotionalPlacementOutcome::Kind::placement) co_return;

  // Capturing by reference works because the coroutine frame, with rule and viewController in it,
  // stays alive while suspended below. The inner handler copies the continuation, since it may run
  // after this lambda has returned.
  platform::UniqueFunction<void(platform::Continuation<bool>)> present = [&](platform::Continuation<bool> dismissed) {
    OrvikPresentation::presentDynamicScreen(rule->outcome.placementKey, *viewController, loaderViewController_,
                                            /*prefersHomeIndicatorAutoHidden=*/false, /*animated=*/true, nullptr,
                                            [dismissed](bool didDisplay) { dismissed.resume(didDisplay); });
  };
  const bool didDisplay = co_await platform::withContinuation<bool>(std::move(present));
  // A screen that failed to display is reported too, with didDisplay false.
  engine->report(PromotionalPlacementEvent{
      PromotionalPlacementEvent::PlacementDisplayed{rule->id, rule->outcome.placementKey, didDisplay}});
}

}  // namespace orvik
