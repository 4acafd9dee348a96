// The shared library shows the app its facade only: every C++ symbol in its dynamic symbol
// table names a MurraKit… class.
#include <MurraKitVersion.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

namespace {

std::string run(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return {};
  std::string out;
  std::array<char, 4096> buffer{};
  while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) out.append(buffer.data(), n);
  return out;
}

TEST(ExportedSymbols, OnlyTheMurraKitFacadeIsExported) {
  // Defined dynamic symbols, mangled and demangled side by side.
  const std::string library = MURRAKIT_SHARED_LIBRARY_PATH;
  const std::string mangled = run("nm -D --defined-only --format=posix '" + library + "' | cut -d' ' -f1");
  const std::string demangled = run("nm -D --defined-only --format=posix '" + library + "' | cut -d' ' -f1 | c++filt");
  ASSERT_FALSE(mangled.empty()) << "nm printed nothing for " << library;

  std::istringstream m(mangled);
  std::istringstream d(demangled);
  std::string raw;
  std::string name;
  int facadeSymbols = 0;
  while (std::getline(m, raw) && std::getline(d, name)) {
    if (raw.rfind("_Z", 0) != 0) continue;  // not a C++ symbol
    EXPECT_NE(name.find("MurraKit"), std::string::npos) << "exported: " << name;
    ++facadeSymbols;
  }
  EXPECT_GT(facadeSymbols, 0) << "the facade itself must be exported";
}

TEST(ExportedSymbols, FacadeReportsItsVersion) { EXPECT_FALSE(MurraKitVersion::string().empty()); }

}  // namespace
