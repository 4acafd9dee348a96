/*
 * Reads the columns of a statement's current row, checking the storage class instead of letting
 * SQLite convert silently; only integer to real is let through. Row::get in the header picks a
 * typed getter, which asks type() first; that checks the index and reports the class, and a wrong
 * class ends in throwMismatch. A Row holds just a pointer to the prepared statement, so what it
 * reads changes when that statement steps.
 */
#include <Platform/SQL/Row.h>

#include <Platform/SQL/SQLError.h>
#include <Platform/SQL/detail/Connection.h>

#include <fmt/core.h>

#include <strings.h>

namespace platform::sql {
namespace {

std::string_view typeName(ColumnType type) {
  switch (type) {
    case ColumnType::Integer:
      return "INTEGER";
    case ColumnType::Real:
      return "REAL";
    case ColumnType::Text:
      return "TEXT";
    case ColumnType::Blob:
      return "BLOB";
    case ColumnType::Null:
      return "NULL";
  }
  return "?";
}

}  // namespace

int Row::columnCount() const { return sqlite3_column_count(prepared_->stmt); }

// The view points at memory SQLite owns, so copy the name to keep it longer than the statement.
std::string_view Row::columnName(int index) const {
  const char* name = sqlite3_column_name(prepared_->stmt, index);
  if (!name) throw SQLError(SQLITE_RANGE, fmt::format("\"{}\" has no column {}", prepared_->sql, index));
  return name;
}

int Row::columnIndex(std::string_view name) const {
  const int count = columnCount();
  for (int i = 0; i < count; ++i) {
    const char* column = sqlite3_column_name(prepared_->stmt, i);
    // Comparing lengths first keeps "id" from matching "id_parent", and strncasecmp is bounded
    // because name need not end in a NUL. When two columns share a name, the first wins.
    if (column && std::string_view(column).size() == name.size() && strncasecmp(column, name.data(), name.size()) == 0)
      return i;
  }
  throw SQLError(SQLITE_RANGE, fmt::format("\"{}\" has no column named {}", prepared_->sql, name));
}

ColumnType Row::type(int index) const {
  // sqlite3_column_type is undefined for an index out of range, so this check must come first.
  if (index < 0 || index >= columnCount())
    throw SQLError(SQLITE_RANGE, fmt::format("\"{}\" has no column {}", prepared_->sql, index));
  switch (sqlite3_column_type(prepared_->stmt, index)) {
    case SQLITE_INTEGER:
      return ColumnType::Integer;
    case SQLITE_FLOAT:
      return ColumnType::Real;
    case SQLITE_TEXT:
      return ColumnType::Text;
    case SQLITE_BLOB:
      return ColumnType::Blob;
    default:
      return ColumnType::Null;
  }
}

namespace {

// TEXT found where an integer was wanted gives "column 0 (id) holds TEXT, not an integer"; NULL
// gets its own message pointing to std::optional.
[[noreturn]] void throwMismatch(const detail::Prepared& prepared, int index, ColumnType found,
                                std::string_view wanted) {
  const char* name = sqlite3_column_name(prepared.stmt, index);
  if (found == ColumnType::Null)
    throw SQLError(SQLITE_MISMATCH, fmt::format("column {} ({}) is NULL; read it as std::optional<{}>", index,
                                                name ? name : "?", wanted));
  throw SQLError(SQLITE_MISMATCH,
                 fmt::format("column {} ({}) holds {}, not {}", index, name ? name : "?", typeName(found), wanted));
}

}  // namespace

std::int64_t Row::int64At(int index) const {
  const ColumnType found = type(index);
  // Without this check SQLite would turn the text "abc" into 0.
  if (found != ColumnType::Integer) throwMismatch(*prepared_, index, found, "an integer");
  return sqlite3_column_int64(prepared_->stmt, index);
}

double Row::doubleAt(int index) const {
  const ColumnType found = type(index);
  // An INTEGER is accepted too, so 3 reads as 3.0; magnitudes above 2^53 may be rounded.
  if (found != ColumnType::Real && found != ColumnType::Integer) throwMismatch(*prepared_, index, found, "a real");
  return sqlite3_column_double(prepared_->stmt, index);
}

std::string Row::textAt(int index) const {
  const ColumnType found = type(index);
  if (found != ColumnType::Text) throwMismatch(*prepared_, index, found, "text");
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(prepared_->stmt, index));
  // Asked after sqlite3_column_text, so it counts the bytes of the UTF-8 form. Using the size
  // keeps any NUL inside the text.
  const int size = sqlite3_column_bytes(prepared_->stmt, index);
  return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

Blob Row::blobAt(int index) const {
  const ColumnType found = type(index);
  if (found != ColumnType::Blob) throwMismatch(*prepared_, index, found, "a blob");
  const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(prepared_->stmt, index));
  const int size = sqlite3_column_bytes(prepared_->stmt, index);
  // SQLite returns a null pointer for a zero-length blob, which becomes an empty Blob.
  return data ? Blob(data, data + size) : Blob();
}

// Reached from Row::get once int64At has succeeded, for example for 300 read as std::uint8_t or 2
// read as bool.
void Row::throwOutOfRange(int index, std::string_view typeName) const {
  const char* name = sqlite3_column_name(prepared_->stmt, index);
  throw SQLError(SQLITE_MISMATCH, fmt::format("column {} ({}) holds an integer that does not fit {}", index,
                                              name ? name : "?", typeName));
}

}  // namespace platform::sql
