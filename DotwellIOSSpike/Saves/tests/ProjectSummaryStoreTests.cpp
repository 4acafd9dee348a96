// The per-post summary: the local status rule, the merge of remote and local statuses, and what
// a failed fetch, a fetch that never answers, a profile change and signing out do to the remote
// map.
#include <Saves/ProjectSummaryStore.h>
#include <Saves/tests/doubles/SummaryInputsFake.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/Published.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace dotwell {
namespace {

using Summaries = ProjectSummaryStore::Summaries;
using std::chrono_literals::operator""ms;
using std::chrono_literals::operator""s;

// A book reads done at eight done statuses and in progress at seven, while a single drawing
// follows its first status alone: {"not_started", "done"} gives none and {"done", "not_started"}
// gives done. An unknown word such as "weird" counts as progress in a book but as none in a
// single, and an empty list gives none for both.
TEST(ProjectSummaryStatus, FollowsTheBookAndSingleRules) {
  struct Case {
    bool isBook;
    std::vector<std::string> statuses;
    SummaryStatus expected;
  };
  const std::vector<std::string> eightDone(8, "done");
  const std::vector<std::string> sevenDone(7, "done");
  const std::vector<std::string> eightUnstarted(8, "not_started");
  for (const Case& c : {
           Case{true, eightDone, SummaryStatus::done},
           Case{true, sevenDone, SummaryStatus::inProgress},
           Case{true, eightUnstarted, SummaryStatus::none},
           Case{true, {}, SummaryStatus::none},
           Case{true, {"not_started", "weird"}, SummaryStatus::inProgress},
           Case{false, {"in_progress"}, SummaryStatus::inProgress},
           Case{false, {"not_started", "done"}, SummaryStatus::none},
           Case{false, {"done", "not_started"}, SummaryStatus::done},
           Case{false, {"other"}, SummaryStatus::none},
           Case{false, {}, SummaryStatus::none},
       }) {
    EXPECT_EQ(ProjectSummaryStore::status(c.isBook, c.statuses), c.expected)
        << (c.isBook ? "book " : "single ") << testing::PrintToString(c.statuses);
  }
}

using test::SummaryInputsFake;

class SummaryStoreTest : public ::testing::Test {
 protected:
  // The lambdas read the fixture's members at the time of each call, so a test can change
  // signedIn, failing or remote after the store exists and the next refresh follows the new value.
  std::shared_ptr<ProjectSummaryStore> makeStore() {
    auto store = ProjectSummaryStore::make({.projects = projects,
                                            .isSignedIn = [this] { return signedIn; },
                                            .fetchRemote = [this]() -> platform::Task<Summaries> {
                                              // Counted before the failure check, so a fetch that
                                              // throws is counted too.
                                              ++fetches;
                                              // The co_return below makes this lambda a coroutine,
                                              // so the exception goes into the task and not out of
                                              // the call that creates it.
                                              if (failing) throw std::runtime_error("offline");
                                              co_return remote;
                                            },
                                            .profileChanges = profile.publisher()});
    // Lets the refreshes started by creation and by the profile's first value finish, so tests
    // begin with the remote map filled and fetches at 2.
    loop.runUntilIdle();
    return store;
  }
  // New inputs reach the summaries through a throttle, so reading summaries() right after set
  // could still show the old merge. The clock is the test loop's, so the wait costs no real time.
  void setInputs(ProjectStore::SummaryInputs inputs) {
    projects->inputs.set(std::move(inputs));
    loop.advance(250ms);  // past the throttle
  }

