#pragma once
// The error every call of this module throws: SQLite's primary and extended result codes and
// its message. Messages name statements, tables and columns, never a bound value (values may be
// secrets or user text).
#include <stdexcept>
#include <string>

namespace platform::sql {

class SQLError : public std::runtime_error {
 public:
  /// `extendedCode` is SQLite's extended result code; its low byte is the primary code.
  SQLError(int extendedCode, const std::string& message);

  /// The primary result code (SQLITE_BUSY, SQLITE_CONSTRAINT, SQLITE_MISMATCH...).
  int code() const { return extendedCode_ & 0xff; }
  /// The extended result code (SQLITE_CONSTRAINT_UNIQUE...); equals code() when SQLite gave none.
  int extendedCode() const { return extendedCode_; }

 private:
  int extendedCode_;
};

}  // namespace platform::sql
