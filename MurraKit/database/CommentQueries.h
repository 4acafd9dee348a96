#pragma once
// The comments the library has fetched or created (table storedComment); every change rewrites
// the whole row.
// Every operation reads or announces "storedComment".
//
// Keeps nothing but the driver; any thread.
#include <database/Query.h>
#include <database/StoredComment.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace murra::database {

class CommentQueries {
 public:
  explicit CommentQueries(std::shared_ptr<MurraDriver> driver);

  template <typename Mapper>
  auto selectCommentWithId(const std::string& local_id, Mapper mapper) const {
    return makeQuery(driver_, {kTable}, selectWhere("selectCommentWithId", "local_id", local_id),
                     rowMapper(std::move(mapper)));
  }
  Query<StoredComment> selectCommentWithId(const std::string& local_id) const;

  /// At most one row with that remote id.
  template <typename Mapper>
  auto selectCommentWithRemoteId(const std::string& remote_id, Mapper mapper) const {
    return makeQuery(driver_, {kTable}, selectWhere("selectCommentWithRemoteId", "remote_id", remote_id),
                     rowMapper(std::move(mapper)));
  }
  Query<StoredComment> selectCommentWithRemoteId(const std::string& remote_id) const;

  /// Replaces the row of `local_id`. A row of another local id that holds `remote_id` is
  /// replaced too (remote ids are unique here), and the list entries that named it are moved
  /// to `local_id` in the same transaction, so no list is left naming a row that is gone.
  std::int64_t insertOrReplaceComment(const std::string& local_id, const std::string& remote_id,
                                      const std::string& author_profile_id, const std::string& content,
                                      const std::optional<std::string>& parent_post_comment_id,
                                      std::int64_t count_reply, std::int64_t created_at, std::int64_t updated_at,
                                      std::int64_t liked, const std::string& postId, std::int64_t nb_likes,
                                      std::int64_t reported, const std::string& status,
                                      const std::string& tagged_profiles_ids);
  std::int64_t deleteAll();

  std::string toString() const { return "CommentQueries"; }

 private:
  static constexpr const char* kTable = "storedComment";

  template <typename Mapper>
  static auto rowMapper(Mapper mapper) {
    return columnMapper<std::string, std::string, std::string, std::string, std::optional<std::string>, std::int64_t,
                        std::int64_t, std::int64_t, std::int64_t, std::string, std::int64_t, std::int64_t, std::string,
                        std::string>(std::move(mapper));
  }
  static SqlStatement selectWhere(const char* name, const char* column, const std::string& value);
  static SqlStatement selectAllStatement();

  std::shared_ptr<MurraDriver> driver_;
};

}  // namespace murra::database
