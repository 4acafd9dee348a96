/*
 * Turns each operation on the profile lists into one SQL statement over storedProfileListEntries.
 * Reads hand back a Query holding the statement and a mapper for its single column, which the
 * caller then runs; writes go straight to the driver and return its result. All of them pass the
 * table's name along, and that is what links a write here to the reads it affects.
 */
#include <database/ProfileListsQueries.h>

#include <utility>

namespace murra::database {
namespace {
constexpr const char* kProfileListsGroup = "ProfileListsQueries";
}

ProfileListsQueries::ProfileListsQueries(std::shared_ptr<MurraDriver> driver) : driver_(std::move(driver)) {}

Query<std::string> ProfileListsQueries::selectAllProfileEntries(const std::string& list_id) const {
  // Without ORDER BY, SQLite may return rows in any order: entries written at positions 2, 0, 1
  // come back as 0, 1, 2 only because of the sort.
  return makeQuery(driver_, {kTable},
                   {kProfileListsGroup, "selectAllProfileEntries",
                    "SELECT local_profile_id\nFROM storedProfileListEntries\nWHERE list_id = ?\nORDER BY position",
                    bindValues(list_id)},
                   columnMapper<std::string>([](std::string id) { return id; }));
}

Query<std::int64_t> ProfileListsQueries::countAllProfileEntries(const std::string& list_id) const {
  // COUNT(*) without GROUP BY yields a row even when no entry matches, so an unknown list reads as
  // 0 and the mapper can take a plain integer.
  return makeQuery(driver_, {kTable},
                   {kProfileListsGroup, "countAllProfileEntries",
                    "SELECT COUNT(*)\nFROM storedProfileListEntries\nWHERE list_id = ?", bindValues(list_id)},
                   columnMapper<std::int64_t>([](std::int64_t count) { return count; }));
}

std::int64_t ProfileListsQueries::insertOrReplaceProfileListEntry(const std::string& list_id,
                                                                  const std::string& local_profile_id,
                                                                  std::int64_t position) {
  // No other entry is shifted to make room; the position is stored as given.
  return driver_->execute({kProfileListsGroup, "insertOrReplaceProfileListEntry",
                           "REPLACE INTO storedProfileListEntries(\n  list_id,\n  local_profile_id,\n  position\n)\n"
                           "VALUES (?, ?, ?)",
                           bindValues(list_id, local_profile_id, position)},
                          {kTable});
}

std::int64_t ProfileListsQueries::clearAllProfileEntries(const std::string& list_id) {
  return driver_->execute({kProfileListsGroup, "clearAllProfileEntries",
                           "DELETE FROM storedProfileListEntries\nWHERE list_id = ?", bindValues(list_id)},
                          {kTable});
}

std::int64_t ProfileListsQueries::moveProfileEntries(const std::string& from_local_profile_id,
                                                     const std::string& to_local_profile_id) {
  // The new id is bound first because SET precedes WHERE, the reverse of the parameter order:
  // moving "a" to "b" binds "b", then "a". Swapped, the entries of "b" would be renamed instead.
  return driver_->execute({kProfileListsGroup, "moveProfileEntries",
                           "UPDATE storedProfileListEntries\nSET local_profile_id = ?\nWHERE local_profile_id = ?",
                           bindValues(to_local_profile_id, from_local_profile_id)},
                          {kTable});
}

std::int64_t ProfileListsQueries::deleteAll() {
  return driver_->execute({kProfileListsGroup, "deleteAll", "DELETE FROM storedProfileListEntries", nullptr}, {kTable});
}

}  // namespace murra::database
