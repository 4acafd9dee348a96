/*
 * Checks how the app's folder tree is set up, repaired and kept private, and how relative names
 * are confined to a folder. Most tests call setUp on a temporary root and then inspect the result
 * through the shared container or directly on disk. The shared container, the umask and the
 * environment belong to the whole process, so a later setUp replaces the earlier root, and tests
 * that change the umask or environment put them back.
 */
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/DamagedFile.h>
#include <Platform/TestSupport/TempDir.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(ContainerTests, SetUpCreatesEveryFolderUnderTheRoot) {
  test::TempDir dir;
  Container::setUp(dir / "app");
  const Container& container = Container::shared();
  const fs::path root = dir / "app";
  EXPECT_EQ(container.root(), root);
  const std::pair<fs::path, fs::path> folders[] = {
      {container.documents(), root / "Documents"},
      {container.library(), root / "Library"},
      {container.caches(), root / "Library/Caches"},
      {container.applicationSupport(), root / "Library/Application Support"},
      {container.preferences(), root / "Library/Preferences"},
      {container.tmp(), root / "tmp"},
      {container.credentials(), root / "Library/Credentials"},
  };
  for (const auto& [actual, expected] : folders) {
    EXPECT_EQ(actual, expected);
    EXPECT_TRUE(fs::is_directory(actual)) << actual;
  }
  // Credentials must be 0700; the mask keeps the special bits in the comparison, so a stray sticky
  // or set-id bit fails too.
  EXPECT_EQ(fs::status(container.credentials()).permissions() & fs::perms::mask, fs::perms::owner_all);
}

// A folder of the container with something else in its place (a file, a link, a link to nowhere)
// stops nothing: it is set aside as damaged, beside itself, and the folder made anew.
TEST(ContainerTests, WhatStandsWhereAFolderBelongsIsSetAsideAndTheFolderMadeAnew) {
  enum class InTheWay { file, linkToAFolderOutside, danglingLink };
  const char* const folders[] = {
      "Documents",           "Library", "Library/Caches", "Library/Application Support", "Library/Preferences",
      "Library/Credentials", "tmp"};
  for (const auto how : {InTheWay::file, InTheWay::linkToAFolderOutside, InTheWay::danglingLink}) {
    // Three obstacles times seven folders gives 21 cases, each in a new container so that
    // set-aside copies are not counted twice.
    for (const char* folder : folders) {
      SCOPED_TRACE(std::string(folder) + " as " +
                   (how == InTheWay::file           ? "a file"
                    : how == InTheWay::danglingLink ? "a dangling link"
                                                    : "a link"));
      test::TempDir dir;
      const fs::path root = dir / "app";
      // The first setUp builds a complete container, so that exactly one folder is wrong when the
      // second one runs.
      Container::setUp(root);
      const fs::path outside = dir / "outside";
      fs::create_directories(outside);
      const fs::path target = root / folder;
      // For "Library" this removes its subfolders as well, so the second setUp has to make those
      // again along with it.
      fs::remove_all(target);
      switch (how) {
        case InTheWay::file:
          std::ofstream(target) << "not a folder";
          break;
        case InTheWay::linkToAFolderOutside:
          fs::create_directory_symlink(outside, target);
          break;
        case InTheWay::danglingLink:
          fs::create_symlink(dir / "nowhere", target);
          break;
      }
      ASSERT_NO_THROW(Container::setUp(root));
      // symlink_status does not follow links, so a link to a folder left in place would fail here.
      EXPECT_TRUE(fs::is_directory(fs::symlink_status(target))) << "made anew, a real folder";
      EXPECT_EQ(damagedCopiesOf(target).size(), 1u) << "the thing in the way kept beside it";
      // With "Library" as the link, following it would have created Caches and the others inside
      // this outside folder.
      EXPECT_TRUE(fs::is_empty(outside)) << "nothing written through a link";
    }
  }
}

