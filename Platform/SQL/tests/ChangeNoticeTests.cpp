// Change notices: once per committed transaction, after the commit, with the tables written to;
// never for a rollback. And query streams that re-run on them.
#include <Platform/SQL/Database.h>
#include <Platform/SQL/QueryStream.h>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::sql {
namespace {

using Tables = std::set<std::string>;

// Runs writes against an in-memory database and checks which notices arrive, when, and with which
// tables. The fixture registers one observer that appends each table set it gets to notices, and
// most tests compare that list after their writes; others add narrower observers or a query stream
// of their own. Registration comes after the schema script, so the seed rows never show up in the
// list. The observation is declared last and therefore destroyed first, while the list and the
// database it refers to still exist.
class ChangeNoticeTests : public ::testing::Test {
 protected:
  Database db = Database::inMemory();
  std::vector<Tables> notices;
  AnyCancellable observation;

  void SetUp() override {
    db.executeScript(R"(
      CREATE TABLE a (id INTEGER PRIMARY KEY, v INTEGER);
      CREATE TABLE b (id INTEGER PRIMARY KEY, v INTEGER);
      CREATE TABLE kv (k TEXT PRIMARY KEY, v INTEGER) WITHOUT ROWID;
      CREATE TABLE log (what TEXT);
      CREATE TRIGGER a_logged AFTER INSERT ON a BEGIN INSERT INTO log VALUES ('a'); END;
      CREATE TABLE parent (id INTEGER PRIMARY KEY);
      CREATE TABLE child (id INTEGER PRIMARY KEY, parent_id INTEGER REFERENCES parent(id) ON DELETE CASCADE);
      INSERT INTO b (v) VALUES (1), (2);
      INSERT INTO kv VALUES ('x', 1);
      INSERT INTO parent VALUES (1);
      INSERT INTO child VALUES (10, 1);
    )");
    observation = db.observeChanges([this](const Tables& tables) { notices.push_back(tables); });
  }
};

TEST_F(ChangeNoticeTests, EachWriteReportsTheTablesItChanged) {
  struct Case {
    const char* sql;
    Tables expected;  // empty: no notice at all
  };
  // The cases share one database and run in order, so each builds on what the earlier ones left. b
  // has its two seed rows until the first DELETE empties it, which is what makes the second DELETE
  // a write of nothing.
  const std::vector<Case> cases = {
      {"UPDATE b SET v = v + 1", {"b"}},
      {"UPDATE b SET v = 0 WHERE id = 99", {}},        // nothing changed
      {"INSERT INTO a (v) VALUES (1)", {"a", "log"}},  // the trigger's table too
      {"UPDATE kv SET v = 2", {"kv"}},                 // WITHOUT ROWID: no update hook
      {"INSERT INTO kv VALUES ('y', 3)", {"kv"}},
      {"DELETE FROM b", {"b"}},                                  // truncation: no update hook
      {"DELETE FROM b", {}},                                     // already empty
      {"DELETE FROM parent WHERE id = 1", {"parent", "child"}},  // foreign-key cascade
      {"SELECT * FROM a", {}},
      {"CREATE TABLE c (x)", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    notices.clear();
    db.execute(c.sql);
    // An empty set here means that no notice came, which differs from one notice carrying an empty
    // set. The other branch also demands exactly one notice.
    if (c.expected.empty()) {
      EXPECT_TRUE(notices.empty());
    } else {
      EXPECT_EQ(notices, std::vector<Tables>{c.expected});
    }
  }
}

TEST_F(ChangeNoticeTests, OneNoticeAfterCommitForTheWholeTransaction) {
  db.transaction([&] {
    db.execute("UPDATE b SET v = 5 WHERE id = 1");
    db.execute("UPDATE kv SET v = 5");
    db.transaction([&] { db.execute("UPDATE b SET v = 6 WHERE id = 2"); });  // joins: no notice of its own
    EXPECT_TRUE(notices.empty()) << "told before commit";
  });
  // b is written twice, by the outer call and by the joined one, yet three updates give one set
  // with b in it once.
  EXPECT_EQ(notices, (std::vector<Tables>{{"b", "kv"}}));
}

TEST_F(ChangeNoticeTests, NothingForRolledBackTransactions) {
  EXPECT_THROW(db.transaction([&] {
    db.execute("DELETE FROM b");
    throw std::runtime_error("abandon");
  }),
               std::runtime_error);
  // The exception starts in the joined call and passes through the outer one, so the outer update
  // of b must go unannounced as well.
  EXPECT_THROW(db.transaction([&] {
    db.execute("UPDATE b SET v = 9");
    db.transaction([&] { throw std::runtime_error("inner"); });
  }),
               std::runtime_error);
  // Here no exception is involved: the rollback is a plain SQL statement, and it has to drop the
  // pending tables just the same.
  db.execute("BEGIN");
  db.execute("UPDATE kv SET v = 9");
  db.execute("ROLLBACK");
  // A failing autocommit statement rolls back the rows it had already written.
  EXPECT_THROW(db.execute("INSERT INTO a (id, v) VALUES (1, 1), (1, 2)"), SQLError);
  EXPECT_TRUE(notices.empty());

  // And what was pending before the rollback does not leak into the next commit.
  db.execute("UPDATE kv SET v = 1");
  EXPECT_EQ(notices, (std::vector<Tables>{{"kv"}}));
}

TEST_F(ChangeNoticeTests, TransactionsBegunByHandAreAnnouncedAtCommit) {
  db.execute("BEGIN");
  db.execute("UPDATE b SET v = 3");
  EXPECT_TRUE(notices.empty());
  // COMMIT is an ordinary statement to execute(), yet it must deliver the notice as the end of
  // transaction() does.
  db.execute("COMMIT");
  EXPECT_EQ(notices, (std::vector<Tables>{{"b"}}));
}

TEST_F(ChangeNoticeTests, ScriptsAnnounceEachCommit) {
  db.executeScript("UPDATE b SET v = 1; BEGIN; UPDATE kv SET v = 1; INSERT INTO a (v) VALUES (1); COMMIT;");
  // Two commits give two sets, in commit order: the first UPDATE commits by itself, then the BEGIN
  // block as a whole, with log added by the trigger on a.
  EXPECT_EQ(notices, (std::vector<Tables>{{"b"}, {"kv", "a", "log"}}));
}

TEST_F(ChangeNoticeTests, TableObserversSeeOnlyTheirTables) {
  int aCalls = 0;
  int bOrKvCalls = 0;
  auto onA = db.observeTables({"A"}, [&] { ++aCalls; });  // names compare case-insensitively
  auto onBOrKv = db.observeTables({"b", "kv"}, [&] { ++bOrKvCalls; });
  db.execute("INSERT INTO a (v) VALUES (1)");
  db.transaction([&] {
    db.execute("UPDATE b SET v = 1");
    db.execute("UPDATE kv SET v = 1");
  });
  EXPECT_EQ(aCalls, 1);
  // Both of its tables were written in one transaction, so the observer is called once, not once
  // per table.
  EXPECT_EQ(bOrKvCalls, 1);
  onA.cancel();
  db.execute("INSERT INTO a (v) VALUES (2)");
  EXPECT_EQ(aCalls, 1);
}

TEST_F(ChangeNoticeTests, ObserversMayReadButNotWrite) {
  std::vector<int> seen;
  std::string writeError;
  auto reader = db.observeTables({"b"}, [&] {
    // The notice comes after the write is complete, so the query sees both rows of b at 10 and the
    // sum is 20.
    seen.push_back(db.queryOne("SELECT sum(v) FROM b", [](const Row& r) { return r.get<int>(0); }).value());
    try {
      // An exception that leaves an observer does not reach the caller of the UPDATE, so the
      // refusal has to be caught and recorded here to be checked at all.
      db.execute("INSERT INTO a (v) VALUES (1)");
    } catch (const SQLError& e) {
      writeError = e.what();
      EXPECT_EQ(e.code(), SQLITE_MISUSE);
    }
  });
  db.execute("UPDATE b SET v = 10");
  EXPECT_EQ(seen, std::vector<int>{20});
  EXPECT_FALSE(writeError.empty());
  EXPECT_EQ(db.queryOne("SELECT count(*) FROM a", [](const Row& r) { return r.get<int>(0); }), 0);
}

TEST_F(ChangeNoticeTests, FailingObserverDoesNotStopTheOthersOrTheWrite) {
  int calls = 0;
  auto failing = db.observeTables({"b"}, [] { throw std::runtime_error("observer broke"); });
  auto counting = db.observeTables({"b"}, [&] { ++calls; });
  // The result is still 2, the number of seed rows updated: the exception from the observer does
  // not replace the return value of a write that is already committed.
  EXPECT_EQ(db.execute("UPDATE b SET v = 1"), 2);
  EXPECT_EQ(calls, 1);
}

TEST_F(ChangeNoticeTests, HandleOutlivingTheDatabaseCancelsSafely) {
  AnyCancellable handle;
  {
    // This database is destroyed at the end of the block while the handle lives on, so cancel()
    // must cope with an observer list that no longer exists.
    Database other = Database::inMemory();
    handle = other.observeTables({"t"}, [] {});
  }
  handle.cancel();
  EXPECT_FALSE(handle.isActive());
}

TEST_F(ChangeNoticeTests, QueryStreamRerunsAfterEachCommitOfItsTables) {
  std::vector<std::vector<int>> results;
  // The query function runs once during this call and again after a commit that touches b; each
  // result goes to the last callback.
  auto stream = observeQuery(
      db, {"b"},
      [](Database& d) { return d.query("SELECT v FROM b ORDER BY id", [](const Row& r) { return r.get<int>(0); }); },
      [&](const std::vector<int>& values) { results.push_back(values); });
  ASSERT_EQ(results, (std::vector<std::vector<int>>{{1, 2}}));  // at once

  db.transaction([&] {
    db.execute("UPDATE b SET v = 5 WHERE id = 1");
    db.execute("INSERT INTO b (v) VALUES (3)");
  });
  db.execute("INSERT INTO a (v) VALUES (1)");  // not its table
  db.execute("DELETE FROM b");
  // The transaction counts as one change although it ran two statements, the insert into a adds
  // nothing, and the DELETE delivers an empty result rather than none.
  EXPECT_EQ(results, (std::vector<std::vector<int>>{{1, 2}, {5, 2, 3}, {}}));
  EXPECT_EQ(stream.latest(), std::vector<int>{});

  stream.cancel();
  db.execute("INSERT INTO b (v) VALUES (7)");
  EXPECT_EQ(results.size(), 3u);
}

}  // namespace
}  // namespace platform::sql
