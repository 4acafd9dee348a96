/*
 * Builds the SQL for the stored actions and runs it through the shared driver. Reads return a
 * query object made from a fixed statement and a row mapper, while writes execute at once and name
 * the table they changed. Replay order rests on rowid, so a rewrite must not delete and reinsert
 * the row.
 */
#include <database/ActionQueries.h>

#include <utility>

namespace murra::database {
namespace {
constexpr const char* kTable = "storedAction";
}

ActionQueries::ActionQueries(std::shared_ptr<MurraDriver> driver) : driver_(std::move(driver)) {}

// The three columns are all text and reach the mapper by position: id, type, body. Swapping two of
// them here would still compile and would silently mix up the fields of StoredAction.
SqlStatement ActionQueries::selectAllStatement() const {
  return {"ActionQueries", "selectAll",
          "SELECT storedAction.action_id, storedAction.action_type, storedAction.action_json_body\n"
          "FROM storedAction\nORDER BY rowid",
          nullptr};
}

Query<StoredAction> ActionQueries::selectAll() const {
  return selectAll([](std::string id, std::string type, std::string body) {
    return StoredAction{std::move(id), std::move(type), std::move(body)};
  });
}

std::int64_t ActionQueries::deleteAction(const std::string& action_id) {
  return driver_->execute({"ActionQueries", "deleteAction", "DELETE FROM storedAction\nWHERE action_id = ?",
                           [&](platform::sql::Statement& s) { s.bindText(1, action_id); }},
                          {kTable});
}

std::int64_t ActionQueries::deleteAll() {
  return driver_->execute({"ActionQueries", "deleteAll", "DELETE FROM storedAction", nullptr}, {kTable});
}

std::int64_t ActionQueries::upsertAction(const std::string& action_type, const std::string& action_json_body,
                                         const std::string& action_id) {
  // The UPDATE keeps an existing row (and its rowid, hence its replay order); the INSERT adds a
  // new id at the end and ignores one that the UPDATE already rewrote.
  return driver_->transaction([&] {
    // The table list is empty because the INSERT below runs in either case and announces the
    // change once for both statements.
    driver_->execute({"ActionQueries", "upsertAction",
                      "UPDATE storedAction\nSET action_type = ?,\n    action_json_body = ?\nWHERE action_id = ?",
                      [&](platform::sql::Statement& s) {
                        s.bindText(1, action_type);
                        s.bindText(2, action_json_body);
                        // The id is the third parameter here but the first in the INSERT, since
                        // the numbers follow the question marks in each text.
                        s.bindText(3, action_id);
                      }},
                     {});
    // This count is the method's result. For an id already stored, the UPDATE rewrites the row,
    // the INSERT is ignored and the result is 0; the UPDATE's own count is dropped.
    return driver_->execute({"ActionQueries", "upsertAction",
                             "INSERT OR IGNORE INTO storedAction(action_id, action_type, action_json_body)\n"
                             "VALUES(?, ?, ?)",
                             [&](platform::sql::Statement& s) {
                               s.bindText(1, action_id);
                               s.bindText(2, action_type);
                               s.bindText(3, action_json_body);
                             }},
                            {kTable});
  });
}

}  // namespace murra::database
