// A client, or the loop its caller awaits on, going away while a request is mid-body: the caller
// ends as cancelled, nothing is posted into freed memory, nothing is leaked.
#include "HTTPClientFixture.h"

#include <Platform/TestSupport/TempDir.h>

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

namespace platform::net::test {
namespace {

using namespace std::chrono_literals;
using platform::test::LoopbackAnswer;
using platform::test::TempDir;

class HTTPClientLifetimeTests : public HTTPClientFixture {
 protected:
  // A body that arrives a piece at a time, with `pause` between pieces (cut short when the server
  // stops).
  void serveSlowBody(std::chrono::milliseconds pause, std::size_t pieces) {
    LoopbackAnswer answer;
    answer.body = std::string(1000 * pieces, 'b');
    answer.chunkSize = 1000;
    answer.delayBetweenChunks = pause;
    server.on("GET", "/slow", answer);
  }
};

TEST_F(HTTPClientLifetimeTests, DestroyingTheClientEndsARequestMidBodyAsCancelled) {
  serveSlowBody(10s, 100);
  auto owned = std::make_unique<HTTPClient>();
  std::atomic<bool> receiving{false};
  TempDir dir;
  auto handle = spawn(loop.executor(),
                      owned->download(URLRequest(url("/slow")), dir / "slow.bin",
                                      [&](std::int64_t, std::optional<std::int64_t>) { receiving = true; }));
  loop.runUntil([&] { return receiving.load(); });
  owned.reset();
  loop.runUntil([&] { return handle.isDone(); }, false, 2s);
  try {
    loop.await(handle.value());
    ADD_FAILURE() << "the request finished after its client was destroyed";
  } catch (const URLError& e) {
    EXPECT_EQ(e.code(), URLError::Cancelled);
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// A caller on the I/O pool drives its own small request for a moment, then hands it to the client's
// thread: destroyed in either phase, the client ends the request as cancelled.
TEST_F(HTTPClientLifetimeTests, DestroyingTheClientEndsAPoolCallersRequestAsCancelled) {
  serveSlowBody(10s, 100);
  auto owned = std::make_unique<HTTPClient>();
  auto handle = spawn(ioPool(), owned->data(URLRequest(url("/slow"))));
  loop.runUntil([&] { return !server.requests().empty(); });
  owned.reset();
  ASSERT_TRUE(handle.join(5s));
  try {
    loop.await(handle.value());
    ADD_FAILURE() << "the request finished after its client was destroyed";
  } catch (const URLError& e) {
    EXPECT_EQ(e.code(), URLError::Cancelled);
  }
}

TEST_F(HTTPClientLifetimeTests, ARequestWhoseLoopIsGoneEndsWithoutReachingIt) {
  // The body finishes on its own soon after the caller's loop has gone (or, on a slow machine,
  // before: then the loop destroys the waiting completion). Either way nothing reaches the loop.
  serveSlowBody(100ms, 3);
  std::atomic<int> progressCalls{0};
  auto callerLoop = std::make_unique<RunLoop>();
  TempDir dir;
  auto handle = spawn(callerLoop->executor(),
                      client.download(URLRequest(url("/slow")), dir / "slow.bin",
                                      [&](std::int64_t, std::optional<std::int64_t>) { ++progressCalls; }));
  callerLoop->runUntilIdle();  // the request starts
  loop.runUntil([&] { return server.connectionCount() > 0; });
  callerLoop.reset();
  const int seen = progressCalls.load();
  // The transfer ends while its caller's loop is gone: its completion and its progress are
  // refused, and the caller's task ends as cancelled.
  EXPECT_TRUE(handle.join(20s));
  EXPECT_TRUE(handle.isDone());
  EXPECT_EQ(progressCalls.load(), seen);
}

// The engine threads of this process's clients, by their name (other threads come and go with
// the servers and pools of other tests).
int lifetimeTestsEngineThreads() {
  int count = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (std::getline(comm, name) && name == kEngineThreadName) ++count;
  }
  return count;
}

TEST_F(HTTPClientLifetimeTests, AClientStartsItsThreadAtItsFirstRequestAndEndsItWhenDestroyed) {
  LoopbackAnswer pong;
  pong.body = "pong";
  server.on("GET", "/ping", pong);
  const int before = lifetimeTestsEngineThreads();
  auto owned = std::make_unique<HTTPClient>();
  EXPECT_EQ(lifetimeTestsEngineThreads(), before) << "a thread before any request";
  EXPECT_EQ(loop.await(owned->data(URLRequest(url("/ping")))).body, "pong");
  EXPECT_EQ(lifetimeTestsEngineThreads(), before + 1);
  EXPECT_EQ(loop.await(owned->data(URLRequest(url("/ping")))).body, "pong");
  EXPECT_EQ(lifetimeTestsEngineThreads(), before + 1) << "one thread per client";
  owned.reset();
  EXPECT_EQ(lifetimeTestsEngineThreads(), before);
}

// The shared client outlives the process's statics: a request asked of it while they go (an
// exit handler that runs after its shutdown) is cancelled instead of reading a destroyed client.
[[noreturn]] void askTheSharedClientAtExit() {
  std::atexit([] {
    auto late = HTTPClient::shared().data(URLRequest(*URL::parse("http://127.0.0.1:9/late"), "GET"));
    (void)late;
  });
  (void)HTTPClient::shared();
  std::exit(0);
}

TEST(HTTPClientSharedTests, ARequestAskedWhileTheStaticsGoIsHarmless) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(askTheSharedClientAtExit(), ::testing::ExitedWithCode(0), "");
}

TEST_F(HTTPClientLifetimeTests, AClientNeverUsedIsDestroyedWithoutAThread) {
  const int before = lifetimeTestsEngineThreads();
  { HTTPClient unused; }
  EXPECT_EQ(lifetimeTestsEngineThreads(), before);
}

}  // namespace
}  // namespace platform::net::test
