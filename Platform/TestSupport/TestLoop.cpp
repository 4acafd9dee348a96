#include <Platform/TestSupport/TestLoop.h>

namespace platform::test {

TestLoop::TestLoop() : clock_(std::make_shared<VirtualClock>()) {
  RunLoop::setMain(&loop_);
  Clock::setShared(clock_);
  clock_->setSettleHook([this] { loop_.runUntilIdle(); });
}

TestLoop::~TestLoop() {
  loop_.runUntilIdle();
  clock_->setSettleHook(nullptr);
  Clock::setShared(nullptr);
  RunLoop::setMain(nullptr);
}

void TestLoop::advance(Nanoseconds by) {
  loop_.runUntilIdle();
  clock_->advance(by);
  loop_.runUntilIdle();
}

}  // namespace platform::test
