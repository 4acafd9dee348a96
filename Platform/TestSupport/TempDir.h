#pragma once
// A fresh folder per test, removed with everything in it when the test ends.
#include <filesystem>
#include <string>

namespace platform::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& child) const { return path_ / child; }

 private:
  std::filesystem::path path_;
};

/// The whole text of a file ("" when it cannot be read).
std::string fileText(const std::filesystem::path& path);

/// The permission bits of a file or folder.
std::filesystem::perms modeOf(const std::filesystem::path& path);

}  // namespace platform::test
