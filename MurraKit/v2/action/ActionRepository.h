#pragma once
// The action store: persistable actions kept in the local database between processes. The
// executor writes an action before running it, deletes it when it succeeds or is superseded, and
// at construction reads every stored action back, oldest first, to run it again.
//
// Only the fifteen persistable classes can be rebuilt (`decodeStoredAction`); every row this
// library writes reads back as an equal action.
//
// Two reads:
// - `readActions` is strict: the first row that cannot be rebuilt ends the whole read with an
//   ActionDecodingError (as the store has always behaved; callers that must see every row use it).
// - `readDecodableActions` sets such a row aside instead: the row stays where it is (so nothing is
//   lost and a later version that knows its type can still replay it; remote-file garbage
//   collection also keeps seeing the files it names), the row is reported once per store object
//   in a warning, and the other rows come back. The executor replays and supersedes through it, so
//   one poison row never stops the executor from being built or running.
//
// Synchronous, on the caller's thread; the store has no lock of its own (each query is atomic).
#include <core/DevTool.h>
#include <v2/action/PersistableAction.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace murra::v2::action {

using PersistableActionPtr = std::shared_ptr<const PersistableAction>;

/// A stored action that cannot be rebuilt: an unknown type ("Cannot decode action type " + the
/// type), a body that is not a JSON object, or a member missing or of the wrong kind.
class ActionDecodingError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

/// Rebuilds the action of one stored row. Throws ActionDecodingError.
PersistableActionPtr decodeStoredAction(std::string_view actionType, const std::string& actionId,
                                        std::string_view actionJsonBody);

/// The stored text of an action's body: compact JSON, members in the order the action wrote them.
std::string storedBodyText(const Action& action);

class ActionRepository : public core::Repository {
 public:
  using core::Repository::Repository;

  /// Deletes every stored action.
  virtual void clear() = 0;
  /// Deletes the row of the action's id; nothing happens when there is none.
  virtual void deleteAction(const PersistableAction& action) = 0;
  /// Every stored action, oldest first; throws ActionDecodingError at the first bad row.
  virtual std::vector<PersistableActionPtr> readActions() = 0;
  /// Every stored action that can be rebuilt, oldest first; bad rows are left in place and logged.
  virtual std::vector<PersistableActionPtr> readDecodableActions() = 0;
  /// Inserts the action at the end, or rewrites the row with its id in place.
  virtual void writeAction(const PersistableAction& action) = 0;
};

}  // namespace murra::v2::action
