// ZIP archives written and extracted; hostile archives refused without a byte outside the folder.
#include <Platform/Storage/ZipArchive.h>
#include <Platform/TestSupport/TempDir.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace platform {
namespace {

namespace fs = std::filesystem;
using test::fileText;
using test::modeOf;

// The stream is a temporary, closed at the end of the statement, so the bytes can be read back as
// soon as this returns. A failed write is not reported.
void writeBytes(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The test framework builds a new fixture for each test, so every test has its own folder and
// archive numbers start again at 1.
class ZipArchiveTest : public ::testing::Test {
 protected:
  // Builds an archive from what the callback adds and returns its path. Each call takes a new
  // number, a1.zip, then a2.zip, so one test can hold several. Without the call to finish there
  // would be no file at that path.
  fs::path archive(const std::function<void(ZipWriter&)>& fill) {
    const fs::path path = dir / ("a" + std::to_string(++count_) + ".zip");
    ZipWriter writer(path);
    fill(writer);
    writer.finish();
    return path;
  }

  test::TempDir dir;
  // Made from the folder above, so it must be declared after it. This is just a path: tests that
  // need the folder to exist beforehand create it.
  fs::path out = dir / "out";

 private:
  int count_ = 0;
};

TEST_F(ZipArchiveTest, ExtractsFilesFoldersModesAndTimesAndReplacesExistingFiles) {
  const auto modified = std::chrono::system_clock::from_time_t(1'700'000'000);
  const fs::path path = archive([&](ZipWriter& zip) {
    zip.add("root.json", R"({"a":1})", {.mode = 0600, .modified = modified});
    zip.addFolder("pages");
    zip.add("pages/one/page.json", std::string(100'000, 'x'));
    zip.add("/abs/leading.txt", "kept below the folder");
    zip.add("./dot/./x.txt", "dots skipped");
    // Of 04777 the set-user-id bit 04000 and the write bits 022 for group and others go, which
    // leaves the 0755 checked below.
    zip.add("tool.sh", "#!/bin/sh", {.mode = 04777});
    zip.add("inner.zip", "PK not unpacked", {.stored = true});
  });
  fs::create_directories(out);
  writeBytes(out / "root.json", "old");
  // The link points at a file that does not exist, so writing through it would create "elsewhere",
  // which is checked after the extraction.
  fs::create_symlink(dir / "elsewhere", out / "inner.zip");  // replaced, not written through

  extractZip(path, out);

  EXPECT_EQ(fileText(out / "root.json"), R"({"a":1})");
  EXPECT_EQ(fileText(out / "pages/one/page.json").size(), 100'000u);
  EXPECT_EQ(fileText(out / "abs/leading.txt"), "kept below the folder");
  EXPECT_EQ(fileText(out / "dot/x.txt"), "dots skipped");
  EXPECT_EQ(fileText(out / "inner.zip"), "PK not unpacked");
  EXPECT_FALSE(fs::exists(dir / "elsewhere"));
  EXPECT_FALSE(fs::is_symlink(out / "inner.zip"));
  EXPECT_EQ(modeOf(out / "root.json"), fs::perms::owner_read | fs::perms::owner_write);
  // Set-user-id and group/other write are dropped.
  EXPECT_EQ(static_cast<unsigned>(modeOf(out / "tool.sh")), 0755u);
  // The file clock may count from another epoch than the system clock, so the expected time is
  // converted to it before the two are compared.
  EXPECT_EQ(fs::last_write_time(out / "root.json").time_since_epoch(),
            fs::file_time_type::clock::from_sys(modified).time_since_epoch());
  EXPECT_TRUE(fs::is_directory(out / "pages"));
}

TEST_F(ZipArchiveTest, HostileArchivesAreRefusedAndNothingLeavesTheFolder) {
  struct Case {
    const char* name;
    std::function<void(ZipWriter&)> fill;
    ZipError::Kind kind;
    ZipLimits limits;
  };
  // In "a/../../escaped.txt" the first step up returns to the target and the second leaves it, so
  // looking at the start of the name is not enough. The link is marked by its mode: 0120000 is the
  // Unix file type for a symbolic link. The limits are passed by little: four entries where three
  // are allowed, and 5000 bytes of content where 4096 are.
  const Case cases[] = {
      {"parent part", [](ZipWriter& z) { z.add("../escaped.txt", "x"); }, ZipError::Kind::unsafeEntry, {}},
      {"parent part inside", [](ZipWriter& z) { z.add("a/../../escaped.txt", "x"); }, ZipError::Kind::unsafeEntry, {}},
      {"backslash", [](ZipWriter& z) { z.add("a\\..\\escaped.txt", "x"); }, ZipError::Kind::unsafeEntry, {}},
      {"symbolic link",
       [](ZipWriter& z) { z.add("link", "/etc/passwd", {.mode = 0120777}); },
       ZipError::Kind::unsafeEntry,
       {}},
      {"too many entries",
       [](ZipWriter& z) {
         for (int i = 0; i < 4; ++i) z.add("f" + std::to_string(i), "x");
       },
       ZipError::Kind::tooLarge, ZipLimits{.maxEntries = 3}},
      {"too many bytes", [](ZipWriter& z) { z.add("big", std::string(5000, 'z')); }, ZipError::Kind::tooLarge,
       ZipLimits{.maxTotalBytes = 4096}},
  };
  for (const Case& c : cases) {
    const fs::path path = archive(c.fill);
    // Lies directly below the test's folder, so an entry that climbs one level would land in
    // exactly the place checked for "escaped.txt".
    const fs::path target = dir / c.name;
    try {
      extractZip(path, target, c.limits);
      ADD_FAILURE() << c.name << ": extracted";
    } catch (const ZipError& error) {
      EXPECT_EQ(error.kind(), c.kind) << c.name << ": " << error.what();
    }
    EXPECT_FALSE(fs::exists(dir / "escaped.txt")) << c.name;
    EXPECT_FALSE(fs::exists(target / "link")) << c.name;
  }
}

TEST_F(ZipArchiveTest, ALinkAlreadyInTheFolderIsNotFollowed) {
  fs::create_directories(out);
  fs::create_directories(dir / "outside");
  // Here the link stands for a folder on the way to the entry and not for the entry itself. Such a
  // link is refused, whereas one at the entry's own name is replaced.
  fs::create_directory_symlink(dir / "outside", out / "pages");
  const fs::path path = archive([](ZipWriter& zip) { zip.add("pages/page.json", "{}"); });
  try {
    extractZip(path, out);
    ADD_FAILURE() << "wrote through a link";
  } catch (const ZipError& error) {
    EXPECT_EQ(error.kind(), ZipError::Kind::unsafeEntry);
  }
  EXPECT_TRUE(fs::is_empty(dir / "outside"));
}

TEST_F(ZipArchiveTest, DamagedAndForeignFilesEndInTheirError) {
  const std::string content(4000, 'q');
  // Stored without compression, so the content appears unchanged among the archive's bytes and can
  // be found and altered below.
  const fs::path good = archive([&](ZipWriter& zip) { zip.add("data.bin", content, {.stored = true}); });
  const std::string bytes = fileText(good);

  std::string flipped = bytes;
  flipped[flipped.find(content) + 100] = 'r';  // stored data no longer matches its CRC
  writeBytes(dir / "crc.zip", flipped);
  // A ZIP file is opened from the directory at its end, which the first half does not contain.
  writeBytes(dir / "cut.zip", bytes.substr(0, bytes.size() / 2));
  writeBytes(dir / "empty.zip", "");
  writeBytes(dir / "page.zip", "<html><body>Service unavailable</body></html>");

  struct Case {
    const char* file;
    ZipError::Kind kind;
  };
  const Case cases[] = {
      {"crc.zip", ZipError::Kind::checksumMismatch}, {"cut.zip", ZipError::Kind::cannotOpen},
      {"empty.zip", ZipError::Kind::cannotOpen},     {"page.zip", ZipError::Kind::cannotOpen},
      {"missing.zip", ZipError::Kind::cannotOpen},
  };
  for (const Case& c : cases) {
    try {
      // Every case has its own target, so what the checksum failure leaves behind can be looked at
      // separately.
      extractZip(dir / c.file, dir / (std::string("x-") + c.file));
      ADD_FAILURE() << c.file << ": extracted";
    } catch (const ZipError& error) {
      EXPECT_EQ(error.kind(), c.kind) << c.file << ": " << error.what();
    }
  }
  // No half-written file is left where the damaged entry would have gone.
  EXPECT_FALSE(fs::exists(dir / "x-crc.zip" / "data.bin"));
  // Anything still in the folder fails the test, temporary names included. The iterator throws if
  // the folder is missing, so this also relies on the target having been created before the
  // checksum failed.
  for (const auto& entry : fs::directory_iterator(dir / "x-crc.zip")) ADD_FAILURE() << entry.path();
}

TEST_F(ZipArchiveTest, AWriterThatIsNotFinishedLeavesNoFile) {
  {
    // Goes out of scope without finish, as it would when an exception cuts the work short. Neither
    // the final name nor the ".partial" one may remain.
    ZipWriter writer(dir / "abandoned.zip");
    writer.add("a", "b");
  }
  EXPECT_FALSE(fs::exists(dir / "abandoned.zip"));
  EXPECT_FALSE(fs::exists(dir / "abandoned.zip.partial"));

  fs::create_directories(dir / "tree/sub");
  writeBytes(dir / "tree/b.txt", "B");
  writeBytes(dir / "tree/sub/a.txt", "A");
  // Names are taken relative to the folder given, so its files land directly in the target and not
  // below a "tree" folder.
  const fs::path path = archive([&](ZipWriter& zip) { zip.addTree(dir / "tree"); });
  extractZip(path, out);
  EXPECT_EQ(fileText(out / "b.txt"), "B");
  EXPECT_EQ(fileText(out / "sub/a.txt"), "A");
}

}  // namespace
}  // namespace platform
