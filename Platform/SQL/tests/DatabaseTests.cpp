// Opening and closing, the pragmas every connection gets, the statement cache, scripts, the
// schema helpers, and a second connection reading and writing beside the first.
#include <Platform/SQL/Database.h>
#include <Platform/TestSupport/TempDir.h>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace platform::sql {
namespace {

// Opens databases in memory or in temporary folders and checks them through small helpers: two
// read the first column of a single row, one turns a thrown SQLError into its code. The tests of
// locking and isolation open the same file through two connections, and depend on which of them
// holds a transaction at that moment. The query helpers expect a row: value() throws on an empty
// result, which fails the test.
std::string textOf(Database& db, const char* sql) {
  return db.queryOne(sql, [](const Row& r) { return r.get<std::string>(0); }).value();
}
std::int64_t intOf(Database& db, const char* sql) {
  return db.queryOne(sql, [](const Row& r) { return r.get<std::int64_t>(0); }).value();
}
// Returns the primary code of the SQLError that fn throws, or SQLITE_OK if it returns normally.
// Any other exception type passes through and fails the calling test, so it cannot be mistaken for
// a database error.
int errorCode(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const SQLError& e) {
    return e.code();
  }
  return SQLITE_OK;
}

TEST(DatabaseTests, FileOpensWithWalForeignKeysAndBusyTimeout) {
  test::TempDir dir;
  Database db(dir / "app.sqlite", OpenOptions{.busyTimeout = std::chrono::milliseconds(1234)});
  EXPECT_EQ(textOf(db, "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(intOf(db, "PRAGMA foreign_keys"), 1);
  // 1234 differs from the default of 5000 that the in-memory database reports below, so reading it
  // back shows that the option reached the connection.
  EXPECT_EQ(intOf(db, "PRAGMA busy_timeout"), 1234);
  EXPECT_FALSE(db.isReadOnly());

  // journal_mode is not checked here, because SQLite does not use WAL for in-memory databases.
  Database memory = Database::inMemory();
  EXPECT_EQ(intOf(memory, "PRAGMA foreign_keys"), 1);
  EXPECT_EQ(intOf(memory, "PRAGMA busy_timeout"), 5000);
}

TEST(DatabaseTests, ForeignKeysAreEnforced) {
  Database db = Database::inMemory();
  db.executeScript(
      "CREATE TABLE parent (id INTEGER PRIMARY KEY);"
      "CREATE TABLE child (parent_id INTEGER REFERENCES parent(id));");
  EXPECT_EQ(errorCode([&] { db.execute("INSERT INTO child VALUES (?)", 9); }), SQLITE_CONSTRAINT);
}

TEST(DatabaseTests, OpenModes) {
  test::TempDir dir;
  const auto file = dir / "data.sqlite";
  // Neither of these modes may create a missing file: both opens fail, and the file must still be
  // absent afterwards.
  EXPECT_EQ(errorCode([&] { Database db(file, OpenOptions{.mode = OpenMode::ReadWrite}); }), SQLITE_CANTOPEN);
  EXPECT_EQ(errorCode([&] { Database db(file, OpenOptions{.mode = OpenMode::ReadOnly}); }), SQLITE_CANTOPEN);
  EXPECT_FALSE(std::filesystem::exists(file));
  {
    Database db(file);
    db.executeScript("CREATE TABLE t (x); INSERT INTO t VALUES (1);");
  }
  Database readOnly(file, OpenOptions{.mode = OpenMode::ReadOnly});
  EXPECT_TRUE(readOnly.isReadOnly());
  EXPECT_EQ(intOf(readOnly, "SELECT x FROM t"), 1);
  EXPECT_EQ(errorCode([&] { readOnly.execute("INSERT INTO t VALUES (2)"); }), SQLITE_READONLY);
  // A transaction is allowed on a read-only connection as long as it only reads, and it still
  // hands back the value of the function.
  EXPECT_EQ(readOnly.transaction([&] { return intOf(readOnly, "SELECT count(*) FROM t"); }), 1);
  // SQLite itself would take an empty name as a request for a private temporary database, so the
  // empty path has to be refused before that happens.
  EXPECT_EQ(errorCode([] { Database db(std::filesystem::path{}); }), SQLITE_CANTOPEN);
}

TEST(DatabaseTests, FileThatIsNotADatabaseIsRefusedAtOpen) {
  test::TempDir dir;
  const auto file = dir / "notes.sqlite";
  std::ofstream(file) << "these are not the pages you are looking for, not even a header";
  // SQLite puts off reading the header until a file is first used. The error shows up at open only
  // because the constructor already makes such a use.
  EXPECT_EQ(errorCode([&] { Database db(file); }), SQLITE_NOTADB);
  EXPECT_EQ(errorCode([&] { Database db(file, OpenOptions{.mode = OpenMode::ReadOnly}); }), SQLITE_NOTADB);
}

TEST(DatabaseTests, RelativeNamesAreAlwaysFiles) {
  test::TempDir dir;
  // The working directory belongs to the whole process, so it is saved here and put back before
  // the check, or later tests would run in the temporary folder.
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  {
    // SQLite reads this bare name as a request for an in-memory database; here it must become a
    // file of that name in the current folder.
    Database db(":memory:");
    db.executeScript("CREATE TABLE t (x);");
  }
  std::filesystem::current_path(previous);
  EXPECT_TRUE(std::filesystem::exists(dir / ":memory:"));
}

TEST(DatabaseTests, StatementsAreReusedFromTheCache) {
  Database db = Database::inMemory(OpenOptions{.statementCacheCapacity = 2});
  db.executeScript("CREATE TABLE t (x);");
  // The counters are compared as differences, so whatever opening the database and running the
  // script added does not matter.
  const auto before = db.statementCacheStats();
  for (int i = 0; i < 5; ++i) db.execute("INSERT INTO t VALUES (?)", i);
  auto stats = db.statementCacheStats();
  // The first of the five runs has to prepare the text and the other four find it in the cache.
  EXPECT_EQ(stats.misses - before.misses, 1u);
  EXPECT_EQ(stats.hits - before.hits, 4u);

  // Two live statements with one text get separate handles; both go back, one is kept.
  {
    auto a = db.prepare("SELECT x FROM t ORDER BY x");
    auto b = db.prepare("SELECT x FROM t ORDER BY x");
    ASSERT_TRUE(a.step());
    ASSERT_TRUE(b.step());
    // a has now been stepped twice and b once, so a stands on 1 and b on 0. With a shared handle
    // both would show the same row.
    ASSERT_TRUE(a.step());
    EXPECT_EQ(a.row().get<int>(0), 1);
    EXPECT_EQ(b.row().get<int>(0), 0);
  }
  // The least recently used text is dropped once more texts than the capacity are used.
  db.execute("SELECT 1");
  db.execute("SELECT 2");
  stats = db.statementCacheStats();
  EXPECT_EQ(stats.cached, 2u);
  const auto misses = stats.misses;
  // There is room for two texts, and the two SELECTs above took both places. The INSERT from the
  // loop is therefore prepared again, which adds one miss.
  db.execute("INSERT INTO t VALUES (?)", 9);
  EXPECT_EQ(db.statementCacheStats().misses, misses + 1);

  // Capacity 0 turns caching off: even an immediate repeat of the same text is no hit.
  Database uncached = Database::inMemory(OpenOptions{.statementCacheCapacity = 0});
  uncached.execute("SELECT 1");
  uncached.execute("SELECT 1");
  EXPECT_EQ(uncached.statementCacheStats().hits, 0u);
  EXPECT_EQ(uncached.statementCacheStats().cached, 0u);
}

TEST(DatabaseTests, CachedStatementComesBackResetWithoutBindings) {
  Database db = Database::inMemory();
  db.executeScript("CREATE TABLE t (x); INSERT INTO t VALUES (1), (2), (3);");
  {
    // This statement goes back to the cache bound to 2 and standing on a row, the state that must
    // not reach its next user.
    auto s = db.prepare("SELECT x FROM t WHERE x >= ? ORDER BY x");
    s.bind(1, 2);
    ASSERT_TRUE(s.step());  // abandoned mid-way
  }
  auto again = db.prepare("SELECT x FROM t WHERE x >= ? ORDER BY x");
  // Plain SQLite treats an unbound parameter as NULL, and x >= NULL would quietly match no row.
  // Here step() reports the missing value instead.
  EXPECT_EQ(errorCode([&] { again.step(); }), SQLITE_RANGE);  // the old value is not reused
  again.bind(1, 1);
  ASSERT_TRUE(again.step());
  EXPECT_EQ(again.row().get<int>(0), 1);
}

TEST(DatabaseTests, PrepareTakesExactlyOneStatement) {
  Database db = Database::inMemory();
  db.executeScript("CREATE TABLE t (x);");
  // The refusal comes before the INSERT runs: the final count of 1 is the row from the later call
  // alone.
  EXPECT_EQ(errorCode([&] { db.execute("INSERT INTO t VALUES (1); DELETE FROM t"); }), SQLITE_MISUSE);
  // Blank text holds no statement, which counts as misuse, while the misspelt keyword below is a
  // syntax error from SQLite.
  EXPECT_EQ(errorCode([&] { db.execute("   "); }), SQLITE_MISUSE);
  EXPECT_EQ(errorCode([&] { db.execute("SELEC 1"); }), SQLITE_ERROR);
  EXPECT_EQ(db.execute("INSERT INTO t VALUES (1); -- a trailing comment\n"), 1);
  EXPECT_EQ(intOf(db, "SELECT count(*) FROM t"), 1);
}

TEST(DatabaseTests, ScriptsRunEveryStatementAndRefuseParameters) {
  Database db = Database::inMemory();
  db.executeScript(R"(
    -- schema
    CREATE TABLE a (x);
    CREATE TABLE b (y);  /* two */
    INSERT INTO a VALUES (1);
  )");
  EXPECT_TRUE(db.tableExists("a"));
  EXPECT_TRUE(db.tableExists("B"));
  EXPECT_EQ(errorCode([&] { db.executeScript("INSERT INTO a VALUES (2); INSERT INTO a VALUES (?);"); }), SQLITE_MISUSE);
  // A script is not a transaction of its own: the row inserted before the refusal stays, so 1 + 1
  // = 2.
  EXPECT_EQ(intOf(db, "SELECT count(*) FROM a"), 2);  // stops at the refused statement
  EXPECT_EQ(errorCode([&] { db.executeScript("INSERT INTO a VALUES (3); INSERT INTO nowhere VALUES (1);"); }),
            SQLITE_ERROR);
}

TEST(DatabaseTests, SchemaHelpers) {
  test::TempDir dir;
  Database db(dir / "h.sqlite");
  // Inside a quoted identifier two quotes stand for one, so the third column is called odd "name",
  // and columnNames() returns it without the doubling.
  db.executeScript("CREATE TABLE items (id INTEGER PRIMARY KEY, title TEXT, \"odd \"\"name\"\"\" BLOB);");
  EXPECT_TRUE(db.tableExists("items"));
  EXPECT_FALSE(db.tableExists("item"));
  // Spliced into the text of a query, this name would make the condition true and report a table
  // that does not exist.
  EXPECT_FALSE(db.tableExists("items' OR 1=1 --"));
  EXPECT_EQ(db.columnNames("items"), (std::vector<std::string>{"id", "title", "odd \"name\""}));
  EXPECT_TRUE(db.columnNames("missing").empty());
  EXPECT_EQ(db.userVersion(), 0);
  db.execute("INSERT INTO items (title) VALUES (?)", "x");
  // A truncating checkpoint copies the WAL into the main file and then cuts the WAL to zero bytes;
  // the size check below relies on that.
  db.checkpoint(CheckpointMode::Truncate);
  EXPECT_EQ(std::filesystem::file_size(dir / "h.sqlite-wal"), 0u);
  db.vacuum();
  EXPECT_EQ(intOf(db, "SELECT count(*) FROM items"), 1);
}

TEST(DatabaseTests, QuoteIdentifierDoublesQuotes) {
  struct Case {
    std::string name;
    std::string quoted;
  };
  const std::vector<Case> cases = {
      {"items", "\"items\""},
      {"my \"table\"", "\"my \"\"table\"\"\""},
      {"x\"; DROP TABLE t; --", "\"x\"\"; DROP TABLE t; --\""},
  };
  Database db = Database::inMemory();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(quoteIdentifier(c.name), c.quoted);
    // Creating the table and finding it by its plain name shows that SQLite reads the quoted form
    // back unchanged. A script may hold several statements, so with the third name a missed quote
    // would let the DROP run.
    db.executeScript("CREATE TABLE " + quoteIdentifier(c.name) + " (v);");
    EXPECT_TRUE(db.tableExists(c.name));
  }
  EXPECT_THROW(quoteIdentifier(""), std::invalid_argument);
  // The length is given because the literal alone would end at the zero byte and yield "a", a
  // valid name.
  EXPECT_THROW(quoteIdentifier(std::string("a\0b", 3)), std::invalid_argument);
}

TEST(DatabaseTests, SecondConnectionReadsWhileFirstWrites) {
  test::TempDir dir;
  const auto file = dir / "shared.sqlite";
  Database writer(file);
  writer.executeScript("CREATE TABLE t (x); INSERT INTO t VALUES (1);");
  Database reader(file);
  writer.transaction([&] {
    writer.execute("INSERT INTO t VALUES (2)");
    // WAL: the reader is not blocked and sees the last committed state.
    EXPECT_EQ(intOf(reader, "SELECT count(*) FROM t"), 1);
  });
  EXPECT_EQ(intOf(reader, "SELECT count(*) FROM t"), 2);
}

TEST(DatabaseTests, SecondWriterFailsBusyWithoutTimeout) {
  test::TempDir dir;
  const auto file = dir / "shared.sqlite";
  Database first(file);
  first.executeScript("CREATE TABLE t (x);");
  // The write lock is held further down by this same thread, so waiting for it could never
  // succeed; a timeout of 0 makes the conflict fail at once.
  Database impatient(file, OpenOptions{.busyTimeout = std::chrono::milliseconds(0)});
  first.transaction([&] {
    first.execute("INSERT INTO t VALUES (1)");
    EXPECT_EQ(errorCode([&] { impatient.execute("INSERT INTO t VALUES (2)"); }), SQLITE_BUSY);
    // Even a transaction that does nothing is refused, so transaction() asks for the write lock
    // when it begins, not at the first write.
    EXPECT_EQ(errorCode([&] { impatient.transaction([] {}); }), SQLITE_BUSY);
  });
  EXPECT_FALSE(impatient.inTransaction());
  impatient.execute("INSERT INTO t VALUES (2)");
  EXPECT_EQ(intOf(first, "SELECT count(*) FROM t"), 2);
}

TEST(DatabaseTests, SecondWriterWaitsForTheFirstWithinTheBusyTimeout) {
  test::TempDir dir;
  const auto file = dir / "shared.sqlite";
  Database first(file);
  first.executeScript("CREATE TABLE t (x);");
  std::atomic<bool> started{false};
  std::int64_t changed = 0;
  std::thread second;
  first.transaction([&] {
    first.execute("INSERT INTO t VALUES (1)");
    // The other thread's insert either waits for this commit or runs after it; with the default
    // timeout it never fails.
    second = std::thread([&] {
      Database other(file);
      started = true;
      started.notify_one();
      changed = other.transaction([&] { return other.execute("INSERT INTO t VALUES (2)"); });
    });
    // Keeps the transaction open until the second connection exists, so that connection is opened
    // while the first one is still writing. If the flag is already set, the wait returns at once.
    started.wait(false);
  });
  // Joining inside the transaction would wait for an insert that itself waits for the commit. The
  // join also makes it sound to read changed, which the other thread wrote.
  second.join();
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(intOf(first, "SELECT count(*) FROM t"), 2);
}

#ifndef NDEBUG
TEST(DatabaseDeathTest, UseFromTwoThreadsAtOnceStopsTheProcess) {
  // This style starts the test program afresh for the death check instead of going on in a forked
  // copy, which matters because the statement starts a thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Database db = Database::inMemory();
  // The transaction keeps the database marked in use by this thread while the other one calls in.
  EXPECT_DEATH(db.transaction([&] { std::thread([&] { db.execute("SELECT 1"); }).join(); }),
               "another thread is using the database");
  // One after the other is fine.
  std::thread([&] { db.execute("SELECT 1"); }).join();
  db.execute("SELECT 1");
}
#endif

}  // namespace
}  // namespace platform::sql
