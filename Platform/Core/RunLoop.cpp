#include <Platform/Core/RunLoop.h>

#include <Platform/Core/CoreLog.h>

#include <asio/execution.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>

#include <atomic>
#include <cassert>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <thread>
#include <type_traits>
#include <typeinfo>

namespace platform {
namespace {

// The loop's event queue behind a gate. Executors of the loop hold the gate, not the loop, so
// one that outlives the loop (in a transfer finishing on another thread, a timer, a queued job
// of another executor) posts into a closed gate: the job is refused and destroyed on the posting
// thread instead of being pushed into freed memory. The context itself stays alive as long as
// any executor of it, so a query for it never dangles either.
struct LoopGate {
  struct Context : asio::io_context {
    // No single-thread hint: with it, a job posted from inside a running job waits in that
    // thread's private queue until the job returns, so a loop nested in the job (a blocking join
    // of a task of this loop, which posts the task's cancellation and runs the loop meanwhile)
    // never saw it, and the join waited out its whole time limit.
    Context() : asio::io_context() {}
    // Destroys every pending job now, while the loop's owner is still there to see it go.
    using asio::execution_context::shutdown;
  };

  // Posts share the lock and only closing takes it whole. A post wakes the loop while it holds
  // the lock (so nothing lands in the queue after `close` has emptied it), and the job it wakes
  // the loop for often posts again at once: with a lock of one holder, that job (or any other
  // poster) waited until the first poster was back from its wake-up call, for nothing it needed,
  // a whole time slice when the woken loop had taken that poster's core.
  std::shared_mutex mutex;
  bool open = true;  // guarded by mutex
  Context io;

  // False when the gate is closed; `fn` is then left to the caller to destroy, outside the lock,
  // since destroying a job may post again.
  bool post(UniqueFunction<void()>& fn) {
    std::shared_lock lock(mutex);
    if (!open) return false;
    asio::post(io, std::move(fn));
    return true;
  }

  // Waits for posts under way, so none lands after the queue is emptied.
  void close() {
    {
      std::unique_lock lock(mutex);
      open = false;
    }
    io.shutdown();
  }
};

// Like the context's own executor, it runs a job inline when asked to with `blocking.possibly`
// (its default, as `dispatch` does) from the loop's own thread, and posts otherwise.
class LoopExecutor {
 public:
  explicit LoopExecutor(std::shared_ptr<LoopGate> gate, bool mayRunInline = true)
      : gate_(std::move(gate)), mayRunInline_(mayRunInline) {}

  template <typename F>
  void execute(F&& f) const {
    if (mayRunInline_ && runningInThisThread()) {
      std::decay_t<F> job(std::forward<F>(f));
      job();
      return;
    }
    UniqueFunction<void()> job(std::forward<F>(f));
    if (!gate_->post(job)) job = nullptr;
  }
  asio::execution_context& query(asio::execution::context_t) const noexcept { return gate_->io; }
  asio::execution::blocking_t query(asio::execution::blocking_t) const noexcept {
    return mayRunInline_ ? asio::execution::blocking_t(asio::execution::blocking.possibly)
                         : asio::execution::blocking_t(asio::execution::blocking.never);
  }
  LoopExecutor require(asio::execution::blocking_t::never_t) const { return LoopExecutor(gate_, false); }
  LoopExecutor require(asio::execution::blocking_t::possibly_t) const { return LoopExecutor(gate_, true); }

  friend bool operator==(const LoopExecutor& a, const LoopExecutor& b) noexcept { return a.gate_ == b.gate_; }

  bool runningInThisThread() const { return gate_->io.get_executor().running_in_this_thread(); }

 private:
  std::shared_ptr<LoopGate> gate_;
  bool mayRunInline_;
};

}  // namespace

namespace {
// The executor's loop executor, or null when it is another kind: asio's `target` casts without
// looking at the type.
const LoopExecutor* asLoopExecutor(const Executor& executor) {
  return executor && executor.target_type() == typeid(LoopExecutor) ? executor.target<LoopExecutor>() : nullptr;
}
}  // namespace

namespace detail {
// For `isRunningIn` (Executor.cpp): true when `executor` is a run loop's and this thread runs it.
bool isLoopRunningHere(const Executor& executor) {
  const auto* loop = asLoopExecutor(executor);
  return loop && loop->runningInThisThread();
}

bool isLoopExecutor(const Executor& executor) { return asLoopExecutor(executor) != nullptr; }
}  // namespace detail

struct RunLoop::Impl {
  std::shared_ptr<LoopGate> gate = std::make_shared<LoopGate>();
  LoopGate::Context& io = gate->io;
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
  // Jobs still queued are destroyed now; what they post while going, and whatever is posted to
  // the loop from now on, is refused.
  impl_->gate->close();
}

RunLoop& RunLoop::main() {
  if (RunLoop* installed = gInstalledMain.load()) return *installed;
  static RunLoop processLoop;
  return processLoop;
}

void RunLoop::setMain(RunLoop* loop) { gInstalledMain.store(loop); }

Executor RunLoop::executor() const { return LoopExecutor(impl_->gate); }

void RunLoop::post(UniqueFunction<void()> fn) {
  if (!impl_->gate->post(fn)) fn = nullptr;
}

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

void* RunLoop::nativeContext() { return static_cast<asio::io_context*>(&impl_->io); }

void assertOnMainLoop(SourceLocation where) {
#ifndef NDEBUG
  if (!RunLoop::main().isCurrent()) {
    coreLog().fault("{} ({}:{}) called off the main loop", where.function_name(), where.file_name(), where.line());
    std::abort();
  }
#else
  (void)where;
#endif
}

}  // namespace platform
