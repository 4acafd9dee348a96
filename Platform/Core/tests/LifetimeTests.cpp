// Work whose owner or run loop goes away while it is queued or running: nothing runs on a loop
// that is gone, nothing it held is leaked, and whoever waits for it sees it end.
#include <Platform/Core/CoroutineScope.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Core/Task.h>
#include <Platform/TestSupport/Gate.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace platform {
namespace {

using namespace std::chrono_literals;

// A job's captured state that tells whether the job ran and whether it was let go.
struct Probe {
  std::atomic<int> ran{0};
  std::weak_ptr<int> held;

  UniqueFunction<void()> job(std::shared_ptr<int> token) {
    held = token;
    return [this, token = std::move(token)] { ++ran; };
  }
};

TEST(LifetimeTests, ALoopThatIsGoneRefusesPostsAndDestroysItsPendingJobs) {
  auto loop = std::make_unique<RunLoop>();
  const Executor executor = loop->executor();
  Probe pending;
  post(executor, pending.job(std::make_shared<int>(1)));
  loop.reset();
  EXPECT_EQ(pending.ran.load(), 0);
  EXPECT_TRUE(pending.held.expired());

  // Posted later from another thread (a transfer finishing, say): refused and destroyed there.
  Probe late;
  bool releasedOnPost = false;
  std::thread([&] {
    post(executor, late.job(std::make_shared<int>(2)));
    releasedOnPost = late.held.expired();
  }).join();
  EXPECT_TRUE(releasedOnPost);
  EXPECT_EQ(late.ran.load(), 0);
}

TEST(LifetimeTests, ALimitedViewOverALoopThatIsGoneReleasesItsQueuedJobs) {
  // Each job holds the view it is queued on: left queued, the view and the jobs would keep each
  // other alive.
  auto loop = std::make_unique<RunLoop>();
  auto view = std::make_shared<Executor>(limitedParallelism(loop->executor(), 1, "test.limited"));
  std::vector<std::weak_ptr<int>> tokens;
  std::atomic<int> ran{0};
  for (int i = 0; i < 3; ++i) {
    auto token = std::make_shared<int>(i);
    tokens.push_back(token);
    post(*view, [token, keep = *view, &ran] { ++ran; });
  }
  view.reset();
  loop.reset();
  EXPECT_EQ(ran.load(), 0);
  for (const auto& token : tokens) EXPECT_TRUE(token.expired());
}

Task<int> answer() { co_return 42; }

TEST(LifetimeTests, ATaskDroppedUnrunEndsAsCancelled) {
  test::TestLoop t;
  auto loop = std::make_unique<RunLoop>();
  auto handle = spawn(loop->executor(), answer());
  loop.reset();
  EXPECT_TRUE(handle.isDone());
  EXPECT_TRUE(handle.join(1s));
  try {
    t.await(handle.value());
    ADD_FAILURE() << "a task that never ran gave a value";
  } catch (const std::exception& e) {
    EXPECT_TRUE(isCancellation(e)) << e.what();
  }
}

// A job of the main loop that cancels a task of the same loop and joins it, as an owner torn
// down inside a screen's rebuild joins its fetch: the loop runs meanwhile, and the cancellation
// the job posted reaches the task there, so the task unwinds and the join sees it end.
TEST(LifetimeTests, AJobOfTheLoopThatJoinsACancelledTaskOfItSeesItEnd) {
  test::TestLoop t;
  bool unwound = false;
  auto sleeper = [](bool& cancelled) -> Task<void> {
    try {
      co_await sleep(std::chrono::seconds(20));
    } catch (...) {
      cancelled = true;
      throw;
    }
  };
  auto handle = spawn(t.executor(), sleeper(unwound));
  t.runUntilIdle();
  std::optional<bool> joined;
  post(t.executor(), [&] {
    handle.cancel();
    joined = handle.join(2s);
  });
  t.runUntilIdle();
  ASSERT_TRUE(joined.has_value());
  EXPECT_TRUE(*joined);
  EXPECT_TRUE(unwound);
}

// A race whose work was queued on a loop that then went away: the work is dropped unrun, and the
// race ends as cancelled with its timer gone, so whoever awaits the racing task sees it end.
TEST(LifetimeTests, ARaceWhoseWorkIsDroppedUnrunEndsAsCancelled) {
  test::TestLoop t;
  auto loop = std::make_unique<RunLoop>();
  // Started here, the race's first step runs at once; the work it starts waits on the loop.
  auto handle = spawnHere(loop->executor(), withTimeout(t.clock(), 1h, answer()));
  EXPECT_FALSE(handle.isDone());
  loop.reset();
  EXPECT_TRUE(handle.isDone());
  EXPECT_EQ(t.clock().pendingTimers(), 0u);
  try {
    t.await(handle.value());
    ADD_FAILURE() << "a race whose work never ran gave a value";
  } catch (const std::exception& e) {
    EXPECT_TRUE(isCancellation(e)) << e.what();
  }
}

// Waits for an hour of (virtual) time; records when its cleanup has run.
Task<void> waitsLong(std::shared_ptr<std::atomic<bool>> cleanedUp) {
  struct Cleanup {
    std::shared_ptr<std::atomic<bool>> flag;
    ~Cleanup() { *flag = true; }
  } cleanup{std::move(cleanedUp)};
  co_await sleep(1h);
}

TEST(LifetimeTests, CancelAndJoinReturnsOnlyOnceEveryJobHasEnded) {
  // Jobs on pool threads (a serial view: a cancellation is delivered through the task's own
  // executor, which must not run it beside the task) and on the main loop, joined from the main
  // loop's thread: the loop's jobs run meanwhile, so the job bound to it gets its cancellation.
  test::TestLoop t;
  for (const bool onLoop : {false, true}) {
    SCOPED_TRACE(onLoop ? "main loop" : "pool");
    CoroutineScope scope(onLoop ? t.executor() : limitedParallelism(ioPool(), 1, "test.joined"));
    std::vector<std::shared_ptr<std::atomic<bool>>> cleanedUp;
    for (int i = 0; i < 3; ++i) {
      cleanedUp.push_back(std::make_shared<std::atomic<bool>>(false));
      scope.launch(waitsLong(cleanedUp.back()));
    }
    t.runUntilIdle();
    EXPECT_TRUE(scope.cancelAndJoin(20s));
    for (const auto& flag : cleanedUp) EXPECT_TRUE(flag->load());
    EXPECT_EQ(scope.activeJobCount(), 0u);
  }
}

// An owner whose own job holds its last reference (a completion the job was given) is let go
// inside that job, on the job's thread. Its destruction cancels and joins its jobs; the job it
// runs in cannot end while its own thread waits, so it is not waited for (the wait ran out its
// time and reported the job still running), while the owner's other job is joined as ever.
struct SelfJoiningOwner {
  CoroutineScope scope{ioPool()};
  std::shared_ptr<std::promise<bool>> joined;
  ~SelfJoiningOwner() { joined->set_value(scope.cancelAndJoin()); }
};

Task<void> holdsItsOwner(std::shared_ptr<SelfJoiningOwner> last, std::shared_ptr<detail::Event> go, bool inBody) {
  co_await detail::waitEvent(go);
  if (inBody) last.reset();  // else released with the job's frame, after its last step
}

// The same owner with its job started here (`launchHere`): let go in the job's first step, on the
// calling thread inside the launch (a completion answered at once), or in a later step on the
// pool. The launch touches the scope no more once the job has started (it added the job to a
// scope that was gone), and the join inside the job's later step does not wait for that job.
Task<void> releasesItsOwner(std::shared_ptr<SelfJoiningOwner> last, std::shared_ptr<detail::Event> go, bool waitFirst) {
  if (waitFirst) co_await detail::waitEvent(go);
  last.reset();
  co_await yield();
}

TEST(LifetimeTests, AnOwnerLetGoInsideItsOwnJobJoinsTheOthersAndNotThatOne) {
  using Start = std::function<void(std::shared_ptr<SelfJoiningOwner>, std::shared_ptr<detail::Event>)>;
  const auto launched = [](bool inBody) -> Start {
    return [inBody](std::shared_ptr<SelfJoiningOwner> owner, std::shared_ptr<detail::Event> go) {
      owner->scope.launch(holdsItsOwner(owner, std::move(go), inBody));
    };
  };
  const auto startedHere = [](bool waitFirst) -> Start {
    return [waitFirst](std::shared_ptr<SelfJoiningOwner> owner, std::shared_ptr<detail::Event> go) {
      auto& scope = owner->scope;
      scope.launchHere(releasesItsOwner(std::move(owner), std::move(go), waitFirst));
    };
  };
  const std::vector<std::pair<const char*, Start>> cases = {
      {"released in the job's body", launched(true)},
      {"released with the job's frame", launched(false)},
      {"started here, let go before its first wait", startedHere(false)},
      {"started here, let go after its first wait", startedHere(true)},
  };
  for (const auto& [name, start] : cases) {
    SCOPED_TRACE(name);
    auto joined = std::make_shared<std::promise<bool>>();
    auto result = joined->get_future();
    auto otherCleanedUp = std::make_shared<std::atomic<bool>>(false);
    auto go = detail::makeEvent();
    {
      auto owner = std::make_shared<SelfJoiningOwner>();
      owner->joined = joined;
      owner->scope.launch(waitsLong(otherCleanedUp));
      start(std::move(owner), go);
    }
    detail::setEvent(go);
    ASSERT_EQ(result.wait_for(20s), std::future_status::ready);
    EXPECT_TRUE(result.get()) << "the owner's join reported a job still running";
    EXPECT_TRUE(otherCleanedUp->load()) << "the owner's other job ended before its destruction returned";
  }
}

// A test's gate may end while a loopback handler is still held in it (an early assertion, or a
// handler woken by `open` that has not run yet): the gate lets it out before it goes, instead of
// leaving it waiting on a mutex and flags that are gone (which hung the handler and the server's
// join, or aborted in the mutex).
TEST(LifetimeTests, AGateGoingAwayLetsOutTheThreadItHolds) {
  for (const bool openedFirst : {false, true}) {
    SCOPED_TRACE(openedFirst ? "opened, then gone" : "gone while shut");
    auto gate = std::make_unique<test::Gate>();
    std::atomic<bool> left{false};
    // Far beyond the test's time-out: only the gate's destruction can let the thread out.
    std::thread handler([&, raw = gate.get()] {
      raw->pass(std::chrono::hours(1));
      left = true;
    });
    ASSERT_TRUE(gate->waitForArrival());
    if (openedFirst) gate->open();
    gate.reset();
    handler.join();
    EXPECT_TRUE(left.load());
  }
}

}  // namespace
}  // namespace platform
