/*
 * Gives database tests a ready MurraDatabase, makers for rows with fixed values, and write
 * overloads that store those rows. A test usually takes a row from post, project, profile or
 * comment, changes the fields it cares about and passes it to write, which picks the matching
 * query by row type. The makers touch no database, so a row can also serve as the expected value
 * of a later read.
 */
#pragma once
// A community database in a fresh temporary folder, and row values for the tests.
#include <Platform/TestSupport/TempDir.h>
#include <database/CommentQueries.h>
#include <database/MurraDatabase.h>
#include <database/PostQueries.h>
#include <database/ProfileQueries.h>
#include <database/ProjectQueries.h>
#include <database/StoredComment.h>
#include <database/StoredPost.h>
#include <database/StoredProfile.h>
#include <database/StoredProject.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

namespace murra::database::test {

class DatabaseTest : public ::testing::Test {
 protected:
  // Must stay ahead of db: db's initializer uses it, and members are destroyed in reverse order,
  // so the database is closed before its folder object goes.
  platform::test::TempDir dir;
  MurraDatabase db{dir / "databases" / "murra_database.db"};
};

// Values are given by position and must follow the field order of StoredPost. The times (10, 20)
// and counts (1, 2, 3) differ from each other, so columns mixed up on the way to the file show in
// a comparison.
inline StoredPost post(std::string local, std::string remote, std::string json = "{}") {
  return StoredPost{std::move(local),
                    std::move(remote),
                    std::nullopt,
                    "published",
                    std::move(json),
                    "drawing",
                    10,
                    20,
                    0,
                    0,
                    0,
                    1,
                    2,
                    3,
                    "author"};
}

inline StoredProject project(std::string local, std::string remote, std::string json = "{}") {
  return StoredProject{std::move(local), std::move(remote), std::move(json), "drawing", 10, 20, "active", std::nullopt};
}

inline StoredProfile profile(std::string local, std::string remote, std::string picture = "") {
  return StoredProfile{
      std::move(local), std::move(remote), "user", "User", std::move(picture), "bio", 1, 2, 3, 0, 0, 4};
}

// The post id is plain text and no such post is created, so a test that needs the post must write
// it too.
inline StoredComment comment(std::string local, std::string remote, std::string postId = "post") {
  return StoredComment{std::move(local),
                       std::move(remote),
                       "author",
                       "text",
                       std::nullopt,
                       0,
                       10,
                       20,
                       0,
                       std::move(postId),
                       0,
                       0,
                       "published",
                       ""};
}

// Hands over the fields one by one, so a new column needs a change here as well as in the maker.
// Neighbouring arguments share types, and a swapped pair would still compile.
inline std::int64_t write(MurraDatabase& db, const StoredPost& p) {
  return db.postQueries().insertOrReplacePost(
      p.local_id, p.remote_id, p.related_remote_project_ids, p.status, p.json_data, p.type, p.created_at, p.updated_at,
      p.is_liked, p.is_bookmarked, p.is_reported, p.nb_likes, p.nb_comments, p.nb_forks, p.author_profile_id);
}

inline std::int64_t write(MurraDatabase& db, const StoredProject& p) {
  return db.projectQueries().insertOrReplaceProject(p.local_id, p.remote_id, p.json_data, p.type, p.created_at,
                                                    p.updated_at, p.status, p.orignal_remote_post_id);
}

// nb_follows comes before nb_followers here; both are counts, so the compiler would not notice an
// exchange.
inline std::int64_t write(MurraDatabase& db, const StoredProfile& p) {
  return db.profileQueries().insertOrReplaceProfile(p.local_id, p.remote_id, p.username, p.display_name,
                                                    p.picture_file_id, p.biography, p.nb_follows, p.nb_followers,
                                                    p.nb_likes, p.is_followed, p.is_reported, p.nb_posts);
}

inline std::int64_t write(MurraDatabase& db, const StoredComment& c) {
  return db.commentQueries().insertOrReplaceComment(
      c.local_id, c.remote_id, c.author_profile_id, c.content, c.parent_post_comment_id, c.count_reply, c.created_at,
      c.updated_at, c.liked, c.postId, c.nb_likes, c.reported, c.status, c.tagged_profiles_ids);
}

}  // namespace murra::database::test
