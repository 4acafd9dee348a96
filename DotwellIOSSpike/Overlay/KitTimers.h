#pragma once
// The kit's timers: a job run on the main loop after a delay on the shared clock (so tests step
// them with the virtual clock). Nobody cancels them; what they do checks that its item is still
// the one shown. Main loop.
#include <functional>

namespace dotwell {

void runAfter(double seconds, std::function<void()> job);

}  // namespace dotwell
