#include <OrvikPublishingSDK/LaunchSequence.h>

#include <OrvikPublishingSDK/PublishingLog.h>

namespace orvik {

platform::Task<void> startAndWait(std::shared_ptr<LaunchSequence> sequence,
                                  std::shared_ptr<platform::ui::ViewController> viewController) {
  // Named before the co_await: GCC 12 destroys a capturing temporary in it twice.
  platform::UniqueFunction<void(platform::Continuation<void>)> start = [sequence, viewController](
                                                                           platform::Continuation<void> continuation) {
    sequence->startOn(viewController, [continuation] {
      // The contract is exactly once; a second call must not resume the run again.
      if (!continuation.resume()) {
        publishingLog().error("a launch step called its completion handler more than once; the extra call is ignored");
      }
    });
  };
  co_await platform::withContinuation<void>(std::move(start));
}

}  // namespace orvik
