#pragma once
// Every byte the services keep in a state folder's database (the file and its write-ahead log),
// for tests that check no secret is stored in the clear.
#include <Services/StateStore.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace dotwell::services::test {

inline std::string storedBytes(const std::filesystem::path& stateDir) {
  std::string bytes;
  for (const char* suffix : {"", "-wal"}) {
    std::ifstream in(stateDir / (std::string(StateStore::kDatabaseFile) + suffix), std::ios::binary);
    bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return bytes;
}

}  // namespace dotwell::services::test
