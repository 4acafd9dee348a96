// A full disk: a save the journal cannot take is kept in memory and shown, the person is told
// once, and the save is written as soon as space returns; nothing journaled before is rolled back.
#include "SavesTestFixture.h"

#include <Platform/Storage/AtomicFileTestHooks.h>
#include <Platform/Storage/StorageError.h>

#include <cerrno>

namespace dotwell::saves_test {
namespace {

using namespace std::chrono_literals;

void failForLackOfSpace(const std::filesystem::path& temporaryFile) {
  throw platform::StorageError("write", temporaryFile, ENOSPC);
}

class ProjectStoreDiskFull : public SavesFixture {
 protected:
  ~ProjectStoreDiskFull() override { platform::detail::AtomicFileTestHooks::setBeforeRename(nullptr); }

  std::shared_ptr<ProjectStoreImpl> openTellingStore() {
    auto made = ProjectStoreImpl::make({.bridge = library,
                                        .journalFolder = journalFolder(),
                                        .toolDiscovery = nullptr,
                                        .contentWorkers = 2,
                                        .onStorageFull = [this] { ++told; },
                                        .onSavesWritten = [this] { ++written; }});
    loop.runUntil([&] { return made->projectedOnce() && !made->contentPhaseRunning(); });
    loop.runUntilIdle();
    return made;
  }

  int told = 0;
  int written = 0;
};

TEST_F(ProjectStoreDiskFull, SavesWaitInMemoryAndAreWrittenWhenSpaceReturns) {
  const DrawingRaw drawing = savesDrawing("full");
  const DrawingRaw earlier = savesDrawing("earlier");
  store = openTellingStore();
  library->losesActions = true;  // nothing reaches a project: the journal alone holds the saves
  store->upsertSave(savesSave(earlier, {0, 1}, 0.4));
  ASSERT_TRUE(store->unjournaledDrawings().empty());

  platform::detail::AtomicFileTestHooks::setBeforeRename(failForLackOfSpace);
  store->upsertSave(savesSave(drawing, {0}, 0.2));
  store->upsertSave(savesSave(drawing, {0, 1, 2}, 0.5));
  EXPECT_EQ(told, 1) << "told once, not at every save";
  EXPECT_EQ(store->unjournaledDrawings(), std::set<std::string>{drawing.id});
  EXPECT_EQ(store->records().at(drawing.id)->paintedIndices, (std::vector<std::int64_t>{0, 1, 2})) << "shown meanwhile";
  loop.advance(ProjectStoreImpl::kJournalRetryInterval);
  EXPECT_EQ(told, 1) << "a retry that fails again tells nothing new";
  EXPECT_EQ(written, 0);

  platform::detail::AtomicFileTestHooks::setBeforeRename(nullptr);
  loop.advance(ProjectStoreImpl::kJournalRetryInterval);
  EXPECT_TRUE(store->unjournaledDrawings().empty());
  EXPECT_EQ(written, 1) << "told the saves are written at last";
  const auto journaled = PendingSaveJournal(journalFolder()).loadAll();
  ASSERT_TRUE(journaled.contains(drawing.id)) << "written once space returned";
  EXPECT_EQ(journaled.at(drawing.id).save.paintedIndices, (std::vector<std::int64_t>{0, 1, 2}));
  ASSERT_TRUE(journaled.contains(earlier.id)) << "what was journaled before stays";
  EXPECT_EQ(journaled.at(earlier.id).save.paintedIndices, (std::vector<std::int64_t>{0, 1}));

  // A later full disk is told again.
  platform::detail::AtomicFileTestHooks::setBeforeRename(failForLackOfSpace);
  store->upsertSave(savesSave(savesDrawing("later"), {0}, 0.2));
  EXPECT_EQ(told, 2);
}

// A journal the disk refuses for another reason (its folder unwritable, a file in its way that
// cannot be moved) holds the save in memory alone just the same: the person is told as of a full
// disk, and told again when it is written.
TEST_F(ProjectStoreDiskFull, ASaveTheJournalRefusesForAnyReasonIsToldLikeAFullDisk) {
  const DrawingRaw drawing = savesDrawing("refused");
  store = openTellingStore();
  library->losesActions = true;
  platform::detail::AtomicFileTestHooks::setBeforeRename(
      [](const std::filesystem::path& temp) { throw platform::StorageError("rename", temp, EACCES); });
  store->upsertSave(savesSave(drawing, {0, 1}, 0.3));
  EXPECT_EQ(told, 1);
  EXPECT_EQ(store->unjournaledDrawings(), std::set<std::string>{drawing.id});

  platform::detail::AtomicFileTestHooks::setBeforeRename(nullptr);
  loop.advance(ProjectStoreImpl::kJournalRetryInterval);
  EXPECT_TRUE(store->unjournaledDrawings().empty());
  EXPECT_EQ(written, 1);
  EXPECT_TRUE(PendingSaveJournal(journalFolder()).loadAll().contains(drawing.id));
}

}  // namespace
}  // namespace dotwell::saves_test
