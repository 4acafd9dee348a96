// Comment states: the folds of pending actions into stored comments and lists, and the
// observable states that follow the database and the executor.
#include "SocialTestSupport.h"

#include <v2/comment/CommentAction.h>
#include <v2/comment/CommentObservableStates.h>

#include <gtest/gtest.h>

namespace murra::v2::test {
namespace {

namespace CommentAction = action::CommentAction;
using models::LocalId;
using models::StateStatus;
using Collection = models::MurraEntityCollection::Comment;

// Builds a shared immutable action from its constructor arguments. Perfect forwarding cannot
// deduce a type from a bare braced list, so callers spell out LocalId{"c"} or
// std::vector<LocalId>{}.
template <class A, class... Args>
action::ActionPtr pendingAction(Args&&... args) {
  return std::make_shared<const A>(std::forward<Args>(args)...);
}

// Each case folds its pending actions into the same stored comment, which has 2 likes. The
// expected value starts as the fold with nothing pending, so a case only states what its actions
// change, and any other changed field fails the comparison.
TEST(CommentStateFolds, PendingActionsShowOnTheComment) {
  auto stored = rawComment("c", "p");
  stored.nbLikes = 2;
  struct Case {
    const char* name;
    bool isStored;
    std::vector<action::ActionPtr> pending;
    std::function<void(models::MurraComment&)> expect;
    StateStatus status;
  };
  // Only the pending reply makes the comment SYNCING. A pending like, report or edit shows in the
  // data at once but leaves the status SYNCED.
  const std::vector<Case> cases = {
      {"nothing pending", true, {}, [](auto&) {}, StateStatus::SYNCED},
      {"a report",
       true,
       {pendingAction<CommentAction::Report>(LocalId{"c"}, "spam", "details")},
       [](auto& c) { c.reported = true; },
       StateStatus::SYNCED},
      {"an edit",
       true,
       {pendingAction<CommentAction::Update>(LocalId{"c"}, "edited", std::vector<LocalId>{LocalId{"t"}})},
       [](auto& c) {
         // An edit replaces both the text and the whole list of tagged profiles.
         c.content = "edited";
         c.taggedProfilesIds = {LocalId{"t"}};
       },
       StateStatus::SYNCED},
      {"a pending reply to it",
       true,
       {pendingAction<CommentAction::Create>(LocalId{"g"}, LocalId{"p"}, "reply", std::vector<LocalId>{},
                                             LocalId{"c"})},
       [](auto& c) { c.countReply = 1; },
       StateStatus::SYNCING},
      {"like, unlike, like: the last counts",
       true,
       {pendingAction<CommentAction::Like>(LocalId{"c"}), pendingAction<CommentAction::Unlike>(LocalId{"c"}),
        pendingAction<CommentAction::Like>(LocalId{"c"})},
       [](auto& c) {
         c.liked = true;
         // The stored 2 becomes 3, not 4: the three actions are reduced to the last one before the
         // count is adjusted, rather than each adding or removing a like. The next case also holds
         // a pending delete of c itself, which changes neither its data nor its status.
         c.nbLikes = 3;
       },
       StateStatus::SYNCED},
      {"another comment's actions",
       true,
       {pendingAction<CommentAction::Like>(LocalId{"other"}),
        pendingAction<CommentAction::Delete>(LocalId{"c"}, LocalId{"p"})},
       [](auto&) {},
       StateStatus::SYNCED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto state = comment::CommentStateFactory().createCommentState(LocalId{"c"}, stored, c.pending);
    // Uses the same factory for the baseline, so the conversion from the stored record to the
    // entity is the same on both sides.
    auto expected = comment::CommentStateFactory().createCommentState(LocalId{"c"}, stored, {}).data;
    c.expect(expected);
    EXPECT_EQ(state.data, expected);
    EXPECT_EQ(state.status, c.status);
  }

  // Known only from its pending create: the action's text, my profile, SYNCING, no post yet.
  const auto created = comment::CommentStateFactory().createCommentState(
      LocalId{"g"}, std::nullopt,
      {pendingAction<CommentAction::Create>(LocalId{"g"}, LocalId{"p"}, "mine", std::vector<LocalId>{}, std::nullopt)});
  EXPECT_EQ(created.status, StateStatus::SYNCING);
  EXPECT_EQ(created.data.content, "mine");
  EXPECT_EQ(created.data.authorProfileId, LocalId{"my_profile_id"});
  // The action does name post p, but the folded state leaves the post id empty, and the creation
  // time stays 0. Code that reads a comment known only from its create cannot rely on either.
  EXPECT_EQ(created.data.postId, "");
  EXPECT_EQ(created.data.createdAt, 0);
}

// The list folds take the stored ids and all pending actions, and must pick out those that belong
// to the list asked for.
TEST(CommentStateFolds, PendingCreatesComeFirstAndFetchesMakeTheListSyncing) {
  const std::vector<LocalId> storedIds{LocalId{"s1"}, LocalId{"s2"}};
  // With a parent the create belongs to that comment's replies; without one it belongs to the root
  // list of post p.
  auto createOn = [](const char* id, std::optional<LocalId> parent) {
    return pendingAction<CommentAction::Create>(LocalId{id}, LocalId{"p"}, "t", std::vector<LocalId>{}, parent);
  };
  const auto a = createOn("A", std::nullopt);
  const auto b = createOn("B", std::nullopt);
  const auto reply = createOn("R", LocalId{"s1"});
  const auto fetchPost = pendingAction<CommentAction::GetCollection>(Collection(Collection::ForPost{LocalId{"p"}}), 20,
                                                                     true);
  const auto fetchReplies = pendingAction<CommentAction::GetCollection>(Collection(Collection::Replies{LocalId{"s1"}}),
                                                                        20, false);
  const comment::CommentIdsStateFactory factory;

  // A was queued before B, so the newest create comes first: B, A, then the stored s1 and s2 in
  // their own order. The reply R is left out of the post's list, and pending creates alone do not
  // make a list SYNCING.
  auto post = factory.createStateForPost(LocalId{"p"}, storedIds, {a, b, reply});
  EXPECT_EQ(values(post.data), (std::vector<std::string>{"B", "A", "s1", "s2"}));
  EXPECT_EQ(post.status, StateStatus::SYNCED);
  // Only a fetch of the very same collection counts as syncing. The next check passes a fetch of
  // the replies to s1, which leaves the post's list SYNCED.
  EXPECT_EQ(factory.createStateForPost(LocalId{"p"}, storedIds, {a, fetchPost}).status, StateStatus::SYNCING);
  EXPECT_EQ(factory.createStateForPost(LocalId{"p"}, storedIds, {fetchReplies}).status, StateStatus::SYNCED);

  // The reverse of the post's case: the root create A is ignored, R is shown although nothing is
  // stored, and the fetch of these replies sets SYNCING.
  auto replies = factory.createStateForParentComment(LocalId{"s1"}, {}, {a, reply, fetchReplies});
  EXPECT_EQ(values(replies.data), (std::vector<std::string>{"R"}));
  EXPECT_EQ(replies.status, StateStatus::SYNCING);
}

// Fixture for the states that combine the database with the pending actions. Both sources are
// changed by hand in the tests, and the results are collected on the test's own executor.
class CommentObservableStateTest : public SocialDatabaseTest {
 protected:
  std::shared_ptr<PendingActionsExecutor> executor = std::make_shared<PendingActionsExecutor>();

  // Records each value the flow gives. The collector keeps a reference to seen, so a test must
  // cancel the returned handle and run the executor until idle before seen goes out of scope.
  template <class T>
  platform::TaskHandle<void> observe(const platform::StateFlow<T>& state, std::vector<T>& seen) {
    return platform::spawn(t.executor(), state.collect([&seen](T value) -> platform::Task<void> {
      seen.push_back(std::move(value));
      co_return;
    }));
  }
};

// Drives one state through its stages: no row, a stored row, a burst of writes, a pending like.
// The checks look at the last value only, so the number of values emitted on the way is left open.
TEST_F(CommentObservableStateTest, TheCommentFollowsItsRowAndThePendingActions) {
  comment::CommentObservableState state(LocalId{"c"}, comments, executor, t.executor());
  std::vector<comment::CommentState> seen;
  auto observer = observe(state.observe(), seen);
  t.advance(std::chrono::milliseconds(200));
  // With neither a row nor a pending create the state still emits a value, marked by the INVALID
  // remote id.
  EXPECT_EQ(seen.back().data.remoteId, models::RemoteId::INVALID());

  comments->insertComment(LocalId{"p"}, rawComment("c", "p"));
  t.advance(std::chrono::milliseconds(200));
  EXPECT_EQ(seen.back().data.remoteId, models::RemoteId{"r-c"});

  // Many writes to other comments in a burst: the state still ends on its own latest row.
  for (int i = 0; i < 5; ++i) comments->replaceComment(LocalId{"p"}, rawComment("o" + std::to_string(i), "p"));
  auto changed = rawComment("c", "p");
  changed.content = "changed";
  comments->replaceComment(LocalId{"p"}, changed);
  // The change to c sits in the middle of the burst, with five writes before it and five after.
  // Database notices name a table and not a row, so the writes to other comments also wake the
  // query for c, and merging those notices must not lose its latest content.
  for (int i = 5; i < 10; ++i) comments->replaceComment(LocalId{"p"}, rawComment("o" + std::to_string(i), "p"));
  t.advance(std::chrono::milliseconds(200));
  EXPECT_EQ(seen.back().data.content, "changed");

  // No row is written here; the state has to react to the executor's pending actions alone.
  executor->execute(pendingAction<CommentAction::Like>(LocalId{"c"}));
  t.advance(std::chrono::milliseconds(200));
  EXPECT_TRUE(seen.back().data.liked);
  observer.cancel();
  t.runUntilIdle();
}

TEST_F(CommentObservableStateTest, TheListShowsAPendingCommentAtOnceThenTheStoredOne) {
  comment::CommentIdsForPostObservableState state(LocalId{"p"}, comments, executor, t.executor());
  std::vector<comment::CommentIdsState> seen;
  auto observer = observe(state.observe(), seen);
  t.advance(std::chrono::milliseconds(200));
  const auto create = pendingAction<CommentAction::Create>(LocalId{"g"}, LocalId{"p"}, "t", std::vector<LocalId>{},
                                                           std::nullopt);
  // The table is still empty, so g can only come from the pending create.
  executor->execute(create);
  t.advance(std::chrono::milliseconds(200));
  EXPECT_EQ(values(seen.back().data), (std::vector<std::string>{"g"}));

  comments->insertComment(LocalId{"p"}, rawComment("g", "p"));
  // Ends the action just after the row is stored, with no time advanced between the two steps. The
  // stored comment has the id of the create, so the list holds g once, now from the table.
  executor->pending.setValue({});
  t.advance(std::chrono::milliseconds(200));
  EXPECT_EQ(seen.back(), (comment::CommentIdsState{{LocalId{"g"}}, StateStatus::SYNCED}));
  observer.cancel();
  t.runUntilIdle();
}

// The readers compute a state at the moment of the call, with no stream to collect, so no time has
// to be advanced before the checks.
TEST_F(CommentObservableStateTest, ReadersComputeTheSameStatesOnce) {
  comments->insertComment(LocalId{"p"}, rawComment("c", "p"));
  comments->insertComment(LocalId{"p"}, rawComment("r", "p", "c"));
  executor->execute(pendingAction<CommentAction::Report>(LocalId{"c"}, "spam", ""));
  const comment::CommentStateReader reader(comments, executor);
  EXPECT_TRUE(reader.read(LocalId{"c"}).data.reported);
  const comment::CommentIdsStateReader idsReader(comments, executor);
  // The collection passed in picks the list: the replies of c give r, while the root list of p
  // gives c without r.
  EXPECT_EQ(values(idsReader.read(Collection(Collection::Replies{LocalId{"c"}})).data),
            (std::vector<std::string>{"r"}));
  EXPECT_EQ(values(idsReader.read(Collection(Collection::ForPost{LocalId{"p"}})).data),
            (std::vector<std::string>{"c"}));
}

}  // namespace
}  // namespace murra::v2::test