// The same for a folder the app makes later inside the container (a database's folder, the
// journal's), while a link outside the container is followed as it stands.
TEST(ContainerTests, APrivateFolderInsideTheContainerIsMadeAnewWhenAFileIsInItsWay) {
  test::TempDir dir;
  Container::setUp(dir / "app");
  const fs::path databases = Container::shared().applicationSupport() / "databases";
  std::ofstream(databases) << "a plain file";
  // The file stands at the parent and not at the requested folder, so the obstacle has to be found
  // on the way down to "nested".
  ASSERT_NO_THROW(createPrivateFolder(databases / "nested"));
  EXPECT_TRUE(fs::is_directory(databases / "nested"));
  EXPECT_EQ(damagedCopiesOf(databases).size(), 1u);

  fs::create_directories(dir / "elsewhere");
  // This link lies beside "app", not below it, so it must be followed and not set aside.
  fs::create_directory_symlink(dir / "elsewhere", dir / "linked");
  ASSERT_NO_THROW(createPrivateFolder(dir / "linked" / "inner"));
  EXPECT_TRUE(fs::is_directory(dir / "elsewhere" / "inner")) << "outside the container a link is the user's";
}

// A folder where a file belongs would refuse every write of that file.
TEST(ContainerTests, AnAtomicWriteOverAFolderSetsTheFolderAside) {
  test::TempDir dir;
  Container::setUp(dir / "app");
  const fs::path file = Container::shared().library() / "crash-report.json";
  fs::create_directories(file / "inner");
  ASSERT_NO_THROW(writeFileAtomically(file, "{}"));
  EXPECT_EQ(readFile(file, 64), std::optional<std::string>("{}"));
  ASSERT_EQ(damagedCopiesOf(file).size(), 1u);
  // The folder is moved with its content, not emptied or deleted.
  EXPECT_TRUE(fs::is_directory(damagedCopiesOf(file).front() / "inner"));
}

TEST(ContainerTests, SetUpAgainSwitchesRootAndTightensCredentialsFolder) {
  test::TempDir first;
  test::TempDir second;
  fs::create_directories(second / "Library/Credentials");
  // Starts at 0777 to show that setUp tightens a credentials folder it did not create.
  fs::permissions(second / "Library/Credentials", fs::perms::all);
  Container::setUp(first.path());
  Container::setUp(second.path());
  EXPECT_EQ(Container::shared().root(), second.path());
  EXPECT_EQ(fs::status(second / "Library/Credentials").permissions() & fs::perms::mask, fs::perms::owner_all);
}

// Sets an environment variable, or unsets it when the value is null, and puts the earlier state
// back on destruction. Nested instances undo in reverse order. The name is kept as a bare pointer,
// so it must outlive the object; the string literals used here do.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied into a string because the pointer from getenv may no longer hold the old value after
    // setenv.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  // Empty when the variable was not set, which is different from set to an empty string and is
  // restored by unsetting.
  std::optional<std::string> old_;
};

TEST(ContainerTests, FoldersAndFilesArePrivateWhateverTheUmask) {
  platform::test::TempDir dir;
  const std::filesystem::perms outsideBefore = platform::test::modeOf(dir.path());
  // Nothing is masked at the start, so private modes can only come from setUp and the write
  // itself.
  const mode_t previous = ::umask(000);
  const std::filesystem::path root = dir.path() / "new" / "container";
  platform::Container::setUp(root);
  platform::writeFileAtomically(platform::Container::shared().documents() / "saved.json", "{}");
  // A plain stream asks for 0666, and the umask left by setUp makes that 0666 & ~077 = 0600. Code
  // that never names a mode, such as this, depends on setUp having run first.
  std::ofstream(platform::Container::shared().caches() / "plain.db") << "x";
  // The umask can only be read by setting it, so this one call both restores the old value and
  // returns what setUp left behind.
  const mode_t during = ::umask(previous);

  using std::filesystem::perms;
  EXPECT_EQ(during, 077);
  for (const char* folder :
       {"new", "new/container", "new/container/Documents", "new/container/Library", "new/container/Library/Caches",
        "new/container/Library/Application Support", "new/container/Library/Preferences",
        "new/container/Library/Credentials", "new/container/tmp"}) {
    // The list includes "new", the missing parent of the root, which setUp also has to create as
    // 0700.
    EXPECT_EQ(platform::test::modeOf(dir.path() / folder), perms::owner_all) << folder;
  }
  const perms privateFile = perms::owner_read | perms::owner_write;
  EXPECT_EQ(platform::test::modeOf(root / "Documents/saved.json"), privateFile);
  EXPECT_EQ(platform::test::modeOf(root / "Library/Caches/plain.db"), privateFile);
  // A folder that was there before the container is left as it was.
  EXPECT_EQ(platform::test::modeOf(dir.path()), outsideBefore);
}

