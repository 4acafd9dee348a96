// Activities: the store and the states with pending fetches and marks.
#include "SocialTestSupport.h"

#include <v2/activity/ActivitiesAction.h>
#include <v2/activity/ActivityStates.h>

#include <gtest/gtest.h>

namespace murra::v2::test {
namespace {

using activities::RawActivity;
using models::LocalId;
using models::StateStatus;
namespace ActivitiesAction = action::ActivitiesAction;

// Writes activities through the store and reads them back, builds states straight from rows and
// pending actions, and follows one activity while its row changes. The two state factories need no
// database: a test hands them the row and the pending actions and looks at the result. The
// observed state joins both sources, as it is given the store and the executor. No test here
// submits an action to that executor, so what the observer sees comes from the rows.
class ActivityStoreTest : public SocialDatabaseTest {
 protected:
  std::shared_ptr<PendingActionsExecutor> executor = std::make_shared<PendingActionsExecutor>();
  std::vector<std::string> storedIds() { return values(activityStore->readActivityIds()); }
};

TEST_F(ActivityStoreTest, StoreReadsNewestFirstAndKeepsWhatAPageLeavesOut) {
  EXPECT_TRUE(storedIds().empty());
  activityStore->writeActivities({rawActivity("old", 1), rawActivity("new", 3), rawActivity("mid", 2)}, true);
  EXPECT_EQ(storedIds(), (std::vector<std::string>{"new", "mid", "old"}));
  // Three stored ids plus one new one give 4, so a write with this flag false adds to the rows and
  // does not replace them.
  activityStore->writeActivities({rawActivity("newest", 4)}, false);
  EXPECT_EQ(storedIds().size(), 4u) << "a first page does not remove older activities";
  // Writing a known id again replaces its row: the lookups by local and by remote id must both
  // return the changed value, related post included.
  auto read = rawActivity("old", 1, true);
  read.relatedPostId = LocalId{"p"};
  activityStore->writeActivity(read);
  EXPECT_EQ(activityStore->readActivity(LocalId{"old"}), read);
  EXPECT_EQ(activityStore->readActivityFromRemoteId(models::RemoteId{"r-old"}), read);
  activityStore->clear();
  EXPECT_TRUE(storedIds().empty());
}

TEST_F(ActivityStoreTest, StatesShowPendingFetchesAndMarks) {
  const activities::ActivityIdsStateFactory ids;
  const auto fetchAction = std::make_shared<const ActivitiesAction::GetCollection>(
      models::MurraEntityCollection::Activity(models::MurraEntityCollection::Activity::MyActivities{}), 20, true);
  // An empty list without a pending fetch counts as synced. The status comes from the pending
  // actions, not from whether there are ids.
  EXPECT_EQ(ids.createActivitiesState({}, {}), (activities::ActivityIdsState{{}, StateStatus::SYNCED}));
  EXPECT_EQ(ids.createActivitiesState({LocalId{"a"}}, {fetchAction}).status, StateStatus::SYNCING);

  const activities::ActivityStateFactory one;
  // Without a row the factory still returns a usable value: empty key, unread, and a related post
  // id that marks itself as invalid. A missing row alone does not make the state syncing.
  const auto placeholder = one.createActivityState(LocalId{"a"}, std::nullopt, {});
  EXPECT_EQ(placeholder.status, StateStatus::SYNCED);
  EXPECT_EQ(placeholder.data.key, "");
  EXPECT_FALSE(placeholder.data.isRead);
  EXPECT_EQ(placeholder.data.relatedPostId, LocalId{"invalid_local_id"});
  const auto markA = std::make_shared<const ActivitiesAction::MarkAsRead>(LocalId{"a"});
  // A pending mark for the same id shows as read at once, and the syncing status tells that the
  // mark is not settled yet.
  const auto marked = one.createActivityState(LocalId{"a"}, rawActivity("a", 1), {markA});
  EXPECT_TRUE(marked.data.isRead);
  EXPECT_EQ(marked.status, StateStatus::SYNCING);
  // The mark is matched by id: a pending mark for a must leave b synced.
  EXPECT_EQ(one.createActivityState(LocalId{"b"}, rawActivity("b", 1), {markA}).status, StateStatus::SYNCED);
}

TEST_F(ActivityStoreTest, ObservedActivityFollowsItsRowEvenInABurst) {
  activities::ActivityObservableState state(LocalId{"a"}, activityStore, executor, t.executor());
  std::vector<activities::ActivityState> seen;
  auto observer = platform::spawn(t.executor(),
                                  state.observe().collect([&](activities::ActivityState s) -> platform::Task<void> {
                                    seen.push_back(std::move(s));
                                    co_return;
                                  }));
  // Gives the observer time to start before the burst, so that the burst reaches a running
  // observation.
  t.advance(std::chrono::milliseconds(200));
  // The observed row comes first and ten others, x0 to x9, follow, so the change that matters is
  // not the last one written. The checks look at the last state seen and not at the number of
  // states, which leaves room for changes to be merged.
  std::vector<RawActivity> burst{rawActivity("a", 5, true)};
  for (int i = 0; i < 10; ++i) burst.push_back(rawActivity("x" + std::to_string(i), i));
  activityStore->writeActivities(burst, false);
  t.advance(std::chrono::milliseconds(200));
  ASSERT_FALSE(seen.empty());
  EXPECT_TRUE(seen.back().data.isRead);
  EXPECT_EQ(seen.back().data.createdAt, 5);
  // The collecting coroutine holds seen by reference, so it is cancelled and the loop drained
  // before the locals go away.
  observer.cancel();
  t.runUntilIdle();
}

}  // namespace
}  // namespace murra::v2::test
