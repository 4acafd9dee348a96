#pragma once
// The community projects the library knows (table storedProject); the app's colouring saves live
// in their JSON data.
// Every operation reads or announces "storedProject".
//
// Keeps nothing but the driver; any thread.
#include <database/Query.h>
#include <database/StoredProject.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace murra::database {

class ProjectQueries {
 public:
  explicit ProjectQueries(std::shared_ptr<MurraDriver> driver);

  template <typename Mapper>
  auto selectProjectWithId(const std::string& local_id, Mapper mapper) const {
    return makeQuery(driver_, {kTable}, selectWhere("selectProjectWithId", "local_id", local_id),
                     rowMapper(std::move(mapper)));
  }
  Query<StoredProject> selectProjectWithId(const std::string& local_id) const;

  /// At most one row with that remote id.
  template <typename Mapper>
  auto selectProjectWithRemoteId(const std::string& remote_id, Mapper mapper) const {
    return makeQuery(driver_, {kTable}, selectWhere("selectProjectWithRemoteId", "remote_id", remote_id),
                     rowMapper(std::move(mapper)));
  }
  Query<StoredProject> selectProjectWithRemoteId(const std::string& remote_id) const;

  /// Every row by rowid: a rewritten row moves to the end.
  template <typename Mapper>
  auto selectAll(Mapper mapper) const {
    return makeQuery(driver_, {kTable}, selectAllStatement(), rowMapper(std::move(mapper)));
  }
  Query<StoredProject> selectAll() const;

  /// Replaces the row of `local_id`. A row of another local id that holds `remote_id` is
  /// replaced too (remote ids are unique here), and the list entries that named it are moved
  /// to `local_id` in the same transaction, so no list is left naming a row that is gone.
  std::int64_t insertOrReplaceProject(const std::string& local_id, const std::string& remote_id,
                                      const std::string& json_data, const std::string& type, std::int64_t created_at,
                                      std::int64_t updated_at, const std::string& status,
                                      const std::optional<std::string>& orignal_remote_post_id);
  std::int64_t deleteAll();

  std::string toString() const { return "ProjectQueries"; }

 private:
  static constexpr const char* kTable = "storedProject";

  template <typename Mapper>
  static auto rowMapper(Mapper mapper) {
    return columnMapper<std::string, std::string, std::string, std::string, std::int64_t, std::int64_t, std::string,
                        std::optional<std::string>>(std::move(mapper));
  }
  static SqlStatement selectWhere(const char* name, const char* column, const std::string& value);
  static SqlStatement selectAllStatement();

  std::shared_ptr<MurraDriver> driver_;
};

}  // namespace murra::database
