#include <Platform/UI/Input/InputTimer.h>

#include <Platform/Core/RunLoop.h>

#include <chrono>

namespace platform::ui {

void InputTimer::start(double seconds, std::function<void()> fn) {
  cancel();
  clock_ = &Clock::shared();
  token_ = std::make_shared<int>(0);
  std::weak_ptr<int> alive = token_;
  const auto delay = std::chrono::duration_cast<Nanoseconds>(std::chrono::duration<double>(seconds));
  id_ = clock_->schedule(delay, RunLoop::main().executor(), [this, alive, fn = std::move(fn)]() {
    if (alive.expired()) return;
    token_.reset();
    fn();
  });
}

void InputTimer::cancel() {
  if (!token_) return;
  token_.reset();
  // Only the clock that armed the shot knows its id (tests install a fresh clock each).
  if (clock_ == &Clock::shared()) clock_->cancel(id_);
}

}  // namespace platform::ui
