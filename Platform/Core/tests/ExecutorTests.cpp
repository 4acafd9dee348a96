// Serial queues and limited views: never more jobs at once than allowed, started in FIFO order.
#include <Platform/Core/Executor.h>
#include <Platform/Core/SerialQueue.h>

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace platform {
namespace {

// Posts `jobs` jobs and waits for all of them. Each job, once started, holds its slot until the
// view is full (or no job is left to fill it), so the view's whole parallelism is reached in
// every round, and a view that admitted more than its limit would show it. Jobs wait on a
// condition, never spin: a loaded machine only makes them slower to meet.
struct ConcurrencyProbe {
  std::mutex mutex;
  std::condition_variable changed;
  int running = 0;
  int maxRunning = 0;
  int started = 0;
  int finished = 0;

  // False when the jobs did not all end within a generous real-time bound.
  bool run(const Executor& executor, int jobs, int limit) {
    for (int i = 0; i < jobs; ++i) {
      post(executor, [this, jobs, limit] {
        std::unique_lock lock(mutex);
        ++started;
        maxRunning = std::max(maxRunning, ++running);
        changed.notify_all();
        changed.wait_for(lock, std::chrono::seconds(10), [&] { return running >= limit || started == jobs; });
        --running;
        ++finished;
        changed.notify_all();
      });
    }
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(60), [&] { return finished == jobs; });
  }
};

// Jobs that each record their start and then hold their slot until the test lets them go, so the
// test decides when a slot frees and can tell which job the view admits into it.
struct HeldJobs {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<int> started;
  std::vector<bool> released;
  int finished = 0;

  explicit HeldJobs(int count) : released(static_cast<std::size_t>(count), false) {}

  void post(const Executor& executor, int i) {
    platform::post(executor, [this, i] {
      std::unique_lock lock(mutex);
      started.push_back(i);
      changed.notify_all();
      changed.wait_for(lock, std::chrono::seconds(20), [&] { return released[static_cast<std::size_t>(i)]; });
      ++finished;
      changed.notify_all();
    });
  }
  // Waits (bounded) until every job has ended; true when they have.
  bool allFinished() {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(20),
                            [&] { return finished == static_cast<int>(released.size()); });
  }
  // Waits (bounded) until `count` jobs have started; returns the starts seen.
  std::vector<int> startsOnce(std::size_t count) {
    std::unique_lock lock(mutex);
    changed.wait_for(lock, std::chrono::seconds(20), [&] { return started.size() >= count; });
    return started;
  }
  void release(int i) {
    std::lock_guard lock(mutex);
    released[static_cast<std::size_t>(i)] = true;
    changed.notify_all();
  }
};

TEST(ExecutorTests, LimitedViewsNeverRunMoreThanTheirLimit) {
  for (const int limit : {1, 2, 3}) {
    SCOPED_TRACE(limit);
    ConcurrencyProbe probe;
    ASSERT_TRUE(probe.run(limitedParallelism(ioPool(), static_cast<std::size_t>(limit), "test.limited"), 40, limit));
    EXPECT_EQ(probe.maxRunning, limit);
  }
}

TEST(ExecutorTests, LimitedViewsAdmitJobsInTheOrderPosted) {
  // With every slot held, the next job can start only when the test frees one; each freed slot
  // must go to the oldest job still waiting.
  for (const int limit : {1, 2, 3}) {
    SCOPED_TRACE(limit);
    const int total = limit + 4;
    HeldJobs jobs(total);
    const auto view = limitedParallelism(ioPool(), static_cast<std::size_t>(limit), "test.limited");
    for (int i = 0; i < total; ++i) jobs.post(view, i);

    auto started = jobs.startsOnce(static_cast<std::size_t>(limit));
    std::sort(started.begin(), started.end());
    std::vector<int> first(static_cast<std::size_t>(limit));
    for (int i = 0; i < limit; ++i) first[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(started, first);

    for (int freed = 0; freed < total - limit; ++freed) {
      jobs.release(freed);
      const auto now = jobs.startsOnce(static_cast<std::size_t>(limit + freed + 1));
      ASSERT_EQ(now.size(), static_cast<std::size_t>(limit + freed + 1));
      EXPECT_EQ(now.back(), limit + freed);
    }
    for (int i = total - limit; i < total; ++i) jobs.release(i);
    EXPECT_TRUE(jobs.allFinished());
  }
}

TEST(ExecutorTests, SerialQueueKnowsItsOwnJobsAndLabel) {
  SerialQueue queue("com.velloro.dotwell.test");
  SerialQueue other("com.velloro.dotwell.other");
  std::promise<std::tuple<bool, bool, std::string>> seen;
  queue.post([&] { seen.set_value({queue.isCurrent(), other.isCurrent(), currentQueueLabel()}); });
  auto [inQueue, inOther, label] = seen.get_future().get();
  EXPECT_TRUE(inQueue);
  EXPECT_FALSE(inOther);
  EXPECT_EQ(label, "com.velloro.dotwell.test");
  EXPECT_FALSE(queue.isCurrent());
  EXPECT_EQ(currentQueueLabel(), "");
}

// The pool's threads are the pool's, whichever strand or serial view of it a job came through;
// no other thread is.
TEST(ExecutorTests, ThePoolKnowsItsOwnThreads) {
  SerialQueue queue("com.velloro.dotwell.pooled");
  std::promise<std::pair<bool, bool>> seen;
  post(ioPool(), [&] {
    const bool direct = isRunningIn(ioPool());
    queue.post([&, direct] { seen.set_value({direct, isRunningIn(ioPool())}); });
  });
  auto [direct, throughQueue] = seen.get_future().get();
  EXPECT_TRUE(direct);
  EXPECT_TRUE(throughQueue);
  EXPECT_FALSE(isRunningIn(ioPool()));
}

TEST(ExecutorTests, AThrowingJobDoesNotStopTheQueue) {
  SerialQueue queue("com.velloro.dotwell.test");
  std::promise<int> after;
  queue.post([] { throw std::runtime_error("boom"); });
  queue.post([&] { after.set_value(7); });
  EXPECT_EQ(after.get_future().get(), 7);
}

// A thread that outlives `main` (the system clock's, a transfer's) may post to the pool while the
// process exits; the pool must not have freed its queue under it. Run in a fresh process of its
// own, since the pool is made once per process and a forked child has none of its threads.
TEST(ExecutorTests, PostingToThePoolWhileTheProcessExitsIsHarmless) {
  if (std::getenv("DOTWELL_POST_WHILE_EXITING") != nullptr) {
    std::atomic<bool> posted{false};
    std::thread([&posted] {
      for (;;) {
        post(ioPool(), [] {});
        posted = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }).detach();
    while (!posted) std::this_thread::yield();
    std::exit(0);
  }
  std::vector<std::string> environment{"DOTWELL_POST_WHILE_EXITING=1"};
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  std::vector<char*> envp;
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string filter = "--gtest_filter=ExecutorTests.PostingToThePoolWhileTheProcessExitsIsHarmless";
  char program[] = "/proc/self/exe";
  char* const argv[] = {program, filter.data(), nullptr};
  pid_t child = 0;
  ASSERT_EQ(::posix_spawn(&child, program, nullptr, nullptr, argv, envp.data()), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

}  // namespace
}  // namespace platform
