// Change notices of the community database: which table keys each write announces, and that
// listeners hear of a write only once it is committed, and never of a rolled-back one.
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
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "DatabaseTestSupport.h"

namespace murra::database::test {
namespace {

// Registers one listener per table and counts the notices by table name. Comparing the whole map
// then shows both that the right table was announced and that no other was.
class DatabaseChangeNoticeTests : public DatabaseTest {
 protected:
  // One listener per table, each on a read of that table; counts what each heard.
  std::map<std::string, int> heard;
  // Pairs each listener with a function that removes it. The queries have different types, so the
  // function hides the type and lets one loop undo all registrations.
  std::vector<std::pair<std::function<void(const std::shared_ptr<QueryListener>&)>, std::shared_ptr<QueryListener>>>
      registrations;

  // Requires the query to read just the given table; with a second key the counts could not be
  // pinned to one table.
  template <typename Q>
  void listen(const std::string& table, const Q& query) {
    EXPECT_EQ(query.keys(), std::vector<std::string>{table});
    auto listener = makeQueryListener([this, table] { ++heard[table]; });
    query.addListener(listener);
    // The query is captured by value because listenToEveryTable passes temporaries, and the
    // removal runs long after they are gone.
    registrations.emplace_back([query](const std::shared_ptr<QueryListener>& l) { query.removeListener(l); }, listener);
  }

