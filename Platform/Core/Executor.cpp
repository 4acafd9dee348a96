#include <Platform/Core/Executor.h>

#include <Platform/Core/RunLoop.h>

#include <asio/execution.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/strand.hpp>
#include <asio/thread_pool.hpp>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <typeinfo>

namespace platform {
namespace detail {
bool isLoopRunningHere(const Executor& executor);  // RunLoop.cpp
bool isLoopExecutor(const Executor& executor);     // RunLoop.cpp
bool runsOneJobAtATime(const Executor& executor);
Executor oneJobAtATime(const Executor& executor);  // for Task.cpp
Executor taskExecutor(const Executor& executor);   // for Task.cpp
bool isInOwnStrand(const Executor& executor);      // for Task.cpp
Executor startingHere(const Executor& base);       // for Task.h
}  // namespace detail

namespace {

// A view of a base executor that runs at most `limit` jobs at once. Jobs wait in one FIFO queue;
// each running slot takes the front job, runs it, and hands the slot back through the base
// executor, so a busy view never starves other work on the same pool.
struct LimitedState : std::enable_shared_from_this<LimitedState> {
  LimitedState(Executor b, std::size_t l, std::string lab, bool here = false)
      : base(std::move(b)),
        limit(std::max<std::size_t>(l, 1)),
        label(std::move(lab)),
        startsHere(here),
        hereTurnOpen(here) {}

  Executor base;
  const std::size_t limit;
  const std::string label;
  // One task's own view whose first job may run on the thread that dispatches it (startingHere).
  const bool startsHere;
  std::mutex mutex;
  std::deque<UniqueFunction<void()>> queue;
  std::size_t running = 0;
  bool hereTurnOpen;  // guarded by mutex; only the view's first job may take it

  void enqueue(UniqueFunction<void()> job) {
    {
      std::lock_guard lock(mutex);
      hereTurnOpen = false;
      queue.push_back(std::move(job));
      if (running >= limit) return;
      ++running;
    }
    schedule();
  }

  // A running slot handed to the base executor. A base that destroys it unrun (a run loop that
  // is gone, a pool shutting down) will never run this view's jobs, so they are released then:
  // each holds an executor of this view, and left queued they would keep the view and
  // themselves alive for ever.
  class Turn {
   public:
    explicit Turn(std::shared_ptr<LimitedState> state) : state_(std::move(state)) {}
    Turn(Turn&& other) noexcept = default;
    Turn& operator=(Turn&&) = delete;
    ~Turn() {
      if (state_) state_->abandon();
    }
    void operator()() { std::exchange(state_, nullptr)->runOne(); }

   private:
    std::shared_ptr<LimitedState> state_;
  };

  void schedule() { asio::post(base, Turn(shared_from_this())); }

  void abandon() {
    std::deque<UniqueFunction<void()>> dropped;
    {
      std::lock_guard lock(mutex);
      --running;
      dropped.swap(queue);
    }
    // Destroyed unlocked: a job going away may post to this view again.
  }

  void runOne();
  bool tryRunHere(UniqueFunction<void()>& job);
  void runJob(UniqueFunction<void()>& job);
  void endTurn();
};

thread_local LimitedState* tCurrent = nullptr;
thread_local LimitedState* tOwnTask = nullptr;  // the startingHere view whose job the thread runs

// The executor as a `T`, or null when it is another kind: asio's `target` casts without looking
// at the type.
template <typename T>
const T* executorTarget(const Executor& executor) {
  return executor && executor.target_type() == typeid(T) ? executor.target<T>() : nullptr;
}

void LimitedState::runOne() {
  UniqueFunction<void()> job;
  {
    std::lock_guard lock(mutex);
    if (queue.empty()) {
      --running;
      return;
    }
    job = std::move(queue.front());
    queue.pop_front();
  }
  runJob(job);
  endTurn();
}

// The view's first job, dispatched while nothing else is queued or running: it takes the view's
// one running slot and runs at once on the calling thread. Jobs posted meanwhile (a completion
// from another thread, a cancellation) wait in the queue and run on the base after it, so the
// job is never run beside another of the view's jobs.
bool LimitedState::tryRunHere(UniqueFunction<void()>& job) {
  {
    std::lock_guard lock(mutex);
    const bool open = std::exchange(hereTurnOpen, false);
    if (!open || running >= limit || !queue.empty()) return false;
    ++running;
  }
  runJob(job);
  endTurn();
  return true;
}

void LimitedState::runJob(UniqueFunction<void()>& job) {
  // A task's own view started here leaves the queue the thread runs in as it was: its steps run
  // inside a job of the caller, or of the base, and belong to that queue as much as any.
  LimitedState*& current = startsHere ? tOwnTask : tCurrent;
  LimitedState* previous = std::exchange(current, this);
  try {
    job();
  } catch (...) {
    // Jobs posted by tasks catch their own errors; a bare job that throws must not take the
    // view down with it.
  }
  current = previous;
}

void LimitedState::endTurn() {
  bool more;
  {
    std::lock_guard lock(mutex);
    more = !queue.empty();
    if (!more) --running;
  }
  if (more) schedule();
}

class LimitedExecutor {
 public:
  explicit LimitedExecutor(std::shared_ptr<LimitedState> state, bool mayRunHere = false)
      : state_(std::move(state)), mayRunHere_(mayRunHere) {}

