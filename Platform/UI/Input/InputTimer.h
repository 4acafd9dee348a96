#pragma once
// A one-shot timer on `Clock::shared()` that runs on the main loop, for the recognizers and
// controls of this folder: restarting replaces the pending shot, destroying cancels it, and the
// callback never runs after its owner is gone.
//
// Lives on the main run loop.
#include <Platform/Core/Clock.h>

#include <functional>
#include <memory>

namespace platform::ui {

class InputTimer {
 public:
  InputTimer() = default;
  ~InputTimer() { cancel(); }
  InputTimer(const InputTimer&) = delete;
  InputTimer& operator=(const InputTimer&) = delete;

  void start(double seconds, std::function<void()> fn);
  void cancel();
  bool isArmed() const { return token_ != nullptr; }

 private:
  Clock* clock_ = nullptr;
  TimerId id_ = 0;
  std::shared_ptr<int> token_;  // alive while armed; the shot checks it before touching `this`
};

}  // namespace platform::ui
