/*
 * Maps the store's operations onto the database's action queries and rebuilds rows through
 * `decodeStoredAction`. Both reads fetch the full row list before decoding and differ only in how
 * they treat a row that fails.
 */
#include <v2/action/ActionRepositoryImplDatabase.h>

#include <database/ActionQueries.h>
#include <database/MurraDatabase.h>

#include <core/MurraLog.h>

namespace murra::v2::action {
ActionRepositoryImplDatabase::ActionRepositoryImplDatabase(std::shared_ptr<core::RepositoryDevTool> devTool,
                                                           std::shared_ptr<database::MurraDatabase> database)
    : ActionRepository(std::move(devTool)), database_(std::move(database)) {}

void ActionRepositoryImplDatabase::clear() { database_->actionQueries().deleteAll(); }

void ActionRepositoryImplDatabase::deleteAction(const PersistableAction& action) {
  conditionWrite();
  database_->actionQueries().deleteAction(action.id().value);
}

std::vector<PersistableActionPtr> ActionRepositoryImplDatabase::readActions() {
  const auto rows = database_->actionQueries().selectAll().executeAsList();
  std::vector<PersistableActionPtr> actions;
  actions.reserve(rows.size());
  for (const auto& row : rows) {
    // A decoding error leaves the method here, so the actions already rebuilt are discarded with
    // the vector.
    actions.push_back(decodeStoredAction(row.action_type, row.action_id, row.action_json_body));
  }
  return actions;
}

std::vector<PersistableActionPtr> ActionRepositoryImplDatabase::readDecodableActions() {
  const auto rows = database_->actionQueries().selectAll().executeAsList();
  std::vector<PersistableActionPtr> actions;
  actions.reserve(rows.size());
  for (const auto& row : rows) {
    // The try block covers a single row, so a bad one costs only itself; exceptions other than
    // ActionDecodingError still reach the caller.
    try {
      actions.push_back(decodeStoredAction(row.action_type, row.action_id, row.action_json_body));
    } catch (const ActionDecodingError& e) {
      // The row stays stored; say so once, not on every read of the store.
      std::lock_guard lock(reportedMutex_);
      // `insert` reports true only for a new id: a bad row met in three reads is logged at the
      // first. The ids live in memory, so a new store object logs it again.
      if (reported_.insert(row.action_id).second) {
        actionLog().warning("[Actions] stored action id={} type={} is set aside, left in the store: {}", row.action_id,
                            row.action_type, e.what());
      }
    }
  }
  return actions;
}

void ActionRepositoryImplDatabase::writeAction(const PersistableAction& action) {
  conditionWrite();
  database_->actionQueries().upsertAction(action.getSerializedType(), storedBodyText(action), action.id().value);
}

}  // namespace murra::v2::action
