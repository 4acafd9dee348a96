// The project and profile states: stored data with the pending actions folded in (tables of
// folds), the list states' SYNCING, and an observed project state that follows its own row.
#include "ProjectProfileTestSupport.h"

#include <v2/post/PostAction.h>
#include <v2/profile/ProfileAction.h>
#include <v2/profile/ProfileStates.h>
#include <v2/project/ProjectAction.h>
#include <v2/project/ProjectStates.h>
#include <v2/remote_file/RemoteFileMapper.h>

#include <Platform/Core/CoroutineScope.h>

#include <gtest/gtest.h>

namespace murra::v2::test {
namespace {

namespace PJ = action::ProjectAction;
using PF = action::ProfileAction;
using Actions = std::vector<action::ActionPtr>;
using Strings = std::vector<std::string>;
using models::LocalId;
using models::StateStatus;

// Builds the pending actions as shared pointers to const, the form in which the factories take
// them. Their order in a list matters to the folds: a later action acts on the result of the
// earlier ones.
template <class A, class... Args>
action::ActionPtr makeStateAction(Args&&... args) {
  return std::make_shared<const A>(std::forward<Args>(args)...);
}

LocalId id(const char* value) { return LocalId{value}; }

// The fold takes the stored ids and the pending actions as plain arguments, so no database is
// needed. Pending creations and archives already show in the list, but only a pending fetch of the
// list itself makes it SYNCING.
TEST(MyProjectsStateFold, PendingCreationsAndArchivesChangeTheListNotItsStatus) {
  project::ProjectIdsStateFactoryImpl factory;
  const auto fetch = makeStateAction<PJ::GetCollection>(models::MurraEntityCollection::Project::MyProjects{}, 20,
                                                        false);
  struct Case {
    const char* name;
    Actions pending;
    Strings ids;
    StateStatus status;
  };
  // Each creation is put at the front in turn, n1 and then n2, so a, b becomes n2, n1, a, b. In
  // the last case the pending update of a changes neither the list nor its status.
  const std::vector<Case> cases{
      {"nothing pending", {}, {"a", "b"}, StateStatus::SYNCED},
      {"newest creation first",
       {makeStateAction<PJ::Create>("{}", "t", id("n1"), PJ::RemoteFileEntryIds{}),
        makeStateAction<PJ::CreateFromPost>(id("post"), id("n2"), PJ::RemoteFileEntryIds{})},
       {"n2", "n1", "a", "b"},
       StateStatus::SYNCED},
      {"archive takes the first occurrence out", {makeStateAction<PJ::Archive>(id("a"))}, {"b"}, StateStatus::SYNCED},
      {"a my-projects fetch is SYNCING",
       {fetch, makeStateAction<PJ::Update>(id("a"), "{}", PJ::RemoteFileEntryIds{})},
       {"a", "b"},
       StateStatus::SYNCING},
  };
  for (const auto& c : cases) {
    const auto state = factory.createMyProjectsState({id("a"), id("b")}, c.pending);
    EXPECT_EQ(values(state.data), c.ids) << c.name;
    EXPECT_EQ(state.status, c.status) << c.name;
  }
}

// Finds no remote files in any data, so the project states here depend on the row and the pending
// actions alone.
class NoFilesMapper final : public remote_file::RemoteFileMapper {
 public:
  remote_file::RemoteFileEntryIds mapProjectRemoteFiles(const std::string&, const std::string&) override { return {}; }
  remote_file::RemoteFileEntryIds mapPostRemoteFiles(const std::string&, const std::string&) override { return {}; }
};

// The row may be missing, and the fold then starts from a default project. Actions are matched by
// project id, and the state is SYNCING if at least one of them counted.
TEST(ProjectStateFold, PendingActionsOnTopOfTheStoredRow) {
  project::ProjectStateFactoryImpl factory(std::make_shared<NoFilesMapper>());
  const PJ::RemoteFileEntryIds files{{"cover", id("f1")}};
  struct Case {
    const char* name;
    bool stored;
    Actions pending;
    std::string data;
    // The project's own status, such as active or removed, not to be confused with the sync status
    // below it.
    std::string status;
    StateStatus sync;
  };
  // A pending creation supplies its data but no project status, hence the empty string. A creation
  // from a post carries no data to show, so the state stays the default one and SYNCED. An archive
  // changes the status to removed and leaves the data in place.
  const std::vector<Case> cases{
      {"stored, nothing pending", true, {}, R"({"k":1})", "active", StateStatus::SYNCED},
      {"unknown id: the default project", false, {}, "", "", StateStatus::SYNCED},
      {"a creation not yet stored",
       false,
       {makeStateAction<PJ::Create>("{\"c\":1}", "pixel_drawing", id("p"), files)},
       "{\"c\":1}",
       "",
       StateStatus::SYNCING},
      {"a creation from a post neither changes nor counts",
       false,
       {makeStateAction<PJ::CreateFromPost>(id("post"), id("p"), files)},
       "",
       "",
       StateStatus::SYNCED},
      {"the later of two updates wins",
       true,
       {makeStateAction<PJ::Update>(id("p"), "{\"u\":1}", files),
        makeStateAction<PJ::Update>(id("p"), "{\"u\":2}", files)},
       "{\"u\":2}",
       "active",
       StateStatus::SYNCING},
      {"archive", true, {makeStateAction<PJ::Archive>(id("p"))}, R"({"k":1})", "removed", StateStatus::SYNCING},
      {"another project's actions",
       true,
       {makeStateAction<PJ::Archive>(id("q"))},
       R"({"k":1})",
       "active",
       StateStatus::SYNCED},
  };
  for (const auto& c : cases) {
    std::optional<project::ProjectRepository::RawProject> row;
    // Without this the row stays empty, which stands for a project the store does not know.
    if (c.stored) row = rawProject("p", "rp");
    const auto state = factory.createProjectState(id("p"), row, c.pending);
    EXPECT_EQ(state.data.data, c.data) << c.name;
    EXPECT_EQ(state.data.status, c.status) << c.name;
    EXPECT_EQ(state.status, c.sync) << c.name;
    // Pending actions do not supply a remote id: a creation not yet stored keeps the default
    // project's placeholder.
    EXPECT_EQ(state.data.remoteId.value, c.stored ? "rp" : "invalid_remote_id") << c.name;
  }
}

class ProfileStateFolds : public ProjectProfileStoreTest {
 protected:
  // The posts tell whose post a pending like is for, and the indexes turn a stored picture's
  // remote id into its file entry.
  profile::ProfileStateFactoryImpl factory{posts, indexes};
};

// The folds act on one profile, mine, so that follows, likes and publications can share a table.
// An action that would change nothing is not counted as pending work, except an unlike already at
// 0.
TEST_F(ProfileStateFolds, PendingActionsOnTopOfTheStoredProfile) {
  auto post = socialRawPost("post");
  // A like raises the like count of the post's author, so the post has to be mine for the like to
  // show on my profile.
  post.authorProfileId = models::MurraProfile::MY_PROFILE_LOCAL_ID();
  posts->writePost(post);
  auto followed = rawProfile("my_profile_id", "rme");
  followed.isFollowed = true;
  // Followed, yet with 0 followers: an unfollow would lead to -1 if the fold did not stop at 0.
  followed.nbFollowers = 0;
  const auto& me = models::MurraProfile::MY_PROFILE_LOCAL_ID();
  struct Case {
    const char* name;
    profile::ProfileRepository::RawProfile stored;
    Actions pending;
    int followers;
    bool isFollowed;
    int likes;
    int posts;
    StateStatus sync;
  };
  const auto plain = rawProfile("my_profile_id", "rme");
  // Of a follow and a later unfollow just the last is applied, and on a profile not followed it
  // changes nothing, hence SYNCED. The unfollow at 0 keeps the count but turns isFollowed off, so
  // it is SYNCING. The unlike at 0 is SYNCING although no value moves.
  const std::vector<Case> cases{
      {"nothing pending", plain, {}, 0, false, 0, 0, StateStatus::SYNCED},
      {"follow then unfollow acts as the unfollow alone",
       plain,
       {makeStateAction<PF::Follow>(me), makeStateAction<PF::Unfollow>(me)},
       0,
       false,
       0,
       0,
       StateStatus::SYNCED},
      {"a follow of a followed profile changes nothing",
       followed,
       {makeStateAction<PF::Follow>(me)},
       0,
       true,
       0,
       0,
       StateStatus::SYNCED},
      {"an unfollow stops at 0 followers",
       followed,
       {makeStateAction<PF::Unfollow>(me)},
       0,
       false,
       0,
       0,
       StateStatus::SYNCING},
      {"a like of my post",
       plain,
       {makeStateAction<action::PostAction::Like>(id("post"))},
       0,
       false,
       1,
       0,
       StateStatus::SYNCING},
      {"an unlike stops at 0 likes",
       plain,
       {makeStateAction<action::PostAction::Unlike>(id("post"))},
       0,
       false,
       0,
       0,
       StateStatus::SYNCING},
      {"a publication counts a post",
       plain,
       {makeStateAction<PJ::Publish>(id("p"), id("new-post"))},
       0,
       false,
       0,
       1,
       StateStatus::SYNCING},
  };
  for (const auto& c : cases) {
    const auto state = factory.createProfileState(me, c.stored, c.pending);
    EXPECT_EQ(state.data.nbFollowers, c.followers) << c.name;
    EXPECT_EQ(state.data.isFollowed, c.isFollowed) << c.name;
    EXPECT_EQ(state.data.nbLikes, c.likes) << c.name;
    EXPECT_EQ(state.data.nbPosts, c.posts) << c.name;
    EXPECT_EQ(state.status, c.sync) << c.name;
  }
}

TEST_F(ProfileStateFolds, AProfileEditShowsOnMyProfileOnly) {
  const Actions pending{
      makeStateAction<PF::UpdateMyProfile>("new", "New", std::optional<LocalId>(id("pic")), "bio", "fr")};
  // There is no stored row, and the pending edit still shows, laid over a default profile.
  const auto mine = factory.createProfileState(models::MurraProfile::MY_PROFILE_LOCAL_ID(), std::nullopt, pending);
  EXPECT_EQ(mine.data.username, "new");
  // The edit already holds a local file entry, so it is shown as it is, without a lookup in the
  // index.
  EXPECT_EQ(mine.data.jpgPictureRemoteFileEntryId, id("pic"));
  EXPECT_EQ(mine.status, StateStatus::SYNCING);
  // The action names no profile, since it can only mean mine. Any other id has to ignore it, both
  // in its values and in its status.
  const auto other = factory.createProfileState(id("other"), rawProfile("other", "rme"), pending);
  EXPECT_EQ(other.data.username, "user other");
  EXPECT_EQ(other.status, StateStatus::SYNCED);
  // A picture indexed for the stored row shows as its file entry.
  auto pictured = rawProfile("other", "ro");
  pictured.pictureFileId = models::RemoteId{"f9"};
  // Ties the remote file f9 to the local entry entry-9. The stored row knows just f9, and this
  // link is what leads the state to the entry.
  indexes->writeIndex({id("entry-9"), "jpg", models::RemoteId{"f9"}, std::nullopt});
  EXPECT_EQ(factory.createProfileState(id("other"), pictured, {}).data.jpgPictureRemoteFileEntryId, id("entry-9"));
}

// A list is SYNCING only for a fetch of that very list, so the kind of collection and, for a
// search, the query must both match. The likers of a post follow another rule: my pending like
// changes the ids but not the status.
TEST(ProfileIdsStateFold, ListsAreSyncingWhileTheirPageIsFetchedAndLikersFollowMyLastLike) {
  profile::ProfileIdsStateFactoryImpl factory;
  using C = models::MurraEntityCollection::Profile;
  const auto top = makeStateAction<PF::GetCollection>(C::Top{}, 10, false);
  const auto search = makeStateAction<PF::GetCollection>(C::Query{"anna"}, 10, false);
  EXPECT_EQ(factory.createStateForTopProfiles({id("a")}, {top}).status, StateStatus::SYNCING);
  EXPECT_EQ(factory.createStateForSearchProfiles("anna", {}, {search}).status, StateStatus::SYNCING);
  // The pending search is for anna, so bob's list is not waiting for anything.
  EXPECT_EQ(factory.createStateForSearchProfiles("bob", {}, {search}).status, StateStatus::SYNCED);
  EXPECT_EQ(factory.createStateForFollowers(id("p"), {}, {top}).status, StateStatus::SYNCED);

  struct Case {
    const char* name;
    Actions pending;
    Strings ids;
  };
  const std::vector<Case> cases{
      {"a like puts me first", {makeStateAction<action::PostAction::Like>(id("post"))}, {"my_profile_id", "a"}},
      {"the last of like and unlike decides",
       {makeStateAction<action::PostAction::Like>(id("post")), makeStateAction<action::PostAction::Unlike>(id("post"))},
       {"a"}},
      {"another post's like", {makeStateAction<action::PostAction::Like>(id("other"))}, {"a"}},
  };
  for (const auto& c : cases) {
    const auto state = factory.createStateForPostLikers(id("post"), {id("a")}, c.pending);
    EXPECT_EQ(values(state.data), c.ids) << c.name;
    EXPECT_EQ(state.status, StateStatus::SYNCED) << c.name;
  }
}

// Both observers run on the test's own executor, where time moves only through advance, so each
// wait below is exact and nothing runs in between.
TEST_F(ProfileStateFolds, AnObservedProjectFollowsItsRowAndTheListItsEntries) {
  auto executor = std::make_shared<PendingActionsExecutor>();
  platform::CoroutineScope scope(t.executor());
  project::ProjectObservableState projectState(
      id("p"), std::make_shared<project::ProjectStateFactoryImpl>(std::make_shared<NoFilesMapper>()), projects,
      executor, scope);
  project::MyProjectsObservableState listState(std::make_shared<project::ProjectIdsStateFactoryImpl>(), projects,
                                               executor, scope);
  // The observers write into these two lists by reference, so the lists have to stay alive until
  // the observers have stopped.
  std::vector<project::ProjectState> seen;
  std::vector<project::ProjectIdsState> lists;
  auto projectObserver = platform::spawn(
      t.executor(), projectState.observe().collect([&](project::ProjectState s) -> platform::Task<void> {
        seen.push_back(std::move(s));
        co_return;
      }));
  auto listObserver = platform::spawn(
      t.executor(), listState.observe().collect([&](project::ProjectIdsState s) -> platform::Task<void> {
        lists.push_back(std::move(s));
        co_return;
      }));
  // Lets both observers start before the row exists, so that the row reaches them as a change and
  // not as the first value they read.
  t.advance(std::chrono::milliseconds(10));
  projects->insertMyProject(rawProject("p", "rp"));
  // Leaves time for the write to be noticed and new states to be built. The checks then look at
  // the last state, because the number of states before it is not fixed.
  t.advance(std::chrono::milliseconds(200));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().data.remoteId.value, "rp");
  ASSERT_FALSE(lists.empty());
  EXPECT_EQ(values(lists.back().data), (Strings{"p"}));

  // A transaction that rolls back shows nothing of what it wrote.
  EXPECT_THROW(db.transaction([&] {
    projects->writeProject(rawProject("p", "rp", "removed"));
    // Leaving the transaction by an exception rolls it back, and the exception still reaches the
    // caller, where it is expected.
    throw std::runtime_error("rolled back");
  }),
               std::runtime_error);
  t.advance(std::chrono::milliseconds(200));
  // The row was written as removed inside the transaction. An observer told of the write before
  // the commit could have shown that status.
  EXPECT_EQ(seen.back().data.status, "active");
  projectObserver.cancel();
  listObserver.cancel();
  scope.cancel();
  // Gives the cancelled coroutines a turn to finish while the scope, the states and the lists they
  // refer to still exist.
  t.advance(std::chrono::milliseconds(10));
}

}  // namespace
}  // namespace murra::v2::test
