/*
 * Hands a delayed job to the shared clock, which runs it on the main loop; an empty job is
 * accepted and does nothing.
 */
#include <Overlay/KitTimers.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/RunLoop.h>

#include <chrono>

namespace dotwell {

void runAfter(double seconds, std::function<void()> job) {
  const auto delay = std::chrono::duration_cast<platform::Nanoseconds>(std::chrono::duration<double>(seconds));
  platform::Clock::shared().schedule(delay, platform::RunLoop::main().executor(), [job = std::move(job)] {
    if (job) job();
  });
}

}  // namespace dotwell