  // Notices are given per table and not per row, so ids such as "x" need not exist for the
  // listener to hear of a write.
  void listenToEveryTable() {
    listen("storedAction", db.actionQueries().selectAll());
    listen("storedActivity", db.activityQueries().selectAllActivitiesIds());
    listen("storedComment", db.commentQueries().selectCommentWithId("x"));
    listen("storedCommentListEntries", db.commentListsQueries().selectAllCommentEntries("x"));
    listen("storedPost", db.postQueries().selectAll());
    listen("storedPostListEntries", db.postListsQueries().selectAllPostEntries("x"));
    listen("storedProfile", db.profileQueries().selectAll());
    listen("storedProfileListEntries", db.profileListsQueries().countAllProfileEntries("x"));
    listen("storedProject", db.projectQueries().selectAll());
    listen("storedProjectListEntries", db.projectListsQueries().selectAllProjectEntries("x"));
    listen("storedRemoteFileIndex", db.remoteFileIndexQueries().selecAll());
  }
};

// A notice follows the write call, not the rows it changes: deleting an unknown id or emptying an
// empty table is announced as well. A query made of two statements still gives one notice.
TEST_F(DatabaseChangeNoticeTests, EachWriteAnnouncesExactlyItsTable) {
  listenToEveryTable();
  struct Case {
    std::string name;
    std::function<void()> write;
    std::string table;
  };
  const std::vector<Case> cases = {
      {"upsertAction (two statements, one notice)", [&] { db.actionQueries().upsertAction("t", "{}", "a"); },
       "storedAction"},
      {"deleteAction of an unknown id", [&] { db.actionQueries().deleteAction("none"); }, "storedAction"},
      {"insertOrReplaceActivity",
       [&] { db.activityQueries().insertOrReplaceActivity("a", "r", "p", "k", 0, {}, {}, {}, 1); }, "storedActivity"},
      {"insertOrReplaceComment", [&] { write(db, comment("c", "rc")); }, "storedComment"},
      {"insertOrReplaceCommentListEntry",
       [&] { db.commentListsQueries().insertOrReplaceCommentListEntry("l", "c", 0); }, "storedCommentListEntries"},
      {"deletAll of an empty table",
       [&] {
         // Called twice to show that separate calls outside a transaction are not merged; this is
         // the one case that expects 2.
         db.commentListsQueries().deletAll();
         db.commentListsQueries().deletAll();
       },
       "storedCommentListEntries"},
      {"insertOrReplacePost", [&] { write(db, post("p", "rp")); }, "storedPost"},
      {"deletePostWithId", [&] { db.postQueries().deletePostWithId("p"); }, "storedPost"},
      {"deletePostListEntries", [&] { db.postListsQueries().deletePostListEntries("p"); }, "storedPostListEntries"},
      {"insertOrReplaceProfile", [&] { write(db, profile("f", "rf")); }, "storedProfile"},
      {"clearAllProfileEntries", [&] { db.profileListsQueries().clearAllProfileEntries("l"); },
       "storedProfileListEntries"},
      {"insertOrReplaceProject", [&] { write(db, project("j", "rj")); }, "storedProject"},
      {"deleteProjectListEntry", [&] { db.projectListsQueries().deleteProjectListEntry("l", "j"); },
       "storedProjectListEntries"},
      {"insertOrReplaceRemoteFileIndex",
       [&] { db.remoteFileIndexQueries().insertOrReplaceRemoteFileIndex("e", "png", {}, {}); },
       "storedRemoteFileIndex"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case from an empty map, so notices of earlier cases cannot add to the count.
    heard.clear();
    c.write();
    const int times = c.name.starts_with("deletAll") ? 2 : 1;
    // A table that was not expected would add a key to the map and fail the comparison, even if
    // the expected count is right.
    EXPECT_EQ(heard, (std::map<std::string, int>{{c.table, times}}));
  }

  // Once the listeners are removed, further writes must leave the map empty. It is cleared first
  // because it still holds the last case's count.
  for (auto& [remove, listener] : registrations) remove(listener);
  heard.clear();
  write(db, post("p", "rp"));
  db.actionQueries().deleteAll();
  EXPECT_TRUE(heard.empty());
}

// One listener on a query over several tables hears once for each write to any of them. The
// profile, post, project and file index writes make 4, and the post list write adds nothing.
TEST_F(DatabaseChangeNoticeTests, GarbageQueryHearsOfTheFourTablesItReads) {
  int heardTimes = 0;
  const auto query = db.remoteFileIndexQueries().selectGarbageableIndexes();
  query.addListener(makeQueryListener([&] { ++heardTimes; }));
  write(db, profile("f", "rf"));
  write(db, post("p", "rp"));
  write(db, project("j", "rj"));
  db.remoteFileIndexQueries().deleteAll();
  db.postListsQueries().deleteAll();  // not read by the garbage query
  EXPECT_EQ(heardTimes, 4);
}

// Four writes to two tables within one transaction give one notice per table, sent after the
// commit.
TEST_F(DatabaseChangeNoticeTests, TransactionAnnouncesOnceAfterCommit) {
  listenToEveryTable();
  std::vector<std::string> seenByListener;
  // This listener reads the database from inside its callback. It gets both p1 and p2, in list
  // order, which it could not if it were called between the two entry writes.
  db.postListsQueries().selectAllPostEntries("feed").addListener(
      makeQueryListener([&] { seenByListener = db.postListsQueries().selectAllPostEntries("feed").executeAsList(); }));

  db.transaction([&] {
    write(db, post("p1", "r1"));
    db.postListsQueries().insertOrReplacePostListEntry("feed", "p1", 0);
    write(db, post("p2", "r2"));
    db.postListsQueries().insertOrReplacePostListEntry("feed", "p2", 1);
    EXPECT_TRUE(heard.empty()) << "nothing is announced before the commit";
  });
  EXPECT_EQ(heard, (std::map<std::string, int>{{"storedPost", 1}, {"storedPostListEntries", 1}}));
  EXPECT_EQ(seenByListener, (std::vector<std::string>{"p1", "p2"})) << "a listener reads the committed rows";
}

// Tries three ways for a transaction to fail: an exception from the caller, a failed inner block,
// and a failing statement. Each must leave no row and no notice behind.
TEST_F(DatabaseChangeNoticeTests, RolledBackWritesAnnounceNothing) {
  listenToEveryTable();
  // The caller's exception comes out unchanged, while the two later blocks end in an SQLError.
  EXPECT_THROW(db.transaction([&] {
    write(db, post("p1", "r1"));
    db.actionQueries().upsertAction("t", "{}", "a");
    throw std::runtime_error("the caller gives up");
  }),
               std::runtime_error);

  // An inner block that fails dooms the outer transaction even when the outer code catches it.
  EXPECT_THROW(db.transaction([&] {
    write(db, project("j", "rj"));
    try {
      db.transaction([&] {
        write(db, profile("f", "rf"));
        throw std::runtime_error("inner failure");
      });
    } catch (const std::runtime_error&) {
    }
  }),
               platform::sql::SQLError);

  // A failing statement rolls back the whole upsert.
  EXPECT_THROW(db.transaction([&] {
    // These two writes succeed by themselves. They are there to be undone when the raw insert
    // after them, which supplies nothing but an id, fails.
    db.actionQueries().upsertAction("t", "{}", "b");
    write(db, comment("c1", "same"));
    db.driver().withDatabase(
        [](platform::sql::Database& raw) { raw.execute("INSERT INTO storedComment (local_id) VALUES ('x')"); });
  }),
               platform::sql::SQLError);

  // Checked once for all three attempts, since any notice from any of them would still be in the
  // map.
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(db.postQueries().selectAll().executeAsList().empty());
  EXPECT_TRUE(db.projectQueries().selectAll().executeAsList().empty());
  // Covers the first and the third attempt, which each wrote an action before failing.
  EXPECT_TRUE(db.actionQueries().selectAll().executeAsList().empty());
  EXPECT_EQ(db.commentQueries().selectCommentWithId("c1").executeAsOneOrNull(), std::nullopt);
}

TEST_F(DatabaseChangeNoticeTests, ListenerMayWriteAndWritersOnSeveralThreadsAreSerialised) {
  // A listener that writes does not deadlock and its own write is announced in turn.
  int postNotices = 0;
  db.postQueries().selectAll().addListener(makeQueryListener([&] {
    // The counter limits the list write to the first post notice. That write goes to another
    // table, so the post listener is not called again and the count stays at 1.
    if (++postNotices == 1) db.postListsQueries().insertOrReplacePostListEntry("feed", "p", 0);
  }));
  write(db, post("p", "rp"));
  EXPECT_EQ(postNotices, 1);
  EXPECT_EQ(db.postListsQueries().selectAllPostEntries("feed").executeAsList(), std::vector<std::string>{"p"});

  constexpr int kPerThread = 200;
  std::vector<std::thread> writers;
  for (int t = 0; t < 2; ++t)
    writers.emplace_back([this, t] {
      // The thread number starts each id, giving "0-0" to "0-199" and "1-0" to "1-199". No two
      // writes share an id, so an upsert cannot hide a lost write by replacing a row.
      for (int i = 0; i < kPerThread; ++i)
        db.actionQueries().upsertAction("t", "{}", std::to_string(t) + "-" + std::to_string(i));
    });
  // Both threads must have ended before the rows are counted: 2 times 200 makes 400.
  for (auto& w : writers) w.join();
  EXPECT_EQ(db.actionQueries().selectAll().executeAsList().size(), 2u * kPerThread);
}

TEST_F(DatabaseChangeNoticeTests, FailingListenerNeitherFailsTheWriteNorSilencesOthers) {
  int others = 0;
  const auto query = db.postQueries().selectAll();
  // The failing listener is added first, so if listeners run in the order they were added,
  // stopping at the first exception would leave the other one at 0.
  query.addListener(makeQueryListener([] { throw std::runtime_error("observer bug"); }));
  query.addListener(makeQueryListener([&] { ++others; }));
  // The exception does not reach the writer: the call returns its usual 1, and the row is found
  // afterwards, so a listener's failure does not roll back the write that it was told about.
  EXPECT_EQ(write(db, post("p", "rp")), 1);
  EXPECT_EQ(others, 1);
  EXPECT_EQ(db.postQueries().selectAll().executeAsList().size(), 1u);
}

}  // namespace
}  // namespace murra::database::test
