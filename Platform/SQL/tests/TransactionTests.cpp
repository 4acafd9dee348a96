// transaction(fn): commit on return, rollback on exception, nested calls joining the outer one.
#include <Platform/SQL/Database.h>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <stdexcept>

namespace platform::sql {
namespace {

// Inserts rows under transaction() in different nestings and then counts what is left. The count
// runs on the same connection, so inside a transaction it includes rows not yet committed, and
// afterwards it shows what was kept. The tests pin down one rule: a nested call has no commit or
// rollback of its own, so its failure decides the fate of the outermost call.
class TransactionTests : public ::testing::Test {
 protected:
  Database db = Database::inMemory();
  void SetUp() override { db.executeScript("CREATE TABLE t (x INTEGER);"); }
  int rows() {
    return db.queryOne("SELECT count(*) FROM t", [](const Row& r) { return r.get<int>(0); }).value();
  }
};

TEST_F(TransactionTests, CommitsOnReturnAndHandsBackTheResult) {
  const int result = db.transaction([&] {
    EXPECT_TRUE(db.inTransaction());
    db.execute("INSERT INTO t VALUES (1)");
    return 42;
  });
  EXPECT_EQ(result, 42);
  EXPECT_FALSE(db.inTransaction());
  EXPECT_EQ(rows(), 1);
}

TEST_F(TransactionTests, RollsBackAndRethrowsOnException) {
  EXPECT_THROW(db.transaction([&] {
    db.execute("INSERT INTO t VALUES (1)");
    throw std::runtime_error("nope");
  }),
               std::runtime_error);
  EXPECT_FALSE(db.inTransaction());
  EXPECT_EQ(rows(), 0);
}

TEST_F(TransactionTests, NestedCallJoinsTheOuterTransaction) {
  db.transaction([&] {
    db.execute("INSERT INTO t VALUES (1)");
    db.transaction([&] { db.execute("INSERT INTO t VALUES (2)"); });
    EXPECT_TRUE(db.inTransaction());  // the inner return did not commit
    EXPECT_EQ(rows(), 2);
  });
  EXPECT_EQ(rows(), 2);
}

TEST_F(TransactionTests, InnerFailureRollsBackEverything) {
  EXPECT_THROW(db.transaction([&] {
    db.execute("INSERT INTO t VALUES (1)");
    db.transaction([&] {
      db.execute("INSERT INTO t VALUES (2)");
      throw std::runtime_error("inner");
    });
  }),
               std::runtime_error);
  // Row 1 was written before the inner call began and is lost too: there is no partial rollback to
  // the start of the inner call.
  EXPECT_EQ(rows(), 0);
}

TEST_F(TransactionTests, InnerFailureCaughtByOuterCodeStillDoomsTheTransaction) {
  try {
    db.transaction([&] {
      db.execute("INSERT INTO t VALUES (1)");
      try {
        db.transaction([&] {
          db.execute("INSERT INTO t VALUES (2)");
          throw std::runtime_error("inner");
        });
      } catch (const std::runtime_error&) {
      }
      db.execute("INSERT INTO t VALUES (3)");
    });
    FAIL() << "the outer transaction committed a half-done inner one";
  } catch (const SQLError& e) {
    // The outer function swallowed the inner exception and meant to go on, so this error is the
    // only sign to its caller that nothing was saved.
    EXPECT_EQ(e.code(), SQLITE_ABORT);
  }
  EXPECT_FALSE(db.inTransaction());
  EXPECT_EQ(rows(), 0);
  // The next transaction starts clean.
  db.transaction([&] { db.execute("INSERT INTO t VALUES (4)"); });
  EXPECT_EQ(rows(), 1);
}

TEST_F(TransactionTests, FailedStatementInsideRollsBackWholeTransaction) {
  db.executeScript("CREATE TABLE u (x UNIQUE);");
  EXPECT_THROW(db.transaction([&] {
    db.execute("INSERT INTO t VALUES (1)");
    db.execute("INSERT INTO u VALUES (1)");
    // The second 1 breaks the UNIQUE rule. SQLite by itself undoes just this statement and keeps
    // the transaction open; the earlier rows go because the SQLError leaves the function.
    db.execute("INSERT INTO u VALUES (1)");
  }),
               SQLError);
  EXPECT_EQ(rows(), 0);
}

TEST_F(TransactionTests, RefusesToJoinATransactionBegunByHand) {
  db.execute("BEGIN");
  try {
    // transaction() joins only a transaction that an outer transaction() call began, since that
    // call will finish it; one begun by hand is refused.
    db.transaction([] {});
    FAIL();
  } catch (const SQLError& e) {
    EXPECT_EQ(e.code(), SQLITE_MISUSE);
  }
  // The refusal left the transaction begun by hand open. Had it been ended, this ROLLBACK would
  // fail for want of one.
  db.execute("ROLLBACK");
  db.transaction([&] { db.execute("INSERT INTO t VALUES (1)"); });
  EXPECT_EQ(rows(), 1);
}

}  // namespace
}  // namespace platform::sql
