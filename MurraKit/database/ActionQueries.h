#pragma once
// The stored actions (table storedAction): persistable actions kept until they succeed, read back
// in the order in which each was first stored. Every operation reads or announces "storedAction".
//
// Keeps nothing but the driver; any thread.
#include <database/Query.h>
#include <database/StoredAction.h>

#include <cstdint>
#include <memory>
#include <string>

namespace murra::database {

class ActionQueries {
 public:
  explicit ActionQueries(std::shared_ptr<MurraDriver> driver);

  /// Every stored action by rowid: an action rewritten keeps its place.
  template <typename Mapper>
  auto selectAll(Mapper mapper) const {
    return makeQuery(driver_, {"storedAction"}, selectAllStatement(),
                     columnMapper<std::string, std::string, std::string>(std::move(mapper)));
  }
  Query<StoredAction> selectAll() const;

  /// Rows deleted (0 or 1); announces the table even when nothing was stored under the id.
  std::int64_t deleteAction(const std::string& action_id);
  std::int64_t deleteAll();
  /// Rewrites the type and body of a stored id in place, or stores a new id after all others,
  /// in one transaction; returns 1 for a new id and 0 for a rewritten one.
  std::int64_t upsertAction(const std::string& action_type, const std::string& action_json_body,
                            const std::string& action_id);

  std::string toString() const { return "ActionQueries"; }

 private:
  SqlStatement selectAllStatement() const;
  std::shared_ptr<MurraDriver> driver_;
};

}  // namespace murra::database