TEST(ContainerTests, DefaultRootFollowsXdgDataHomeElseHome) {
  // A fixed HOME keeps the expected fallback path independent of the machine running the tests.
  ScopedEnv home("HOME", "/home/someone");
  {
    ScopedEnv xdg("XDG_DATA_HOME", "/data/xdg");
    EXPECT_EQ(Container::defaultRoot(), fs::path("/data/xdg/dotwell"));
  }
  {
    // The XDG base directory rules accept only absolute paths, so a relative value counts as
    // unset.
    ScopedEnv xdg("XDG_DATA_HOME", "relative/ignored");
    EXPECT_EQ(Container::defaultRoot(), fs::path("/home/someone/.local/share/dotwell"));
  }
  ScopedEnv xdg("XDG_DATA_HOME", nullptr);
  EXPECT_EQ(Container::defaultRoot(), fs::path("/home/someone/.local/share/dotwell"));
}

TEST(ContainerTests, ConfinedKeepsNamesInsideTheirFolder) {
  test::TempDir dir;
  const fs::path base = dir / "base";
  fs::create_directories(base / "sub");
  fs::create_directory_symlink(dir.path(), base / "link-out");
  fs::create_directory_symlink(dir.path(), base / "sub" / "deep-out");
  // Leads to a folder still inside the base, so names through it are allowed, and the result keeps
  // the link's name instead of its target's.
  fs::create_directory_symlink(base / "sub", base / "link-in");
  std::ofstream(dir / "outside.txt") << "secret";
  fs::create_symlink(dir / "outside.txt", base / "file-out");
  // A base reached through a link of its own: only links below it are judged.
  fs::create_directory_symlink(base, dir / "base-alias");

  struct Case {
    std::string relative;
    std::optional<fs::path> expected;
  };
  // Accepted names need not exist and come back normalized, so "./sub//file.json" gives
  // base/sub/file.json. Any ".." part is refused, even in "sub/../file", which would stay inside.
  // The NUL case passes an explicit length of 3, because a plain literal would end at "a".
  const Case cases[] = {
      {"file.json", base / "file.json"},
      {"sub/file.json", base / "sub/file.json"},
      {"./sub//file.json", base / "sub/file.json"},
      {"\xC3\xA9t\xC3\xA9.png", base / "\xC3\xA9t\xC3\xA9.png"},
      {"", std::nullopt},
      {".", std::nullopt},
      {"..", std::nullopt},
      {"../base/file", std::nullopt},
      {"sub/../../x", std::nullopt},
      {"sub/../file", std::nullopt},
      {"/etc/passwd", std::nullopt},
      {std::string("a\0b", 3), std::nullopt},
      {"link-out/secret", std::nullopt},
      {"sub/deep-out/secret", std::nullopt},
      {"file-out", std::nullopt},
      {"link-in/file.json", base / "link-in/file.json"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(confined(base, c.relative), c.expected) << "relative: " << c.relative;
  }
  EXPECT_EQ(confined(dir / "base-alias", "sub/file.json"), dir / "base-alias/sub/file.json");
  // Reaching the base through a link does not loosen the check: a link below it that leads out is
  // still refused.
  EXPECT_EQ(confined(dir / "base-alias", "link-out/secret"), std::nullopt);
  // A plain name under a base that is not in normal form still comes back normal.
  EXPECT_EQ(confined(base / "sub" / "..", "file.json"), base / "file.json");
  // Neither a trailing slash nor a "." part in the base may show up in the result.
  EXPECT_EQ(confined(fs::path(base.string() + "/"), "file.json"), base / "file.json");
  EXPECT_EQ(confined(base / "." / "sub", "file.json"), base / "sub/file.json");
}

}  // namespace
}  // namespace platform
