#include <Platform/Core/Clock.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace platform {

double Clock::mediaTime() const { return std::chrono::duration<double>(monotonicNow().time_since_epoch()).count(); }

namespace {
std::atomic<Clock*> gShared{nullptr};
std::mutex gSharedMutex;
std::shared_ptr<Clock> gInstalled;

// Never destroyed, as the loggers and the window stack are not: work still running while the
// process's statics go (a pool thread's timer, a destructor cancelling its timer) would otherwise
// reach a destroyed clock, or wait for ever on its mutex. Its timer thread ends with the process.
Clock& systemClock() {
  static SystemClock* const clock = new SystemClock();
  return *clock;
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

// One timer thread waits on a heap of deadlines. Scheduling wakes it only when the new deadline
// comes before the one it sleeps towards, and cancelling never wakes it: a cancelled entry stays
// in the heap until it comes up or a compaction drops it. Time-outs that are almost always
// cancelled long before they expire (every request's) so cost no thread switch at all.
struct SystemClock::Impl {
  struct Pending {
    Executor executor;
    UniqueFunction<void()> fn;
  };
  struct Entry {
    MonotonicTime deadline;
    TimerId id;
    bool operator>(const Entry& other) const {
      return deadline != other.deadline ? deadline > other.deadline : id > other.id;
    }
  };

  std::mutex mutex;
  std::condition_variable wake;
  bool stopping = false;  // guarded by mutex
  std::atomic<TimerId> nextId{1};
  std::unordered_map<TimerId, Pending> pending;  // guarded by mutex
  std::vector<Entry> heap;                       // guarded by mutex; min-heap on deadline
  // When the thread will wake by itself: the deadline it sleeps towards, the far future while it
  // waits for work, the far past while it is awake (it looks at the heap before it sleeps again).
  MonotonicTime wakeAt = MonotonicTime::min();  // guarded by mutex
  std::thread thread;

  void push(Entry entry) {
    heap.push_back(entry);
    std::push_heap(heap.begin(), heap.end(), std::greater<>());
  }

  // Drops the cancelled entries once they outnumber the live ones, so a stream of cancelled
  // long time-outs cannot grow the heap without bound.
  void compactIfMostlyCancelled() {
    if (heap.size() < 64 || heap.size() < 2 * pending.size()) return;
    std::erase_if(heap, [&](const Entry& e) { return !pending.contains(e.id); });
    std::make_heap(heap.begin(), heap.end(), std::greater<>());
  }

  void run() {
    std::unique_lock lock(mutex);
    while (!stopping) {
      if (heap.empty()) {
        wakeAt = MonotonicTime::max();
        wake.wait(lock);
        wakeAt = MonotonicTime::min();
        continue;
      }
      const Entry top = heap.front();
      if (!pending.contains(top.id)) {  // cancelled
        std::pop_heap(heap.begin(), heap.end(), std::greater<>());
        heap.pop_back();
        continue;
      }
      if (top.deadline > std::chrono::steady_clock::now()) {
        wakeAt = top.deadline;
        wake.wait_until(lock, top.deadline);
        wakeAt = MonotonicTime::min();
        continue;
      }
      std::pop_heap(heap.begin(), heap.end(), std::greater<>());
      heap.pop_back();
      auto node = pending.extract(top.id);
      lock.unlock();
      platform::post(node.mapped().executor, std::move(node.mapped().fn));
      lock.lock();
    }
  }
};

SystemClock::SystemClock() : impl_(std::make_unique<Impl>()) {
  impl_->thread = std::thread([impl = impl_.get()] { impl->run(); });
}

SystemClock::~SystemClock() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
  }
  impl_->wake.notify_one();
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
  const MonotonicTime deadline = std::chrono::steady_clock::now() + delay;
  bool earlierThanItsWake = false;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->compactIfMostlyCancelled();
    impl_->pending.emplace(id, Impl::Pending{executor, std::move(fn)});
    impl_->push({deadline, id});
    if (deadline < impl_->wakeAt) {
      impl_->wakeAt = MonotonicTime::min();  // one notification is enough until it looks again
      earlierThanItsWake = true;
    }
  }
  if (earlierThanItsWake) impl_->wake.notify_one();
  return id;
}

bool SystemClock::cancel(TimerId id) {
  std::lock_guard lock(impl_->mutex);
  return impl_->pending.erase(id) != 0;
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
  return impl_->wallStart + std::chrono::duration_cast<WallTime::duration>(impl_->elapsed + impl_->wallOffset);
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
