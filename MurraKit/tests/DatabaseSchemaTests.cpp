// The community database file: creation of schema 3, migrations from the fixture files of
// versions 1 and 2, refusal of newer files, and the file's place in the container.
#include <Platform/SQL/Database.h>
#include <Platform/SQL/SQLError.h>
#include <Platform/Storage/Container.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/SourcePath.h>
#include <database/ActionQueries.h>
#include <database/CommentListsQueries.h>
#include <database/CommentQueries.h>
#include <database/MurraDatabase.h>
#include <database/PostQueries.h>
#include <database/ProfileQueries.h>
#include <database/ProjectListsQueries.h>
#include <database/RemoteFileIndexQueries.h>
#include <database/Schema.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace murra::database {
namespace {

namespace fs = std::filesystem;
using platform::sql::Database;
using platform::sql::Row;

// Runs the community database against real files on disk. A test puts a file at the path held by
// the fixture class (none, a copied older version, a damaged or a newer one), lets MurraDatabase
// open it, then checks the outcome through separate raw connections that do no migration of their
// own. MurraDatabase opens its file at the first statement, not in its constructor, so a query has
// to run before the file is worth looking at. One test skips MurraDatabase and calls
// Schema::migrate directly to see when callbacks run.
fs::path fixture(const std::string& name) {
  return platform::test::sourceFolder(__FILE__) / "fixtures" / "database" / name;
}

// Binary mode keeps the bytes exact on every platform. A file that cannot be opened gives an empty
// string rather than an error.
std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// (type, name) of every table and index, in creation order.
std::vector<std::pair<std::string, std::string>> schemaObjects(const fs::path& file) {
  Database db(file, {.mode = platform::sql::OpenMode::ReadOnly});
  // The filter drops SQLite's own entries, such as the sqlite_autoindex_ ones behind primary keys,
  // which would otherwise upset the expected list and the count of 17.
  return db.query("SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY rowid",
                  [](const Row& r) {
                    return std::pair{r.get<std::string>(0), r.get<std::string>(1)};
                  });
}

// user_version is an integer in the SQLite header that SQLite leaves to the application; here it
// holds the schema version. Each call opens the file anew, so it reads what was committed and not
// what a live object believes.
int userVersionOf(const fs::path& file) {
  Database db(file, {.mode = platform::sql::OpenMode::ReadOnly});
  return db.userVersion();
}

class DatabaseSchemaTests : public ::testing::Test {
 protected:
  // Declared before file, whose initializer uses it.
  platform::test::TempDir dir;
  // Just a path: neither the folder nor the file is made here, and the fresh-file test relies on
  // that.
  fs::path file = dir / "databases" / "murra_database.db";

  // Copies to whatever file names at the time of the call, so a test that changes the path must do
  // so first. copy_file throws if the target exists, which allows one copy per path.
  fs::path copyFixture(const std::string& name) {
    fs::create_directories(file.parent_path());
    fs::copy_file(fixture(name), file);
    return file;
  }
};

TEST_F(DatabaseSchemaTests, FreshFileGetsElevenTablesAndSixIndexesInOrder) {
  MurraDatabase db(file);
  EXPECT_FALSE(fs::exists(file)) << "nothing is opened before the first statement";
  // The first statement: it makes the folder, the file and the schema, and then finds the table
  // empty.
  EXPECT_TRUE(db.actionQueries().selectAll().executeAsList().empty());

  // Compared as an ordered list, so a table or index created in another place fails too. Names
  // count exactly as spelled, including the two that begin with ids_.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"table", "storedAction"},
      {"table", "storedActivity"},
      {"table", "storedComment"},
      {"table", "storedCommentListEntries"},
      {"table", "storedPost"},
      {"table", "storedPostListEntries"},
      {"table", "storedProfile"},
      {"table", "storedProfileListEntries"},
      {"table", "storedProject"},
      {"table", "storedProjectListEntries"},
      {"table", "storedRemoteFileIndex"},
      {"index", "idx_stored_activity_remote_id"},
      {"index", "idx_stored_comment_remote_id"},
      {"index", "idx_stored_post_remote_id"},
      {"index", "ids_store_profile_remote_id"},
      {"index", "idx_stored_project_remote_id"},
      {"index", "ids_store_remote_file_index_remote_orvik_file_id"},
  };
  EXPECT_EQ(schemaObjects(file), expected);
  EXPECT_EQ(userVersionOf(file), 3);

