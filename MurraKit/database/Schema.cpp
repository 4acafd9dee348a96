/*
 * Holds the table and index definitions of the current schema and brings a database file up to
 * them. openOrUpgrade is the entry point: in one transaction it reads user_version, then refuses,
 * returns, creates or migrates, and records the new version last. create runs the full
 * definitions, while migrate runs just the steps an older file lacks, so both paths have to end in
 * the same schema. A changed table therefore needs its CREATE text, a step in migrationSteps and a
 * higher version together.
 */
#include <core/MurraLog.h>
#include <Platform/SQL/Database.h>
#include <database/Schema.h>
#include <fmt/core.h>
#include <sqlite3.h>

#include <algorithm>
#include <string_view>

namespace murra::database {
namespace {

constexpr std::string_view kCreateAction = R"(CREATE TABLE storedAction (
  action_id TEXT NOT NULL PRIMARY KEY,
  action_type TEXT NOT NULL,
  action_json_body TEXT NOT NULL
))";

// The "-- nullable" notes are SQL comments inside the string and end at the line break, so joining
// these lines would comment out the columns that follow.
constexpr std::string_view kCreateActivity = R"(CREATE TABLE storedActivity(
  local_id TEXT NOT NULL PRIMARY KEY,
  remote_id TEXT NOT NULL UNIQUE,
  profile_id TEXT NOT NULL,
  key TEXT NOT NULL,
  is_read INTEGER NOT NULL,
  related_post_id TEXT, -- nullable
  related_comment_id TEXT, -- nullable
  related_profile_id TEXT, -- nullable
  created_at INTEGER NOT NULL
))";

// Also run by the step to version 3. A column added both here and by a later ALTER step would
// reach files from version 1 or 2 twice, and SQLite rejects a duplicate column.
constexpr std::string_view kCreateComment = R"(CREATE TABLE storedComment (
  local_id TEXT NOT NULL PRIMARY KEY,
  remote_id TEXT NOT NULL UNIQUE,
  author_profile_id TEXT NOT NULL,
  content TEXT NOT NULL,
  parent_post_comment_id TEXT, -- nullable
  count_reply INTEGER NOT NULL,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  liked INTEGER NOT NULL,
  postId TEXT NOT NULL,
  nb_likes INTEGER NOT NULL,
  reported INTEGER NOT NULL,
  status TEXT NOT NULL,
  tagged_profiles_ids TEXT NOT NULL
))";

// The key is list and position, so a position holds one entry, while the same comment may stand at
// several positions. No foreign key ties an entry to its comment, so deleting a comment does not
// remove its entries.
constexpr std::string_view kCreateCommentListEntries = R"(CREATE TABLE storedCommentListEntries (
  list_id TEXT NOT NULL,
  local_comment_id TEXT NOT NULL,
  position INTEGER NOT NULL,
  PRIMARY KEY (list_id, position)
))";

// The garbage query of the remote-file index searches json_data as text, so a file id written
// there keeps that file from being listed.
constexpr std::string_view kCreatePost = R"(CREATE TABLE storedPost (
  local_id TEXT NOT NULL PRIMARY KEY,
  remote_id TEXT NOT NULL UNIQUE,
  related_remote_project_ids TEXT, -- nullable
  status TEXT NOT NULL,
  json_data TEXT NOT NULL,
  type TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  is_liked INTEGER NOT NULL,
  is_bookmarked INTEGER NOT NULL,
  is_reported INTEGER NOT NULL,
  nb_likes INTEGER NOT NULL,
  nb_comments INTEGER NOT NULL,
  nb_forks INTEGER NOT NULL,
  author_profile_id TEXT NOT NULL
))";

constexpr std::string_view kCreatePostListEntries = R"(CREATE TABLE storedPostListEntries (
  list_id TEXT NOT NULL,
  local_post_id TEXT NOT NULL,
  position INTEGER NOT NULL,
  PRIMARY KEY (list_id, position)
))";

// Unlike the other tables with a required remote_id, this one does not make it unique. nb_posts
// stands last with DEFAULT 0 to match the migration, since ADD COLUMN appends and SQLite demands a
// non-null default for a NOT NULL column.
constexpr std::string_view kCreateProfile = R"(CREATE TABLE storedProfile (
  local_id TEXT NOT NULL PRIMARY KEY,
  remote_id TEXT NOT NULL,
  username TEXT NOT NULL,
  display_name TEXT NOT NULL,
  picture_file_id TEXT NOT NULL,
  biography TEXT NOT NULL,
  nb_follows INTEGER NOT NULL,
  nb_followers INTEGER NOT NULL,
  nb_likes INTEGER NOT NULL,
  is_followed INTEGER NOT NULL,
  is_reported INTEGER NOT NULL,
  nb_posts INTEGER NOT NULL DEFAULT 0 -- added in version 2 of the schema - SDK 0.01.11
))";

constexpr std::string_view kCreateProfileListEntries = R"(CREATE TABLE storedProfileListEntries (
  list_id TEXT NOT NULL,
  local_profile_id TEXT NOT NULL,
  position INTEGER NOT NULL,
  PRIMARY KEY (list_id, position)
))";

// Queries must use the spelling orignal_remote_post_id, which is the column's name in stored
// files.
constexpr std::string_view kCreateProject = R"(CREATE TABLE storedProject (
  local_id TEXT NOT NULL PRIMARY KEY,
  remote_id TEXT NOT NULL UNIQUE,
  json_data TEXT NOT NULL,
  type TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  status TEXT NOT NULL,
  orignal_remote_post_id TEXT -- nullable
))";

