#pragma once
// The phone's strings-table format ("Localizable.strings"): `"key" = "value";` pairs with C and
// C++ comments, the escapes \" \\ \n \t \r \0 and \Uxxxx (UTF-16 units, surrogate pairs joined),
// in UTF-8 or in UTF-16 with a byte-order mark. Unquoted keys and values made of letters, digits
// and "_.-" are accepted as the phone's reader accepts them. Pure functions; any thread.
#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

class StringsTableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The table's pairs (a later duplicate key wins). Throws StringsTableError naming the line of a
/// syntax error, or when `bytes` is larger than `maxBytes`.
std::map<std::string, std::string> parseStringsTable(std::string_view bytes, std::size_t maxBytes);

}  // namespace platform
