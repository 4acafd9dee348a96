// Binding values and reading them back: every type, NULL, strict reads, named parameters, and
// values that look like SQL staying values.
#include <Platform/SQL/Database.h>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace platform::sql {
namespace {

// Sends C++ values through bound parameters into a real in-memory SQLite database and checks what
// comes back, or which SQLError is thrown. The fixture builds a fresh database with an empty table
// `t` for each test, so no test sees another's rows. Simple type checks go through `roundTrip`;
// tests that need names, constraints or row counts create their own tables beside `t`. Failures
// are matched by SQLite result code, and by message text only where that wording is itself under
// test.
class BindingTests : public ::testing::Test {
 protected:
  Database db = Database::inMemory();

  // ANY in a STRICT table stores each value exactly as bound. Without STRICT the column would have
  // numeric affinity and turn text such as "42" into an integer, hiding a wrong bind.
  void SetUp() override { db.executeScript("CREATE TABLE t (v ANY) STRICT;"); }

  // `In` picks the branch taken in Statement::bind and `Out` the type asked of Row::get; they
  // differ where a value is bound as one type and read as another. The table is emptied first, so
  // the SELECT can only find the row just inserted.
  template <typename In, typename Out = In>
  Out roundTrip(const In& value) {
    db.execute("DELETE FROM t");
    db.execute("INSERT INTO t (v) VALUES (?)", value);
    return db.queryOne("SELECT v FROM t", [](const Row& row) { return row.get<Out>(0); }).value();
  }
};

TEST_F(BindingTests, EveryTypeRoundTrips) {
  EXPECT_EQ(roundTrip(std::int64_t{0}), 0);
  EXPECT_EQ(roundTrip(std::numeric_limits<std::int64_t>::min()), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(roundTrip(std::numeric_limits<std::int64_t>::max()), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(roundTrip(-7), -7);
  // 4000000000 is above the signed 32-bit maximum of 2147483647, so narrowing to int anywhere on
  // the way would bring it back as -294967296.
  EXPECT_EQ((roundTrip<std::uint32_t>(4000000000u)), 4000000000u);
  EXPECT_EQ(roundTrip(true), true);
  EXPECT_EQ(roundTrip(false), false);
  EXPECT_DOUBLE_EQ(roundTrip(2.5), 2.5);
  EXPECT_DOUBLE_EQ((roundTrip<std::int64_t, double>(3)), 3.0);  // an integer reads as a real too
  EXPECT_EQ((roundTrip<std::string>("héllo")), "héllo");
  EXPECT_EQ((roundTrip<std::string>("")), "");
  // The explicit length 3 keeps the embedded NUL in the string. Code that relied on a terminator
  // while binding or reading would return just "a".
  EXPECT_EQ((roundTrip<std::string>(std::string("a\0b", 3))), std::string("a\0b", 3));
  EXPECT_EQ((roundTrip<const char*, std::string>("literal")), "literal");
  const Blob bytes{0x00, 0xff, 0x10, 0x00};
  EXPECT_EQ(roundTrip(bytes), bytes);
  EXPECT_EQ(roundTrip(Blob{}), Blob{});  // an empty blob stays a blob, not NULL
}

TEST_F(BindingTests, OptionalsAndNulls) {
  EXPECT_EQ((roundTrip<std::optional<std::int64_t>>(std::nullopt)), std::nullopt);
  EXPECT_EQ((roundTrip<std::optional<std::int64_t>>(5)), 5);
  EXPECT_EQ((roundTrip<std::optional<std::string>>(std::string("x"))), "x");
  // A null has no value to read back as its own type, so `Out` is an optional here and in the next
  // check.
  EXPECT_EQ((roundTrip<std::nullptr_t, std::optional<Blob>>(nullptr)), std::nullopt);
  EXPECT_EQ((roundTrip<std::nullopt_t, std::optional<double>>(std::nullopt)), std::nullopt);
}

TEST_F(BindingTests, StrictReadsRefuseOtherTypesAndNull) {
  struct Case {
    const char* select;
    std::function<void(const Row&)> read;
  };
  // Reads convert only where nothing is lost: 1.5 is refused as an integer, 2 as a bool, 300 as an
  // 8-bit value (maximum 255) and -1 as unsigned. The last case shows that an optional admits NULL
  // but not another type.
  const std::vector<Case> cases = {
      {"SELECT NULL", [](const Row& r) { r.get<std::int64_t>(0); }},
      {"SELECT NULL", [](const Row& r) { r.get<std::string>(0); }},
      {"SELECT 'text'", [](const Row& r) { r.get<std::int64_t>(0); }},
      {"SELECT 'text'", [](const Row& r) { r.get<Blob>(0); }},
      {"SELECT x'00'", [](const Row& r) { r.get<std::string>(0); }},
      {"SELECT 1.5", [](const Row& r) { r.get<std::int64_t>(0); }},
      {"SELECT 42", [](const Row& r) { r.get<std::string>(0); }},
      {"SELECT 2", [](const Row& r) { r.get<bool>(0); }},
      {"SELECT 300", [](const Row& r) { r.get<std::uint8_t>(0); }},
      {"SELECT -1", [](const Row& r) { r.get<std::uint64_t>(0); }},
      {"SELECT 'text'", [](const Row& r) { r.get<std::optional<double>>(0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.select);
    try {
      db.queryOne(c.select, [&](const Row& row) {
        c.read(row);
        return 0;
      });
      // Reached only if the read returned normally. ADD_FAILURE records that and lets the loop go
      // on to the remaining cases, where FAIL would leave the test.
      ADD_FAILURE() << "read did not throw";
    } catch (const SQLError& e) {
      EXPECT_EQ(e.code(), SQLITE_MISMATCH);
    }
  }
}

TEST_F(BindingTests, NullIntoNonOptionalNamesTheColumn) {
  try {
    db.queryOne("SELECT NULL AS nickname", [](const Row& row) { return row.get<std::string>("nickname"); });
    FAIL();
  } catch (const SQLError& e) {
    EXPECT_NE(std::string(e.what()).find("nickname"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("optional"), std::string::npos) << e.what();
  }
}

TEST_F(BindingTests, ColumnsByNameAndType) {
  db.queryOne("SELECT 1 AS id, 'a' AS Name, NULL AS gone, 2.5 AS score", [](const Row& row) {
    EXPECT_EQ(row.columnCount(), 4);
    EXPECT_EQ(row.get<int>("id"), 1);
    EXPECT_EQ(row.get<std::string>("name"), "a");  // case-insensitive, as SQL names are
    EXPECT_EQ(row.get<std::optional<std::string>>("gone"), std::nullopt);
    // Columns count from 0, so `score`, the fourth, is 3; bound parameters count from 1.
    EXPECT_EQ(row.type(3), ColumnType::Real);
    EXPECT_TRUE(row.isNull(2));
    EXPECT_THROW(row.get<int>("missing"), SQLError);
    EXPECT_THROW(row.get<int>(9), SQLError);
    return 0;
  });
}

TEST_F(BindingTests, NamedAndPositionalParameters) {
  db.executeScript("CREATE TABLE people (name TEXT, age INTEGER);");
  // Named values may come in any order: ":age" resolves to index 2 and "name", without its colon,
  // to index 1.
  db.execute("INSERT INTO people VALUES (:name, :age)", named(":age", 30), named("name", "Ana"));
  auto insert = db.prepare("INSERT INTO people VALUES (?1, ?2)");
  insert.bind(2, 41).bind(1, std::string("Bo"));
  EXPECT_FALSE(insert.step());
  auto byName = db.prepare("SELECT age FROM people WHERE name = :who");
  byName.bind(":who", "Bo");
  // ASSERT rather than EXPECT, because row() below needs a row that step() has made ready.
  ASSERT_TRUE(byName.step());
  EXPECT_EQ(byName.row().get<int>(0), 41);
  EXPECT_EQ(db.query("SELECT name FROM people ORDER BY age", [](const Row& r) { return r.get<std::string>(0); }),
            (std::vector<std::string>{"Ana", "Bo"}));
}

TEST_F(BindingTests, ParameterMistakesAreErrorsNotSilentNulls) {
  db.executeScript("CREATE TABLE p (a, b);");
  const auto codeOf = [](auto&& fn) {
    try {
      fn();
    } catch (const SQLError& e) {
      return e.code();
    }
    return SQLITE_OK;
  };
  EXPECT_EQ(codeOf([&] { db.execute("INSERT INTO p VALUES (?, ?)", 1); }), SQLITE_RANGE);        // one missing
  EXPECT_EQ(codeOf([&] { db.execute("INSERT INTO p VALUES (?, ?)", 1, 2, 3); }), SQLITE_RANGE);  // one too many
  EXPECT_EQ(codeOf([&] { db.execute("INSERT INTO p VALUES (:a, :b)", named(":c", 1)); }), SQLITE_RANGE);
  // The largest uint64 does not fit int64, so bind throws before SQLite is given a value, instead
  // of wrapping it to -1.
  EXPECT_EQ(codeOf([&] { db.execute("INSERT INTO p VALUES (?, ?)", std::numeric_limits<std::uint64_t>::max(), 1); }),
            SQLITE_RANGE);
  // A count of 0 shows that none of the four refused inserts left a row behind.
  EXPECT_EQ(db.query("SELECT count(*) FROM p", [](const Row& r) { return r.get<int>(0); }), std::vector<int>{0});
}

TEST_F(BindingTests, ErrorsCarryNoBoundValue) {
  db.executeScript("CREATE TABLE secrets (token TEXT UNIQUE);");
  const std::string token = "tok-9f8e7d6c5b4a";
  db.execute("INSERT INTO secrets VALUES (?)", token);
  try {
    db.execute("INSERT INTO secrets VALUES (?)", token);
    FAIL();
  } catch (const SQLError& e) {
    EXPECT_EQ(e.extendedCode(), SQLITE_CONSTRAINT_UNIQUE);
    // The message is built from the statement text, which holds only "?", and SQLite's own error
    // text, which names the column and not the value.
    EXPECT_EQ(std::string(e.what()).find(token), std::string::npos) << e.what();
  }
}

TEST_F(BindingTests, SqlInBoundValueStaysAValue) {
  db.executeScript("CREATE TABLE users (name TEXT); INSERT INTO users VALUES ('admin');");
  const auto namesMatching = [&](const std::string& name) {
    return db.query(
        "SELECT name FROM users WHERE name = ?", [](const Row& r) { return r.get<std::string>(0); }, name);
  };
  // Spliced into the SQL, this text would make the condition true for every row and return
  // 'admin'. Bound, it is compared as one whole string and matches nothing.
  EXPECT_TRUE(namesMatching("x' OR '1'='1").empty());
  const std::vector<std::string> attacks = {
      "x'); DROP TABLE users; --",
      "' OR '1'='1",
      "admin\" --",
      "); DELETE FROM users; SELECT (",
  };
  for (const auto& attack : attacks) {
    SCOPED_TRACE(attack);
    EXPECT_EQ(db.execute("INSERT INTO users VALUES (?)", attack), 1);
    EXPECT_EQ(namesMatching(attack), std::vector<std::string>{attack});
  }
  EXPECT_TRUE(db.tableExists("users"));
  // 'admin' plus the four inserted strings makes 5, so no DELETE or DROP inside them ran.
  EXPECT_EQ(db.queryOne("SELECT count(*) FROM users", [](const Row& r) { return r.get<std::size_t>(0); }),
            1 + attacks.size());
}

TEST_F(BindingTests, ExecuteReturnsChangesAndLastRowId) {
  db.executeScript("CREATE TABLE n (id INTEGER PRIMARY KEY, v INTEGER);");
  EXPECT_EQ(db.execute("INSERT INTO n (v) VALUES (1), (2), (3)"), 3);
  EXPECT_EQ(db.lastInsertRowId(), 3);
  // The inserted values are 1, 2 and 3; v >= 2 matches two of them.
  EXPECT_EQ(db.execute("UPDATE n SET v = v + 1 WHERE v >= ?", 2), 2);
  EXPECT_EQ(db.execute("CREATE TABLE other (x)"), 0);  // not the previous statement's count
  EXPECT_EQ(db.execute("DELETE FROM n"), 3);
}

}  // namespace
}  // namespace platform::sql