constexpr std::string_view kCreateProjectListEntries = R"(CREATE TABLE storedProjectListEntries (
  list_id TEXT NOT NULL,
  local_project_id TEXT NOT NULL,
  position INTEGER NOT NULL,
  PRIMARY KEY (list_id, position)
))";

constexpr std::string_view kCreateRemoteFileIndex = R"(CREATE TABLE storedRemoteFileIndex (
  local_file_entry_id TEXT NOT NULL PRIMARY KEY,
  extension TEXT NOT NULL,
  remote_orvik_file_id TEXT, -- nullable
  internal_path TEXT -- nullable
))";

constexpr std::string_view kIndexActivity =
    "CREATE UNIQUE INDEX idx_stored_activity_remote_id\nON storedActivity(remote_id)";
constexpr std::string_view kIndexComment =
    "CREATE UNIQUE INDEX idx_stored_comment_remote_id\nON storedComment(remote_id)";
constexpr std::string_view kIndexPost = "CREATE UNIQUE INDEX idx_stored_post_remote_id\nON storedPost(remote_id)";
constexpr std::string_view kIndexProfile = "CREATE INDEX ids_store_profile_remote_id\nON storedProfile(remote_id)";
constexpr std::string_view kIndexProject =
    "CREATE UNIQUE INDEX idx_stored_project_remote_id\nON storedProject(remote_id)";
// Not unique, because several local entries may share one remote file id.
constexpr std::string_view kIndexRemoteFile =
    "CREATE INDEX ids_store_remote_file_index_remote_orvik_file_id\nON storedRemoteFileIndex(remote_orvik_file_id)";

// The steps from version a up to version b.
void migrationSteps(platform::sql::Database& db, int from, int to) {
  // Each test asks whether the range crosses that version, so one call can cover several steps: 1
  // to 3 runs both, 2 to 3 only the second, and 2 to 2 none.
  if (from <= 1 && to >= 2)
    db.executeScript("ALTER TABLE storedProfile ADD COLUMN nb_posts INTEGER NOT NULL DEFAULT 0");
  if (from <= 2 && to >= 3) {
    // Version 2 had no comment tables.
    db.executeScript(kCreateCommentListEntries);
    db.executeScript(kCreateComment);
    // Must follow the table it indexes.
    db.executeScript(kIndexComment);
  }
}

}  // namespace

// Expects a database without these tables: no statement says IF NOT EXISTS, so SQLite rejects one
// that is already there. Tables come first because an index needs its table.
void Schema::create(platform::sql::Database& db) {
  for (std::string_view statement :
       {kCreateAction, kCreateActivity, kCreateComment, kCreateCommentListEntries, kCreatePost, kCreatePostListEntries,
        kCreateProfile, kCreateProfileListEntries, kCreateProject, kCreateProjectListEntries, kCreateRemoteFileIndex,
        kIndexActivity, kIndexComment, kIndexPost, kIndexProfile, kIndexProject, kIndexRemoteFile})
    db.executeScript(statement);
}

void Schema::migrate(platform::sql::Database& db, int oldVersion, int newVersion, std::vector<AfterVersion> callbacks) {
  // Going from 2 to 3 keeps only callbacks with afterVersion 2: version 1 was passed earlier and 3
  // is not passed yet.
  std::erase_if(callbacks,
                [&](const AfterVersion& c) { return c.afterVersion < oldVersion || c.afterVersion >= newVersion; });
  // Stable, so callbacks for the same version run in the order the caller gave them.
  std::stable_sort(callbacks.begin(), callbacks.end(),
                   [](const AfterVersion& a, const AfterVersion& b) { return a.afterVersion < b.afterVersion; });
  int current = oldVersion;
  // With versions 1 to 3 and callbacks after 1 and 2, this runs step 1 to 2, the first block, step
  // 2 to 3, then the second block. A second callback for the same version finds no step left and
  // just runs.
  for (const AfterVersion& callback : callbacks) {
    migrationSteps(db, current, callback.afterVersion + 1);
    // Calling an empty std::function would throw; a callback without a block still moves the
    // version on.
    if (callback.block) callback.block(db);
    current = callback.afterVersion + 1;
  }
  // Runs the steps after the last callback, or all of them when there were no callbacks.
  if (current < newVersion) migrationSteps(db, current, newVersion);
}

std::string Schema::newerVersionMessage(int storedVersion) {
  return fmt::format("Database version {} newer than config version {}", storedVersion, version);
}

void Schema::openOrUpgrade(platform::sql::Database& db) {
  // SQLite keeps user_version in the database file and rolls it back with the tables, so a failed
  // step cannot leave a new version number on an old schema.
  db.transaction([&] {
    const int stored = db.userVersion();
    if (stored > version) throw platform::sql::SQLError(SQLITE_ERROR, newerVersionMessage(stored));
    // A negative version would otherwise reach migrate and run every step.
    if (stored < 0)
      throw platform::sql::SQLError(SQLITE_ERROR, fmt::format("Database version {} is not a schema version", stored));
    if (stored == version) return;
    // SQLite reports 0 for a file whose user_version was never set, which is taken to mean a new
    // database.
    if (stored == 0) {
      create(db);
    } else {
      migrate(db, stored, version);
    }
    // The version is this code's constant, not outside input; PRAGMA takes no parameters.
    db.executeScript(fmt::format("PRAGMA user_version = {}", version));
    // Logged inside the transaction, before it commits; a new database is reported as created from
    // version 0.
    databaseLog().info("community database schema {} from version {}", stored == 0 ? "created" : "migrated", stored);
  });
}

}  // namespace murra::database
