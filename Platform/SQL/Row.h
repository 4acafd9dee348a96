#pragma once
// One result row of a stepping statement, read by column index or name with typed getters.
//
// A read is strict: INTEGER reads as integers (range-checked), bool (0 or 1 only) or double;
// REAL as double; TEXT as std::string; BLOB as Blob. Any other pairing, and NULL read into a
// type that is not std::optional, throws SQLError (SQLITE_MISMATCH) naming the column.
//
// A Row is a view: valid until its statement steps again, resets or goes away. It lives on its
// database's thread.
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform::sql {

using Blob = std::vector<std::uint8_t>;

/// The storage class of one value in a row.
enum class ColumnType { Integer, Real, Text, Blob, Null };

namespace detail {
struct Prepared;

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <typename T>
inline constexpr bool kAlwaysFalse = false;
}  // namespace detail

class Row {
 public:
  int columnCount() const;
  std::string_view columnName(int index) const;
  /// The index of the column named `name` (as the statement names it, case-insensitive); throws
  /// SQLError (SQLITE_RANGE) when there is none.
  int columnIndex(std::string_view name) const;
  ColumnType type(int index) const;
  bool isNull(int index) const { return type(index) == ColumnType::Null; }

  template <typename T>
  T get(int index) const;
  template <typename T>
  T get(std::string_view column) const {
    return get<T>(columnIndex(column));
  }

 private:
  friend class Statement;
  explicit Row(const detail::Prepared* prepared) : prepared_(prepared) {}

  std::int64_t int64At(int index) const;
  double doubleAt(int index) const;
  std::string textAt(int index) const;
  Blob blobAt(int index) const;
  [[noreturn]] void throwOutOfRange(int index, std::string_view typeName) const;

  const detail::Prepared* prepared_;
};

template <typename T>
T Row::get(int index) const {
  if constexpr (detail::IsOptional<T>::value) {
    if (isNull(index)) return std::nullopt;
    return get<typename T::value_type>(index);
  } else if constexpr (std::is_same_v<T, bool>) {
    const std::int64_t v = int64At(index);
    if (v != 0 && v != 1) throwOutOfRange(index, "bool");
    return v == 1;
  } else if constexpr (std::is_integral_v<T>) {
    const std::int64_t v = int64At(index);
    if (!std::in_range<T>(v)) throwOutOfRange(index, "a narrower integer");
    return static_cast<T>(v);
  } else if constexpr (std::is_floating_point_v<T>) {
    return static_cast<T>(doubleAt(index));
  } else if constexpr (std::is_same_v<T, std::string>) {
    return textAt(index);
  } else if constexpr (std::is_same_v<T, Blob>) {
    return blobAt(index);
  } else {
    static_assert(detail::kAlwaysFalse<T>,
                  "Row::get reads integers, bool, floating point, std::string, Blob or std::optional of them");
  }
}

}  // namespace platform::sql
