#pragma once
// Ordered lists of profile ids (table storedProfileListEntries), such as a profile's followers.
// A list is only ever cleared whole or appended to, so its entry count is also its next free
// position. Every operation reads or announces "storedProfileListEntries" only.
//
// Keeps nothing but the driver; any thread.
#include <database/Query.h>
#include <database/StoredProfile.h>

#include <cstdint>
#include <memory>
#include <string>

namespace murra::database {

class ProfileListsQueries {
 public:
  explicit ProfileListsQueries(std::shared_ptr<MurraDriver> driver);

  /// The list's local ids, lowest position first.
  Query<std::string> selectAllProfileEntries(const std::string& list_id) const;
  /// Exactly one row: the number of entries of the list.
  Query<std::int64_t> countAllProfileEntries(const std::string& list_id) const;

  std::int64_t insertOrReplaceProfileListEntry(const std::string& list_id, const std::string& local_profile_id,
                                               std::int64_t position);
  std::int64_t clearAllProfileEntries(const std::string& list_id);
  /// Every entry naming `from_local_profile_id` names `to_local_profile_id` instead, in place.
  std::int64_t moveProfileEntries(const std::string& from_local_profile_id, const std::string& to_local_profile_id);
  std::int64_t deleteAll();

  std::string toString() const { return "ProfileListsQueries"; }

 private:
  static constexpr const char* kTable = "storedProfileListEntries";
  std::shared_ptr<MurraDriver> driver_;
};

}  // namespace murra::database
