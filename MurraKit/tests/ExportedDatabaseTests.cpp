// The exported database classes: every query class forwards its writes and both forms of its
// reads to the library's query object, the row types behave as values, and the exported queries
// keep the library's listeners and one-row errors.
#include <Platform/SQL/SQLError.h>
#include <Platform/TestSupport/TempDir.h>
#include <database/MurraDriver.h>
#include <v2/ios/MurraKitDatabase.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

namespace {

using Ids = std::vector<std::string>;

// GoogleTest builds a new fixture for every test, so each one starts with its own directory and an
// empty database.
class ExportedDatabaseTests : public ::testing::Test {
 protected:
  // Declared first so that it is destroyed last, after the database object and the driver that use
  // files inside it.
  platform::test::TempDir dir;
  // Shared, because some tests build further query classes or a second database object over the
  // same driver.
  std::shared_ptr<murra::database::MurraDriver> driver = std::make_shared<murra::database::MurraDriver>(
      dir / "databases" / "murra_database.db");
  MurraKitMURRADatabase db = MurraKitMURRADatabaseCompanion::shared().invokeDriver(driver);
};

// A mapper that rebuilds the row type from the typed columns, so the mapper form can be compared
// with the plain one.
template <typename Row>
auto rebuild() {
  // Takes the columns by value and moves them into the row's constructor in the order they come. A
  // mapper that passed two columns of the same type in the wrong order would build a row unequal
  // to the plain one.
  return [](auto... columns) { return Row(std::move(columns)...); };
}

// One case per query class: write through the exported class, read back through the plain and
// the mapper form, then take it out again.
struct QueryCase {
  // Shown with any failure through SCOPED_TRACE, since the checks sit inside lambdas.
  std::string name;
  // Gets the fixture's one database by reference. The cases run one after another on it, so each
  // must delete its rows before it ends.
  std::function<void(MurraKitMURRADatabase&)> run;
};

TEST_F(ExportedDatabaseTests, EveryQueryClassWritesAndReadsBackThroughBothForms) {
  const std::vector<QueryCase> cases = {
      {"actions",
       [](MurraKitMURRADatabase& d) {
         auto q = d.actionQueries();
         // The id comes last among these arguments but first in the row, so ("t1", body, "A") is
         // read back as ("A", "t1", body).
         EXPECT_EQ(q.upsertActionAction_type("t1", "{\"a\":1}", "A"), 1);
         EXPECT_EQ(q.upsertActionAction_type("t2", "{}", "B"), 1);
         EXPECT_EQ(q.upsertActionAction_type("t1b", "{\"a\":2}", "A"), 0);  // rewritten in place
         // Two rows and not three: the third upsert replaced the type and the body of "A".
         const std::vector<MurraKitStoredAction> expected = {MurraKitStoredAction("A", "t1b", "{\"a\":2}"),
                                                             MurraKitStoredAction("B", "t2", "{}")};
         EXPECT_EQ(q.selectAll().executeAsList(), expected);
         EXPECT_EQ(q.selectAllMapper(rebuild<MurraKitStoredAction>()).executeAsList(), expected);
         // A mapper may return any type and may ignore columns; this one keeps the id alone.
         EXPECT_EQ(q.selectAllMapper([](const std::string& id, auto, auto) { return id; }).executeAsList(),
                   (Ids{"A", "B"}));
         // Deletes report how many rows went. With "A" removed here, the deleteAll below finds
         // just "B".
         EXPECT_EQ(q.deleteActionAction_id("A"), 1);
         EXPECT_EQ(q.deleteAll(), 1);
         EXPECT_TRUE(q.selectAll().executeAsList().empty());
       }},
      {"activities",
       [](MurraKitMURRADatabase& d) {
         auto q = d.activityQueries();
         // The two rows fill opposite halves of the nullable columns: this one has only a related
         // post, the next only a related comment and profile. Every such column is thus tested
         // both with and without a value.
         const MurraKitStoredActivity older("L1", "R1", "P", "like", 0, "post", std::nullopt, std::nullopt, 10);
         const MurraKitStoredActivity newer("L2", "R2", "P", "follow", 1, std::nullopt, "comment", "profile", 20);
         for (const auto& a : {older, newer})
           EXPECT_EQ(q.insertOrReplaceActivityLocal_id(a.local_id(), a.remote_id(), a.profile_id(), a.key(),
                                                       a.is_read(), a.related_post_id(), a.related_comment_id(),
                                                       a.related_profile_id(), a.created_at()),
                     1);
         // The later created_at comes first, 20 before 10, which is the reverse of the order of
         // insertion.
         EXPECT_EQ(q.selectAllActivitiesIds().executeAsList(), (Ids{"L2", "L1"}));
         EXPECT_EQ(q.selectActivityWithLocalIdLocal_id("L1").executeAsOne(), older);
         EXPECT_EQ(q.selectActivityWithRemoteIdRemote_id("R2").executeAsOne(), newer);
         EXPECT_EQ(q.selectActivityWithLocalIdLocal_id("L2", rebuild<MurraKitStoredActivity>()).executeAsOne(), newer);
         EXPECT_EQ(q.selectActivityWithRemoteIdRemote_id("R1", rebuild<MurraKitStoredActivity>()).executeAsOne(),
                   older);
         // With no matching row this form gives an empty optional; the one-row test further down
         // shows that executeAsOne throws instead.
         EXPECT_EQ(q.selectActivityWithLocalIdLocal_id("missing").executeAsOneOrNull(), std::nullopt);
         EXPECT_EQ(q.deleteAll(), 2);
       }},
      {"comments and comment lists",
       [](MurraKitMURRADatabase& d) {
         auto q = d.commentQueries();
         auto lists = d.commentListsQueries();
         // The parent comment is absent, and the tagged profiles are one text column, "p1,p2", not
         // a list.
         const MurraKitStoredComment c("C1", "RC1", "author", "hello", std::nullopt, 2, 10, 20, 1, "post", 3, 0,
                                       "published", "p1,p2");
         EXPECT_EQ(q.insertOrReplaceCommentLocal_id(c.local_id(), c.remote_id(), c.author_profile_id(), c.content(),
                                                    c.parent_post_comment_id(), c.count_reply(), c.created_at(),
                                                    c.updated_at(), c.liked(), c.postId(), c.nb_likes(), c.reported(),
                                                    c.status(), c.tagged_profiles_ids()),
                   1);
         EXPECT_EQ(q.selectCommentWithIdLocal_id("C1").executeAsOne(), c);
         EXPECT_EQ(q.selectCommentWithRemoteIdRemote_id("RC1", rebuild<MurraKitStoredComment>()).executeAsOne(), c);
         EXPECT_EQ(q.selectCommentWithIdLocal_id("C1", rebuild<MurraKitStoredComment>()).executeAsOne(), c);
         EXPECT_EQ(q.selectCommentWithRemoteIdRemote_id("RC1").executeAsOne(), c);

         // An SQL maximum over no rows still yields one row, holding null. That is why
         // executeAsOne succeeds here and the value inside the row is what is empty.
         EXPECT_EQ(lists.maxPositionCommentListEntryList_id("list").executeAsOne(),
                   MurraKitMaxPositionCommentListEntry(std::nullopt));  // an empty list has no maximum
         // Inserted against the order of position, "C1" at 5 before "C2" at 1, so the read below
         // shows that entries come back by position. "C2" has no comment row, so a list entry does
         // not need one.
         lists.insertOrReplaceCommentListEntryList_id("list", "C1", 5);
         lists.insertOrReplaceCommentListEntryList_id("list", "C2", 1);
         EXPECT_EQ(lists.selectAllCommentEntriesList_id("list").executeAsList(), (Ids{"C2", "C1"}));
         EXPECT_EQ(lists.maxPositionCommentListEntryList_id("list").executeAsOne(),
                   MurraKitMaxPositionCommentListEntry(5));
         EXPECT_EQ(lists.minPositionCommentListEntryList_id("list").executeAsOne(),
                   MurraKitMinPositionCommentListEntry(1));
         // The mapper receives the aggregate as an optional, because the list may be empty.
         EXPECT_EQ(lists.maxPositionCommentListEntryList_id("list", [](std::optional<std::int64_t> v) { return v; })
                       .executeAsOne(),
                   std::optional<std::int64_t>(5));
         EXPECT_EQ(lists.minPositionCommentListEntryList_id("list", rebuild<MurraKitMinPositionCommentListEntry>())
                       .executeAsOne(),
                   MurraKitMinPositionCommentListEntry(1));
         EXPECT_EQ(lists.clearAllCommentEntriesList_id("list"), 2);
         // The clear above already took both entries, so nothing is left to count.
         EXPECT_EQ(lists.deletAll(), 0);
         EXPECT_EQ(q.deleteAll(), 1);
       }},
      {"posts and post lists",
       [](MurraKitMURRADatabase& d) {
         auto q = d.postQueries();
         auto lists = d.postListsQueries();
         // The three counters differ, 4, 5 and 6, so columns swapped on the way in or out would
         // show.
         const MurraKitStoredPost p("P1", "RP1", std::nullopt, "published", "{}", "drawing", 10, 20, 1, 0, 0, 4, 5, 6,
                                    "author");
         // The copy is given a value for every field, so nothing of the first post remains. The
         // liked, bookmarked and reported flags are the reverse of the first post's, and the
         // project ids are present instead of absent.
         const MurraKitStoredPost withProjects = p.doCopyLocal_id(
             "P2", "RP2", std::string("x,y"), "published", "{\"k\":1}", "drawing", 11, 21, 0, 1, 1, 0, 0, 0, "me");
         for (const auto& r : {p, withProjects})
           q.insertOrReplacePostLocal_id(r.local_id(), r.remote_id(), r.related_remote_project_ids(), r.status(),
                                         r.json_data(), r.type(), r.created_at(), r.updated_at(), r.is_liked(),
                                         r.is_bookmarked(), r.is_reported(), r.nb_likes(), r.nb_comments(),
                                         r.nb_forks(), r.author_profile_id());
         EXPECT_EQ(q.selectAll().executeAsList(), (std::vector{p, withProjects}));
         EXPECT_EQ(q.selectAllMapper(rebuild<MurraKitStoredPost>()).executeAsList(), (std::vector{p, withProjects}));
         EXPECT_EQ(q.selectPostWithIdLocal_id("P2").executeAsOne(), withProjects);
         EXPECT_EQ(q.selectPostWithIdLocal_id("P1", rebuild<MurraKitStoredPost>()).executeAsOne(), p);
         EXPECT_EQ(q.selectPostWithRemoteIdRemote_id("RP1").executeAsOne(), p);
         EXPECT_EQ(q.selectPostWithRemoteIdRemote_id("RP2", rebuild<MurraKitStoredPost>()).executeAsOne(),
                   withProjects);

         // "P2" goes into two lists, second in "feed" and first in "mine", which the deletes below
         // depend on.
         lists.insertOrReplacePostListEntryList_id("feed", "P1", 0);
         lists.insertOrReplacePostListEntryList_id("feed", "P2", 1);
         lists.insertOrReplacePostListEntryList_id("mine", "P2", 0);
         EXPECT_EQ(lists.selectAllPostEntriesList_id("feed").executeAsList(), (Ids{"P1", "P2"}));
         EXPECT_EQ(lists.maxPositionPostListEntryList_id("feed").executeAsOne(), MurraKitMaxPositionPostListEntry(1));
         EXPECT_EQ(
             lists.minPositionPostListEntryList_id("feed", rebuild<MurraKitMinPositionPostListEntry>()).executeAsOne(),
             MurraKitMinPositionPostListEntry(0));
         EXPECT_EQ(
             lists.maxPositionPostListEntryList_id("feed", rebuild<MurraKitMaxPositionPostListEntry>()).executeAsOne(),
             MurraKitMaxPositionPostListEntry(1));
         EXPECT_EQ(lists.minPositionPostListEntryList_id("feed").executeAsOne(), MurraKitMinPositionPostListEntry(0));
         // Names both the list and the post, so it removes one entry and leaves other lists alone.
         EXPECT_EQ(lists.deletePostListEntryList_id("feed", "P1"), 1);
         // Names only the post and takes it out of every list: one entry in "feed" and one in
         // "mine", hence 2.
         EXPECT_EQ(lists.deletePostListEntriesLocal_post_id("P2"), 2);
         // "P1" and "P2" have both left "feed" by now, so clearing it removes nothing.
         EXPECT_EQ(lists.clearAllPostEntriesList_id("feed"), 0);
         EXPECT_EQ(q.deletePostWithIdLocal_id("P1"), 1);
         EXPECT_EQ(lists.deleteAll(), 0);
         // Deleting list entries did not delete posts: "P1" went by its id just above and "P2" is
         // still here.
         EXPECT_EQ(q.deleteAll(), 1);
       }},
      {"profiles and profile lists",
       [](MurraKitMURRADatabase& d) {
         auto q = d.profileQueries();
         auto lists = d.profileListsQueries();
         // All the numbers but the two flags and the first counter differ, which helps to expose
         // swapped columns.
         const MurraKitStoredProfile a("A", "R", "ann", "Ann", "pic", "bio", 1, 2, 3, 0, 1, 4);
         // Has the same remote id "R" as the first profile but another local id, so both rows are
         // kept. Its empty strings are values and must be read back as such, not as absent
         // columns.
         const MurraKitStoredProfile b = a.doCopyLocal_id("B", "R", "bob", "Bob", "", "", 0, 0, 0, 1, 0, 0);
         for (const auto& r : {a, b})
           q.insertOrReplaceProfileLocal_id(r.local_id(), r.remote_id(), r.username(), r.display_name(),
                                            r.picture_file_id(), r.biography(), r.nb_follows(), r.nb_followers(),
                                            r.nb_likes(), r.is_followed(), r.is_reported(), r.nb_posts());
         EXPECT_EQ(q.selectAll().executeAsList(), (std::vector{a, b}));
         EXPECT_EQ(q.selectAllMapper(rebuild<MurraKitStoredProfile>()).executeAsList(), (std::vector{a, b}));
         EXPECT_EQ(q.selectProfileWithIdLocal_id("B").executeAsOne(), b);
         EXPECT_EQ(q.selectProfileWithIdLocal_id("A", rebuild<MurraKitStoredProfile>()).executeAsOne(), a);
         // Profiles may share a remote id.
         EXPECT_EQ(q.selectProfileWithRemoteIdRemote_id("R").executeAsList(), (std::vector{a, b}));
         EXPECT_EQ(q.selectProfileWithRemoteIdRemote_id("R", rebuild<MurraKitStoredProfile>()).executeAsList(),
                   (std::vector{a, b}));

         // Inserted in reverse, "B" at 1 and then "A" at 0; the read below must order them by
         // position.
         lists.insertOrReplaceProfileListEntryList_id("followers", "B", 1);
         lists.insertOrReplaceProfileListEntryList_id("followers", "A", 0);
         EXPECT_EQ(lists.selectAllProfileEntriesList_id("followers").executeAsList(), (Ids{"A", "B"}));
         EXPECT_EQ(lists.countAllProfileEntriesList_id("followers").executeAsOne(), 2);
         EXPECT_EQ(lists.clearAllProfileEntriesList_id("followers"), 2);
         EXPECT_EQ(lists.deleteAll(), 0);
         EXPECT_EQ(q.deleteProfileWithIdLocal_id("A"), 1);
         // "A" was deleted by its id above, so one profile remains, untouched by the clearing of
         // the list.
         EXPECT_EQ(q.deleteAll(), 1);
       }},
      {"projects and project lists",
       [](MurraKitMURRADatabase& d) {
         auto q = d.projectQueries();
         auto lists = d.projectListsQueries();
         // This project has no original post and the next one has, so the nullable last column is
         // tested both ways.
         const MurraKitStoredProject a("A", "RA", "{}", "drawing", 1, 2, "ready", std::nullopt);
         const MurraKitStoredProject b("B", "RB", "{\"f\":\"x\"}", "drawing", 3, 4, "pending", std::string("post"));
         for (const auto& r : {a, b})
           q.insertOrReplaceProjectLocal_id(r.local_id(), r.remote_id(), r.json_data(), r.type(), r.created_at(),
                                            r.updated_at(), r.status(), r.orignal_remote_post_id());
         EXPECT_EQ(q.selectAll().executeAsList(), (std::vector{a, b}));
         EXPECT_EQ(q.selectAllMapper(rebuild<MurraKitStoredProject>()).executeAsList(), (std::vector{a, b}));
         EXPECT_EQ(q.selectProjectWithIdLocal_id("B").executeAsOne(), b);
         EXPECT_EQ(q.selectProjectWithIdLocal_id("A", rebuild<MurraKitStoredProject>()).executeAsOne(), a);
         EXPECT_EQ(q.selectProjectWithRemoteIdRemote_id("RA").executeAsOne(), a);
         EXPECT_EQ(q.selectProjectWithRemoteIdRemote_id("RB", rebuild<MurraKitStoredProject>()).executeAsOne(), b);

         // Positions need not start at 0 or be adjacent; the minimum and maximum below return the
         // stored 3 and 7.
         lists.insertOrReplaceProjectListEntryList_id("mine", "A", 3);
         lists.insertOrReplaceProjectListEntryList_id("mine", "B", 7);
         EXPECT_EQ(lists.selectAllProjectEntriesList_id("mine").executeAsList(), (Ids{"A", "B"}));
         EXPECT_EQ(lists.maxPositionProjectListEntryList_id("mine").executeAsOne(),
                   MurraKitMaxPositionProjectListEntry(7));
         EXPECT_EQ(lists.minPositionProjectListEntryList_id("mine").executeAsOne(),
                   MurraKitMinPositionProjectListEntry(3));
         EXPECT_EQ(lists.maxPositionProjectListEntryList_id("mine", rebuild<MurraKitMaxPositionProjectListEntry>())
                       .executeAsOne(),
                   MurraKitMaxPositionProjectListEntry(7));
         EXPECT_EQ(lists.minPositionProjectListEntryList_id("mine", rebuild<MurraKitMinPositionProjectListEntry>())
                       .executeAsOne(),
                   MurraKitMinPositionProjectListEntry(3));
         // Removes one of the two entries, which leaves exactly one for the clear that follows.
         EXPECT_EQ(lists.deleteProjectListEntryList_id("mine", "A"), 1);
         EXPECT_EQ(lists.clearAllProjectEntriesList_id("mine"), 1);
         EXPECT_EQ(lists.deleteAll(), 0);
         // Both projects are still stored although their list entries are gone.
         EXPECT_EQ(q.deleteAll(), 2);
       }},
      {"remote file index",
       [](MurraKitMURRADatabase& d) {
         auto q = d.remoteFileIndexQueries();
         // One row has a remote id and the other has none; the two reads by remote id below must
         // each find exactly one of them.
         const MurraKitStoredRemoteFileIndex kept("E1", "png", std::string("F1"), std::string("E1.png"));
         const MurraKitStoredRemoteFileIndex local("E2", "jpg", std::nullopt, std::string("E2.jpg"));
         for (const auto& r : {kept, local})
           EXPECT_EQ(q.insertOrReplaceRemoteFileIndexLocal_file_entry_id(r.local_file_entry_id(), r.extension(),
                                                                         r.remote_orvik_file_id(), r.internal_path()),
                     1);
         EXPECT_EQ(q.selecAll().executeAsList(), (std::vector{kept, local}));
         EXPECT_EQ(q.selecAllMapper(rebuild<MurraKitStoredRemoteFileIndex>()).executeAsList(),
                   (std::vector{kept, local}));
         EXPECT_EQ(q.selectRemoteFileIndexWithLocalFileEntryIdLocal_file_entry_id("E2").executeAsOne(), local);
         EXPECT_EQ(q.selectRemoteFileIndexWithLocalFileEntryIdLocal_file_entry_id(
                        "E1", rebuild<MurraKitStoredRemoteFileIndex>())
                       .executeAsOne(),
                   kept);
         // In SQL a plain equality does not match null, so this read with a value and the next one
         // without exercise different comparisons.
         EXPECT_EQ(q.selectRemoteFileIndexWithRemoteFileIdRemote_orvik_file_id(std::string("F1")).executeAsList(),
                   (std::vector{kept}));
         // No remote id: the rows that have none.
         EXPECT_EQ(q.selectRemoteFileIndexWithRemoteFileIdRemote_orvik_file_id(std::nullopt,
                                                                               rebuild<MurraKitStoredRemoteFileIndex>())
                       .executeAsList(),
                   (std::vector{local}));
         // Nothing names F1, so its file may go; E2 has no remote id and is never garbage.
         const MurraKitSelectGarbageableIndexes garbage("E1", "png", "F1", "E1.png");
         // The cases share one database, and those before this one have deleted their rows, so no
         // stored row can be naming F1. A row left behind by an earlier case could change this
         // result.
         EXPECT_EQ(q.selectGarbageableIndexes().executeAsList(), (std::vector{garbage}));
         EXPECT_EQ(q.selectGarbageableIndexesMapper(rebuild<MurraKitSelectGarbageableIndexes>()).executeAsList(),
                   (std::vector{garbage}));
         EXPECT_EQ(q.deleteRemoteFileIndexWithLocalFileEntryIdLocal_file_entry_id("E1"), 1);
         EXPECT_EQ(q.deleteAll(), 1);
       }},
  };
  for (const QueryCase& c : cases) {
    // Adds the case's name to failure messages until the end of this pass of the loop.
    SCOPED_TRACE(c.name);
    c.run(db);
  }
}

TEST_F(ExportedDatabaseTests, QueryClassesOverOneDriverSeeEachOthersWrites) {
  // Built directly on the driver and not obtained from the fixture's database object.
  MurraKitPostQueries separate(driver);
  separate.insertOrReplacePostLocal_id("P", "R", std::nullopt, "published", "{}", "drawing", 1, 2, 0, 0, 0, 0, 0, 0,
                                       "a");
  // The row is visible through another query object, so the data belongs to the shared driver and
  // not to the object that wrote it.
  EXPECT_EQ(db.postQueries().selectAll().executeAsList().size(), 1u);
  EXPECT_EQ(separate.description(), "PostQueries");
  // Pins the schema version, so raising it means changing this number as well.
  EXPECT_EQ(MurraKitMURRADatabaseCompanion::companion().Schema().version(), 3);
}

TEST_F(ExportedDatabaseTests, BuiltOverNothingFailsAtOnce) {
  // Rather than at the first statement, far from the mistake.
  const std::shared_ptr<murra::database::MurraDriver> none;
  // The exception has to come from the call itself; no query is run in this test.
  EXPECT_THROW(MurraKitMURRADatabaseCompanion::shared().invokeDriver(none), std::invalid_argument);
  // Braces are needed. With parentheses this statement would declare a new variable called none
  // instead of constructing a query object from the null driver.
  EXPECT_THROW(MurraKitActionQueries{none}, std::invalid_argument);
  EXPECT_THROW(MurraKitRemoteFileIndexQueries{none}, std::invalid_argument);
}

TEST_F(ExportedDatabaseTests, QueryOutlivesTheDatabaseObjectThatMadeIt) {
  // Empty at first, so that the query can be created inside the block and still exist after it.
  std::optional<MurraKitQuery<MurraKitStoredAction>> query;
  {
    MurraKitMURRADatabase local = MurraKitMURRADatabaseCompanion::shared().invokeDriver(driver);
    local.actionQueries().upsertActionAction_type("t", "{}", "A");
    // The query class here is a temporary that ends with this statement, and the database object
    // ends with the block. The query therefore cannot depend on either of them.
    query.emplace(local.actionQueries().selectAll());
  }
  // Both makers are gone by now, while the fixture still holds the driver.
  EXPECT_EQ(query->executeAsList(), (std::vector{MurraKitStoredAction("A", "t", "{}")}));
}

TEST_F(ExportedDatabaseTests, OneRowReadsKeepTheLibrarysErrors) {
  auto profiles = db.profileQueries();
  // Both profiles have the remote id "R" under different local ids, so a read by remote id finds
  // two rows.
  profiles.insertOrReplaceProfileLocal_id("A", "R", "a", "A", "", "", 0, 0, 0, 0, 0, 0);
  profiles.insertOrReplaceProfileLocal_id("B", "R", "b", "B", "", "", 0, 0, 0, 0, 0, 0);
  const auto twoRows = profiles.selectProfileWithRemoteIdRemote_id("R");
  const auto noRow = profiles.selectProfileWithIdLocal_id("none");

  // executeAsOne needs a row, so finding none is an error; the next line shows the form that
  // accepts it.
  EXPECT_THROW(noRow.executeAsOne(), platform::sql::SQLError);
  EXPECT_EQ(noRow.executeAsOneOrNull(), std::nullopt);
  // Caught by hand rather than with EXPECT_THROW, because the message has to be inspected. The
  // OrNull form forgives a missing row but not a second one.
  try {
    twoRows.executeAsOneOrNull();
    // Without this line the test would pass when nothing is thrown.
    ADD_FAILURE() << "two rows read as one";
  } catch (const platform::sql::SQLError& e) {
    // The error must name the query that failed, so that it can be found from a log.
    EXPECT_NE(std::string(e.what()).find("ProfileQueries:selectProfileWithRemoteId"), std::string::npos) << e.what();
  }
  EXPECT_EQ(twoRows.description(), "ProfileQueries:selectProfileWithRemoteId");
}

TEST_F(ExportedDatabaseTests, ListenersHearOfCommittedWritesUntilRemoved) {
  // Counts notifications and does nothing else, so the checks below see exactly how many arrived.
  struct Counter : MurraKitQueryListener {
    int calls = 0;
    void queryResultsChanged() override { ++calls; }
  };
  auto counter = std::make_shared<Counter>();
  auto posts = db.postQueries();
  // Reduces each post to its id and ignores the other columns. Listeners must work on a query with
  // a mapper just as on a plain one.
  const auto query = posts.selectAllMapper([](const std::string& id, auto&&...) { return id; });

  query.addListener(counter);
  query.addListener(counter);  // once is enough
  // The table is empty, so this deletes no row, and the listener is still told: what counts is a
  // write to the table, not a changed row.
  posts.deleteAll();
  db.projectQueries().deleteAll();  // another table: not heard
  // One call in all: the double registration did not double it, and the write to projects added
  // nothing.
  EXPECT_EQ(counter->calls, 1);

  // A single removal is enough even after two registrations, as the unchanged count below shows.
  query.removeListener(counter);
  posts.deleteAll();
  EXPECT_EQ(counter->calls, 1);
}

// ---- row types -----------------------------------------------------------------------------

TEST_F(ExportedDatabaseTests, RowTypesAreValues) {
  const MurraKitStoredAction action("A", "post_action_like", "{\"post_id\":\"P\"}");
  EXPECT_EQ(action.description(),
            "StoredAction(action_id=A, action_type=post_action_like, action_json_body={\"post_id\":\"P\"})");
  // A copy given the same values is equal to the original; the next line changes only the body and
  // is not.
  EXPECT_TRUE(action.isEqual(action.doCopyAction_id("A", "post_action_like", "{\"post_id\":\"P\"}")));
  EXPECT_FALSE(action.isEqual(action.doCopyAction_id("A", "post_action_like", "{}")));
  // Equal rows built separately must have equal hashes, or a hashed container would not find them.
  EXPECT_EQ(action.hash(), MurraKitStoredAction("A", "post_action_like", "{\"post_id\":\"P\"}").hash());

  // Absent columns print "null" and take part in equality.
  const MurraKitStoredProject project("L", "R", "{}", "drawing", 1, 2, "ready", std::nullopt);
  // The text uses the type's name without its prefix and lists the columns in constructor order,
  // strings unquoted.
  EXPECT_EQ(project.description(),
            "StoredProject(local_id=L, remote_id=R, json_data={}, type=drawing, created_at=1, updated_at=2, "
            "status=ready, orignal_remote_post_id=null)");
  // The only difference is the last column, an empty string against an absent one, and the two
  // must not be equal.
  EXPECT_FALSE(project.isEqual(project.doCopyLocal_id("L", "R", "{}", "drawing", 1, 2, "ready", std::string(""))));
  EXPECT_EQ(MurraKitMaxPositionPostListEntry(std::nullopt).description(),
            "MaxPositionPostListEntry(max_position=null)");
  EXPECT_EQ(MurraKitStoredCommentListEntries("l", "c", 2).description(),
            "StoredCommentListEntries(list_id=l, local_comment_id=c, position=2)");

  // Hashes spread over distinct rows, so the row types serve as keys.
  std::unordered_set<std::size_t> hashes;
  // The 50 rows differ in position alone, 0 to 49, so the position has to reach the hash.
  for (int i = 0; i < 50; ++i) hashes.insert(MurraKitStoredPostListEntries("list", "P", i).hash());
  // Distinct rows may share a hash, so up to four lost values out of 50 are accepted; 46 different
  // hashes still pass.
  EXPECT_GT(hashes.size(), 45u);
}

}  // namespace
