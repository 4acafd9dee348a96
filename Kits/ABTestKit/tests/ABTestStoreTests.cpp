// The store file and many resolutions at once: order of results, overlapping resolutions of one
// key, a store file that does not decode, and a write that fails.
#include <ABTestKit/LogText.h>
#include <Platform/Core/Json.h>
#include <Platform/Storage/AtomicFileTestHooks.h>
#include <Platform/Storage/StorageError.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "ABTestFixture.h"

namespace orvik::test {
namespace {

using namespace std::chrono_literals;
using platform::test::LoopbackAnswer;
using platform::test::LoopbackRequest;

/// Holds every request until `count` have arrived, then answers each with `answer(arrival index,
/// request)`, so answers can be made to arrive in any order.
class Gate {
 public:
  // If fewer than `count` requests come, each one waits out the full time limit and is then
  // answered anyway.
  explicit Gate(std::size_t count) : count_(count) {}

  LoopbackAnswer pass(const LoopbackRequest& request,
                      const std::function<LoopbackAnswer(std::size_t, const LoopbackRequest&)>& answer) {
    std::unique_lock lock(mutex_);
    // Taken under the lock, so each request gets its own index, starting at 0 for the first to
    // arrive.
    const auto index = arrived_++;
    // Wakes the earlier arrivals. The last one finds the condition already true and does not
    // block.
    changed_.notify_all();
    // The server is the other party: it may wait in real time, bounded so a broken test ends.
    changed_.wait_for(lock, 10s, [&] { return arrived_ >= count_; });
    // `answer` runs without the lock, so one request's answer does not hold up the others; it may
    // therefore run on several threads at once.
    lock.unlock();
    return answer(index, request);
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t count_;
  std::size_t arrived_ = 0;
};

std::string keyOf(const LoopbackRequest& request) { return platform::json::parse(request.body)["abtest_key"]; }

// An empty list must give an empty result without a request. With three keys, the results must
// follow the order of the requests and not the order in which the answers come back.
TEST_F(ABTestFixture, ResolveTestsKeepsRequestOrder) {
  auto engine = makeEngine();
  EXPECT_TRUE(run(engine->resolveTests({})).empty());
  EXPECT_TRUE(server.requests().empty());

  // The gate opens once all three requests are in, so this also relies on resolveTests sending
  // them side by side and not one after another.
  Gate gate(3);
  server.on("POST", "/abtest/v1", [&](const LoopbackRequest& r) {
    return gate.pass(r, [](std::size_t index, const LoopbackRequest& req) {
      // Builds the variation from the key, so for "a" the body is {"key":"a-v"} and a result
      // placed under the wrong key would show, whichever request arrives first.
      LoopbackAnswer answer = LoopbackAnswer::text(R"({"key":")" + keyOf(req) + R"(-v"})");
      // The first to arrive answers last.
      answer.delay = std::chrono::milliseconds(index == 0 ? 50 : 0);
      return answer;
    });
  });
  const auto values = run(engine->resolveTests({request("a"), request("b"), request("c")}));
  EXPECT_EQ(values, (std::vector<ABTestValue>{{"a", "a-v", false}, {"b", "b-v", false}, {"c", "c-v", false}}));
  EXPECT_EQ(engine->allVariations(), (std::map<std::string, std::string>{{"a", "a-v"}, {"b", "b-v"}, {"c", "c-v"}}));
}

// The gate holds both answers until both requests have arrived, so neither resolution can find the
// other's decision in the store and skip the service.
TEST_F(ABTestFixture, OverlappingResolutionsOfOneKeyKeepTheFirstSaved) {
  Gate gate(2);
  server.on("POST", "/abtest/v1", [&](const LoopbackRequest& r) {
    return gate.pass(r, [](std::size_t index, const LoopbackRequest&) {
      return LoopbackAnswer::text(index == 0 ? R"({"key":"first"})" : R"({"key":"second"})");
    });
  });
  auto engine = makeEngine();
  // Both are spawned before the loop runs; awaiting the first would let it finish and save before
  // the second began.
  auto one = platform::spawn(loop.executor(), engine->resolveTest(request("dup")));
  auto two = platform::spawn(loop.executor(), engine->resolveTest(request("dup")));
  loop.runUntil([&] { return one.isDone() && two.isDone(); });
  const auto a = loop.await(one.value());
  const auto b = loop.await(two.value());

  EXPECT_EQ(server.requests().size(), 2u);
  EXPECT_NE(a.variation, b.variation) << "each resolution returns its own answer";
  const auto stored = engine->allValues();
  ASSERT_EQ(stored.size(), 1u);
  // Which answer is saved first depends on timing, so either is accepted, but it must be exactly
  // one of the two.
  EXPECT_TRUE(stored[0] == a || stored[0] == b);
  // The file and the engine's memory must hold the same decision.
  EXPECT_EQ(platform::json::parse(*storeBytes())["dup"], nlohmann::json(stored[0]));
}

// Each content fails to decode for another reason: no JSON, a JSON list, a missing member, a
// member of the wrong type. In every case the old bytes must end up in a ".corrupt" file beside
// the store.
TEST_F(ABTestFixture, UndecodableStoreIsMovedAsideNotOverwritten) {
  const std::string bad[] = {
      "not json at all",
      R"(["a list"])",
      R"({"k":{"key":"k","variation":"v"}})",  // one value lacks "local": the whole file is refused
      R"({"k":{"key":"k","variation":"v","local":"yes"}})",
  };
  for (const auto& content : bad) {
    platform::test::TempDir caseDir;
    platform::Container::setUp(caseDir.path());
    const auto file = caseDir.path() / "Library" / "ab_test_values";
    platform::writeFileAtomically(file, content);
    server.on("POST", "/abtest/v1", LoopbackAnswer::text(R"({"key":"v2"})"));
    logger->clear();

    auto engine = makeEngine();
    // The engine starts empty even where the file held an entry for "k", so the resolution below
    // goes to the service and gets "v2".
    EXPECT_TRUE(engine->allValues().empty()) << content;
    EXPECT_EQ(platform::readFile(file.string() + ".corrupt", 1 << 20), content) << content;
    EXPECT_EQ(logger->startingWith("A/B test store ").size(), 1u) << content;

    EXPECT_EQ(run(engine->resolveTest(request("k"))), (ABTestValue{"k", "v2", false})) << content;
    // Checked again after a save, which must write to the normal path and leave the file set aside
    // alone.
    EXPECT_EQ(platform::readFile(file.string() + ".corrupt", 1 << 20), content) << content << ": kept aside";
    EXPECT_EQ(platform::json::parse(*platform::readFile(file, 1 << 20)).size(), 1u) << content;
  }
}

// A decision that cannot be written must still be returned, and must hold in memory as long as the
// engine lives.
TEST_F(ABTestFixture, FailedWriteKeepsTheDecisionForTheRun) {
  server.on("POST", "/abtest/v1", LoopbackAnswer::text(R"({"key":"b"})"));
  auto engine = makeEngine();
  // The disk refuses the write. (A folder in the file's place no longer does: the container sets
  // it aside and writes the file.)
  struct RefusedWrites {
    // Throws just before the temporary file would take the store's place, so the write fails late
    // and the store file does not appear.
    RefusedWrites() {
      platform::detail::AtomicFileTestHooks::setBeforeRename(
          [](const std::filesystem::path& temp) { throw platform::StorageError("rename", temp, EACCES); });
    }
    // The hook is static and would outlive this test, so it is removed in a destructor, which also
    // runs when an ASSERT returns early.
    ~RefusedWrites() { platform::detail::AtomicFileTestHooks::setBeforeRename(nullptr); }
  } refused;

  EXPECT_EQ(run(engine->resolveTest(request("k"))), (ABTestValue{"k", "b", false}));
  const auto lines = logger->startingWith("Unable to write A/B Test value on disk. Reason: ");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, LogLevel::error);
  EXPECT_NE(lines[0].message.find(". write destination: " + storeFile().string()), std::string::npos);
  EXPECT_EQ(engine->getVariation(request("k")), (ABTestValue{"k", "b", false}));
  EXPECT_EQ(run(engine->resolveTest(request("k"))), (ABTestValue{"k", "b", false}));
  // The second resolution was answered from memory; asking again would have made this two.
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST(LogTextTest, OutsideTextIsValidUTF8AndBounded) {
  struct Case {
    std::string input;
    std::size_t limit;
    std::string expected;
  };
  // The limit covers the kept text, and the mark with the full length comes on top. The fourth
  // input has 4 + 2 + 2 = 8 bytes; with a limit of 6 the first two-byte character is kept whole
  // and the second dropped. In the overlong case each of the two bytes is replaced on its own.
  const Case cases[] = {
      {"plain", 256, "plain"},
      {"bad \xFF byte", 256, "bad \xEF\xBF\xBD byte"},
      {"overlong \xC0\xAF", 256, "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},
      {"cut \xC3\xA9\xC3\xA9", 6, "cut \xC3\xA9\xE2\x80\xA6 (8 bytes)"},  // never inside a character
      {std::string(300, 'a'), 256, std::string(256, 'a') + "\xE2\x80\xA6 (300 bytes)"},
  };
  for (const auto& c : cases) EXPECT_EQ(logText(c.input, c.limit), c.expected) << c.input;
}

}  // namespace
}  // namespace orvik::test
