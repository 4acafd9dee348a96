#pragma once
// Ordered lists of project ids (table storedProjectListEntries); the user's own projects are the
// list "my_projects".
// A list is the entries with one list_id, read by ascending position; positions are unique in a
// list, may be negative and need not be contiguous. Every operation reads or announces
// "storedProjectListEntries" only.
//
// Keeps nothing but the driver; any thread.
#include <database/Query.h>
#include <database/StoredProject.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace murra::database {

class ProjectListsQueries {
 public:
  explicit ProjectListsQueries(std::shared_ptr<MurraDriver> driver);

  /// The list's local ids, lowest position first.
  Query<std::string> selectAllProjectEntries(const std::string& list_id) const;

  /// Exactly one row: the largest position, absent for an empty list.
  template <typename Mapper>
  auto maxPositionProjectListEntry(const std::string& list_id, Mapper mapper) const {
    return makeQuery(driver_, {kTable}, maxStatement(list_id),
                     columnMapper<std::optional<std::int64_t>>(std::move(mapper)));
  }
  Query<MaxPositionProjectListEntry> maxPositionProjectListEntry(const std::string& list_id) const;

  /// Exactly one row: the smallest position, absent for an empty list.
  template <typename Mapper>
  auto minPositionProjectListEntry(const std::string& list_id, Mapper mapper) const {
    return makeQuery(driver_, {kTable}, minStatement(list_id),
                     columnMapper<std::optional<std::int64_t>>(std::move(mapper)));
  }
  Query<MinPositionProjectListEntry> minPositionProjectListEntry(const std::string& list_id) const;

  /// Replaces the entry that stood at (list_id, position).
  std::int64_t insertOrReplaceProjectListEntry(const std::string& list_id, const std::string& local_project_id,
                                               std::int64_t position);
  std::int64_t clearAllProjectEntries(const std::string& list_id);
  /// Every entry of the project in that list; the others keep their positions.
  std::int64_t deleteProjectListEntry(const std::string& list_id, const std::string& local_project_id);
  std::int64_t deleteAll();

  std::string toString() const { return "ProjectListsQueries"; }

 private:
  static constexpr const char* kTable = "storedProjectListEntries";
  static SqlStatement maxStatement(const std::string& list_id);
  static SqlStatement minStatement(const std::string& list_id);

  std::shared_ptr<MurraDriver> driver_;
};

}  // namespace murra::database
