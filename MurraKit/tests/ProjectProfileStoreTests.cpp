// The project and profile stores over the database: list positions, archived projects leaving
// "my_projects", one profile row per remote id, and the flags and counters as stored.
#include "ProjectProfileTestSupport.h"

#include <database/ProfileQueries.h>

#include <gtest/gtest.h>

namespace murra::v2::test {
namespace {

using ProfileList = profile::ProfileRepository::ListIdentifier;
using Strings = std::vector<std::string>;

// Adds nothing to the shared fixture but a suite name of its own. gtest builds a new fixture
// object for each test, so the store objects are not carried from one test to the next.
class ProjectProfileStores : public ProjectProfileStoreTest {};

// Covers both ways into the list: insertMyProject puts a project in front, one below the smallest
// position, while writeMyProjects adds at the end or starts over, depending on its flag. Ids are
// read back by rising position, so -2, -1, 0, 1 gives a, b, c, a.
TEST_F(ProjectProfileStores, MyProjectsPagesAndInsertsKeepTheirPositions) {
  // Appending after a list that starts below 0 continues after its largest position.
  projects->insertMyProject(rawProject("b", "rb"));                                 // -1
  projects->insertMyProject(rawProject("a", "ra"));                                 // -2
  projects->writeMyProjects({rawProject("c", "rc"), rawProject("a", "ra")}, true);  // 0, 1: "a" listed twice
  EXPECT_EQ(values(projects->readMyProjectIds()), (Strings{"a", "b", "c", "a"}));

  // With false the call replaces the list, so an empty page is a valid way to empty it.
  projects->writeMyProjects({}, false);
  EXPECT_TRUE(projects->readMyProjectIds().empty());
  // Three rows, not four: "a" was written twice under the same ids and stays one row, though it
  // held two list positions.
  EXPECT_EQ(projects->readAll().size(), 3u) << "emptying the list keeps the rows";

  // Appending must also work on an empty list, where there is no largest position to continue
  // from.
  projects->writeMyProjects({rawProject("d", "rd")}, true);
  EXPECT_EQ(values(projects->readMyProjectIds()), (Strings{"d"}));
}

TEST_F(ProjectProfileStores, ARemovedProjectLeavesTheListAndKeepsItsRow) {
  // "a" is listed twice on purpose, so that the removal below has to take out both of its entries
  // and not just the first.
  projects->writeMyProjects({rawProject("a", "ra"), rawProject("b", "rb"), rawProject("a", "ra")}, false);
  // Rewriting a project under another status than "removed" updates the row and leaves its list
  // entry where it was.
  projects->writeProject(rawProject("b", "rb", "published"));
  EXPECT_EQ(values(projects->readMyProjectIds()), (Strings{"a", "b", "a"}));
  projects->writeProject(rawProject("a", "ra", "removed"));
  EXPECT_EQ(values(projects->readMyProjectIds()), (Strings{"b"}));
  ASSERT_TRUE(projects->readProject(models::LocalId{"a"}));
  EXPECT_EQ(projects->readProject(models::LocalId{"a"})->status, "removed");

  // A project whose remote id another local id holds replaces that row.
  projects->writeProject(rawProject("b2", "rb"));
  // The remote id decides which row is replaced: writing "b2" with "rb" drops row "b", and a
  // lookup by "rb" now finds "b2".
  EXPECT_FALSE(projects->readProject(models::LocalId{"b"}));
  EXPECT_EQ(projects->readProjectFromRemoteId(models::RemoteId{"rb"})->projectId.value, "b2");

  // Unlike an empty page written to the list, clear() takes the project rows as well as the
  // entries.
  projects->clear();
  EXPECT_TRUE(projects->readAll().empty());
  EXPECT_TRUE(projects->readMyProjectIds().empty());
}

TEST_F(ProjectProfileStores, ProfileListsAppendAfterTheirEntriesOrStartOver) {
  const ProfileList followers{ProfileList::Followers{models::LocalId{"p"}}};
  // The last argument chooses between starting over (false) and appending (true). The second write
  // therefore lands behind a, b, c, and "a" appears a second time instead of being moved or
  // skipped.
  profiles->writeProfiles(followers, {rawProfile("a", "ra"), rawProfile("b", "rb"), rawProfile("c", "rc")}, false);
  profiles->writeProfiles(followers, {rawProfile("d", "rd"), rawProfile("a", "ra")}, true);
  EXPECT_EQ(values(profiles->readProfileIds(followers)), (Strings{"a", "b", "c", "d", "a"}));
  // Replaces the five entries by one id that has no profile row, so code reading a list must
  // expect ids for which readProfile returns nothing.
  profiles->writeProfileIds(followers, {models::LocalId{"x"}}, false);
  EXPECT_EQ(values(profiles->readProfileIds(followers)), (Strings{"x"}));
  EXPECT_FALSE(profiles->readProfile(models::LocalId{"x"})) << "writing ids writes no row";

  // Pairs a list with the text it is stored under. These texts are keys of stored entries, so
  // changing one would leave the entries written under the old key unread.
  struct Case {
    ProfileList list;
    std::string id;
  };
  // Followers and followings of the same profile "p" must get different keys. The search text goes
  // in as typed: the spaces around " Anna " are kept, so it is a different list from "Anna".
  for (const auto& c : {Case{ProfileList{ProfileList::Followers{models::LocalId{"p"}}}, "followers_p"},
                        Case{ProfileList{ProfileList::Followings{models::LocalId{"p"}}}, "followings_p"},
                        Case{ProfileList{ProfileList::PostLikers{models::LocalId{"q"}}}, "post_likers_q"},
                        Case{ProfileList{ProfileList::TopProfiles{}}, "profiles_top"},
                        Case{ProfileList{ProfileList::QueryProfiles{" Anna "}}, "search_profiles_ Anna "}}) {
    EXPECT_EQ(c.list.listId(), c.id);
  }
}

TEST_F(ProjectProfileStores, OneProfileRowPerRemoteIdMovesTheOlderRowsEntries) {
  const ProfileList top{ProfileList::TopProfiles{}};
  profiles->writeProfiles(top, {rawProfile("uuid-1", "r1"), rawProfile("b", "rb")}, false);
  // My profile arrives under "my_profile_id" with the remote id "uuid-1" held so far.
  profiles->updateProfile(rawProfile("my_profile_id", "r1"));
  EXPECT_FALSE(profiles->readProfile(models::LocalId{"uuid-1"}));
  EXPECT_EQ(profiles->readProfileForRemoteId(models::RemoteId{"r1"})->profileId.value, "my_profile_id");
  // The entry of "uuid-1" is renamed in place: "my_profile_id" takes over its first position and
  // "b" stays second.
  EXPECT_EQ(values(profiles->readProfileIds(top)), (Strings{"my_profile_id", "b"}));

  // Rows that share a remote id from before (written past the store) never fail a read.
  db.profileQueries().insertOrReplaceProfile("old-1", "rz", "u", "d", "", "", 0, 0, 0, 0, 0, 0);
  db.profileQueries().insertOrReplaceProfile("old-2", "rz", "u", "d", "", "", 0, 0, 0, 0, 0, 0);
  // Asks just for some row to come back. Which of the two is chosen is not fixed here, so callers
  // should not rely on it.
  EXPECT_TRUE(profiles->readProfileForRemoteId(models::RemoteId{"rz"}));
}

TEST_F(ProjectProfileStores, AFlagReadsTrueOnlyForOne) {
  // Written through the query and not the store, so that a flag column can hold a number other
  // than 0 or 1. The 2 behind isFollowed reads as false and the 1 behind isReported as true, while
  // the counters come back unchanged as 1, 2, 3 and 4.
  db.profileQueries().insertOrReplaceProfile("a", "ra", "u", "d", "f9", "b", 1, 2, 3, 2, 1, 4);
  const auto a = profiles->readProfile(models::LocalId{"a"});
  ASSERT_TRUE(a);
  EXPECT_FALSE(a->isFollowed);
  EXPECT_TRUE(a->isReported);
  EXPECT_EQ(a->pictureFileId.value, "f9");
  EXPECT_EQ((std::vector<int>{a->nbFollows, a->nbFollowers, a->nbLikes, a->nbPosts}), (std::vector<int>{1, 2, 3, 4}));
}

}  // namespace
}  // namespace murra::v2::test
