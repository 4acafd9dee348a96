#pragma once
// Reading the built shared library's symbol tables for the export tests.
#include <array>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace murra::test {

/// The standard output of a shell command.
inline std::string runCommand(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return {};
  std::string out;
  std::array<char, 4096> buffer{};
  while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) out.append(buffer.data(), n);
  return out;
}

/// The lines of a command's output; members returning std::string carry the ABI tag
/// "[abi:cxx11]", which is dropped so names can be written without it.
inline std::vector<std::string> outputLines(const std::string& command) {
  std::istringstream in(runCommand(command));
  std::vector<std::string> result;
  for (std::string line; std::getline(in, line);) {
    for (std::size_t at; (at = line.find("[abi:cxx11]")) != std::string::npos;) line.erase(at, 11);
    result.push_back(line);
  }
  return result;
}

/// Demangled names of the shared library's defined dynamic symbols.
inline const std::vector<std::string>& dynamicSymbols() {
  static const auto symbols = [] {
    // Appended step by step: GCC 12 warns falsely about chained string concatenation here.
    std::string command = "nm -D --defined-only --format=posix '";
    command.append(MURRAKIT_SHARED_LIBRARY_PATH).append("' | cut -d' ' -f1 | c++filt");
    return outputLines(command);
  }();
  return symbols;
}

/// A symbol's name without what the compiler puts before a class's own name ("typeinfo for ",
/// "vtable for ", thunks ...).
inline std::string withoutSymbolKind(std::string name) {
  for (const std::string_view kind : {"typeinfo name for ", "typeinfo for ", "vtable for ", "VTT for ",
                                      "non-virtual thunk to ", "virtual thunk to ", "guard variable for "})
    if (name.starts_with(kind)) name.erase(0, kind.size());
  return name;
}

inline bool anyStartsWith(const std::vector<std::string>& symbols, std::string_view prefix) {
  for (const std::string_view s : symbols)
    if (s.starts_with(prefix)) return true;
  return false;
}

inline bool anyHas(const std::vector<std::string>& symbols, std::string_view text) {
  for (const std::string_view s : symbols)
    if (s.find(text) != std::string_view::npos) return true;
  return false;
}

}  // namespace murra::test
