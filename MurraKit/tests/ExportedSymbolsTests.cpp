// The shared library shows the app its facade only: every C++ symbol in its dynamic symbol
// table belongs to a facade class (a member, its type information, vtable or thunks). Facade
// classes are named MurraKit…, or carry one of the few names of their own the app knows them by.
#include "SymbolTableSupport.h"

#include <MurraKitVersion.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

bool belongsToFacade(const std::string& symbol) {
  const std::string name = murra::test::withoutSymbolKind(symbol);
  for (const char* facade : {"MurraKit", "MurraNetwork", "RemoteImageUrlConfig", "MurraLocalId", "MurraActionStatus",
                             "MurraAuthorFilter", "MurraDateFilter"})
    if (name.starts_with(facade)) return true;
  return false;
}

TEST(ExportedSymbols, OnlyTheMurraKitFacadeIsExported) {
  // Defined dynamic symbols, mangled and demangled side by side.
  const std::string list = "nm -D --defined-only --format=posix '" + std::string(MURRAKIT_SHARED_LIBRARY_PATH) +
                           "' | cut -d' ' -f1";
  const std::string mangled = murra::test::runCommand(list);
  const std::string demangled = murra::test::runCommand(list + " | c++filt");
  ASSERT_FALSE(mangled.empty()) << "nm printed nothing for " << MURRAKIT_SHARED_LIBRARY_PATH;

  std::istringstream m(mangled);
  std::istringstream d(demangled);
  std::string raw;
  std::string name;
  int facadeSymbols = 0;
  while (std::getline(m, raw) && std::getline(d, name)) {
    if (raw.rfind("_Z", 0) != 0) continue;  // not a C++ symbol
    EXPECT_TRUE(belongsToFacade(name)) << "exported: " << name;
    ++facadeSymbols;
  }
  EXPECT_GT(facadeSymbols, 0) << "the facade itself must be exported";
}

TEST(ExportedSymbols, FacadeReportsItsVersion) { EXPECT_FALSE(MurraKitVersion::string().empty()); }

}  // namespace
