#pragma once
// The community profiles the library knows (table storedProfile). Remote ids are not unique here:
// several rows may share one.
// Every operation reads or announces "storedProfile".
//
// Keeps nothing but the driver; any thread.
#include <database/Query.h>
#include <database/StoredProfile.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace murra::database {

class ProfileQueries {
 public:
  explicit ProfileQueries(std::shared_ptr<MurraDriver> driver);

  template <typename Mapper>
  auto selectProfileWithId(const std::string& local_id, Mapper mapper) const {
    return makeQuery(driver_, {kTable}, selectWhere("selectProfileWithId", "local_id", local_id),
                     rowMapper(std::move(mapper)));
  }
  Query<StoredProfile> selectProfileWithId(const std::string& local_id) const;

  /// Every row with that remote id.
  template <typename Mapper>
  auto selectProfileWithRemoteId(const std::string& remote_id, Mapper mapper) const {
    return makeQuery(driver_, {kTable}, selectWhere("selectProfileWithRemoteId", "remote_id", remote_id),
                     rowMapper(std::move(mapper)));
  }
  Query<StoredProfile> selectProfileWithRemoteId(const std::string& remote_id) const;

  /// Every row by rowid: a rewritten row moves to the end.
  template <typename Mapper>
  auto selectAll(Mapper mapper) const {
    return makeQuery(driver_, {kTable}, selectAllStatement(), rowMapper(std::move(mapper)));
  }
  Query<StoredProfile> selectAll() const;

  /// Replaces the row of `local_id`.
  std::int64_t insertOrReplaceProfile(const std::string& local_id, const std::string& remote_id,
                                      const std::string& username, const std::string& display_name,
                                      const std::string& picture_file_id, const std::string& biography,
                                      std::int64_t nb_follows, std::int64_t nb_followers, std::int64_t nb_likes,
                                      std::int64_t is_followed, std::int64_t is_reported, std::int64_t nb_posts);
  std::int64_t deleteProfileWithId(const std::string& local_id);
  std::int64_t deleteAll();

  std::string toString() const { return "ProfileQueries"; }

 private:
  static constexpr const char* kTable = "storedProfile";

  template <typename Mapper>
  static auto rowMapper(Mapper mapper) {
    return columnMapper<std::string, std::string, std::string, std::string, std::string, std::string, std::int64_t,
                        std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t>(std::move(mapper));
  }
  static SqlStatement selectWhere(const char* name, const char* column, const std::string& value);
  static SqlStatement selectAllStatement();

  std::shared_ptr<MurraDriver> driver_;
};

}  // namespace murra::database
