// Garbage collection of remote files over the real tables: what nothing names goes, what a
// profile, post, project or a stored action still names stays.
#include "RemoteFileTestSupport.h"

#include <v2/remote_file/CollectGarbageRemoteFileActionJobFactory.h>

#include <database/ActionQueries.h>

#include <gtest/gtest.h>

namespace murra::test {
namespace {

using v2::models::LocalId;
using v2::models::RemoteId;
using v2::remote_file::CollectGarbageRemoteFileActionJobFactory;

// Runs real collections on the loop against the harness's files and index. Each test creates
// entries, collects, then checks both the index row and the file on disk.
class RemoteFileGarbageTests : public ::testing::Test {
 protected:
  // Creates an entry that has both a remote id and a local file. The same source path is
  // overwritten on each call, which works because createFileEntry copies it into the root.
  v2::remote_file::RemoteFileEntry downloaded(const std::string& remoteId) {
    writeFixture(h.dir / "src", "content of " + remoteId);
    return h.files->createFileEntry((h.dir / "src").string(), "png", RemoteId{remoteId});
  }
  // The factory gets the stored action bodies through a callback, so pending actions can protect
  // the files they name. invoke() yields the job, and the second pair of parentheses starts its
  // task. Returns whether the job succeeded.
  bool collect() {
    CollectGarbageRemoteFileActionJobFactory factory(
        h.index, [this] { return v2::remote_file::storedActionBodies(*h.database); });
    return std::holds_alternative<v2::action::ActionStatusSucceeded>(run(loop, factory.invoke()()));
  }

  platform::test::TestLoop loop;
  RemoteFileHarness h;
};

TEST_F(RemoteFileGarbageTests, PendingStoredActionKeepsItsFilesUntilItIsGone) {
  const auto named = downloaded("remote-named");
  const auto byRemoteId = downloaded("remote-in-body");
  const auto unnamed = downloaded("remote-unnamed");
  auto& actions = h.database->actionQueries();
  // A body can name a file in two ways: here by the entry's local id, nested inside an object, and
  // in the second action by its remote id. Both must protect the file.
  actions.upsertAction("project_action_update",
                       R"({"project_id":"p","remote_file_entry_ids":{"picture":")" + named.localId.value + R"("}})",
                       "a1");
  actions.upsertAction("profile_action_update", R"({"picture_file_id":"remote-in-body"})", "a2");

  ASSERT_TRUE(collect());
  EXPECT_TRUE(h.files->peekFileEntry(named.localId)->readOnlyFilePath);
  EXPECT_TRUE(h.files->peekFileEntry(byRemoteId.localId)->readOnlyFilePath);
  EXPECT_FALSE(h.files->peekFileEntry(unnamed.localId));
  // The path comes from the entry returned at creation, since the index no longer has a row to
  // ask. It shows that the file went along with the row.
  EXPECT_FALSE(std::filesystem::exists(*unnamed.readOnlyFilePath));

  // With the actions gone nothing names the two remaining entries, so the next run removes what
  // the first one had to keep.
  actions.deleteAll();
  ASSERT_TRUE(collect());
  EXPECT_FALSE(h.files->peekFileEntry(named.localId));
  EXPECT_FALSE(std::filesystem::exists(*named.readOnlyFilePath));
  EXPECT_FALSE(h.files->peekFileEntry(byRemoteId.localId));
}

TEST_F(RemoteFileGarbageTests, LocalOnlyAndRemoteOnlyEntriesSurviveAndMissingFilesLoseTheirRow) {
  writeFixture(h.dir / "local", "never uploaded");
  // Without a remote id the content exists nowhere else as far as the index knows, so the entry
  // stays although nothing names it.
  const auto localOnly = h.files->createFileEntry((h.dir / "local").string(), "png", std::nullopt);
  // The reverse case: a remote id and no local path. There is no file to free, and the row stays.
  const auto remoteOnly = h.files->createEmptyFileEntry("png", RemoteId{"only-remote"});
  const auto vanished = downloaded("vanished");
  // The row still holds a path but the file is gone. The run must succeed despite that and drop
  // the row.
  std::filesystem::remove(*vanished.readOnlyFilePath);

  ASSERT_TRUE(collect());
  EXPECT_TRUE(h.files->peekFileEntry(localOnly.localId)->readOnlyFilePath);
  EXPECT_TRUE(h.files->peekFileEntry(remoteOnly.localId));
  EXPECT_FALSE(h.files->peekFileEntry(vanished.localId));
}

}  // namespace
}  // namespace murra::test
