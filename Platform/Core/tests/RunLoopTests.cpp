// The main run loop: work posted from other threads runs on it, in order, and stop ends run().
#include <Platform/Core/Log.h>
#include <Platform/Core/RunLoop.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace platform {
namespace {

TEST(RunLoopTests, RunsPostedWorkInOrderUntilStopped) {
  RunLoop loop;
  std::vector<int> seen;
  std::thread poster([&] {
    for (int i = 0; i < 100; ++i) loop.post([&seen, i] { seen.push_back(i); });
    loop.post([&] { loop.stop(); });
  });
  loop.run();
  poster.join();
  ASSERT_EQ(seen.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
  EXPECT_TRUE(loop.isStopped());
}

TEST(RunLoopTests, RunUntilIdleRunsWorkPostedByWork) {
  RunLoop loop;
  int depth = 0;
  std::function<void()> again = [&] {
    if (++depth < 10) loop.post(again);
  };
  loop.post(again);
  EXPECT_EQ(loop.runUntilIdle(), 10u);
  EXPECT_EQ(depth, 10);
  EXPECT_EQ(loop.runUntilIdle(), 0u);
}

TEST(RunLoopTests, OnlyItsOwnThreadIsCurrent) {
  RunLoop loop;
  EXPECT_TRUE(loop.isCurrent());  // not running anywhere: its maker's thread counts
  bool inside = false;
  bool otherThread = true;
  loop.post([&] {
    inside = loop.isCurrent();
    std::thread([&] { otherThread = loop.isCurrent(); }).join();
  });
  loop.runUntilIdle();
  EXPECT_TRUE(inside);
  EXPECT_FALSE(otherThread);
}

TEST(RunLoopTests, InstalledLoopIsTheMainOne) {
  RunLoop& processLoop = RunLoop::main();
  {
    RunLoop mine;
    RunLoop::setMain(&mine);
    EXPECT_EQ(&RunLoop::main(), &mine);
  }
  EXPECT_EQ(&RunLoop::main(), &processLoop);  // a destroyed installed loop uninstalls itself
}

void mainLoopOnlyEntryPoint() { assertOnMainLoop(); }

// The guard names its caller without being told: the fault line carries the calling function
// and its file, so a report points at the entry point that was called from the wrong thread.
TEST(RunLoopDeathTest, GuardNamesTheCallerCalledOffTheMainLoop) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  mainLoopOnlyEntryPoint();  // on the loop's own thread: passes
#ifndef NDEBUG
  EXPECT_DEATH(
      {
        setLogLevel(LogLevel::Info);
        std::thread(mainLoopOnlyEntryPoint).join();
      },
      "mainLoopOnlyEntryPoint.*RunLoopTests\\.cpp:[0-9]+.* called off the main loop");
#endif
}

}  // namespace
}  // namespace platform
