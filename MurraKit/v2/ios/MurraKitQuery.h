#pragma once
// The exported form of a database read: a re-runnable query whose rows the app can take as a
// list, as exactly one row or as at most one row, and on which it can register listeners that
// are told after each committed write to a table the query reads.
//
// The rows are produced inside the library by the query object that built this value; the
// template below only collects them, so the app never runs library code it cannot link to.
// The one-row reads keep the library's errors (no row, several rows) word for word.
//
// A value: copies share the same underlying query. Any thread (the database serialises).
#include <MurraKitExport.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

/// Told that a write changed a table that a query reads; called on the committing thread.
class MURRAKIT_EXPORT MurraKitQueryListener {
 public:
  virtual ~MurraKitQueryListener();
  virtual void queryResultsChanged() = 0;
};

/// How a query is asked to run.
enum class MurraKitQueryMode : std::uint8_t { list, one, oneOrNull };

/// The part of a query that does not depend on its row type: listeners and its name.
class MURRAKIT_EXPORT MurraKitQueryHandle {
 public:
  using Register = std::function<void(const std::shared_ptr<MurraKitQueryListener>&, bool add)>;

  /// Built by the library's query objects: `registerListener` adds or removes one listener on
  /// the query's table keys; `name` is the query's diagnostic name ("PostQueries:selectAll").
  MurraKitQueryHandle(Register registerListener, std::string name);

  void addListener(const std::shared_ptr<MurraKitQueryListener>& listener) const;
  void removeListener(const std::shared_ptr<MurraKitQueryListener>& listener) const;
  std::string description() const;

 private:
  Register register_;
  std::string name_;
};

template <typename T>
class MurraKitQuery {
 public:
  /// Runs the query once in `mode` and hands every row it yields to `emit`.
  using Runner = std::function<void(MurraKitQueryMode mode, const std::function<void(T)>& emit)>;

  MurraKitQuery(MurraKitQueryHandle handle, Runner runner) : handle_(std::move(handle)), runner_(std::move(runner)) {}

  std::vector<T> executeAsList() const {
    std::vector<T> rows;
    runner_(MurraKitQueryMode::list, [&rows](T row) { rows.push_back(std::move(row)); });
    return rows;
  }

  /// The one row; the library's error when there is none or there are several.
  T executeAsOne() const {
    std::optional<T> row;
    runner_(MurraKitQueryMode::one, [&row](T value) { row.emplace(std::move(value)); });
    // The library's runner raises its own error instead; this guards a runner that does not.
    if (!row) throw std::logic_error("MurraKitQuery: " + description() + " yielded no row");
    return std::move(*row);
  }

  /// The row or nothing; the library's error when there are several.
  std::optional<T> executeAsOneOrNull() const {
    std::optional<T> row;
    runner_(MurraKitQueryMode::oneOrNull, [&row](T value) { row.emplace(std::move(value)); });
    return row;
  }

  void addListener(const std::shared_ptr<MurraKitQueryListener>& listener) const { handle_.addListener(listener); }
  void removeListener(const std::shared_ptr<MurraKitQueryListener>& listener) const {
    handle_.removeListener(listener);
  }
  std::string description() const { return handle_.description(); }

  /// The same query with every row passed through `f`.
  template <typename F>
  auto map(F f) const {
    using R = std::invoke_result_t<F&, T>;
    Runner inner = runner_;
    return MurraKitQuery<R>(handle_, [inner, f](MurraKitQueryMode mode, const std::function<void(R)>& emit) mutable {
      inner(mode, [&](T row) { emit(f(std::move(row))); });
    });
  }

 private:
  MurraKitQueryHandle handle_;
  Runner runner_;
};
