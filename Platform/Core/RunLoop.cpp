#include <Platform/Core/RunLoop.h>

#include <Platform/Core/CoreLog.h>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>

#include <atomic>
#include <cassert>
#include <cstdlib>
#include <optional>
#include <thread>

namespace platform {

struct RunLoop::Impl {
  asio::io_context io{1};
  std::atomic<bool> stopped{false};
  // The loop's thread while it runs; when it runs nowhere, the thread that made it counts as
  // its thread, so code set up before `run()` (and test bodies) passes the main-loop checks.
  const std::thread::id owner = std::this_thread::get_id();
  std::atomic<int> running{0};
};

namespace {
struct RunningScope {
  explicit RunningScope(std::atomic<int>& c) : count(c) { ++count; }
  ~RunningScope() { --count; }
  std::atomic<int>& count;
};
}  // namespace

namespace {
std::atomic<RunLoop*> gInstalledMain{nullptr};
}

RunLoop::RunLoop() : impl_(std::make_unique<Impl>()) {}

RunLoop::~RunLoop() {
  RunLoop* self = this;
  gInstalledMain.compare_exchange_strong(self, nullptr);
}

RunLoop& RunLoop::main() {
  if (RunLoop* installed = gInstalledMain.load()) return *installed;
  static RunLoop processLoop;
  return processLoop;
}

void RunLoop::setMain(RunLoop* loop) { gInstalledMain.store(loop); }

Executor RunLoop::executor() const { return impl_->io.get_executor(); }

void RunLoop::post(UniqueFunction<void()> fn) { asio::post(impl_->io, std::move(fn)); }

void RunLoop::run() {
  impl_->stopped = false;
  auto guard = asio::make_work_guard(impl_->io);
  RunningScope scope(impl_->running);
  impl_->io.restart();
  impl_->io.run();
}

void RunLoop::stop() {
  impl_->stopped = true;
  impl_->io.stop();
}

bool RunLoop::isStopped() const { return impl_->stopped; }

std::size_t RunLoop::runUntilIdle() {
  std::size_t total = 0;
  RunningScope scope(impl_->running);
  for (;;) {
    impl_->io.restart();
    const std::size_t ran = impl_->io.poll();
    if (ran == 0) break;
    total += ran;
  }
  return total;
}

std::size_t RunLoop::waitAndRun(std::chrono::milliseconds maxWait) {
  RunningScope scope(impl_->running);
  auto guard = asio::make_work_guard(impl_->io);
  impl_->io.restart();
  std::size_t ran = impl_->io.run_one_for(maxWait);
  if (ran > 0) {
    guard.reset();
    while (std::size_t more = impl_->io.poll()) ran += more;
  }
  return ran;
}

bool RunLoop::isCurrent() const {
  if (impl_->io.get_executor().running_in_this_thread()) return true;
  return impl_->running.load() == 0 && std::this_thread::get_id() == impl_->owner;
}

void* RunLoop::nativeContext() { return &impl_->io; }

namespace {
bool offMainLoopInDebugBuild() {
#ifndef NDEBUG
  return !RunLoop::main().isCurrent();
#else
  return false;
#endif
}

[[noreturn]] void stopOffMainLoop(std::string_view caller) {
  coreLog().fault("{} called off the main loop", caller);
  std::abort();
}
}  // namespace

void assertOnMainLoop(std::source_location where) {
  if (offMainLoopInDebugBuild()) {
    stopOffMainLoop(fmt::format("{} ({}:{})", where.function_name(), where.file_name(), where.line()));
  }
}

}  // namespace platform
