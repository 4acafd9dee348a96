/*
 * Points the library's platform layer at the host's loop, clock and container root; release clears
 * the loop and the clock only, so a container set up earlier stays.
 */
#include <v2/ios/MurraKitHostRuntime.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Storage/Container.h>

void MurraKitHostRuntime::adopt(platform::RunLoop* mainLoop, std::shared_ptr<platform::Clock> clock,
                                const std::string& containerRoot) {
  platform::RunLoop::setMain(mainLoop);
  platform::Clock::setShared(std::move(clock));
  if (!containerRoot.empty()) platform::Container::setUp(containerRoot);
}

void MurraKitHostRuntime::release() {
  platform::RunLoop::setMain(nullptr);
  platform::Clock::setShared(nullptr);
}
