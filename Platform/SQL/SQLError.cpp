/*
 * Appends SQLite's own description and the numeric code to the caller's message, and keeps the
 * code.
 */
#include <Platform/SQL/SQLError.h>

#include <sqlite3.h>

#include <fmt/core.h>

namespace platform::sql {

SQLError::SQLError(int extendedCode, const std::string& message)
    : std::runtime_error(fmt::format("{} ({}: {})", message, sqlite3_errstr(extendedCode), extendedCode)),
      extendedCode_(extendedCode) {}

}  // namespace platform::sql
