#pragma once
// Query streams: a Query as a cold flow that reads once when collected and again after each
// committed write to a table the query reads (rolled-back writes announce nothing). Notices that
// arrive while a read or the collector is busy fold into one more read, so a burst of commits
// costs one re-run, not one per commit. Reads and the mapping of their rows run on `io`; the
// collector runs on the collecting task's executor.
//
// The listener is registered before the first read, so no commit between a read and the wait for
// the next notice is missed, and removed when the collection ends (or is cancelled).
#include <database/Query.h>

#include <Platform/Core/Channel.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/Flow.h>

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace murra::database {

namespace detail {

/// Wakes the stream's loop; a notice already pending covers any later one.
class QueryChangeNotice final : public QueryListener {
 public:
  explicit QueryChangeNotice(platform::Channel<int> changes) : changes_(std::move(changes)) {}
  void queryResultsChanged() override { changes_.trySend(0); }

 private:
  platform::Channel<int> changes_;
};

template <typename T, typename R, typename Read>
platform::Task<R> readQuery(Query<T> query, Read read) {
  co_return read(static_cast<const Query<T>&>(query));
}

}  // namespace detail

/// A stream of `read(query)` (for example the query's list of rows mapped to values), re-run
/// after each committed change of the query's tables.
template <typename T, typename Read, typename R = std::decay_t<std::invoke_result_t<Read&, const Query<T>&>>>
platform::Flow<R> asFlow(Query<T> query, platform::Executor io, Read read) {
  return platform::Flow<R>([query, io, read](platform::FlowCollector<R> down) -> platform::Task<void> {
    // The flow body outlives its collection (Flow::run holds it), so the captures stay valid.
    platform::Channel<int> changes(1, platform::BufferOverflow::DropLatest);
    auto notice = std::make_shared<detail::QueryChangeNotice>(changes);
    query.addListener(notice);
    struct Unregister {
      const Query<T>& query;
      std::shared_ptr<detail::QueryChangeNotice> notice;
      ~Unregister() { query.removeListener(notice); }
    } unregister{query, notice};
    for (;;) {
      R value = co_await platform::runOn(io, detail::readQuery<T, R, Read>(query, read));
      co_await down(std::move(value));
      co_await changes.receive();
    }
  });
}

/// Every row, as a stream.
template <typename T>
platform::Flow<std::vector<T>> asListFlow(Query<T> query, platform::Executor io) {
  return asFlow(std::move(query), std::move(io), [](const Query<T>& q) { return q.executeAsList(); });
}

/// The one row or nothing, as a stream (more than one row fails the collection).
template <typename T>
platform::Flow<std::optional<T>> asOneOrNullFlow(Query<T> query, platform::Executor io) {
  return asFlow(std::move(query), std::move(io), [](const Query<T>& q) { return q.executeAsOneOrNull(); });
}

}  // namespace murra::database
