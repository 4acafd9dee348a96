#include <Platform/Core/Clock.h>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>

#include <time.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace platform {

double Clock::mediaTime() const {
  return std::chrono::duration<double>(monotonicNow().time_since_epoch()).count();
}

namespace {
std::atomic<Clock*> gShared{nullptr};
std::mutex gSharedMutex;
std::shared_ptr<Clock> gInstalled;

Clock& systemClock() {
  static SystemClock clock;
  return clock;
}
}  // namespace

Clock& Clock::shared() {
  if (Clock* c = gShared.load(std::memory_order_acquire)) return *c;
  return systemClock();
}

void Clock::setShared(std::shared_ptr<Clock> clock) {
  std::lock_guard lock(gSharedMutex);
  gShared.store(clock.get(), std::memory_order_release);
  gInstalled = std::move(clock);
}

// MARK: - System clock

struct SystemClock::Impl {
  struct Pending {
    Executor executor;
    UniqueFunction<void()> fn;
  };

  asio::io_context io{1};
  asio::executor_work_guard<asio::io_context::executor_type> guard = asio::make_work_guard(io);
  std::thread thread;
  std::mutex mutex;
  std::atomic<TimerId> nextId{1};
  std::unordered_map<TimerId, Pending> pending;                          // guarded by mutex
  std::unordered_map<TimerId, std::unique_ptr<asio::steady_timer>> timers;  // timer thread only

  void fire(TimerId id) {
    timers.erase(id);
    Pending p;
    {
      std::lock_guard lock(mutex);
      auto it = pending.find(id);
      if (it == pending.end()) return;  // cancelled meanwhile
      p = std::move(it->second);
      pending.erase(it);
    }
    platform::post(p.executor, std::move(p.fn));
  }
};

SystemClock::SystemClock() : impl_(std::make_unique<Impl>()) {
  impl_->thread = std::thread([impl = impl_.get()] { impl->io.run(); });
}

SystemClock::~SystemClock() {
  impl_->guard.reset();
  impl_->io.stop();
  impl_->thread.join();
}

WallTime SystemClock::now() const { return std::chrono::system_clock::now(); }

WallTime SystemClock::coarseNow() const {
  timespec ts{};
  if (::clock_gettime(CLOCK_REALTIME_COARSE, &ts) != 0) return now();
  return WallTime(std::chrono::duration_cast<WallTime::duration>(std::chrono::seconds(ts.tv_sec) +
                                                                 std::chrono::nanoseconds(ts.tv_nsec)));
}
MonotonicTime SystemClock::monotonicNow() const { return std::chrono::steady_clock::now(); }

TimerId SystemClock::schedule(Nanoseconds delay, const Executor& executor, UniqueFunction<void()> fn) {
  const TimerId id = impl_->nextId++;
  if (delay <= Nanoseconds::zero()) {
    platform::post(executor, std::move(fn));
    return id;
  }
  {
    std::lock_guard lock(impl_->mutex);
    impl_->pending.emplace(id, Impl::Pending{executor, std::move(fn)});
  }
  asio::post(impl_->io, [impl = impl_.get(), id, delay] {
    {
      std::lock_guard lock(impl->mutex);
      if (!impl->pending.count(id)) return;  // cancelled before it was armed
    }
    auto timer = std::make_unique<asio::steady_timer>(impl->io, delay);
    timer->async_wait([impl, id](std::error_code ec) {
      if (!ec) impl->fire(id);
    });
    impl->timers.emplace(id, std::move(timer));
  });
  return id;
}

bool SystemClock::cancel(TimerId id) {
  {
    std::lock_guard lock(impl_->mutex);
    if (impl_->pending.erase(id) == 0) return false;
  }
  asio::post(impl_->io, [impl = impl_.get(), id] {
    auto it = impl->timers.find(id);
    if (it == impl->timers.end()) return;
    it->second->cancel();
    impl->timers.erase(it);
  });
  return true;
}

// MARK: - Virtual clock

struct VirtualClock::Impl {
  struct Entry {
    Executor executor;
    UniqueFunction<void()> fn;
  };
  using Key = std::pair<Nanoseconds, TimerId>;  // deadline, then schedule order