  Database raw(file, {.mode = platform::sql::OpenMode::ReadOnly});
  // WAL mode is recorded in the file itself, so this second connection sees the mode the library's
  // connection set.
  EXPECT_EQ(raw.queryOne("PRAGMA journal_mode", [](const Row& r) { return r.get<std::string>(0); }), "wal");
  // Spellings that stored files carry.
  EXPECT_EQ(raw.columnNames("storedComment")[9], "postId");
  // Positions count from 0, so 7 is the eighth column.
  EXPECT_EQ(raw.columnNames("storedProject")[7], "orignal_remote_post_id");
  EXPECT_EQ(raw.columnNames("storedProfile").back(), "nb_posts");
}

TEST_F(DatabaseSchemaTests, EachOlderVersionMigratesAndKeepsItsRows) {
  struct Case {
    std::string fixture;
    std::int64_t nbPostsOfFirstProfile;  // 0 where the column is added by the migration
  };
  // Version 1 has no nb_posts column, so the migration supplies 0; version 2 already stores 7 for
  // the first profile, and that number must survive.
  for (const Case& c : {Case{"version1.db", 0}, Case{"version2.db", 7}}) {
    SCOPED_TRACE(c.fixture);
    // A folder for each pass, since copyFixture cannot copy over the file of the pass before. It
    // is declared ahead of db and so outlives it.
    platform::test::TempDir caseDir;
    file = caseDir / "databases" / "murra_database.db";
    copyFixture(c.fixture);
    MurraDatabase db(file);

    // This query triggers the migration; until here the file is still the plain fixture copy.
    const auto profiles = db.profileQueries().selectAll().executeAsList();
    // ASSERT, not EXPECT, because the next lines index into the list.
    ASSERT_EQ(profiles.size(), 2u);
    EXPECT_EQ(profiles[0].nb_posts, c.nbPostsOfFirstProfile);
    EXPECT_EQ(profiles[1].nb_posts, 0);
    EXPECT_EQ(profiles[0].username, "ada");

    // The other tables keep their rows.
    EXPECT_EQ(db.actionQueries().selectAll().executeAsList(),
              (std::vector<StoredAction>{{"action-1", "project_action_update", R"({"project_id":"project-1"})"}}));
    EXPECT_EQ(db.postQueries().selectPostWithId("post-1").executeAsOne().json_data, R"({"image":"file-1"})");
    EXPECT_EQ(db.projectListsQueries().selectAllProjectEntries("my_projects").executeAsList(),
              std::vector<std::string>{"project-1"});
    EXPECT_EQ(db.remoteFileIndexQueries().selecAll().executeAsList().size(), 1u);

    // The comment tables and their index exist and work.
    db.commentQueries().insertOrReplaceComment("c1", "rc1", "profile-1", "nice", std::nullopt, 0, 1, 1, 0, "post-1", 0,
                                               0, "published", "");
    db.commentListsQueries().insertOrReplaceCommentListEntry("root_comment_of_post_post-1", "c1", -1);
    EXPECT_EQ(db.commentQueries().selectCommentWithRemoteId("rc1").executeAsOne().content, "nice");
    // Two steps from version 1 and one step from version 2 end at the same number.
    EXPECT_EQ(userVersionOf(file), 3);
    const auto objects = schemaObjects(file);
    EXPECT_NE(std::find(objects.begin(), objects.end(),
                        std::pair<std::string, std::string>{"index", "idx_stored_comment_remote_id"}),
              objects.end());
  }
}

