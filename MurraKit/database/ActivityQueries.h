#pragma once
// The user's activities (table storedActivity). Every operation reads or announces
// "storedActivity". Any change of an activity rewrites its whole row.
//
// Keeps nothing but the driver; any thread.
#include <database/Query.h>
#include <database/StoredActivity.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace murra::database {

class ActivityQueries {
 public:
  explicit ActivityQueries(std::shared_ptr<MurraDriver> driver);

  /// Local ids, newest created_at first.
  Query<std::string> selectAllActivitiesIds() const;

  template <typename Mapper>
  auto selectActivityWithLocalId(const std::string& local_id, Mapper mapper) const {
    return makeQuery(driver_, {kTable}, selectWhere("selectActivityWithLocalId", "local_id", local_id),
                     rowMapper(std::move(mapper)));
  }
  Query<StoredActivity> selectActivityWithLocalId(const std::string& local_id) const;

  template <typename Mapper>
  auto selectActivityWithRemoteId(const std::string& remote_id, Mapper mapper) const {
    return makeQuery(driver_, {kTable}, selectWhere("selectActivityWithRemoteId", "remote_id", remote_id),
                     rowMapper(std::move(mapper)));
  }
  Query<StoredActivity> selectActivityWithRemoteId(const std::string& remote_id) const;

  std::int64_t deleteAll();
  /// Replaces the row of `local_id`, and the row of another local id holding `remote_id`.
  std::int64_t insertOrReplaceActivity(const std::string& local_id, const std::string& remote_id,
                                       const std::string& profile_id, const std::string& key, std::int64_t is_read,
                                       const std::optional<std::string>& related_post_id,
                                       const std::optional<std::string>& related_comment_id,
                                       const std::optional<std::string>& related_profile_id, std::int64_t created_at);

  std::string toString() const { return "ActivityQueries"; }

 private:
  static constexpr const char* kTable = "storedActivity";

  template <typename Mapper>
  static auto rowMapper(Mapper mapper) {
    using Text = std::string;
    using OptText = std::optional<std::string>;
    return columnMapper<Text, Text, Text, Text, std::int64_t, OptText, OptText, OptText, std::int64_t>(
        std::move(mapper));
  }
  static SqlStatement selectWhere(const char* name, const char* column, const std::string& value);

  std::shared_ptr<MurraDriver> driver_;
};

}  // namespace murra::database
