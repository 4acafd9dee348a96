#pragma once
// A prepared statement borrowed from its database's statement cache, with bound parameters
// only: values never become SQL text.
//
// Parameters bind by position (1-based, as SQLite counts) or by name as written in the SQL
// (":id"; the leading ':' may be left out). Every parameter must be bound before the first step,
// or the step throws SQLError (SQLITE_RANGE) instead of silently using NULL. Bindable: nullptr /
// std::nullopt (NULL), bool, integers (range-checked into int64), floating point, anything
// convertible to std::string_view (text), Blob or std::span<const std::uint8_t> (blob), and
// std::optional of those (NULL when empty). Text and blobs are copied when bound.
//
// Destroying the statement resets it, clears its bindings and gives it back to the cache. A
// statement must not outlive its Database. Lives on its database's thread.
#include <Platform/SQL/Row.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace platform::sql {

namespace detail {
class Connection;
}  // namespace detail

/// A parameter bound by name inside `execute`/`query` parameter lists: `named(":id", 7)`. It
/// holds a reference to `value`, so pass it straight into the call.
template <typename T>
struct NamedParameter {
  std::string_view name;
  const T& value;
};

template <typename T>
NamedParameter<T> named(std::string_view name, const T& value) {
  return NamedParameter<T>{name, value};
}

namespace detail {
template <typename T>
struct IsNamedParameter : std::false_type {};
template <typename T>
struct IsNamedParameter<NamedParameter<T>> : std::true_type {};
}  // namespace detail

class Statement {
 public:
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  const std::string& sql() const;
  int parameterCount() const;
  /// The index of the parameter written `name` in the SQL (":id", or "id" for ":id"); throws
  /// SQLError (SQLITE_RANGE) when the statement has no such parameter.
  int parameterIndex(std::string_view name) const;
  /// True when the statement does not write (SQLite's own judgement).
  bool isReadOnly() const;

  Statement& bindNull(int index);
  Statement& bindInt64(int index, std::int64_t value);
  Statement& bindDouble(int index, double value);
  Statement& bindText(int index, std::string_view value);
  Statement& bindBlob(int index, std::span<const std::uint8_t> value);

  template <typename T>
  Statement& bind(int index, const T& value);
  template <typename T>
  Statement& bind(std::string_view name, const T& value) {
    return bind(parameterIndex(name), value);
  }
  /// Binds `params` in order: plain values to positions 1, 2, ...; `named(...)` ones by name.
  template <typename... Params>
  Statement& bindAll(const Params&... params) {
    if constexpr (sizeof...(Params) > 0) {
      int position = 0;
      (bindNext(position, params), ...);
    }
    return *this;
  }

  /// Runs the statement to its next row: true when a row is ready (read it with row()), false
  /// when it has finished. Errors throw SQLError and leave the statement reset.
  bool step();
  /// The current row; valid until the next step or reset.
  Row row() const { return Row(prepared_.get()); }
  /// Steps to the end and returns the rows changed by this statement (0 for statements that do
  /// not insert, update or delete).
  std::int64_t run();

  /// Makes the statement ready to run again; bindings are kept.
  void reset();
  void clearBindings();

 private:
  friend class Database;
  Statement(detail::Connection* connection, std::unique_ptr<detail::Prepared> prepared);

  template <typename T>
  void bindNext(int& position, const T& value) {
    if constexpr (detail::IsNamedParameter<T>::value) {
      bind(value.name, value.value);
    } else {
      bind(++position, value);
    }
  }
  [[noreturn]] void throwOutOfRange(int index) const;

  detail::Connection* connection_;
  std::unique_ptr<detail::Prepared> prepared_;
};

template <typename T>
Statement& Statement::bind(int index, const T& value) {
  if constexpr (detail::IsOptional<T>::value) {
    if (value) return bind(index, *value);
    return bindNull(index);
  } else if constexpr (std::is_same_v<T, std::nullptr_t> || std::is_same_v<T, std::nullopt_t>) {
    return bindNull(index);
  } else if constexpr (std::is_same_v<T, bool>) {
    return bindInt64(index, value ? 1 : 0);
  } else if constexpr (std::is_integral_v<T>) {
    if (!std::in_range<std::int64_t>(value)) throwOutOfRange(index);
    return bindInt64(index, static_cast<std::int64_t>(value));
  } else if constexpr (std::is_floating_point_v<T>) {
    return bindDouble(index, static_cast<double>(value));
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return bindText(index, std::string_view(value));
  } else if constexpr (std::is_convertible_v<const T&, std::span<const std::uint8_t>>) {
    return bindBlob(index, std::span<const std::uint8_t>(value));
  } else {
    static_assert(detail::kAlwaysFalse<T>,
                  "Statement::bind takes null, bool, integers, floating point, text, blobs or std::optional of them");
  }
}

}  // namespace platform::sql
