// Migrations: fresh databases, partly migrated ones, failing steps, and databases from a newer
// build.
#include <Platform/SQL/Database.h>
#include <Platform/SQL/Migrator.h>
#include <Platform/TestSupport/TempDir.h>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace platform::sql {
namespace {

// Runs numbered migration steps against a file database and checks the stored version, the schema
// and which steps ran. The helper builds the same three steps on each call, and tests that need a
// fourth add it to such a copy. Step 1 is a plain script without a callback, so only steps 2 and 3
// leave their numbers in ran. The folder is declared before the database because the database path
// is built from it.
class MigratorTests : public ::testing::Test {
 protected:
  test::TempDir dir;
  Database db{dir / "library.sqlite"};
  std::vector<int> ran;

  // Steps 2 and 3 capture the fixture, so the returned migrator must not be used after the test
  // that built it.
  Migrator threeSteps() {
    Migrator migrator;
    migrator.addScript(1, "CREATE TABLE posts (id INTEGER PRIMARY KEY, title TEXT);");
    migrator.add(2, [this](Database& d) {
      ran.push_back(2);
      d.executeScript("ALTER TABLE posts ADD COLUMN likes INTEGER NOT NULL DEFAULT 0;");
      d.execute("INSERT INTO posts (title) VALUES (?)", "welcome");
    });
    migrator.add(3, [this](Database& d) {
      ran.push_back(3);
      d.executeScript("CREATE TABLE comments (id INTEGER PRIMARY KEY, post_id INTEGER REFERENCES posts(id));");
    });
    return migrator;
  }
};

TEST_F(MigratorTests, FreshDatabaseGetsEveryStep) {
  const Migrator migrator = threeSteps();
  EXPECT_EQ(migrator.latestVersion(), 3);
  EXPECT_EQ(migrator.migrate(db), 3);
  EXPECT_EQ(db.userVersion(), 3);
  EXPECT_EQ(ran, (std::vector<int>{2, 3}));
  EXPECT_EQ(db.columnNames("posts"), (std::vector<std::string>{"id", "title", "likes"}));
  EXPECT_TRUE(db.tableExists("comments"));
  // Foreign keys are enforced again afterwards.
  EXPECT_EQ(db.queryOne("PRAGMA foreign_keys", [](const Row& r) { return r.get<int>(0); }), 1);
}

TEST_F(MigratorTests, AppliedStepsAreSkipped) {
  Migrator first;
  first.addScript(1, "CREATE TABLE posts (id INTEGER PRIMARY KEY, title TEXT);");
  EXPECT_EQ(first.migrate(db), 1);
  EXPECT_EQ(threeSteps().migrate(db), 3);
  EXPECT_EQ(ran, (std::vector<int>{2, 3}));  // step 1 would fail if run again (table exists)
  ran.clear();
  // With nothing left to do, migrate() still returns the version the database is at.
  EXPECT_EQ(threeSteps().migrate(db), 3);
  EXPECT_TRUE(ran.empty());
}

TEST_F(MigratorTests, FailingStepKeepsThePreviousVersionAndNothingOfItself) {
  Migrator migrator = threeSteps();
  migrator.add(4, [](Database& d) {
    d.executeScript("CREATE TABLE drafts (id INTEGER);");
    d.execute("UPDATE posts SET likes = 99");
    throw std::runtime_error("step 4 broke");
  });
  // Steps 1 to 3 are each kept once they succeed, so the failure of step 4 takes the database back
  // to version 3, not to 0.
  EXPECT_THROW(migrator.migrate(db), std::runtime_error);
  EXPECT_EQ(db.userVersion(), 3);
  EXPECT_FALSE(db.tableExists("drafts"));
  // 0 is the column default that the welcome row got in step 2; the change to 99 was undone
  // together with the step.
  EXPECT_EQ(db.queryOne("SELECT likes FROM posts", [](const Row& r) { return r.get<int>(0); }), 0);
  EXPECT_FALSE(db.inTransaction());
  // Enforcement has to be restored on the failure path too, or this connection would go on
  // accepting broken references.
  EXPECT_EQ(db.queryOne("PRAGMA foreign_keys", [](const Row& r) { return r.get<int>(0); }), 1);
}

TEST_F(MigratorTests, StepLeavingBrokenForeignKeysFails) {
  Migrator migrator = threeSteps();
  // There is no post 404, so this step would leave a comment pointing at nothing. It must not be
  // kept, and the version stays at 3.
  migrator.add(4, [](Database& d) { d.execute("INSERT INTO comments (post_id) VALUES (?)", 404); });
  try {
    migrator.migrate(db);
    FAIL();
  } catch (const SQLError& e) {
    // The extended code tells a foreign-key failure from other constraint failures, which share
    // one primary code.
    EXPECT_EQ(e.extendedCode(), SQLITE_CONSTRAINT_FOREIGNKEY);
  }
  EXPECT_EQ(db.userVersion(), 3);
}

TEST_F(MigratorTests, TableRebuildDoesNotCascadeIntoReferringTables) {
  threeSteps().migrate(db);
  db.execute("INSERT INTO comments (post_id) VALUES (1)");
  Migrator rebuild = threeSteps();
  // With enforcement on, SQLite deletes the rows of a table before dropping it, and the comment on
  // post 1 would get in the way. The copy keeps the ids, so that reference is valid again after
  // the rename.
  rebuild.addScript(4, R"(
    CREATE TABLE posts_new (id INTEGER PRIMARY KEY, title TEXT NOT NULL, likes INTEGER NOT NULL DEFAULT 0);
    INSERT INTO posts_new SELECT id, title, likes FROM posts;
    DROP TABLE posts;
    ALTER TABLE posts_new RENAME TO posts;
  )");
  EXPECT_EQ(rebuild.migrate(db), 4);
  EXPECT_EQ(db.queryOne("SELECT count(*) FROM comments", [](const Row& r) { return r.get<int>(0); }), 1);
}

TEST_F(MigratorTests, NewerDatabaseIsRefused) {
  // 7 is above the highest known step, 3. The migrator must stop before running anything and leave
  // the stored version alone.
  db.executeScript("PRAGMA user_version = 7;");
  try {
    threeSteps().migrate(db);
    FAIL();
  } catch (const SQLError& e) {
    EXPECT_NE(std::string(e.what()).find("newer"), std::string::npos) << e.what();
  }
  EXPECT_EQ(db.userVersion(), 7);
  EXPECT_TRUE(ran.empty());
}

TEST_F(MigratorTests, StepsAreOrderedByVersionAndChecked) {
  Migrator migrator;
  std::vector<int> order;
  // Added out of order and with gaps: the steps run as 2, then 5, and the missing numbers do not
  // matter.
  migrator.add(5, [&](Database&) { order.push_back(5); });
  migrator.add(2, [&](Database&) { order.push_back(2); });
  // A refused duplicate must leave the first step 2 in place. Version 0 is refused as well: a
  // fresh database already reports it, so such a step would never be due.
  EXPECT_THROW(migrator.add(2, [](Database&) {}), std::invalid_argument);
  EXPECT_THROW(migrator.add(0, [](Database&) {}), std::invalid_argument);
  EXPECT_EQ(migrator.migrate(db), 5);
  EXPECT_EQ(order, (std::vector<int>{2, 5}));
}

TEST_F(MigratorTests, MigrateInsideATransactionIsRefused) {
  db.transaction([&] { EXPECT_THROW(threeSteps().migrate(db), SQLError); });
  EXPECT_EQ(db.userVersion(), 0);
}

}  // namespace
}  // namespace platform::sql
