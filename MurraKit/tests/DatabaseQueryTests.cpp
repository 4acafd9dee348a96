// The query objects of the community database: what each statement writes and what its reads
// give back, including the identity rules that follow from the keys.
#include <Platform/SQL/Database.h>
#include <Platform/SQL/SQLError.h>
#include <database/ActionQueries.h>
#include <database/ActivityQueries.h>
#include <database/CommentListsQueries.h>
#include <database/PostListsQueries.h>
#include <database/ProfileListsQueries.h>
#include <database/ProjectListsQueries.h>
#include <database/RemoteFileIndexQueries.h>

#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "DatabaseTestSupport.h"

namespace murra::database::test {
namespace {

using Ids = std::vector<std::string>;

// Each test drives the query objects of the fixture's database `db`, then compares what comes
// back, usually as whole rows or ordered id lists. Writes go through the query objects or the
// `write` helpers. Raw SQL through `driver()` appears where a test needs what the query objects do
// not offer: a storage class, a reference statement or a damaged row. Table-driven tests run
// several cases against one database, so they either clear the tables first or keep each case to
// tables of its own. Return values are checked as well, because the writes and deletes report how
// many rows they inserted or removed.
class DatabaseQueryTests : public DatabaseTest {};

// ---- stored actions --------------------------------------------------------------------------

TEST_F(DatabaseQueryTests, StoredActionsKeepTheOrderOfFirstStoring) {
  // A case is a script run on an emptied table, the number each call returned, and the rows left
  // afterwards in the order `selectAll` gives them.
  struct Case {
    std::string name;
    // The scripts build their result vector from a braced list, which C++ evaluates left to right.
    // The statements therefore run in the order written; as ordinary function arguments they could
    // run in any order.
    std::function<std::vector<std::int64_t>(ActionQueries&)> script;
    std::vector<std::int64_t> results;
    // The row's fields are id, type, body, while `upsertAction` takes type, body, id. That is why
    // a call with ("t", "{}", "A") is expected back as {"A", "t", "{}"}.
    std::vector<StoredAction> rows;
  };
  const std::vector<Case> cases = {
      {"a new id is inserted",
       [](ActionQueries& q) { return std::vector{q.upsertAction("t", "{}", "A")}; },
       {1},
       {{"A", "t", "{}"}}},
      {"a stored id is rewritten in place",
       [](ActionQueries& q) {
         // The third call finds A stored and returns 0, since no row is inserted. A takes the new
         // type and body but stays ahead of B, so a rewrite does not send an action to the back of
         // the queue.
         return std::vector{q.upsertAction("t", "1", "A"), q.upsertAction("t", "1", "B"),
                            q.upsertAction("u", "2", "A")};
       },
       {1, 1, 0},
       {{"A", "u", "2"}, {"B", "t", "1"}}},
      {"rewrite A, delete B of A B C",
       [](ActionQueries& q) {
         // Combines both rules: rewriting A returns 0 and keeps it first, and deleting B from the
         // middle closes the gap without disturbing A and C.
         return std::vector{q.upsertAction("t", "", "A"), q.upsertAction("t", "", "B"), q.upsertAction("t", "", "C"),
                            q.upsertAction("t", "x", "A"), q.deleteAction("B")};
       },
       {1, 1, 1, 0, 1},
       {{"A", "t", "x"}, {"C", "t", ""}}},
      {"an action stored again after its deletion goes last",
       [](ActionQueries& q) {
         // Deletion forgets the old place. The last call is a fresh insert, returning 1 instead of
         // 0, and A now follows B.
         return std::vector{q.upsertAction("t", "", "A"), q.upsertAction("t", "", "B"), q.deleteAction("A"),
                            q.upsertAction("t", "", "A")};
       },
       {1, 1, 1, 1},
       {{"B", "t", ""}, {"A", "t", ""}}},
      {"deleting an unknown id deletes nothing",
       [](ActionQueries& q) {
         return std::vector{q.upsertAction("t", "", "A"), q.deleteAction("Z")};
       },
       {1, 0},
       {{"A", "t", ""}}},
      {"deleteAll empties the table",
       [](ActionQueries& q) {
         return std::vector{q.upsertAction("t", "", "A"), q.upsertAction("t", "", "B"), q.deleteAll()};
       },
       {1, 1, 2},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one database, so rows left by the case before would otherwise appear in
    // `selectAll` and turn inserts of A or B into rewrites.
    db.actionQueries().deleteAll();
    EXPECT_EQ(c.script(db.actionQueries()), c.results);
    EXPECT_EQ(db.actionQueries().selectAll().executeAsList(), c.rows);
  }
  // The table is empty here only because the last case ends with `deleteAll`. A case appended
  // after it that leaves rows behind would add entries to the single-element list expected below.
  db.actionQueries().upsertAction("type", "body", "id");
  EXPECT_EQ(
      db.actionQueries()
          .selectAll([](std::string id, std::string type, std::string body) { return id + "|" + type + "|" + body; })
          .executeAsList(),
      Ids{"id|type|body"});
  EXPECT_EQ(toString(StoredAction{"a", "b", "c"}), "StoredAction(action_id=a, action_type=b, action_json_body=c)");
}

// ---- activities ------------------------------------------------------------------------------

TEST_F(DatabaseQueryTests, ActivitiesReadNewestFirstAndByEitherId) {
  auto& q = db.activityQueries();
  EXPECT_TRUE(q.selectAllActivitiesIds().executeAsList().empty());
  // The fifth argument is the read flag and the last is the time the ids are sorted by. The three
  // rows go in with times 100, 300, 200, so neither insertion order nor its reverse gives the
  // expected a2, a3, a1.
  q.insertOrReplaceActivity("a1", "r1", "p", "like", 0, "post", std::nullopt, std::nullopt, 100);
  q.insertOrReplaceActivity("a2", "r2", "p", "follow", 1, std::nullopt, std::nullopt, "prof", 300);
  q.insertOrReplaceActivity("a3", "r3", "p", "comment", 0, "post", "comment", std::nullopt, 200);
  EXPECT_EQ(q.selectAllActivitiesIds().executeAsList(), (Ids{"a2", "a3", "a1"}));

  const StoredActivity a2{"a2", "r2", "p", "follow", 1, std::nullopt, std::nullopt, "prof", 300};
  EXPECT_EQ(q.selectActivityWithLocalId("a2").executeAsOneOrNull(), a2);
  EXPECT_EQ(q.selectActivityWithRemoteId("r2").executeAsOneOrNull(), a2);
  // No matching row is an ordinary outcome for this reader and comes back as an absent value, not
  // as an error.
  EXPECT_EQ(q.selectActivityWithRemoteId("unknown").executeAsOneOrNull(), std::nullopt);

  // Marking read rewrites the whole row under the same local id.
  q.insertOrReplaceActivity("a1", "r1", "p", "like", 1, "post", std::nullopt, std::nullopt, 100);
  EXPECT_EQ(q.selectActivityWithLocalId("a1").executeAsOne().is_read, 1);
  // A remote id held by another local id moves to the new row (activities are in no list).
  q.insertOrReplaceActivity("a9", "r1", "p", "like", 1, "post", std::nullopt, std::nullopt, 100);
  EXPECT_EQ(q.selectActivityWithLocalId("a1").executeAsOneOrNull(), std::nullopt);
  // Both keys are unique for activities: the new row a9 pushed out a1 because they share r1, so
  // the lookup by remote id still finds exactly one row.
  EXPECT_EQ(q.selectActivityWithRemoteId("r1").executeAsOne().local_id, "a9");
  // Five inserts leave three rows: the second a1 replaced the first, and a9 replaced a1, which
  // leaves a2, a3 and a9.
  EXPECT_EQ(q.deleteAll(), 3);
}

// ---- positioned lists ------------------------------------------------------------------------

// The three lists with max/min positions behave alike; each is driven through the same script.
struct PositionedList {
  // Used only as the trace label, so a failure in the shared script tells which of the lists it
  // came from.
  std::string name;
  // Arguments after the database are list name, entry id, position. List name and position
  // together identify an entry; the id is only its value.
  std::function<void(MurraDatabase&, const std::string&, const std::string&, std::int64_t)> put;
  std::function<Ids(MurraDatabase&, const std::string&)> ids;
  // Absent means the list has no entries. It must stay distinct from 0, which is a valid position.
  std::function<std::optional<std::int64_t>(MurraDatabase&, const std::string&)> max;
  std::function<std::optional<std::int64_t>(MurraDatabase&, const std::string&)> min;
  // Returns how many entries were removed from the named list.
  std::function<std::int64_t(MurraDatabase&, const std::string&)> clear;
};

// Adapts the differently named methods of the query objects to one shape. The lambdas capture
// nothing and receive the database as a parameter, so the returned table does not depend on any
// fixture's lifetime.
std::vector<PositionedList> positionedLists() {
  return {
      {"comments",
       [](MurraDatabase& db, const std::string& l, const std::string& id, std::int64_t p) {
         db.commentListsQueries().insertOrReplaceCommentListEntry(l, id, p);
       },
       [](MurraDatabase& db, const std::string& l) {
         return db.commentListsQueries().selectAllCommentEntries(l).executeAsList();
       },
       [](MurraDatabase& db, const std::string& l) {
         return db.commentListsQueries().maxPositionCommentListEntry(l).executeAsOne().max_position;
       },
       [](MurraDatabase& db, const std::string& l) {
         return db.commentListsQueries().minPositionCommentListEntry(l).executeAsOne().min_position;
       },
       [](MurraDatabase& db, const std::string& l) { return db.commentListsQueries().clearAllCommentEntries(l); }},
      {"posts",
       [](MurraDatabase& db, const std::string& l, const std::string& id, std::int64_t p) {
         db.postListsQueries().insertOrReplacePostListEntry(l, id, p);
       },
       [](MurraDatabase& db, const std::string& l) {
         return db.postListsQueries().selectAllPostEntries(l).executeAsList();
       },
       [](MurraDatabase& db, const std::string& l) {
         return db.postListsQueries().maxPositionPostListEntry(l).executeAsOne().max_position;
       },
       [](MurraDatabase& db, const std::string& l) {
         return db.postListsQueries().minPositionPostListEntry(l).executeAsOne().min_position;
       },
       [](MurraDatabase& db, const std::string& l) { return db.postListsQueries().clearAllPostEntries(l); }},
      {"projects",
       [](MurraDatabase& db, const std::string& l, const std::string& id, std::int64_t p) {
         db.projectListsQueries().insertOrReplaceProjectListEntry(l, id, p);
       },
       [](MurraDatabase& db, const std::string& l) {
         return db.projectListsQueries().selectAllProjectEntries(l).executeAsList();
       },
       [](MurraDatabase& db, const std::string& l) {
         return db.projectListsQueries().maxPositionProjectListEntry(l).executeAsOne().max_position;
       },
       [](MurraDatabase& db, const std::string& l) {
         return db.projectListsQueries().minPositionProjectListEntry(l).executeAsOne().min_position;
       },
       [](MurraDatabase& db, const std::string& l) { return db.projectListsQueries().clearAllProjectEntries(l); }},
  };
}

TEST_F(DatabaseQueryTests, PositionedListsOrderReplaceAndClear) {
  // The same list names can be reused on each pass because comments, posts and projects are read
  // through separate query objects, and the script starts by asserting that "L" is empty there.
  for (const PositionedList& list : positionedLists()) {
    SCOPED_TRACE(list.name);
    // An empty list still yields one aggregate row, whose value is absent.
    EXPECT_EQ(list.max(db, "L"), std::nullopt);
    EXPECT_EQ(list.min(db, "L"), std::nullopt);
    EXPECT_TRUE(list.ids(db, "L").empty());

    // The entries are written at 0, -2, -1, so reading them back in position order cannot be
    // confused with reading them in insertion order. Negative positions are ordinary values that
    // sort before 0.
    list.put(db, "L", "zero", 0);
    list.put(db, "L", "minus-two", -2);
    list.put(db, "L", "minus-one", -1);
    // Same id, different list, higher position. If max ignored the list name it would report 5
    // below instead of 0.
    list.put(db, "other", "zero", 5);
    EXPECT_EQ(list.ids(db, "L"), (Ids{"minus-two", "minus-one", "zero"}));
    EXPECT_EQ(list.max(db, "L"), 0);
    EXPECT_EQ(list.min(db, "L"), -2);

    list.put(db, "L", "replaced", -1);  // a taken position: the old entry goes
    list.put(db, "L", "zero", 7);       // the same id at a second position is listed twice
    // The positions behind this result are -2, -1, 0 and 7. "minus-one" is gone because -1 was
    // taken by "replaced", while "zero" appears twice because nothing makes an id unique within a
    // list.
    EXPECT_EQ(list.ids(db, "L"), (Ids{"minus-two", "replaced", "zero", "zero"}));

    // The count covers both "zero" entries. The entry in "other" is not included and must survive
    // the clear.
    EXPECT_EQ(list.clear(db, "L"), 4);
    EXPECT_TRUE(list.ids(db, "L").empty());
    EXPECT_EQ(list.ids(db, "other"), Ids{"zero"});
  }
}

TEST_F(DatabaseQueryTests, PostListDeletesReachOneListOrAll) {
  auto& lists = db.postListsQueries();
  lists.insertOrReplacePostListEntry("feed", "p1", 0);
  lists.insertOrReplacePostListEntry("feed", "p2", 1);
  lists.insertOrReplacePostListEntry("feed", "p1", 2);
  lists.insertOrReplacePostListEntry("my_bookmarks", "p1", 0);
  // Deleting by list and id removes every occurrence in that list, here positions 0 and 2, and
  // leaves the same post in "my_bookmarks" alone.
  EXPECT_EQ(lists.deletePostListEntry("feed", "p1"), 2);
  EXPECT_EQ(lists.selectAllPostEntries("feed").executeAsList(), Ids{"p2"});
  EXPECT_EQ(lists.selectAllPostEntries("my_bookmarks").executeAsList(), Ids{"p1"});
  lists.insertOrReplacePostListEntry("feed", "p1", 5);
  // Without a list name the delete reaches all lists: one entry at position 5 of "feed" and one at
  // 0 of "my_bookmarks" make the 2.
  EXPECT_EQ(lists.deletePostListEntries("p1"), 2);
  EXPECT_TRUE(lists.selectAllPostEntries("my_bookmarks").executeAsList().empty());
  // Only p2 in "feed" is left by now, so the count also confirms that the deletes above took
  // nothing else.
  EXPECT_EQ(lists.deleteAll(), 1);

  auto& projects = db.projectListsQueries();
  projects.insertOrReplaceProjectListEntry("my_projects", "a", -1);
  projects.insertOrReplaceProjectListEntry("my_projects", "b", 0);
  projects.insertOrReplaceProjectListEntry("my_projects", "a", 1);
  // Project lists follow the same rule as post lists: both entries of "a", on either side of "b",
  // go in one call.
  EXPECT_EQ(projects.deleteProjectListEntry("my_projects", "a"), 2);
  EXPECT_EQ(projects.selectAllProjectEntries("my_projects").executeAsList(), Ids{"b"});
  // The maximum is computed from the entries still present, so it falls from 1 back to 0 once the
  // later "a" is gone.
  EXPECT_EQ(projects.maxPositionProjectListEntry("my_projects").executeAsOne().max_position, 0);

  db.commentListsQueries().insertOrReplaceCommentListEntry("root_comment_of_post_p", "c", 0);
  EXPECT_EQ(db.commentListsQueries().deletAll(), 1);
}

TEST_F(DatabaseQueryTests, ProfileListsCountTheirEntries) {
  auto& lists = db.profileListsQueries();
  // A count over an empty list is the number 0, unlike max and min, whose value is absent there.
  EXPECT_EQ(lists.countAllProfileEntries("followers").executeAsOne(), 0);
  // Writes p0 to p4 at positions 0 to 4, so the position and the expected place in the list
  // coincide.
  for (std::int64_t i = 0; i < 5; ++i) lists.insertOrReplaceProfileListEntry("followers", "p" + std::to_string(i), i);
  lists.insertOrReplaceProfileListEntry("followings", "p9", 0);
  // The entry in "followings" must not be counted; a count that ignored the list name would give
  // 6.
  EXPECT_EQ(lists.countAllProfileEntries("followers").executeAsOne(), 5);
  EXPECT_EQ(lists.selectAllProfileEntries("followers").executeAsList(), (Ids{"p0", "p1", "p2", "p3", "p4"}));
  EXPECT_TRUE(lists.selectAllProfileEntries("none").executeAsList().empty());
  EXPECT_EQ(lists.clearAllProfileEntries("followers"), 5);
  EXPECT_EQ(lists.selectAllProfileEntries("followings").executeAsList(), Ids{"p9"});
}

// ---- entity rows -----------------------------------------------------------------------------

TEST_F(DatabaseQueryTests, EntityRowsRoundTripWithTheirOptionalColumns) {
  StoredPost p = post("p1", "rp1");
  p.related_remote_project_ids = "rj1,rj2";
  write(db, p);
  write(db, post("p2", "rp2"));  // no related projects: NULL, read back absent
  // Comparing the whole struct checks each field at once, so a column bound or read in the wrong
  // place fails here without an assertion per field.
  EXPECT_EQ(db.postQueries().selectPostWithId("p1").executeAsOneOrNull(), p);
  EXPECT_EQ(db.postQueries().selectPostWithRemoteId("rp2").executeAsOne().related_remote_project_ids, std::nullopt);

  StoredProject j = project("j1", "rj1");
  j.orignal_remote_post_id = "rp1";
  write(db, j);
  write(db, project("j2", "rj2"));
  EXPECT_EQ(db.projectQueries().selectProjectWithRemoteId("rj1").executeAsOneOrNull(), j);
  EXPECT_EQ(db.projectQueries().selectProjectWithId("j2").executeAsOne().orignal_remote_post_id, std::nullopt);

  StoredComment c = comment("c1", "rc1");
  c.parent_post_comment_id = "c0";
  c.tagged_profiles_ids = "a,b";
  write(db, c);
  write(db, comment("c2", "rc2"));
  EXPECT_EQ(db.commentQueries().selectCommentWithId("c1").executeAsOneOrNull(), c);
  // Unlike the optional columns above, this one reads back as an empty string and not as an absent
  // value when the comment tags nobody.
  EXPECT_EQ(db.commentQueries().selectCommentWithRemoteId("rc2").executeAsOne().tagged_profiles_ids, "");
  // Starts false so that the check fails if the callback never sets it.
  bool taggedIsText = false;
  // `typeof` reports SQLite's storage class, "text" for a stored string and "null" for NULL. It is
  // asked directly because the typed read only shows the converted value, not how the column was
  // stored.
  db.driver().withDatabase([&](platform::sql::Database& raw) {
    taggedIsText = raw.queryOne(
                       "SELECT typeof(tagged_profiles_ids) FROM storedComment WHERE local_id = ?",
                       [](const platform::sql::Row& r) { return r.get<std::string>(0); }, "c2") == "text";
  });
  EXPECT_TRUE(taggedIsText);

  write(db, profile("f1", "rf"));
  EXPECT_EQ(db.profileQueries().selectProfileWithId("f1").executeAsOneOrNull(), profile("f1", "rf"));

  // Mapper forms receive the typed columns in select order.
  EXPECT_EQ(db.postQueries()
                .selectPostWithId("p1", [](auto local, auto remote, std::optional<std::string> related,
                                           auto...) { return local + "/" + remote + "/" + related.value_or("-"); })
                .executeAsOne(),
            "p1/rp1/rj1,rj2");
}

TEST_F(DatabaseQueryTests, RewrittenRowsMoveToTheEndOfSelectAll) {
  write(db, post("a", "ra"));
  write(db, post("b", "rb"));
  // The third argument is the JSON body. Writing "a" again replaces its row, so it is read after
  // "b", in contrast to stored actions, which keep their place when rewritten.
  write(db, post("a", "ra", R"({"v":2})"));
  db.postListsQueries().insertOrReplacePostListEntry("feed", "a", 0);
  const auto posts = db.postQueries().selectAll().executeAsList();
  // An assertion that stops the test is needed here, because the lines below index into the vector
  // and would read past its end if a row were missing.
  ASSERT_EQ(posts.size(), 2u);
  EXPECT_EQ(posts[0].local_id, "b");
  EXPECT_EQ(posts[1].json_data, R"({"v":2})");

  write(db, project("x", "rx"));
  write(db, project("y", "ry"));
  // An unchanged rewrite moves the row as well: the order depends on when a row was last written,
  // not on whether its content differs.
  write(db, project("x", "rx"));
  EXPECT_EQ(db.projectQueries().selectAll([](std::string local, auto...) { return local; }).executeAsList(),
            (Ids{"y", "x"}));

  // Deleting a post row leaves its list entries to the caller.
  EXPECT_EQ(db.postQueries().deletePostWithId("a"), 1);
  // The list still names "a" although no such post exists any more. Code that deletes a post has
  // to remove its entries too, or readers of the list will meet ids without a row.
  EXPECT_EQ(db.postListsQueries().selectAllPostEntries("feed").executeAsList(), Ids{"a"});
  EXPECT_EQ(db.postQueries().deleteAll(), 1);
  EXPECT_EQ(db.projectQueries().deleteAll(), 2);
}

// A batch of post writes in one transaction leaves the rows, their order and the lists exactly
// as deleting and inserting each row anew (REPLACE, after moving the lists of a row whose
// remote id is taken over) does: new posts, posts written again, a post written twice, a remote
// id taken over by a new local id, and a stored post whose remote id moves to one held elsewhere.
TEST_F(DatabaseQueryTests, APostBatchLeavesTheRowsOrderAndListsAReplaceWould) {
  // Every column differs from one version to the next, so a column written from the wrong value
  // shows.
  const auto version = [](std::string local, std::string remote, int n) {
    StoredPost p = post(std::move(local), std::move(remote), R"({"v":)" + std::to_string(n) + "}");
    // Odd versions carry text and even ones NULL, so a batch exercises both forms of the optional
    // column. Version 7 gives "projects-7", version 8 gives nothing.
    p.related_remote_project_ids = n % 2 ? std::optional<std::string>("projects-" + std::to_string(n)) : std::nullopt;
    p.status = "status-" + std::to_string(n);
    p.type = "type-" + std::to_string(n);
    p.created_at = 1000 + n;
    p.updated_at = 2000 + n;
    p.is_liked = n % 2;
    // Always the opposite of `is_liked`, so swapping the two flags would show in any row.
    p.is_bookmarked = (n + 1) % 2;
    p.is_reported = n % 3 == 0;
    // The three counters have offsets 10 apart. Version 7 has 17, 27 and 37, so within a row no
    // counter can stand in for another unnoticed.
    p.nb_likes = 10 + n;
    p.nb_comments = 20 + n;
    p.nb_forks = 30 + n;
    p.author_profile_id = "author-" + std::to_string(n);
    return p;
  };
  // Versions 1 to 4 also fix the starting order a, b, c, d, from which the order expected after
  // the batch follows.
  const std::vector<StoredPost> seed = {version("a", "ra", 1), version("b", "rb", 2), version("c", "rc", 3),
                                        version("d", "rd", 4)};
  const std::vector<StoredPost> batch = {
      version("e", "re", 5),   // new
      version("b", "rb", 6),   // written again
      version("x", "rc", 7),   // takes over c's remote id
      version("a", "ra", 8),   // written again, the first row
      version("e", "re", 9),   // the new one again
      version("d", "rb", 10),  // a stored post whose remote id moves to one b holds
      version("f", "rf", 11),  // new, last
  };
  // Each entry is list, local post id, position. "c" is in two lists, so taking over its remote id
  // has to update both.
  const std::vector<std::tuple<std::string, std::string, std::int64_t>> entries = {
      {"feed", "a", 0}, {"feed", "b", 1}, {"feed", "c", 2}, {"feed", "d", 3}, {"other", "c", 0}};

  // The reference: the same batch as plain statements on a database of the same schema.
  MurraDatabase reference{dir / "reference" / "murra_database.db"};
  // Performs one write the plain way in three steps: find another row holding the remote id, point
  // its list entries at the new local id, then REPLACE. The search must come first, because
  // REPLACE removes the holder and with it the link from remote id to old local id.
  const auto replaced = [&](const StoredPost& p) {
    reference.driver().withDatabase([&](platform::sql::Database& raw) {
      // The `<>` condition leaves out the row being written, so rewriting a post under its own ids
      // finds no holder and moves no list entry.
      const auto holder = raw.queryOne(
          "SELECT local_id FROM storedPost WHERE remote_id = ? AND local_id <> ?",
          [](const platform::sql::Row& row) { return row.get<std::string>(0); }, p.remote_id, p.local_id);
      if (holder)
        raw.execute("UPDATE storedPostListEntries SET local_post_id = ? WHERE local_post_id = ?", p.local_id, *holder);
      // REPLACE deletes each row that conflicts on either key before inserting. For d with remote
      // id rb that is two rows, d's own old one and b, with one row put in their place.
      raw.execute(
          "REPLACE INTO storedPost(local_id, remote_id, related_remote_project_ids, status, json_data, type, "
          "created_at, updated_at, is_liked, is_bookmarked, is_reported, nb_likes, nb_comments, nb_forks, "
          "author_profile_id) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
          p.local_id, p.remote_id, p.related_remote_project_ids, p.status, p.json_data, p.type, p.created_at,
          p.updated_at, p.is_liked, p.is_bookmarked, p.is_reported, p.nb_likes, p.nb_comments, p.nb_forks,
          p.author_profile_id);
    });
  };
  // The entries go in before any post is stored, which works because a list entry does not require
  // its post to exist. Both databases get the same ones.
  for (auto* target : {&db, &reference}) {
    for (const auto& [list, local, position] : entries)
      target->postListsQueries().insertOrReplacePostListEntry(list, local, position);
  }
  for (const auto& p : seed) {
    write(db, p);
    replaced(p);
  }
  db.transaction([&] {
    // One row is reported per write, even for x and d, whose writes also make another post's row
    // disappear.
    for (const auto& p : batch) EXPECT_EQ(write(db, p), 1) << p.local_id;
  });
  reference.transaction([&] {
    for (const auto& p : batch) replaced(p);
  });

  const auto rows = db.postQueries().selectAll().executeAsList();
  // Compares contents and order together, since both vectors are in `selectAll` order.
  EXPECT_EQ(rows, reference.postQueries().selectAll().executeAsList());
  Ids order;
  for (const auto& row : rows) order.push_back(row.local_id);
  // Spelled out so that two databases agreeing on a wrong order would still fail. From a b c d: e
  // is appended, b moves last, x replaces c, a moves last, e moves last, d replaces both d and b,
  // f is appended. That leaves x, a, e, d, f.
  EXPECT_EQ(order, (Ids{"x", "a", "e", "d", "f"}));
  EXPECT_EQ(rows.back(), batch.back());
  for (const std::string list : {"feed", "other"}) {
    SCOPED_TRACE(list);
    EXPECT_EQ(db.postListsQueries().selectAllPostEntries(list).executeAsList(),
              reference.postListsQueries().selectAllPostEntries(list).executeAsList());
  }
  // The entry for b at position 1 now names d, and the one for c at 2 names x. d's own entry at 3
  // stays, so d is listed twice; moving entries does not merge duplicates.
  EXPECT_EQ(db.postListsQueries().selectAllPostEntries("feed").executeAsList(), (Ids{"a", "d", "x", "d"}));
}

TEST_F(DatabaseQueryTests, ProfilesMayShareARemoteId) {
  write(db, profile("f1", "shared"));
  write(db, profile("f2", "shared"));
  db.profileListsQueries().insertOrReplaceProfileListEntry("followers", "f1", 0);
  // Profiles have no unique remote id: the second write neither replaces f1 nor moves anything,
  // whereas for posts, projects and comments it would take the row over.
  EXPECT_EQ(db.profileQueries().selectProfileWithRemoteId("shared").executeAsList().size(), 2u);
  // Caught by hand because the message matters too: it has to name the query, so that a caller who
  // expected one row can tell which read found several.
  try {
    db.profileQueries().selectProfileWithRemoteId("shared").executeAsOneOrNull();
    FAIL() << "two rows are not one";
  } catch (const platform::sql::SQLError& e) {
    EXPECT_NE(std::string(e.what()).find("ProfileQueries:selectProfileWithRemoteId"), std::string::npos) << e.what();
  }
  EXPECT_EQ(db.profileQueries().deleteProfileWithId("f1"), 1);
  // As with posts, deleting the row does not touch the lists, and neither does `deleteAll` on the
  // profiles below; the entry goes only when the lists themselves are cleared.
  EXPECT_EQ(db.profileListsQueries().selectAllProfileEntries("followers").executeAsList(), Ids{"f1"});
  EXPECT_EQ(db.profileQueries().deleteAll(), 1);
  EXPECT_EQ(db.profileListsQueries().countAllProfileEntries("followers").executeAsOne(), 1);
  EXPECT_EQ(db.profileListsQueries().deleteAll(), 1);
}

// A write whose remote id another local id holds leaves one row, under the new local id; the
// lists that named the old local id now name the new one, at the same positions.
TEST_F(DatabaseQueryTests, TakingOverARemoteIdKeepsTheListsOfTheReplacedRow) {
  // Reduces posts, projects and comments to the same handful of operations, so one script covers
  // all three. The lambdas capture by reference and work on the fixture's database, so they must
  // not outlive the test.
  struct Case {
    std::string name;
    std::function<void(const std::string& local, const std::string& remote)> writeRow;
    std::function<void(const std::string& list, const std::string& local, std::int64_t position)> putEntry;
    std::function<Ids(const std::string& list)> ids;
    std::function<std::optional<std::string>(const std::string& remote)> localOfRemote;
    std::function<bool(const std::string& local)> exists;
  };
  const std::vector<Case> cases = {
      {"posts", [&](auto& l, auto& r) { write(db, post(l, r)); },
       [&](auto& list, auto& l, auto p) { db.postListsQueries().insertOrReplacePostListEntry(list, l, p); },
       [&](auto& list) { return db.postListsQueries().selectAllPostEntries(list).executeAsList(); },
       [&](auto& r) {
         // Turns the row into just its local id, keeping absence as absence, so the script can
         // compare against a plain string whatever the row type is.
         auto row = db.postQueries().selectPostWithRemoteId(r).executeAsOneOrNull();
         return row ? std::optional(row->local_id) : std::nullopt;
       },
       [&](auto& l) { return db.postQueries().selectPostWithId(l).executeAsOneOrNull().has_value(); }},
      {"projects", [&](auto& l, auto& r) { write(db, project(l, r)); },
       [&](auto& list, auto& l, auto p) { db.projectListsQueries().insertOrReplaceProjectListEntry(list, l, p); },
       [&](auto& list) { return db.projectListsQueries().selectAllProjectEntries(list).executeAsList(); },
       [&](auto& r) {
         auto row = db.projectQueries().selectProjectWithRemoteId(r).executeAsOneOrNull();
         return row ? std::optional(row->local_id) : std::nullopt;
       },
       [&](auto& l) { return db.projectQueries().selectProjectWithId(l).executeAsOneOrNull().has_value(); }},
      {"comments", [&](auto& l, auto& r) { write(db, comment(l, r)); },
       [&](auto& list, auto& l, auto p) { db.commentListsQueries().insertOrReplaceCommentListEntry(list, l, p); },
       [&](auto& list) { return db.commentListsQueries().selectAllCommentEntries(list).executeAsList(); },
       [&](auto& r) {
         auto row = db.commentQueries().selectCommentWithRemoteId(r).executeAsOneOrNull();
         return row ? std::optional(row->local_id) : std::nullopt;
       },
       [&](auto& l) { return db.commentQueries().selectCommentWithId(l).executeAsOneOrNull().has_value(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.writeRow("old", "R");
    // An unrelated row and entry, there to show that the takeover changes only what belonged to
    // "old".
    c.writeRow("bystander", "B");
    c.putEntry("first", "bystander", 0);
    c.putEntry("first", "old", 1);
    // A second list at a negative position checks that entries are moved in every list, not just
    // the first one found.
    c.putEntry("second", "old", -1);

    // Same remote id, new local id: this single write has to drop "old" and rename its entries.
    c.writeRow("new", "R");
    EXPECT_EQ(c.localOfRemote("R"), "new");
    EXPECT_FALSE(c.exists("old"));
    EXPECT_TRUE(c.exists("bystander"));
    // "new" sits where "old" was, at position 1 after the bystander. Had the entries been deleted
    // and not moved, the list would hold only the bystander.
    EXPECT_EQ(c.ids("first"), (Ids{"bystander", "new"}));
    EXPECT_EQ(c.ids("second"), Ids{"new"});

    // Rewriting a row under its own local id touches no list.
    c.writeRow("bystander", "B");
    EXPECT_EQ(c.ids("first"), (Ids{"bystander", "new"}));
  }
}

// ---- remote-file index -----------------------------------------------------------------------

TEST_F(DatabaseQueryTests, RemoteFileIndexReadsByEitherIdAndReplacesByEntry) {
  auto& q = db.remoteFileIndexQueries();
  // Arguments are local entry id, extension, remote file id and internal path. Only the entry id
  // is a key; e1 and e2 share a remote file id and both stay stored.
  q.insertOrReplaceRemoteFileIndex("e1", "png", "shared", "a/e1.png");
  q.insertOrReplaceRemoteFileIndex("e2", "jpg", "shared", std::nullopt);
  q.insertOrReplaceRemoteFileIndex("e3", "png", std::nullopt, "a/e3.png");
  q.insertOrReplaceRemoteFileIndex("e4", "png", std::nullopt, std::nullopt);

  // Keeps the order of the rows, so comparisons on its result check order as well as membership.
  const auto ids = [](const std::vector<StoredRemoteFileIndex>& rows) {
    Ids out;
    for (const auto& r : rows) out.push_back(r.local_file_entry_id);
    return out;
  };
  EXPECT_EQ(ids(q.selectRemoteFileIndexWithRemoteFileId("shared").executeAsList()), (Ids{"e1", "e2"}));
  // An absent argument finds the rows whose remote file id is NULL. In SQL `= NULL` matches
  // nothing, so the query needs a comparison that treats NULL as equal to NULL; with a plain `=`
  // this list would be empty.
  EXPECT_EQ(ids(q.selectRemoteFileIndexWithRemoteFileId(std::nullopt).executeAsList()), (Ids{"e3", "e4"}));
  EXPECT_TRUE(q.selectRemoteFileIndexWithRemoteFileId("none").executeAsList().empty());
  EXPECT_EQ(q.selectRemoteFileIndexWithLocalFileEntryId("e2").executeAsOneOrNull(),
            (StoredRemoteFileIndex{"e2", "jpg", "shared", std::nullopt}));

  // Clearing a field is a rewrite of the row with the field absent.
  q.insertOrReplaceRemoteFileIndex("e1", "png", "shared", std::nullopt);
  EXPECT_EQ(q.selectRemoteFileIndexWithLocalFileEntryId("e1").executeAsOne().internal_path, std::nullopt);
  // The rewrite of e1 moved it behind e4, the same behaviour as for posts and projects.
  EXPECT_EQ(ids(q.selecAll().executeAsList()), (Ids{"e2", "e3", "e4", "e1"}));
  EXPECT_EQ(q.deleteRemoteFileIndexWithLocalFileEntryId("e3"), 1);
  EXPECT_EQ(q.deleteAll(), 3);
}

TEST_F(DatabaseQueryTests, GarbageIsWhatNothingStoredMentions) {
  // `setUp` stores whatever might mention FILE-1, and `garbage` says whether the index entry for
  // that file should then be reported. A profile picture has to equal the id, while in post and
  // project JSON it may occur anywhere, in either letter case.
  struct Case {
    std::string name;
    std::function<void()> setUp;
    bool garbage;
  };
  const std::vector<Case> cases = {
      {"nothing mentions the file", [] {}, true},
      {"a profile picture names it", [&] { write(db, profile("f", "rf", "FILE-1")); }, false},
      {"a profile picture only contains it", [&] { write(db, profile("f", "rf", "xFILE-1x")); }, true},
      {"a post mentions it anywhere", [&] { write(db, post("p", "rp", R"({"deep":{"x":"..FILE-1.."}})")); }, false},
      {"a project save mentions it", [&] { write(db, project("j", "rj", R"({"save":"FILE-1"})")); }, false},
      {"a project mentions it in other letter case", [&] { write(db, project("j", "rj", R"({"save":"file-1"})")); },
       false},
      {"a post mentions another file", [&] { write(db, post("p", "rp", R"({"image":"FILE-2"})")); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Mentions left by an earlier case would keep FILE-1 in use and hide it from the result, so
    // each table the query depends on is emptied before every case.
    db.profileQueries().deleteAll();
    db.postQueries().deleteAll();
    db.projectQueries().deleteAll();
    db.remoteFileIndexQueries().deleteAll();
    // The only candidate: it has both a remote file id and an internal path, so whether it is
    // reported depends on the case alone.
    db.remoteFileIndexQueries().insertOrReplaceRemoteFileIndex("e1", "png", "FILE-1", "files/e1.png");
    // Never garbage: no remote id, or no local copy.
    db.remoteFileIndexQueries().insertOrReplaceRemoteFileIndex("e2", "png", std::nullopt, "files/e2.png");
    db.remoteFileIndexQueries().insertOrReplaceRemoteFileIndex("e3", "png", "FILE-3", std::nullopt);
    c.setUp();
    const auto rows = db.remoteFileIndexQueries().selectGarbageableIndexes().executeAsList();
    if (c.garbage) {
      // The exact list also proves that e2 and e3 are left out, although nothing mentions them
      // either.
      EXPECT_EQ(rows, (std::vector<SelectGarbageableIndexes>{{"e1", "png", "FILE-1", "files/e1.png"}}));
    } else {
      EXPECT_TRUE(rows.empty());
    }
  }
}

// ---- malformed rows --------------------------------------------------------------------------

TEST_F(DatabaseQueryTests, MalformedRowFailsItsReadAndHarmsNoOtherRow) {
  write(db, post("good", "r-good"));
  // The insert bypasses the typed query object, which could not bind text to this column. SQLite
  // accepts it: a value that cannot be converted to an integer is stored as text even in an
  // integer column.
  db.driver().withDatabase([](platform::sql::Database& raw) {
    // What a damaged or foreign writer could leave: text in an integer column.
    raw.execute(
        "INSERT INTO storedPost VALUES ('bad', 'r-bad', NULL, 's', '{}', 't', 1, 2, 'yes', 0, 0, 0, 0, 0, 'a')");
  });
  try {
    db.postQueries().selectPostWithId("bad").executeAsOneOrNull();
    FAIL() << "the malformed row must not read as a post";
  } catch (const platform::sql::SQLError& e) {
    const std::string message = e.what();
    // The message must name both the query and the offending column, so that a damaged row can be
    // traced from the error alone.
    EXPECT_NE(message.find("PostQueries:selectPostWithId"), std::string::npos) << message;
    EXPECT_NE(message.find("is_liked"), std::string::npos) << message;
  }
  // One bad row fails the whole list read; it is neither skipped nor returned with a made-up
  // value. Reading the good row by its id still works.
  EXPECT_THROW(db.postQueries().selectAll().executeAsList(), platform::sql::SQLError);
  EXPECT_EQ(db.postQueries().selectPostWithId("good").executeAsOneOrNull(), post("good", "r-good"));
  // Both rows are still stored; the failed reads changed nothing.
  EXPECT_EQ(db.postQueries().deleteAll(), 2);
}

}  // namespace
}  // namespace murra::database::test
