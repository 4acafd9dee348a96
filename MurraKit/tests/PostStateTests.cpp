// Post states with the user's pending actions folded in, and the list and post observable states
// over the store's streams.
#include "PostTestSupport.h"

#include <v2/comment/CommentAction.h>

#include <v2/post/PostAction.h>

#include <v2/post/PostObservableStates.h>
#include <v2/post/PostStateFactories.h>
#include <v2/project/ProjectAction.h>
#include <v2/remote_file/RemoteFileMapper.h>

#include <Platform/Core/CoroutineScope.h>

#include <gtest/gtest.h>

namespace murra::v2::test {
namespace {

namespace PA = action::PostAction;
namespace PJ = action::ProjectAction;
using PostCollection = models::MurraEntityCollection::Post;
using L = post::PostListIdentifier;
using models::LocalId;
using models::StateStatus;

// Checks how pending actions are laid over stored data: id lists go through idsFactory, single
// posts through postFactory, and the observable states do the same continuously over the store's
// streams. Actions are given in queue order, and results can depend on it, for example which of
// two bookmarks ends on top. A state pairs the folded data with a status, SYNCING or SYNCED, which
// depends on the pending actions that concern this list or post.
template <class A, class... Args>
action::ActionPtr act(Args&&... args) {
  return std::make_shared<A>(std::forward<Args>(args)...);
}

std::vector<LocalId> idsOf(std::initializer_list<const char*> values) {
  std::vector<LocalId> out;
  for (const char* v : values) out.push_back(LocalId{v});
  return out;
}

// Members are initialised in declaration order, and postFactory reads projects, so projects has to
// stay above it. The factories share the repositories the tests write to, so a row added between
// two calls counts in the second.
class PostStateTest : public PostWorldTest {
 protected:
  std::shared_ptr<InMemoryProjectRepository> projects = std::make_shared<InMemoryProjectRepository>();
  post::PostIdsStateFactoryImpl idsFactory{posts};
  post::PostStateFactoryImpl postFactory{projects, std::make_shared<remote_file::RemoteFileMapperImpl>(
                                                       std::make_shared<DrawingFilesConfigurator>(), indexes)};
};

TEST_F(PostStateTest, ListStatesFoldPendingActions) {
  // Gives the type filter below a stored post to look at; unknown has no row, so its type can't be
  // told and it is left out.
  posts->writePost(rawPost("book-post", "", false, "author", "book"));
  struct Case {
    std::string name;
    PostCollection collection;
    std::vector<action::ActionPtr> pending;
    std::vector<LocalId> expected;
    StateStatus status;
  };
  const auto stored = idsOf({"s1", "s2"});
  // Actions are applied one after the other on s1, s2. Bookmarking A, then B, puts B above A, and
  // bookmarking s2 changes nothing since it is listed already. Bookmarks, unbookmarks and
  // publications leave the status at SYNCED; a fetch turns it to SYNCING if it is for the same
  // list, where the author filter of bookmarks doesn't count but the type filter and the category
  // id do.
  const Case cases[] = {
      {"bookmarks go on top, newest first",
       PostCollection::Bookmarked{},
       {act<PA::Bookmark>(LocalId{"A"}), act<PA::Bookmark>(LocalId{"B"}), act<PA::Bookmark>(LocalId{"s2"})},
       idsOf({"B", "A", "s1", "s2"}),
       StateStatus::SYNCED},
      {"an unbookmark removes the first occurrence",
       PostCollection::Bookmarked{},
       {act<PA::UnBookmark>(LocalId{"s1"})},
       idsOf({"s2"}),
       StateStatus::SYNCED},
      {"a filtered list takes only stored posts of its type",
       PostCollection::Bookmarked{std::string("book"), std::nullopt},
       {act<PA::Bookmark>(LocalId{"book-post"}), act<PA::Bookmark>(LocalId{"unknown"})},
       idsOf({"book-post", "s1", "s2"}),
       StateStatus::SYNCED},
      {"a fetch with the same type filter, any author, is syncing",
       PostCollection::Bookmarked{std::string("book"), std::nullopt},
       {act<PA::GetCollection>(PostCollection::Bookmarked{std::string("book"), models::AuthorFilter::Me{}}, 10, false)},
       stored,
       StateStatus::SYNCING},
      {"a fetch with another type filter is not",
       PostCollection::Bookmarked{},
       {act<PA::GetCollection>(PostCollection::Bookmarked{std::string("book"), std::nullopt}, 10, false)},
       stored,
       StateStatus::SYNCED},
      {"publications go on top of my posts",
       PostCollection::MyPosts{},
       {act<PJ::Publish>(LocalId{"proj"}, LocalId{"new-post"})},
       idsOf({"new-post", "s1", "s2"}),
       StateStatus::SYNCED},
      {"another category's fetch",
       PostCollection::Category{models::RemoteId{"c1"}},
       {act<PA::GetCollection>(PostCollection::Category{models::RemoteId{"c2"}}, 10, true)},
       stored,
       StateStatus::SYNCED},
      {"this category's fetch",
       PostCollection::Category{models::RemoteId{"c1"}},
       {act<PA::GetCollection>(PostCollection::Category{models::RemoteId{"c1"}}, 10, true)},
       stored,
       StateStatus::SYNCING},
  };
  for (const auto& c : cases) {
    const auto state = idsFactory.createPostsState(c.collection, stored, c.pending);
    EXPECT_EQ(state.data, c.expected) << c.name;
    EXPECT_EQ(state.status, c.status) << c.name;
  }
  // An archive takes out both occurrences of s1, where an unbookmark takes out the first one. The
  // status passes through unchanged.
  const auto pending = std::vector<action::ActionPtr>{act<PA::Archive>(LocalId{"s1"})};
  EXPECT_EQ(post::withoutArchivedPosts({idsOf({"s1", "s2", "s1"}), StateStatus::SYNCING}, pending),
            (post::PostIdsState{idsOf({"s2"}), StateStatus::SYNCING}));
}

TEST_F(PostStateTest, PostStatesFoldPendingActions) {
  auto liked = rawPost("p");
  liked.isLiked = true;
  liked.nbLikes = 5;
  struct Case {
    std::string name;
    std::vector<action::ActionPtr> pending;
    bool isLiked;
    std::int32_t nbLikes;
    bool isReported;
    StateStatus status;
  };
  // The starting point is liked with 5 likes. Unlike, like, unlike gives 4 and not 3: the last one
  // is compared with the stored flag and applied once. When that comparison finds no difference,
  // as with a like of a liked post, the status stays SYNCED too.
  const Case cases[] = {
      {"a like of a liked post changes nothing", {act<PA::Like>(LocalId{"p"})}, true, 5, false, StateStatus::SYNCED},
      {"only the last of like and unlike counts",
       {act<PA::Unlike>(LocalId{"p"}), act<PA::Like>(LocalId{"p"}), act<PA::Unlike>(LocalId{"p"})},
       false,
       4,
       false,
       StateStatus::SYNCING},
      {"a report marks without syncing",
       {act<PA::ReportPost>(LocalId{"p"}, "spam", "")},
       true,
       5,
       true,
       StateStatus::SYNCED},
      {"another post's actions do not count", {act<PA::Unlike>(LocalId{"other"})}, true, 5, false, StateStatus::SYNCED},
  };
  for (const auto& c : cases) {
    const auto state = postFactory.createPostState(LocalId{"p"}, liked, c.pending);
    EXPECT_EQ(state.data.isLiked, c.isLiked) << c.name;
    EXPECT_EQ(state.data.nbLikes, c.nbLikes) << c.name;
    EXPECT_EQ(state.data.isReported, c.isReported) << c.name;
    EXPECT_EQ(state.status, c.status) << c.name;
  }
  // Building the states above must not have created any file index entries.
  const auto fileId = indexes->readAll();
  EXPECT_TRUE(fileId.empty());

  // The counters a pending action lowers stop at 0: a post stored with no like or no comment
  // (the service's count, or one not yet caught up) never shows -1.
  auto bare = rawPost("p");
  bare.isLiked = true;  // liked here, yet the count the service sent is still 0
  bare.nbLikes = 0;
  bare.nbComments = 0;
  const auto unliked = postFactory.createPostState(LocalId{"p"}, bare, {act<PA::Unlike>(LocalId{"p"})});
  EXPECT_FALSE(unliked.data.isLiked);
  EXPECT_EQ(unliked.data.nbLikes, 0);
  // The second id names the post, which is how the deletion of comment c reaches p. The count
  // stays at 0, yet the status is SYNCING.
  const auto uncommented = postFactory.createPostState(
      LocalId{"p"}, bare, {act<action::CommentAction::Delete>(LocalId{"c"}, LocalId{"p"})});
  EXPECT_EQ(uncommented.data.nbComments, 0);
  EXPECT_EQ(uncommented.status, StateStatus::SYNCING);
}

TEST_F(PostStateTest, UnstoredPublicationTakesItsContentFromQueuedProjectActions) {
  // The post isn't stored yet, so its content is pieced together from the queue: the type from the
  // create, the data from the last create or update ahead of the publish. That makes v2 the
  // answer, since v3 was queued after it.
  const std::vector<action::ActionPtr> pending{
      act<PJ::Create>(std::string(R"({"v":1})"), "drawing", LocalId{"proj"}, PJ::RemoteFileEntryIds{}),
      act<PJ::Update>(LocalId{"proj"}, std::string(R"({"v":2})"), PJ::RemoteFileEntryIds{}),
      act<PJ::Publish>(LocalId{"proj"}, LocalId{"new-post"}),
      act<PJ::Update>(LocalId{"proj"}, std::string(R"({"v":3})"), PJ::RemoteFileEntryIds{}),
  };
  const auto state = postFactory.createPostState(LocalId{"new-post"}, std::nullopt, pending);
  EXPECT_EQ(state.data.type, "drawing");
  EXPECT_EQ(state.data.data, R"({"v":2})") << "only actions queued before the publication";
  EXPECT_EQ(state.data.authorProfileId.value, "my_profile_id");
  EXPECT_EQ(state.status, StateStatus::SYNCED);

  // With the project now stored, the same queue gives SYNCING instead of SYNCED.
  projects->rows["proj"] = project::ProjectRepository::RawProject{
      LocalId{"proj"}, models::RemoteId{"rp"}, "{}", "drawing", std::nullopt, 0, "active", 0};
  EXPECT_EQ(postFactory.createPostState(LocalId{"new-post"}, std::nullopt, pending).status, StateStatus::SYNCING);
}

TEST_F(PostStateTest, ObservableListFollowsTheStoreAndPendingArchives) {
  auto executor = std::make_shared<PendingActionsExecutor>();
  platform::CoroutineScope scope(t.executor());
  post::ForYouPostsObservableState list(posts, executor, scope);
  post::PostObservableStateForRemoteId byRemote(
      models::RemoteId{"r-b"}, posts, std::make_shared<post::PostStateFactoryImpl>(postFactory), executor, scope);
  std::vector<post::PostIdsState> seen;
  auto observer = platform::spawn(t.executor(),
                                  list.observe().collect([&](post::PostIdsState s) -> platform::Task<void> {
                                    seen.push_back(std::move(s));
                                    co_return;
                                  }));
  auto postObserver = platform::spawn(
      t.executor(), byRemote.observe().collect([](post::PostState) -> platform::Task<void> { co_return; }));
  // The observable state works asynchronously; the loop runs until the first state has arrived,
  // which is the empty list.
  t.runUntil([&] { return !seen.empty(); });
  EXPECT_EQ(list.observe().value(), (post::PostIdsState{{}, StateStatus::SYNCED}));
  EXPECT_EQ(byRemote.observe().value().data.postId, LocalId::INVALID());

  // The archive and the like reach the states as pending actions: a is hidden and b shows as liked
  // through folding. Store and queue change separately, so the test waits for the final state and
  // not for a given number of emissions.
  posts->writePosts(L::ForYouPosts{}, {rawPost("a"), rawPost("b", "r-b")}, false);
  executor->execute(act<PA::Archive>(LocalId{"a"}));
  executor->execute(act<PA::Like>(LocalId{"b"}));
  t.runUntil([&] { return list.observe().value().data == idsOf({"b"}); }, true);
  t.runUntil([&] { return byRemote.observe().value().data.isLiked; }, true);
  EXPECT_EQ(byRemote.observe().value().data.postId.value, "b");

  observer.cancel();
  postObserver.cancel();
  // Joins the scope's coroutines while list and byRemote still exist.
  scope.cancelAndJoin();
}

}  // namespace
}  // namespace murra::v2::test