TEST_F(DatabaseSchemaTests, NewerFileIsRefusedAndLeftUntouched) {
  fs::create_directories(file.parent_path());
  {
    Database newer(file);  // WAL, as the newer library would have left it
    newer.executeScript("CREATE TABLE storedAction (action_id TEXT PRIMARY KEY); PRAGMA user_version = 4;");
    newer.execute("INSERT INTO storedAction VALUES (?)", "kept");
    // Moves everything from the write-ahead log into the main file and empties the log. Otherwise
    // the table and row could still sit in the log, and the byte comparison below would not cover
    // them.
    newer.checkpoint(platform::sql::CheckpointMode::Truncate);
  }
  const std::string before = bytesOf(file);

  MurraDatabase db(file);
  // Tried twice: a refused open must not leave the object in a state where the next statement gets
  // through.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      db.actionQueries().selectAll().executeAsList();
      FAIL() << "a version-4 file must not open";
    } catch (const platform::sql::SQLError& e) {
      // rfind with position 0 tests for a prefix, so the message may go on after these words.
      EXPECT_EQ(std::string(e.what()).rfind("Database version 4 newer than config version 3", 0), 0u) << e.what();
    }
  }
  // Writes are refused as well as reads, before they can touch the rows of the newer file.
  EXPECT_THROW(db.actionQueries().deleteAll(), platform::sql::SQLError);
  EXPECT_EQ(bytesOf(file), before);
  EXPECT_EQ(userVersionOf(file), 4);
}

