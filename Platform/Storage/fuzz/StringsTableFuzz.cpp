// Feeds arbitrary bytes to the strings-table reader: it must answer with pairs or a
// StringsTableError, never crash, hang or exhaust memory; what it reads, written back as quoted
// pairs, must read back as the same pairs.
#include <Platform/Storage/StringsTable.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

namespace {

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::map<std::string, std::string> pairs;
  try {
    pairs = platform::parseStringsTable(bytes, 1 << 20);
  } catch (const platform::StringsTableError&) {
    return 0;
  }
  std::string written;
  for (const auto& [key, value] : pairs) written += quoted(key) + " = " + quoted(value) + ";\n";
  try {
    if (platform::parseStringsTable(written, written.size()) != pairs) std::abort();
  } catch (const platform::StringsTableError&) {
    std::abort();
  }
  return 0;
}
