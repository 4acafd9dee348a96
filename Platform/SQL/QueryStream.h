#pragma once
// A query that follows its tables: it runs at once, then again after every commit that changed
// any of them, and hands each result to a callback.
//
//   auto stream = observeQuery(db, {"posts"},
//       [](Database& db) { return db.query("SELECT id FROM posts", [](const Row& r) { return r.get<std::int64_t>(0); }); },
//       [this](const std::vector<std::int64_t>& ids) { show(ids); });
//
// The first run happens inside the constructor (its errors are thrown there); a later run that
// throws is logged and skipped, and the stream keeps following. Re-runs happen on the thread that
// committed, after the commit, so the query must only read. Destroying or cancelling the stream
// stops it. Lives on its database's thread; the Database must outlive it or be closed after it
// has stopped mattering (a closed database simply calls nothing).
#include <Platform/Core/Cancellable.h>
#include <Platform/SQL/Database.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <utility>

namespace platform::sql {

template <typename T>
class QueryStream {
 public:
  using Query = std::function<T(Database& db)>;
  using Callback = std::function<void(const T& result)>;

  QueryStream() = default;
  QueryStream(Database& db, std::set<std::string> tables, Query query, Callback onResult)
      : state_(std::make_shared<State>(db, std::move(query), std::move(onResult))) {
    state_->run();
    subscription_ = db.observeTables(std::move(tables), [state = state_] { state->run(); });
  }

  /// The latest result; empty for a default-constructed stream.
  const std::optional<T>& latest() const {
    static const std::optional<T> none;
    return state_ ? state_->latest : none;
  }
  void cancel() { subscription_.cancel(); }
  bool isActive() const { return subscription_.isActive(); }

 private:
  struct State {
    State(Database& db, Query q, Callback cb) : db(db), query(std::move(q)), onResult(std::move(cb)) {}
    void run() {
      latest = query(db);
      if (onResult) onResult(*latest);
    }
    Database& db;
    Query query;
    Callback onResult;
    std::optional<T> latest;
  };

  std::shared_ptr<State> state_;
  AnyCancellable subscription_;  // declared after state_: stops the re-runs before the state goes
};

/// A QueryStream whose element type is what `query(Database&)` returns.
template <typename Query, typename Callback>
auto observeQuery(Database& db, std::set<std::string> tables, Query query, Callback onResult) {
  using T = std::decay_t<std::invoke_result_t<Query&, Database&>>;
  return QueryStream<T>(db, std::move(tables), std::move(query), std::move(onResult));
}

}  // namespace platform::sql
