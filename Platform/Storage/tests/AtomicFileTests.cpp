/*
 * Exercises whole-file replacement through a temporary file and a rename, together with the
 * bounded read used to check it. Tests work in a fresh temporary folder, write, read the content
 * back, and often compare the folder's full listing so that a leftover temporary file fails them.
 * The interruption test installs a hook that runs between the finished temporary file and the
 * rename; that hook is shared state and must be cleared before the next ordinary write.
 */
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/AtomicFileTestHooks.h>
#include <Platform/TestSupport/TempDir.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;
using test::modeOf;

// Sorted because directory iteration has no defined order, while callers compare the result with
// an exact list.
std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(AtomicFileTests, WritesNewFileAndReplacesExistingOne) {
  test::TempDir dir;
  const fs::path file = dir / "state.json";
  writeFileAtomically(file, std::string_view("first"));
  EXPECT_EQ(readFile(file, 100), "first");
  writeFileAtomically(file, std::string_view("second, longer"));
  EXPECT_EQ(readFile(file, 100), "second, longer");
  // Empty content is still a file: the read gives an empty string, which differs from the nullopt
  // given for an absent one.
  writeFileAtomically(file, std::string_view(""));
  EXPECT_EQ(readFile(file, 100), "");
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"state.json"});
}

TEST(AtomicFileTests, FileGetsExactlyTheRequestedModeWhateverTheUmask) {
  test::TempDir dir;
  // A umask of 077 strips group and other bits at creation, so 0644 would become 0600. It belongs
  // to the whole process, hence the restore before anything is checked.
  const mode_t previous = ::umask(077);
  writeFileAtomically(dir / "public", std::string_view("x"));
  writeFileAtomically(dir / "secret", std::string_view("x"), fs::perms::owner_read | fs::perms::owner_write);
  ::umask(previous);
  EXPECT_EQ(modeOf(dir / "public"), kDefaultFileMode);
  EXPECT_EQ(modeOf(dir / "secret"), fs::perms::owner_read | fs::perms::owner_write);
}

// Whether the disk flush happens before returning or is left to the system (and done later with
// `flushToDisk`), a write interrupted before its rename leaves the old file as it was.
TEST(AtomicFileTests, WriteInterruptedBeforeRenameLeavesOldFileIntact) {
  for (const auto flush : {AtomicWriteFlush::beforeReturn, AtomicWriteFlush::bySystem}) {
    test::TempDir dir;
    const fs::path file = dir / "progress.bin";
    writeFileAtomically(file, std::string_view("old content"), kDefaultFileMode, flush);

    // Static so that the hook's lambda can reach it without a capture.
    static fs::path seenTemporary;
    detail::AtomicFileTestHooks::setBeforeRename([](const fs::path& temporary) {
      seenTemporary = temporary;
      // The new data is complete at this point; only the rename is missing.
      EXPECT_EQ(readFile(temporary, 100), "new content");
      // Throwing here stands in for the process stopping between the finished temporary file and
      // the rename.
      throw std::runtime_error("power lost");
    });
    EXPECT_THROW(writeFileAtomically(file, std::string_view("new content"), kDefaultFileMode, flush),
                 std::runtime_error);
    // Left installed, the hook would also break the "old content" write of the next round.
    detail::AtomicFileTestHooks::setBeforeRename(nullptr);

    // The temporary file must share the target's folder, since a rename cannot cross file systems.
    EXPECT_EQ(seenTemporary.parent_path(), dir.path());
    EXPECT_EQ(readFile(file, 100), "old content");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"progress.bin"});
    flushToDisk(file);
    flushToDisk(dir / "gone.bin");  // a file removed before its flush is nothing to flush
    EXPECT_EQ(readFile(file, 100), "old content");
  }
}

TEST(AtomicFileTests, FailureThrowsStorageErrorWithPathAndLeavesNothingBehind) {
  test::TempDir dir;
  const fs::path file = dir / "missing-folder" / "file";
  try {
    writeFileAtomically(file, std::string_view("x"));
    FAIL() << "expected StorageError";
  } catch (const StorageError& error) {
    // A try block instead of EXPECT_THROW, because the error's code and message are examined too.
    EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
    EXPECT_NE(std::string(error.what()).find("missing-folder"), std::string::npos) << error.what();
  }

  // Renaming over a folder fails after the temporary file exists: it must be cleaned up.
  fs::create_directory(dir / "folder");
  fs::create_directory(dir / "folder" / "child");
  // This folder is in no container set up here, so it is not moved aside as ContainerTests expects
  // for one inside; the write throws.
  EXPECT_THROW(writeFileAtomically(dir / "folder", std::string_view("x")), StorageError);
  std::vector<std::string> expected{"folder"};
  EXPECT_EQ(namesIn(dir.path()), expected);
}

TEST(AtomicFileTests, LongFileNamesStillGetATemporaryFile) {
  test::TempDir dir;
  // Linux allows 255 bytes in a name, so adding a suffix of six or more to these 250 would be
  // refused.
  const fs::path file = dir / std::string(250, 'n');
  writeFileAtomically(file, std::string_view("x"));
  EXPECT_EQ(readFile(file, 10), "x");
}

TEST(AtomicFileTests, AWriteLeftToTheSystemReplacesALinkAtItsNameAndKeepsItsMode) {
  test::TempDir dir;
  const fs::path outside = dir / "outside.txt";
  writeFileAtomically(outside, std::string_view("keep"));
  fs::create_directory(dir / "tmp");
  const fs::path file = dir / "tmp" / "picture.png";
  // The link leads to a file with content of its own, so writing through it would show up as a
  // changed outside.txt.
  fs::create_symlink(outside, file);
  writeFileAtomically(file, std::string_view("new"), kDefaultFileMode, AtomicWriteFlush::bySystem);
  EXPECT_FALSE(fs::is_symlink(file)) << "the link is replaced, not written through";
  EXPECT_EQ(readFile(file, 100), "new");
  EXPECT_EQ(readFile(outside, 100), "keep");
  EXPECT_EQ(modeOf(file), kDefaultFileMode);
  EXPECT_EQ(namesIn(dir / "tmp"), std::vector<std::string>{"picture.png"}) << "no temporary file left";
  EXPECT_THROW(writeFileAtomically(dir / "missing" / "x.png", std::string_view("x"), kDefaultFileMode,
                                   AtomicWriteFlush::bySystem),
               StorageError);
}

TEST(AtomicFileTests, ReadFileIsBounded) {
  test::TempDir dir;
  EXPECT_EQ(readFile(dir / "absent", 10), std::nullopt);

  writeFileAtomically(dir / "ten", std::string_view("0123456789"));
  EXPECT_EQ(readFile(dir / "ten", 10), "0123456789");
  // The limit is inclusive: ten bytes pass a limit of 10, while a limit of 9 throws and does not
  // return a cut prefix.
  EXPECT_THROW(readFile(dir / "ten", 9), StorageError);
  EXPECT_THROW(readFile(dir.path(), 10), StorageError);
}

}  // namespace
}  // namespace platform
