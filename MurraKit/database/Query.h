#pragma once
// A re-runnable read of the community database: nothing runs until it is executed, and it can be
// executed again (after a change notice, say). Rows are turned into values of T by a mapper.
//
// Every query names the table keys it reads; addListener registers a listener that is told after
// each committed write to one of them, so an observer knows when to execute the query again.
//
// A value: copies share the driver. Any thread (the driver serialises).
#include <Platform/SQL/Row.h>
#include <Platform/SQL/SQLError.h>
#include <database/MurraDriver.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace murra::database {

template <typename T>
class Query {
 public:
  using Mapper = std::function<T(const platform::sql::Row&)>;

  Query(std::shared_ptr<MurraDriver> driver, std::vector<std::string> keys, SqlStatement statement, Mapper mapper)
      : driver_(std::move(driver)),
        keys_(std::move(keys)),
        statement_(std::move(statement)),
        mapper_(std::move(mapper)) {}

  /// Every row, in the statement's order.
  std::vector<T> executeAsList() const {
    std::vector<T> rows;
    driver_->select(statement_, [&](const platform::sql::Row& row) { rows.push_back(mapper_(row)); });
    return rows;
  }

  /// The one row; an SQLError naming the query when there is none or there are several.
  T executeAsOne() const {
    std::optional<T> row = executeAsOneOrNull();
    if (!row) throw platform::sql::SQLError(1 /* SQLITE_ERROR */, "ResultSet returned null for " + toString());
    return std::move(*row);
  }

  /// The row, or nullopt when there is none; an SQLError naming the query when there are several.
  std::optional<T> executeAsOneOrNull() const {
    std::vector<T> rows = executeAsList();
    if (rows.size() > 1)
      throw platform::sql::SQLError(1 /* SQLITE_ERROR */, "ResultSet returned more than 1 row for " + toString());
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
  }

  void addListener(const std::shared_ptr<QueryListener>& listener) const { driver_->addListener(keys_, listener); }
  void removeListener(const std::shared_ptr<QueryListener>& listener) const {
    driver_->removeListener(keys_, listener);
  }

  /// The table keys this query reads.
  const std::vector<std::string>& keys() const { return keys_; }
  const std::string& sql() const { return statement_.sql; }
  /// "PostQueries:selectAll", for diagnostics.
  std::string toString() const { return statement_.group + ":" + statement_.name; }

 private:
  std::shared_ptr<MurraDriver> driver_;
  std::vector<std::string> keys_;
  SqlStatement statement_;
  Mapper mapper_;
};

namespace detail {
template <typename Column>
Column readColumn(const platform::sql::Row& row, int index) {
  return row.get<Column>(index);
}
}  // namespace detail

/// A row mapper that reads the columns as `Columns...` (in select order) and passes them to
/// `mapper`: std::string and std::int64_t for required columns, std::optional of them for
/// nullable ones, so a NULL in a required column fails the read instead of inventing a value.
template <typename... Columns, typename Mapper>
auto columnMapper(Mapper mapper) {
  using Result = std::invoke_result_t<Mapper&, Columns...>;
  return std::function<Result(const platform::sql::Row&)>(
      [mapper = std::move(mapper)](const platform::sql::Row& row) mutable {
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
          return mapper(detail::readColumn<Columns>(row, static_cast<int>(I))...);
        }
        (std::index_sequence_for<Columns...>{});
      });
}

}  // namespace murra::database

namespace murra::database {

/// A Query over `mapper`'s result type.
template <typename R>
Query<R> makeQuery(std::shared_ptr<MurraDriver> driver, std::vector<std::string> keys, SqlStatement statement,
                   std::function<R(const platform::sql::Row&)> mapper) {
  return Query<R>(std::move(driver), std::move(keys), std::move(statement), std::move(mapper));
}

}  // namespace murra::database

namespace murra::database {

/// A binder that binds copies of `values` to positions 1, 2, ... (text, 64-bit integers, and
/// std::optional of them, NULL when empty). Copies, because a query binds when it is executed.
template <typename... Values>
std::function<void(platform::sql::Statement&)> bindValues(Values... values) {
  return [=](platform::sql::Statement& statement) { statement.bindAll(values...); };
}

}  // namespace murra::database