  mutable std::mutex mutex;
  WallTime wallStart;
  Nanoseconds wallOffset{0};
  Nanoseconds elapsed{0};
  TimerId nextId = 1;
  std::map<Key, Entry> timers;
  std::unordered_map<TimerId, Key> keys;
  std::function<void()> settle;

  // Pops the earliest timer due at or before `limit`, moving time to its deadline.
  std::optional<Entry> popDue(Nanoseconds limit) {
    std::lock_guard lock(mutex);
    if (timers.empty() || timers.begin()->first.first > limit) return std::nullopt;
    auto node = timers.extract(timers.begin());
    keys.erase(node.key().second);
    elapsed = std::max(elapsed, node.key().first);
    return std::move(node.mapped());
  }

  void fire(Entry entry) {
    platform::post(entry.executor, std::move(entry.fn));
    std::function<void()> hook;
    {
      std::lock_guard lock(mutex);
      hook = settle;
    }
    if (hook) hook();
  }
};

VirtualClock::VirtualClock(WallTime start) : impl_(std::make_unique<Impl>()) { impl_->wallStart = start; }
VirtualClock::~VirtualClock() = default;

WallTime VirtualClock::defaultStart() {
  // 2026-01-01T00:00:00Z: a fixed, unremarkable day, so tests never depend on the real date.
  return WallTime(std::chrono::seconds(1767225600));
}

WallTime VirtualClock::now() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->wallStart +
         std::chrono::duration_cast<WallTime::duration>(impl_->elapsed + impl_->wallOffset);
}

MonotonicTime VirtualClock::monotonicNow() const {
  std::lock_guard lock(impl_->mutex);
  // Starts well after zero, as a machine's uptime does, so code subtracting intervals never
  // goes below the epoch.
  return MonotonicTime(std::chrono::hours(1) + impl_->elapsed);
}

TimerId VirtualClock::schedule(Nanoseconds delay, const Executor& executor, UniqueFunction<void()> fn) {
  std::unique_lock lock(impl_->mutex);
  const TimerId id = impl_->nextId++;
  if (delay <= Nanoseconds::zero()) {
    lock.unlock();
    platform::post(executor, std::move(fn));
    return id;
  }
  const Impl::Key key{impl_->elapsed + delay, id};
  impl_->timers.emplace(key, Impl::Entry{executor, std::move(fn)});
  impl_->keys.emplace(id, key);
  return id;
}

bool VirtualClock::cancel(TimerId id) {
  std::lock_guard lock(impl_->mutex);
  auto it = impl_->keys.find(id);
  if (it == impl_->keys.end()) return false;
  impl_->timers.erase(it->second);
  impl_->keys.erase(it);
  return true;
}

void VirtualClock::advance(Nanoseconds by) {
  Nanoseconds target;
  {
    std::lock_guard lock(impl_->mutex);
    target = impl_->elapsed + std::max(by, Nanoseconds::zero());
  }
  while (auto entry = impl_->popDue(target)) impl_->fire(std::move(*entry));
  std::lock_guard lock(impl_->mutex);
  impl_->elapsed = std::max(impl_->elapsed, target);
}

bool VirtualClock::advanceToNextTimer() {
  Nanoseconds next;
  {
    std::lock_guard lock(impl_->mutex);
    if (impl_->timers.empty()) return false;
    next = impl_->timers.begin()->first.first;
  }
  auto entry = impl_->popDue(next);
  if (entry) impl_->fire(std::move(*entry));
  return true;
}

void VirtualClock::setWallTime(WallTime t) {
  std::lock_guard lock(impl_->mutex);
  impl_->wallOffset = std::chrono::duration_cast<Nanoseconds>(t - impl_->wallStart) - impl_->elapsed;
}

std::size_t VirtualClock::pendingTimers() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->timers.size();
}

std::optional<Nanoseconds> VirtualClock::timeToNextTimer() const {
  std::lock_guard lock(impl_->mutex);
  if (impl_->timers.empty()) return std::nullopt;
  return impl_->timers.begin()->first.first - impl_->elapsed;
}

void VirtualClock::setSettleHook(std::function<void()> hook) {
  std::lock_guard lock(impl_->mutex);
  impl_->settle = std::move(hook);
}

}  // namespace platform
