// Acknowledged saves survive a kill: the process dies at each point of a save's way into the
// library, a new store is built over the same container and library, and the progress is there
// with no project made twice. Also: discards survive a restart, and a corrupt journal file is set
// aside while the others replay.
#include "SavesTestFixture.h"

#include <fstream>
#include <limits>

namespace dotwell::saves_test {
namespace {

enum class KillPoint { afterJournalWrite, afterActionStored, afterServiceAnswered };

struct KillCase {
  std::string name;
  KillPoint point;
  /// "new", "post" (a fork from a post) or "located".
  std::string path;
};

std::vector<KillCase> killCases() {
  std::vector<KillCase> cases;
  for (const auto& [pointName, point] : {std::pair{"AfterJournalWrite", KillPoint::afterJournalWrite},
                                         std::pair{"AfterActionStored", KillPoint::afterActionStored},
                                         std::pair{"AfterServiceAnswered", KillPoint::afterServiceAnswered}}) {
    for (const char* path : {"new", "post", "located"}) {
      std::string name = std::string(pointName) + "_" + path;
      cases.push_back({name, point, path});
    }
  }
  return cases;
}

class ProjectStoreKill : public SavesFixture, public ::testing::WithParamInterface<KillCase> {};

TEST_P(ProjectStoreKill, ProgressIsRestoredAndNoProjectIsDuplicated) {
  const KillCase& c = GetParam();
  const DrawingRaw drawing = savesDrawing("kill-me");
  std::optional<std::string> postId;
  if (c.path == "post") {
    DotwellPost post{.localId = "post-k", .remoteId = "remote-post-k", .type = "pixel_drawing", .title = "K", .drawings = {drawing}};
    library->posts["post-k"] = post;
    postId = "post-k";
  }
  if (c.path == "located") {
    library->putProject(savesProject("L", "pixel_drawing", savesSingleData(drawing, savesProgress(drawing, {0}, 1.0 / 6))));
  }
  store = openStore();

  library->losesActions = c.point == KillPoint::afterJournalWrite;
  store->upsertSave(savesSave(drawing, {0, 1, 2}, 0.5, postId));
  library->losesActions = false;
  if (c.point == KillPoint::afterServiceAnswered) library->answerAll(false);
  store.reset();  // killed: nothing after this point ran

  store = openStore();
  ASSERT_TRUE(store->records().contains(drawing.id));
  EXPECT_DOUBLE_EQ(store->records().at(drawing.id)->progress, 0.5) << "restored before the library answers";

  // The service comes back; whatever was resent reaches it.
  library->answerAll();
  awaitProjection();
  EXPECT_EQ(library->projectCountFor(drawing.id), 1u);
  const auto& record = *store->records().at(drawing.id);
  EXPECT_DOUBLE_EQ(record.progress, 0.5);
  EXPECT_EQ(record.paintedIndices, (std::vector<std::int64_t>{0, 1, 2}));
  EXPECT_TRUE(store->pendingSaves().empty()) << "settled once a projected project carries the save";
  EXPECT_FALSE(std::filesystem::exists(PendingSaveJournal(journalFolder()).fileFor(drawing.id)));
}

INSTANTIATE_TEST_SUITE_P(EachPoint, ProjectStoreKill, ::testing::ValuesIn(killCases()),
                         [](const ::testing::TestParamInfo<KillCase>& param) { return param.param.name; });

using ProjectStoreRestart = SavesFixture;

// Each entry reads back as it was written, with and without its optional members, with texts that
// need escaping and the widest numbers.
TEST_F(ProjectStoreRestart, JournalEntriesReadBackAsWritten) {
  PendingSaveJournal journal(journalFolder());
  DrawingRaw plain = savesDrawing("plain");
  DrawingRaw rich = savesDrawing("r\u00e9sum\u00e9 \"quoted\" / \\ \n");
  rich.difficulty = 3;
  rich.colors["10"] = "#0A0B0C";
  rich.matrix.push_back({-1, 0, std::numeric_limits<std::int64_t>::max()});
  const std::vector<PendingSave> entries = {
      {.save = savesSave(plain, {}, 0), .kind = PendingSaveKind::update, .targetProjectId = "P",
       .savedAt = std::chrono::system_clock::time_point(std::chrono::milliseconds(1))},
      {.save = savesSave(rich, {0, 5, 7}, 1.0 / 3, std::string("post-\u00e9")), .kind = PendingSaveKind::fork,
       .targetProjectId = "F-1", .savedAt = std::chrono::system_clock::time_point(std::chrono::milliseconds(1'700'000'000'123))},
  };
  auto withPrompt = entries[1];
  withPrompt.save.drawingId = "prompted";
  withPrompt.save.aiPrompt = "a cat \t in \"space\"";
  withPrompt.save.origin = "ml";
  withPrompt.kind = PendingSaveKind::create;
  for (const auto& entry : entries) ASSERT_TRUE(journal.write(entry));
  ASSERT_TRUE(journal.write(withPrompt));
  const auto loaded = journal.loadAll();
  ASSERT_EQ(loaded.size(), 3u);
  EXPECT_EQ(loaded.at(plain.id), entries[0]);
  EXPECT_EQ(loaded.at(rich.id), entries[1]);
  EXPECT_EQ(loaded.at("prompted"), withPrompt);
}

TEST_F(ProjectStoreRestart, CorruptJournalEntryIsSetAsideAndTheOthersReplay) {
  store = openStore();
  library->losesActions = true;
  store->upsertSave(savesSave(savesDrawing("a"), {0}, 0.2));
  store->upsertSave(savesSave(savesDrawing("b"), {1}, 0.3));
  library->losesActions = false;
  store.reset();
  const auto broken = PendingSaveJournal(journalFolder()).fileFor("a");
  std::ofstream(broken, std::ios::trunc) << "{not json";

  store = openStore();
  library->answerAll();
  awaitProjection();
  EXPECT_FALSE(store->records().contains("a"));
  ASSERT_TRUE(store->records().contains("b"));
  EXPECT_DOUBLE_EQ(store->records().at("b")->progress, 0.3);
  auto aside = broken;
  aside += ".corrupt";
  EXPECT_TRUE(std::filesystem::exists(aside));
}

TEST_F(ProjectStoreRestart, DiscardSurvivesARestartAndAReappearingProjectIsArchivedAgain) {
  const DrawingRaw drawing = savesDrawing("gone");
  library->putProject(savesProject("G", "pixel_drawing", savesSingleData(drawing, savesProgress(drawing, {0}, 0.2))));
  store = openStore();
  ASSERT_TRUE(store->records().contains(drawing.id));
  library->losesActions = true;  // the archive never reached the library
  store->archiveProject(drawing.id);
  library->losesActions = false;
  EXPECT_FALSE(store->records().contains(drawing.id));
  store.reset();

  library->executed.clear();
  store = openStore();
  EXPECT_FALSE(store->records().contains(drawing.id));
  EXPECT_FALSE(store->summaryInputs().contains("G"));
  ASSERT_EQ(library->executed.size(), 1u);
  EXPECT_EQ(library->executed.front().kind, FakeAction::Kind::archive);
  EXPECT_EQ(library->executed.front().projectId, "G");
}

}  // namespace
}  // namespace dotwell::saves_test