TEST_F(DatabaseSchemaTests, ADamagedFileIsSetAsideAndMadeAnew) {
  // Whatever sits where the database belongs, the library opens: a file SQLite cannot read, or
  // one its quick check finds damaged, is moved aside and a new database made (the library then
  // fills it from the service as on a first launch).
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> damage;
  };
  // Returns a function bound to the wanted size. 100 bytes leave just SQLite's file header, 0
  // bytes leave nothing.
  const auto truncatedTo = [](std::size_t bytes) { return [bytes](const fs::path& f) { fs::resize_file(f, bytes); }; };
  const auto garbage = [](const fs::path& f) {
    // Replaces the whole content, so not even SQLite's header remains.
    std::ofstream(f, std::ios::binary | std::ios::trunc) << std::string(8192, '\x5a');
  };
  const auto damagedPage = [](const fs::path& f) {
    // The header stays whole; the pages after it (the schema's tables) are overwritten.
    std::fstream out(f, std::ios::binary | std::ios::in | std::ios::out);
    // With 4096-byte pages, offset 4104 is 8 bytes into the second page. The 8192 bytes of noise
    // end at 12296, 8 bytes into the fourth, so the first page stays intact and the file still
    // looks like a database until its tables are read.
    out.seekp(4096 + 8);
    const std::string noise(8192, '\xa5');
    out.write(noise.data(), static_cast<std::streamsize>(noise.size()));
  };
  const Case cases[] = {
      {"truncated", truncatedTo(100)},
      {"empty", truncatedTo(0)},
      {"garbage", garbage},
      {"damaged pages", damagedPage},
      {"a folder",
       [](const fs::path& f) {
         // The file has to go first, as a folder cannot be created over it. The inner folder keeps
         // the outer one from being empty, so a plain remove could not clear it.
         fs::remove(f);
         fs::create_directories(f / "inner");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one path; this also clears files set aside by the case before, so the count
    // below starts from nothing.
    fs::remove_all(file.parent_path());
    {
      MurraDatabase db(file);
      db.actionQueries().deleteAll();
      db.postQueries().selectAll().executeAsList();
    }
    {
      Database raw(file);
      // Brings the main file up to date, so that the damage hits the complete database.
      raw.checkpoint(platform::sql::CheckpointMode::Truncate);
    }
    // A leftover log could give SQLite good pages back and hide the damage. Removing a file that
    // is not there is no error.
    for (const char* suffix : {"-wal", "-shm"}) fs::remove(fs::path(file.string() + suffix));
    c.damage(file);
    MurraDatabase db(file);
    EXPECT_NO_THROW(db.postQueries().selectAll().executeAsList());
    // 11 tables and 6 indexes make 17.
    EXPECT_EQ(schemaObjects(file).size(), 17u) << "a new database, with the whole schema";
    const bool empty = std::string(c.name) == "empty";
    // An empty file is a database SQLite makes anew in place; anything else is kept for a look.
    std::size_t aside = 0;
    // The prefix leaves out the new database and its -wal and -shm companions. The folder case
    // counts once, as the folder is moved whole.
    for (const auto& item : fs::directory_iterator(file.parent_path()))
      if (item.path().filename().string().rfind("murra_database.db.damaged-", 0) == 0) ++aside;
    EXPECT_EQ(aside, empty ? 0u : 1u);
  }
}

TEST_F(DatabaseSchemaTests, FailedMigrationLeavesTheFileAtItsVersion) {
  copyFixture("version2.db");
  {
    // A stray comment table makes the step to version 3 fail half-way.
    Database raw(file);
    // The name clashes with a table that the step itself creates, so its CREATE TABLE fails.
    raw.executeScript("CREATE TABLE storedCommentListEntries (x TEXT);");
  }
  MurraDatabase db(file);
  EXPECT_THROW(db.postQueries().selectAll().executeAsList(), platform::sql::SQLError);
  EXPECT_EQ(userVersionOf(file), 2);
  Database raw(file, {.mode = platform::sql::OpenMode::ReadOnly});
  // The other comment table is absent as well: the step is undone as a whole, not stopped between
  // two tables.
  EXPECT_FALSE(raw.tableExists("storedComment"));
  EXPECT_EQ(raw.queryOne("SELECT COUNT(*) FROM storedPost", [](const Row& r) { return r.get<int>(0); }), 1);
}

// A callback after version v sees the schema of version v + 1.
TEST_F(DatabaseSchemaTests, MigrationCallbacksRunAfterTheirVersion) {
  copyFixture("version1.db");
  Database raw(file);
  std::vector<std::string> seen;
  raw.transaction([&] {
    // The callbacks are passed in the order 2, 1, 5 but must run by version: 1, then 2. Version 5
    // lies outside the range from 1 to 3, so its callback stays silent.
    Schema::migrate(
        raw, 1, 3,
        {{2,
          [&](Database& d) { seen.push_back("after 2, comments: " + std::to_string(d.tableExists("storedComment"))); }},
         {1,
          [&](Database& d) {
            // 12 columns include nb_posts, which the step from version 1 has just added; without
            // it there would be 11.
            seen.push_back("after 1, nb_posts: " + std::to_string(d.columnNames("storedProfile").size()));
          }},
         {5, [&](Database&) { seen.push_back("never"); }}});
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"after 1, nb_posts: 12", "after 2, comments: 1"}));
  EXPECT_TRUE(raw.tableExists("storedComment"));
}

TEST_F(DatabaseSchemaTests, DefaultFileLivesUnderApplicationSupport) {
  // Must come before defaultFile(), which builds its path from the container set up here.
  platform::Container::setUp(dir.path());
  EXPECT_EQ(MurraDatabase::defaultFile(),
            platform::Container::shared().applicationSupport() / "databases" / "murra_database.db");
  MurraDatabase db(MurraDatabase::defaultFile());
  // A statement is needed for the file to exist, since the constructor alone does not create it.
  db.actionQueries().deleteAll();
  EXPECT_TRUE(fs::exists(MurraDatabase::defaultFile()));
}

}  // namespace
}  // namespace murra::database