  template <typename F>
  void execute(F&& f) const {
    UniqueFunction<void()> job(std::forward<F>(f));
    // Only a dispatch (blocking.possibly) may run here, and only as a startingHere view's first
    // job; a post never does.
    if (mayRunHere_ && state_->startsHere && state_->tryRunHere(job)) return;
    state_->enqueue(std::move(job));
  }
  asio::execution_context& query(asio::execution::context_t) const noexcept {
    return asio::query(state_->base, asio::execution::context);
  }
  asio::execution::blocking_t query(asio::execution::blocking_t) const noexcept {
    if (mayRunHere_ && state_->startsHere) return asio::execution::blocking.possibly;
    return asio::execution::blocking.never;
  }
  LimitedExecutor require(asio::execution::blocking_t::never_t) const { return LimitedExecutor(state_, false); }
  LimitedExecutor require(asio::execution::blocking_t::possibly_t) const { return LimitedExecutor(state_, true); }

  friend bool operator==(const LimitedExecutor& a, const LimitedExecutor& b) noexcept { return a.state_ == b.state_; }

  const std::shared_ptr<LimitedState>& state() const { return state_; }

 private:
  std::shared_ptr<LimitedState> state_;
  bool mayRunHere_;
};

}  // namespace

void post(const Executor& executor, UniqueFunction<void()> fn) { asio::post(executor, std::move(fn)); }

Executor mainExecutor() { return RunLoop::main().executor(); }

Executor ioPool() {
  // Never destroyed: executors of the pool are held by threads that outlive `main` (the system
  // clock's, a transfer's), and a job one of them posts after a destroyed pool had freed its
  // queue would write into freed memory. At exit the pool is only stopped and its threads
  // joined, so what is posted after that stays queued and never runs.
  static asio::thread_pool* const pool = [] {
    auto* made = new asio::thread_pool(std::max(4u, std::thread::hardware_concurrency()));
    std::atexit([] {
      pool->stop();
      pool->join();
    });
    return made;
  }();
  return pool->get_executor();
}

Executor limitedParallelism(const Executor& base, std::size_t limit, std::string label) {
  return LimitedExecutor(std::make_shared<LimitedState>(base, limit, std::move(label)));
}

const std::string& currentQueueLabel() {
  static const std::string none;
  return tCurrent ? tCurrent->label : none;
}

bool isRunningIn(const Executor& executor) {
  if (const auto* limited = executorTarget<LimitedExecutor>(executor)) return limited->state().get() == tCurrent;
  if (const auto* io = executorTarget<asio::io_context::executor_type>(executor)) return io->running_in_this_thread();
  // A thread of the pool, whatever view or strand of it the job came through.
  if (const auto* pool = executorTarget<asio::thread_pool::executor_type>(executor))
    return pool->running_in_this_thread();
  return detail::isLoopRunningHere(executor);
}

bool detail::runsOneJobAtATime(const Executor& executor) {
  if (const auto* limited = executorTarget<LimitedExecutor>(executor)) return limited->state()->limit == 1;
  return isLoopExecutor(executor) || executorTarget<asio::strand<Executor>>(executor) != nullptr;
}

Executor detail::oneJobAtATime(const Executor& executor) {
  return runsOneJobAtATime(executor) ? executor : Executor(asio::make_strand(executor));
}

bool detail::isInOwnStrand(const Executor& executor) {
  if (const auto* limited = executorTarget<LimitedExecutor>(executor))
    return limited->state()->startsHere && limited->state().get() == tOwnTask;
  const auto* strand = executorTarget<asio::strand<Executor>>(executor);
  return strand != nullptr && strand->running_in_this_thread();
}

Executor detail::startingHere(const Executor& base) {
  return LimitedExecutor(std::make_shared<LimitedState>(base, 1, std::string(), true));
}

Executor detail::taskExecutor(const Executor& executor) {
  if (const auto* strand = executorTarget<asio::strand<Executor>>(executor))
    return oneJobAtATime(strand->get_inner_executor());
  return oneJobAtATime(executor);
}

}  // namespace platform
