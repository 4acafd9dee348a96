#include <Platform/TestSupport/TempDir.h>

#include <Platform/Storage/UserDefaults.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace platform::test {

namespace {

// A test program makes one folder for all its temporary folders and names it here; a child it
// starts (a death test runs the test again in a new process, which dies before its destructors
// run) inherits the name, so what the child leaves goes with the parent's folder.
std::filesystem::path tempDirParent() {
  std::error_code ec;
  if (const char* root = std::getenv("DOTWELL_TEST_ROOT"); root != nullptr && std::filesystem::is_directory(root, ec)) {
    return root;
  }
  return std::filesystem::temp_directory_path();
}

}  // namespace

TempDir::TempDir() {
  std::string pattern = (tempDirParent() / "dotwell-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

namespace {

// A test may leave a folder it made unreadable or unwritable (to see a write fail); the folder
// is opened up again so that it, and what is in it, can still go.
void tempDirOpenUp(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.is_directory(ec) && !entry.is_symlink(ec)) tempDirOpenUp(entry.path());
  }
}

}  // namespace

TempDir::~TempDir() {
  // The shared defaults suites write what they hold pending before their folder goes.
  platform::UserDefaults::flushAllSuites();
  std::error_code ec;
  if (std::filesystem::remove_all(path_, ec) != static_cast<std::uintmax_t>(-1) && !ec) return;
  tempDirOpenUp(path_);
  std::filesystem::remove_all(path_, ec);
}

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::filesystem::perms modeOf(const std::filesystem::path& path) {
  return std::filesystem::status(path).permissions() & std::filesystem::perms::mask;
}

}  // namespace platform::test
