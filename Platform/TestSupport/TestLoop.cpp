#include <Platform/TestSupport/TestLoop.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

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

bool TestLoop::otherThreadsAreBlocked() {
  const auto self = std::to_string(static_cast<long>(syscall(SYS_gettid)));
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    if (task.path().filename() == self) continue;
    std::ifstream in(task.path() / "stat");
    std::string stat;
    if (!std::getline(in, stat)) continue;  // a thread that ended meanwhile
    // "tid (name) S ...": the name may hold spaces and parentheses, the state follows the last ')'.
    const auto close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size()) continue;
    const char state = stat[close + 2];
    if (state == 'R' || state == 'D') return false;
  }
  return !error;
}

void TestLoop::advance(Nanoseconds by) {
  loop_->runUntilIdle();
  clock_->advance(by);
  loop_->runUntilIdle();
}

}  // namespace platform::test
