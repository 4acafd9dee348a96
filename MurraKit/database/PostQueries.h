#pragma once
// The posts the library has fetched (table storedPost). Deleting a post leaves its list entries;
// the caller removes them with PostListsQueries::deletePostListEntries.
// Every operation reads or announces "storedPost".
//
// Keeps nothing but the driver; any thread.
#include <database/Query.h>
#include <database/StoredPost.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace murra::database {

class PostQueries {
 public:
  explicit PostQueries(std::shared_ptr<MurraDriver> driver);

  template <typename Mapper>
  auto selectPostWithId(const std::string& local_id, Mapper mapper) const {
    return makeQuery(driver_, {kTable}, selectWhere("selectPostWithId", "local_id", local_id),
                     rowMapper(std::move(mapper)));
  }
  Query<StoredPost> selectPostWithId(const std::string& local_id) const;

  /// At most one row with that remote id.
  template <typename Mapper>
  auto selectPostWithRemoteId(const std::string& remote_id, Mapper mapper) const {
    return makeQuery(driver_, {kTable}, selectWhere("selectPostWithRemoteId", "remote_id", remote_id),
                     rowMapper(std::move(mapper)));
  }
  Query<StoredPost> selectPostWithRemoteId(const std::string& remote_id) const;

  /// Every row by rowid: a rewritten row moves to the end.
  template <typename Mapper>
  auto selectAll(Mapper mapper) const {
    return makeQuery(driver_, {kTable}, selectAllStatement(), rowMapper(std::move(mapper)));
  }
  Query<StoredPost> selectAll() const;

  /// Replaces the row of `local_id`. A row of another local id that holds `remote_id` is
  /// replaced too (remote ids are unique here), and the list entries that named it are moved
  /// to `local_id` in the same transaction, so no list is left naming a row that is gone.
  /// A row written again moves to the end of `selectAll`'s order, as a new one goes there.
  std::int64_t insertOrReplacePost(const std::string& local_id, const std::string& remote_id,
                                   const std::optional<std::string>& related_remote_project_ids,
                                   const std::string& status, const std::string& json_data, const std::string& type,
                                   std::int64_t created_at, std::int64_t updated_at, std::int64_t is_liked,
                                   std::int64_t is_bookmarked, std::int64_t is_reported, std::int64_t nb_likes,
                                   std::int64_t nb_comments, std::int64_t nb_forks,
                                   const std::string& author_profile_id);
  std::int64_t deletePostWithId(const std::string& local_id);
  std::int64_t deleteAll();

  std::string toString() const { return "PostQueries"; }

 private:
  static constexpr const char* kTable = "storedPost";

  template <typename Mapper>
  static auto rowMapper(Mapper mapper) {
    return columnMapper<std::string, std::string, std::optional<std::string>, std::string, std::string, std::string,
                        std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                        std::int64_t, std::int64_t, std::string>(std::move(mapper));
  }
  static SqlStatement selectWhere(const char* name, const char* column, const std::string& value);
  static SqlStatement selectAllStatement();

  std::shared_ptr<MurraDriver> driver_;
};

}  // namespace murra::database
