// Local file entries under the storage root, over the real index table: creation, hashing, disk
// usage, local deletion, clearing, and the path-fixing index.
#include "RemoteFileTestSupport.h"

#include <v2/remote_file/RemoteFileMapper.h>

#include <core/DiskUsage.h>

#include <gtest/gtest.h>

namespace murra::test {
namespace {

using v2::models::LocalId;
using v2::models::RemoteId;
using v2::remote_file::IndexRepository;
using v2::remote_file::IndexRepositoryPathFixer;
using v2::remote_file::RemoteFileEntry;
using v2::remote_file::RemoteFileSystem;
using v2::remote_file::RemoteFileSystemImpl;

class RemoteFileSystemTests : public ::testing::Test {
 protected:
  platform::test::TestLoop loop;
  // h.index and h.stored show the same rows in two ways: h.stored gives the paths as kept in the
  // table, h.index turns them into absolute paths under the root.
  RemoteFileHarness h;
};

// The entry's file is a copy named local id plus extension. The id has 36 characters, the length
// of a UUID in text form, and the source file has to survive.
TEST_F(RemoteFileSystemTests, CreatedEntryIsACopyInTheRootNamedByItsId) {
  writeFixture(h.dir / "source.png", "pixels");
  const auto entry = h.files->createFileEntry((h.dir / "source.png").string(), "png", std::nullopt);
  ASSERT_TRUE(entry.readOnlyFilePath);
  const std::filesystem::path path(*entry.readOnlyFilePath);
  EXPECT_EQ(path.parent_path(), h.dir / "root");
  EXPECT_EQ(path.filename().string(), entry.localId.value + ".png");
  EXPECT_EQ(entry.localId.value.size(), 36u);
  EXPECT_EQ(readFixture(path), "pixels");
  EXPECT_TRUE(std::filesystem::exists(h.dir / "source.png"));
  EXPECT_EQ(h.files->peekFileEntry(entry.localId), entry);
  // The index keeps the path relative to the root.
  EXPECT_EQ(h.stored->readIndex(entry.localId)->internalPath, entry.localId.value + ".png");
}

TEST_F(RemoteFileSystemTests, BadInputLeavesNothingBehind) {
  // The root must be absolute, and the constructor refuses a relative one. The same call is
  // repeated below to check the message, which includes the path that was given.
  EXPECT_THROW(RemoteFileSystemImpl("relative/root", h.index, std::make_shared<core::UuidManagerImpl>(), nullptr,
                                    platform::ioPool(), 1),
               std::invalid_argument);
  try {
    RemoteFileSystemImpl("relative/root", h.index, std::make_shared<core::UuidManagerImpl>(), nullptr,
                         platform::ioPool(), 1);
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Root dir should be absolute. Found relative/root");
  }
  EXPECT_THROW(h.files->createFileEntry((h.dir / "missing.png").string(), "png", std::nullopt),
               std::filesystem::filesystem_error);
  writeFixture(h.dir / "a.png", "a");
  // The extension becomes part of a file name under the root, so one that is empty, starts with a
  // dot or contains a slash is refused. "../x" could otherwise lead out of the folder.
  for (const char* extension : {"../x", "", ".hidden", "a/b"}) {
    EXPECT_THROW(h.files->createFileEntry((h.dir / "a.png").string(), extension, std::nullopt), std::invalid_argument)
        << extension;
  }
  // Holds for each failed call above: neither an index row nor a half-made file may remain.
  EXPECT_TRUE(h.index->readAll().empty());
  EXPECT_TRUE(std::filesystem::is_empty(h.dir / "root"));
}

TEST_F(RemoteFileSystemTests, HashesAndDiskUsage) {
  writeFixture(h.dir / "empty", "");
  writeFixture(h.dir / "abc", "abc");
  EXPECT_EQ(h.files->computeFileHash((h.dir / "empty").string()), RemoteFileSystem::EMPTY_FILE_HASH);
  EXPECT_EQ(h.files->computeFileHash((h.dir / "abc").string()),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // A missing file gives a marker value and no exception. An entry that has no local file gives
  // the same marker, so callers can compare hashes without checking for existence first.
  EXPECT_EQ(h.files->computeFileHash((h.dir / "nothing").string()), RemoteFileSystem::NOT_EXISTING_FILE_HASH);
  const auto remoteOnly = h.files->createEmptyFileEntry("png", RemoteId{"r1"});
  EXPECT_EQ(h.files->computeFileHash(remoteOnly.localId), RemoteFileSystem::NOT_EXISTING_FILE_HASH);

  // Each file counts its own size / 1000, rounded down: 999 -> 0, 1000 -> 1, 2500 -> 2.
  for (const auto& [name, size] :
       std::vector<std::pair<std::string, std::size_t>>{{"a", 999}, {"b", 1000}, {"c", 2500}}) {
    writeFixture(h.dir / name, std::string(size, 'x'));
    h.files->createFileEntry((h.dir / name).string(), "bin", std::nullopt);
  }
  // 0 + 1 + 2 = 3. Adding the sizes first would give 4499 / 1000 = 4, so the rounding has to
  // happen per file. The fixtures "empty" and "abc" never became entries and do not count.
  EXPECT_EQ(h.files->computeLocalDiskUsageInKo(), 3);
}

TEST_F(RemoteFileSystemTests, DeleteLocallyKeepsTheEntryAndClearKeepsTheIndex) {
  writeFixture(h.dir / "s.png", "s");
  const auto entry = h.files->createFileEntry((h.dir / "s.png").string(), "png", RemoteId{"r-9"});
  // Returns true only when a local file was there to delete. The second call finds none and
  // returns false, as does an unknown id; neither throws.
  EXPECT_TRUE(h.files->deleteFileLocally(entry.localId));
  EXPECT_FALSE(std::filesystem::exists(*entry.readOnlyFilePath));
  // The row keeps its remote id and loses just the path.
  EXPECT_EQ(h.files->peekFileEntry(entry.localId), (RemoteFileEntry{entry.localId, RemoteId{"r-9"}, std::nullopt}));
  EXPECT_FALSE(h.files->deleteFileLocally(entry.localId));
  EXPECT_FALSE(h.files->deleteFileLocally(LocalId{"unknown"}));

  const auto kept = h.files->createFileEntry((h.dir / "s.png").string(), "png", RemoteId{"r-10"});
  // clear() empties the root but leaves the folder itself and the index rows. The kept entry then
  // reads without a path, because its file is gone.
  h.files->clear();
  EXPECT_TRUE(std::filesystem::is_directory(h.dir / "root"));
  EXPECT_EQ(h.files->peekFileEntry(kept.localId), (RemoteFileEntry{kept.localId, RemoteId{"r-10"}, std::nullopt}));
}

TEST_F(RemoteFileSystemTests, ObserveEmitsChangesAndNeverDownloads) {
  const auto entry = h.files->createEmptyFileEntry("png", RemoteId{"r1"});
  // The file is already on disk, but the row has no path yet. The first value must therefore lack
  // one: the index decides, not the folder.
  writeFixture(h.dir / "root" / (entry.localId.value + ".png"), "later");
  // The index is written once, after the first value: every write re-runs the stream, so writing
  // on each check could deliver two values before the next check looks.
  bool written = false;
  // The predicate does two jobs: it triggers the change once the first value is in, and it ends
  // the collection when two have arrived.
  const auto seen = collectUntil<RemoteFileEntry>(
      loop, h.files->observeFileEntry(entry.localId), [&](const auto& values) {
        if (values.size() == 1 && !written) {
          written = true;
          h.index->writeIndex(
              {entry.localId, "png", RemoteId{"r1"}, (h.dir / "root" / (entry.localId.value + ".png")).string()});
        }
        return values.size() >= 2;
      });
  EXPECT_FALSE(seen[0].readOnlyFilePath);
  EXPECT_TRUE(seen[1].readOnlyFilePath);
}

TEST(RemoteFileIndexPaths, RelativeToTheRootBySegments) {
  struct Case {
    const char* path;
    const char* root;
    const char* expected;  // nullptr: refused
  };
  // Paths are compared segment by segment after "." and doubled slashes are dropped. From "/r/s"
  // to "/x/b.jpg" two steps up leave s and r, giving "../../x/b.jpg". A ".." at the very top of a
  // path has nowhere to go and is dropped, so "/../r/a" is "/r/a". A root that contains ".." or is
  // relative is refused.
  const std::vector<Case> cases = {
      {"/r/files/a.jpg", "/r", "files/a.jpg"},
      {"/r", "/r", "."},
      {"/r/./x//y.png", "/r/", "x/y.png"},
      {"/x/b.jpg", "/r/s", "../../x/b.jpg"},
      {"/../r/a", "/r", "a"},
      {"/r/a", "/r/../s", nullptr},
      {"/r/a", "r", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + std::string(" in ") + c.root);
    if (c.expected) {
      EXPECT_EQ(IndexRepositoryPathFixer::relativize(c.path, c.root), c.expected);
    } else {
      EXPECT_THROW(IndexRepositoryPathFixer::relativize(c.path, c.root), std::invalid_argument);
    }
  }
}

TEST_F(RemoteFileSystemTests, IndexHandsOutOnlyExistingPathsInsideTheRoot) {
  const auto root = h.dir / "root";
  writeFixture(root / "a.jpg", "a");
  writeFixture(h.dir / "outside.jpg", "o");
  h.index->writeIndex({LocalId{"a"}, "jpg", std::nullopt, (root / "a.jpg").string()});
  // A relative path is taken as relative to the root, so this row reads back the same as "a".
  h.index->writeIndex({LocalId{"rel"}, "jpg", std::nullopt, std::string("a.jpg")});
  h.index->writeIndex({LocalId{"gone"}, "jpg", RemoteId{"g"}, (root / "gone.jpg").string()});
  // Written through h.stored, past the path handling of h.index, so that the table really holds a
  // path leading up and an absolute one.
  h.stored->writeIndex({LocalId{"escape"}, "jpg", std::nullopt, std::string("../outside.jpg")});
  h.stored->writeIndex({LocalId{"abs"}, "jpg", std::nullopt, (h.dir / "outside.jpg").string()});

  EXPECT_EQ(h.stored->readIndex(LocalId{"a"})->internalPath, "a.jpg");
  EXPECT_EQ(h.index->readIndex(LocalId{"a"})->internalPath, (root / "a.jpg").string());
  EXPECT_EQ(h.index->readIndex(LocalId{"rel"})->internalPath, (root / "a.jpg").string());
  // A path whose file does not exist is withheld on reading. The row keeps it, so the path can be
  // handed out again once the file is back.
  EXPECT_FALSE(h.index->readIndex(LocalId{"gone"})->internalPath);
  EXPECT_EQ(h.stored->readIndex(LocalId{"gone"})->internalPath, "gone.jpg");  // reading never rewrites
  // Nothing the index says can point the library at a file outside its root.
  EXPECT_FALSE(h.index->readIndex(LocalId{"escape"})->internalPath);
  EXPECT_FALSE(h.index->readIndex(LocalId{"abs"})->internalPath);
  // Rows with a withheld path are still listed, so all five come back. Readers must check the path
  // and not take it for granted.
  EXPECT_EQ(h.index->readAll().size(), 5u);
  EXPECT_EQ(h.index->readIndexFromRemoteId(RemoteId{"g"})->localFileEntryId, LocalId{"gone"});
}

// Counts the calls an index makes to its conditioner, and neither delays nor fails them.
class CountingConditioner final : public core::RepositoryConditioner {
 public:
  void conditionRead(const core::Repository&) override { ++reads; }
  void conditionWrite(const core::Repository&) override { ++writes; }
  int reads = 0;
  int writes = 0;
};

TEST_F(RemoteFileSystemTests, ConditionerSeesReadsAndWritesOnly) {
  auto conditioner = std::make_shared<CountingConditioner>();
  // Installed after the harness has built h.index, and it must still take effect on that index.
  h.devTool->installRepositoryConditioner(conditioner);
  h.index->writeIndex({LocalId{"a"}, "jpg", RemoteId{"r"}, std::nullopt});
  h.index->readIndex(LocalId{"a"});
  h.index->readIndexFromRemoteId(RemoteId{"r"});
  h.index->readAll();
  h.index->readGarbageableIndexes();
  h.index->del(LocalId{"a"});
  h.index->clear();
  // The four reads are the two single lookups, readAll and readGarbageableIndexes. Only writeIndex
  // counts as a write: del and clear do not reach the conditioner.
  EXPECT_EQ(conditioner->reads, 4);
  EXPECT_EQ(conditioner->writes, 1);
  // The no-op tool has no conditioner to give, and asking for one throws instead of returning
  // null.
  EXPECT_THROW(core::createNoopRepositoryDevTool()->repositoryConditioner(), std::logic_error);
}

// Declares two file slots for posts, one nested under "files" and one at the top level, and none
// for projects, whatever type is asked for.
class TwoSlotConfigurator final : public v2::remote_file::RemoteFileConfigurator {
 public:
  v2::remote_file::RemoteFileConfigMap getProjectConfig(const std::string&) override { return {}; }
  v2::remote_file::RemoteFileConfigMap getPostConfig(const std::string&) override {
    using v2::json_path::JsonPath::RootBuilder;
    // Each slot gives the place of the remote id in the post's JSON, then the file extension and
    // the MIME type.
    return {{"picture", {RootBuilder().obj("files").value("picture"), "png", "image/png"}},
            {"animation", {RootBuilder().value("animation"), "bin", "application/octet-stream"}}};
  }
};

TEST_F(RemoteFileSystemTests, MapperResolvesKnownRemoteIdsOnly) {
  const auto entry = h.files->createEmptyFileEntry("png", RemoteId{"known"});
  v2::remote_file::RemoteFileMapperImpl mapper(std::make_shared<TwoSlotConfigurator>(), h.index);
  // Each configured slot gets a key in the result. "animation" is absent from this body, so it
  // maps to INVALID, while "known" resolves to the entry's local id.
  EXPECT_EQ(mapper.mapPostRemoteFiles("drawing", R"({"files":{"picture":"known"}})"),
            (v2::remote_file::RemoteFileEntryIds{{"animation", LocalId::INVALID()}, {"picture", entry.localId}}));
  // Remote ids without an index row also map to INVALID, so the result does not tell an absent id
  // from an unknown one.
  EXPECT_EQ(mapper.mapPostRemoteFiles("drawing", R"({"files":{"picture":"unknown"},"animation":"nope"})"),
            (v2::remote_file::RemoteFileEntryIds{{"animation", LocalId::INVALID()}, {"picture", LocalId::INVALID()}}));
  // Without configured slots the result is empty. A body that is an array and not an object
  // throws; the exception's type is left open.
  EXPECT_TRUE(mapper.mapProjectRemoteFiles("drawing", "{}").empty());
  EXPECT_ANY_THROW(mapper.mapPostRemoteFiles("drawing", "[1,2]"));
}

}  // namespace
}  // namespace murra::test