  // Declared first, so it is destroyed last, after the publishers below. Each test's store is a
  // local, so the test's own reference to it goes before the members its lambdas read.
  platform::test::TestLoop loop;
  std::shared_ptr<SummaryInputsFake> projects = std::make_shared<SummaryInputsFake>();
  // Holds a value from the start, and a subscriber receives it at once; that accounts for the
  // second fetch in makeStore.
  platform::Published<bool> profile{false};
  bool signedIn = true;
  bool failing = false;
  int fetches = 0;
  Summaries remote;
};

// Project "a" turns p1 from the remote done to in progress. Projects "b" and "c" share p2: "b"
// alone would give none, but "c" has the later id and one done page of two, so p2 is in progress.
// Project "d" has no parent post and adds nothing, and p9 has no local project, so its remote
// status stays.
TEST_F(SummaryStoreTest, LocalStatusReplacesRemoteAndTheLaterProjectIdWins) {
  remote = {{"p1", SummaryStatus::done}, {"p9", SummaryStatus::done}};
  auto store = makeStore();
  setInputs({{"a", ProjectSummaryInput{.parentPostId = "p1", .saveStatuses = {"in_progress"}}},
             {"b", ProjectSummaryInput{.parentPostId = "p2", .isBook = true, .saveStatuses = {"not_started"}}},
             {"c", ProjectSummaryInput{.parentPostId = "p2", .isBook = true, .saveStatuses = {"done", "not_started"}}},
             {"d", ProjectSummaryInput{.parentPostId = std::nullopt, .saveStatuses = {"done"}}}});
  EXPECT_EQ(
      store->summaries(),
      (Summaries{{"p1", SummaryStatus::inProgress}, {"p2", SummaryStatus::inProgress}, {"p9", SummaryStatus::done}}));
  // Rests on p9 alone, the one done entry left after the merge; the done status of "d" has no post
  // to count for.
  EXPECT_TRUE(store->hasAnyDone());
}

TEST_F(SummaryStoreTest, FailedFetchAfterASuccessEmptiesTheRemoteMap) {
  remote = {{"p1", SummaryStatus::done}};
  auto store = makeStore();
  setInputs({{"a", ProjectSummaryInput{.parentPostId = "p2", .saveStatuses = {"in_progress"}}}});
  // One entry from each side, p1 remote and p2 local, so the check after the failure can tell
  // which side was dropped.
  ASSERT_EQ(store->summaries().size(), 2u);
  failing = true;
  // The await has to return normally although the fetch throws: a failed refresh shows in the
  // emptied map, not as an exception to the caller.
  loop.await(store->refreshRemote());
  EXPECT_TRUE(store->remote().empty());
  EXPECT_EQ(store->summaries(), (Summaries{{"p2", SummaryStatus::inProgress}})) << "the local projects alone";
}

TEST_F(SummaryStoreTest, EveryProfileValueRefreshesAndSigningOutKeepsTheRemoteMap) {
  remote = {{"p1", SummaryStatus::done}};
  auto store = makeStore();
  EXPECT_EQ(fetches, 2) << "the creation's refresh and the profile's first value";
  ASSERT_EQ(store->summaries(), (Summaries{{"p1", SummaryStatus::done}}));

  remote = {{"p2", SummaryStatus::inProgress}};
  // Setting the value does not run the fetch in place; the refresh waits for the loop, so the old
  // map can still be read on the next line.
  profile.set(true);
  EXPECT_EQ(store->summaries(), (Summaries{{"p1", SummaryStatus::done}})) << "nothing cleared before the fetch ends";
  loop.runUntilIdle();
  EXPECT_EQ(fetches, 3);
  EXPECT_EQ(store->summaries(), (Summaries{{"p2", SummaryStatus::inProgress}}));

  // Changed before the profile value, so the refresh which that value sets off already finds the
  // user signed out.
  signedIn = false;
  profile.set(false);
  loop.runUntilIdle();
  // Asks directly as well, so the sign-in check is shown to hold for a refresh called by hand and
  // not just for one set off by the profile.
  loop.await(store->refreshRemote());
  EXPECT_EQ(fetches, 3) << "no fetch while signed out";
  EXPECT_EQ(store->summaries(), (Summaries{{"p2", SummaryStatus::inProgress}}))
      << "the last signed-in answer stays while signed out";
}

// The limit is pinned from both sides: still waiting at 59 seconds, ended by 61. No profileChanges
// is given here, so profile values set off no refresh.
TEST_F(SummaryStoreTest, AFetchThatNeverAnswersEndsAfterAMinute) {
  auto store = ProjectSummaryStore::make({.projects = projects,
                                          .isSignedIn = [] { return true; },
                                          .fetchRemote = []() -> platform::Task<Summaries> {
                                            co_await platform::sleep(std::chrono::hours(24));
                                            co_return Summaries{{"p1", SummaryStatus::done}};
                                          }});
  bool ended = false;
  // The coroutine's frame keeps its own copy of the shared_ptr, so the store lives as long as the
  // refresh does. The flag is held by reference and must outlive the task.
  auto refresh = [](std::shared_ptr<ProjectSummaryStore> refreshed, bool& done) -> platform::Task<void> {
    co_await refreshed->refreshRemote();
    done = true;
  };
  // Spawned and not awaited, because the test has to move the clock itself while the refresh is
  // still pending.
  auto handle = platform::spawn(platform::mainExecutor(), refresh(store, ended));
  loop.advance(59s);
  EXPECT_FALSE(ended);
  loop.advance(2s);
  EXPECT_TRUE(ended) << "the refresh is not held by the service";
  EXPECT_TRUE(store->remote().empty());
}

TEST_F(SummaryStoreTest, UnchangedMergePublishesNothing) {
  auto store = makeStore();
  setInputs({{"a", ProjectSummaryInput{.parentPostId = "p1", .saveStatuses = {"done"}}}});
  int publications = 0;
  // dropFirst skips the value delivered on subscribing, so the count holds changes alone.
  auto counting = store->summariesPublisher().dropFirst().sink([&](const Summaries&) { ++publications; });
  // The title differs, so the inputs really change, but the merge still gives p1 as done and there
  // is nothing new to publish.
  setInputs({{"a", ProjectSummaryInput{.parentPostId = "p1", .title = "renamed", .saveStatuses = {"done"}}}});
  // Merges once more by direct call, so the comparison with the last result must also hold outside
  // the path from the inputs.
  store->recompute();
  EXPECT_EQ(publications, 0);
}

}  // namespace
}  // namespace dotwell
