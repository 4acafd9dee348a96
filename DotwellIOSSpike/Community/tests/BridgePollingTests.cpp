// The bridge's poll rules as sequences of what the readers answer, each with the counted time
// at which the wait ends (virtual clock: one poll step is 120 ms).
#include <Community/BridgePolling.h>

#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

namespace dotwell::bridge_polling {
namespace {

using namespace std::chrono_literals;

/// Answers the i-th read with the i-th entry, the last one for ever after.
template <typename T>
std::function<T()> pollingScript(std::vector<T> answers, int& reads) {
  // The list must hold at least one entry: on an empty one size() - 1 would wrap round and the
  // index would run past the end. The counter belongs to the caller and has to outlive the
  // returned function.
  return [answers = std::move(answers), &reads]() {
    const auto i = std::min<std::size_t>(static_cast<std::size_t>(reads), answers.size() - 1);
    // Goes on counting past the last entry, so the caller sees the number of reads made: with two
    // entries the fifth read still answers entry 1 and leaves the counter at 5.
    ++reads;
    return answers[i];
  };
}

template <typename Time>
std::chrono::milliseconds elapsedOn(platform::test::TestLoop& loop, Time start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(loop.clock().monotonicNow() - start);
}

constexpr CollectionPoll kBusy{.count = 0, .busy = true};
CollectionPoll synced(std::size_t count) { return {.count = count, .busy = false}; }

TEST(BridgePollingTest, CollectionWaitsEndAtTheCountedTime) {
  struct Case {
    const char* name;
    std::vector<CollectionPoll> polls;
    std::size_t minimum;
    double timeout;
    std::chrono::milliseconds end;
  };
  // The end is noticed at a poll step, so a limit between two steps takes effect at the later one:
  // 2.5 s ends at 21 steps (2520 ms), a 1 s time-out at 9 steps (1080 ms). The settle time needs a
  // busy poll first: after two busy polls the first synced one comes at 240 ms, and 360 ms more
  // make 600 ms. In the last row the second busy poll discards the synced poll at 120 ms, so the
  // end is 360 + 360 ms and not 120 + 360 ms.
  const Case cases[] = {
      {"synced with enough at the first read", {synced(20)}, 20, 10, 0ms},
      {"never syncing ends after 2.5 s", {synced(3)}, 20, 10, 2520ms},
      {"settled 0.36 s after the first synced poll", {kBusy, kBusy, synced(5)}, 20, 10, 600ms},
      {"an append stops at the first poll with one more id", {synced(40), kBusy, synced(41)}, 41, 10, 240ms},
      {"syncing for ever ends at the time-out", {kBusy}, 20, 1.0, 1080ms},
      {"syncing again restarts the settle time", {kBusy, synced(1), kBusy, synced(1)}, 20, 10, 720ms},
  };
  for (const auto& c : cases) {
    platform::test::TestLoop loop;
    int reads = 0;
    const auto start = loop.clock().monotonicNow();
    loop.await(waitForCollection(pollingScript(c.polls, reads), c.minimum, c.timeout));
    EXPECT_EQ(elapsedOn(loop, start), c.end) << c.name;
  }
}

TEST(BridgePollingTest, ANonPositiveTimeOutReturnsWithoutReading) {
  platform::test::TestLoop loop;
  int reads = 0;
  // The script would answer busy for ever, so a count of 0 shows that the time-out is checked
  // before the first read.
  loop.await(waitForCollection(pollingScript(std::vector<CollectionPoll>{kBusy}, reads), 1, 0));
  EXPECT_EQ(reads, 0);
  bool busyRead = false;
  loop.await(waitForSync([&] { return busyRead = true; }, -1));
  EXPECT_FALSE(busyRead);
}

TEST(BridgePollingTest, SyncWaitsNeedABusyStatusBeforeASyncedOne) {
  struct Case {
    const char* name;
    std::vector<bool> busy;
    double timeout;
    std::chrono::milliseconds end;
  };
  // A synced answer counts once a busy one has come before it, so the second row passes over its
  // first read and ends at the third, 240 ms. The last row is never busy and runs to the first
  // step at or past 10 s: 84 steps, 10080 ms.
  const Case cases[] = {
      {"busy, then synced", {true, false}, 10, 120ms},
      {"synced, busy, synced", {false, true, false}, 10, 240ms},
      {"synced before and after: only the time-out ends it", {false}, 10, 10080ms},
  };
  for (const auto& c : cases) {
    platform::test::TestLoop loop;
    int reads = 0;
    const auto start = loop.clock().monotonicNow();
    loop.await(waitForSync(pollingScript(c.busy, reads), c.timeout));
    EXPECT_EQ(elapsedOn(loop, start), c.end) << c.name;
  }
}

DotwellPost pollingPost(std::string remoteId) {
  DotwellPost post;
  // Must come before the next line, which moves remoteId away.
  post.localId = "local-" + remoteId;
  post.remoteId = std::move(remoteId);
  return post;
}

TEST(BridgePollingTest, PostWaitsReturnTheLastPollsPosts) {
  struct Case {
    const char* name;
    std::vector<PostsPoll> polls;
    double timeout;
    std::chrono::milliseconds end;
    std::size_t returned;
  };
  // The first two rows end while the flag is still true, because having both wanted posts is
  // enough. In the third the flag turns false at 120 ms, and the first step at least 2 s after
  // that is the 18th, 2160 ms. The 0.5 s time-out ends at the fifth step, 600 ms, and still hands
  // back the one post found.
  const Case cases[] = {
      {"every wanted post at once", {{{pollingPost("a"), pollingPost("b")}, true}}, 10, 0ms, 2},
      {"the last wanted post arrives",
       {{{pollingPost("a")}, true}, {{pollingPost("a"), pollingPost("b")}, true}},
       10,
       120ms,
       2},
      {"settled 2 s after syncing, one post missing", {{{}, true}, {{pollingPost("a")}, false}}, 10, 2160ms, 1},
      {"the time-out", {{{pollingPost("b")}, true}}, 0.5, 600ms, 1},
  };
  for (const auto& c : cases) {
    platform::test::TestLoop loop;
    int reads = 0;
    const auto start = loop.clock().monotonicNow();
    const auto posts = loop.await(waitForPosts(pollingScript(c.polls, reads), {"a", "b"}, c.timeout));
    EXPECT_EQ(elapsedOn(loop, start), c.end) << c.name;
    EXPECT_EQ(posts.size(), c.returned) << c.name;
  }
}

TEST(BridgePollingTest, ConversionsAreRetriedForAtMostTwoSeconds) {
  platform::test::TestLoop loop;
  const std::vector<std::string> ids{"p1", "p2"};
  int conversions = 0;
  const auto start = loop.clock().monotonicNow();
  const auto posts = loop.await(retryConversions([&] { return ids; },
                                                 [&](const std::string& id) -> std::optional<DotwellPost> {
                                                   ++conversions;
                                                   if (id == "p2") return std::nullopt;  // an empty matrix
                                                   return pollingPost(id);
                                                 }));
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].remoteId, "p1");
  // 13 retries take 1950 ms, which is under two seconds, so a 14th is made and ends at 2100 ms.
  EXPECT_EQ(elapsedOn(loop, start), 14 * 150ms) << "14 retries of 150 ms";
  // Each round converts the whole id list again, p1 included although it already worked: the first
  // round and 14 retries over two ids make 30 calls.
  EXPECT_EQ(conversions, 2 * 15);

  int round = 0;
  const auto later = loop.await(retryConversions([&] { return ids; },
                                                 [&](const std::string& id) -> std::optional<DotwellPost> {
                                                   // The id is compared first, so round counts the
                                                   // conversions of p2 alone: two fail and the third
                                                   // succeeds.
                                                   if (id == "p2" && round++ < 2) return std::nullopt;
                                                   return pollingPost(id);
                                                 }));
  EXPECT_EQ(later.size(), 2u) << "a post that becomes usable ends the retries";
}

}  // namespace
}  // namespace dotwell::bridge_polling
