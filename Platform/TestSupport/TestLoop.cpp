#include <Platform/TestSupport/TestLoop.h>

#include <mutex>
#include <vector>

namespace platform::test {

namespace {
std::mutex gRetiredMutex;
std::vector<std::shared_ptr<VirtualClock>> gRetiredClocks;
}  // namespace

TestLoop::TestLoop() : loop_(std::make_unique<RunLoop>()), clock_(std::make_shared<VirtualClock>()) {
  RunLoop::setMain(loop_.get());
  Clock::setShared(clock_);
  clock_->setSettleHook([this] { loop_->runUntilIdle(); });
}

TestLoop::~TestLoop() {
  loop_->runUntilIdle();
  clock_->setSettleHook(nullptr);
  Clock::setShared(nullptr);
  RunLoop::setMain(nullptr);
  // The loop goes with the test: jobs still queued on it are destroyed now, and whatever is posted
  // to it later (a transfer finishing on another thread) is refused.
  loop_.reset();
  std::lock_guard lock(gRetiredMutex);
  gRetiredClocks.push_back(std::move(clock_));
}

void TestLoop::advance(Nanoseconds by) {
  loop_->runUntilIdle();
  clock_->advance(by);
  loop_->runUntilIdle();
}

}  // namespace platform::test
