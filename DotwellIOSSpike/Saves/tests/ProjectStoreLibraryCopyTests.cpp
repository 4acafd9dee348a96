// The library's copy of a drawing and the journal meet: a picture first opened offline reaches the
// account under its drawing's own id and is found again under the post's id the screens use; an
// entry stays journaled until the service holds it; a journaled save that holds less than the
// library's copy (read from a damaged journal, or older than the service's version) gives way to
// it instead of being sent over it.
#include "SavesTestFixture.h"

#include <Platform/Storage/AlternatingSlots.h>
#include <Saves/ProjectSummaryStore.h>

#include <filesystem>
#include <map>
#include <fstream>

namespace dotwell::saves_test {
namespace {

using Kind = FakeAction::Kind;
using namespace std::chrono_literals;

using ProjectStoreLibraryCopy = SavesFixture;

// The screens open a single-drawing post's picture under the post's id; the project made from the
// post names its drawing by the drawing's own id.
TEST_F(ProjectStoreLibraryCopy, APictureFirstOpenedOfflineReachesTheAccountUnderItsDrawingsId) {
  DrawingRaw postDrawing = savesDrawing("pixel-o");
  const DrawingRaw board = savesDrawing("remote-o");
  library->posts["post-o"] = DotwellPost{
      .localId = "post-o", .remoteId = "remote-o", .type = "pixel_drawing", .title = "O", .drawings = {postDrawing}};
  store = openStore();
  // Offline: the fork and the updates wait in the library, unanswered.
  store->prepareProjectForPlay(board.id, std::string("post-o"));
  store->upsertSave(savesSave(board, {0, 1, 2}, 0.5, "post-o"));
  ASSERT_EQ(library->executed.back().kind, Kind::update);
  const auto sent = MurraDrawingData::fromJsonText(library->executed.back().data);
  ASSERT_TRUE(sent.has_value());
  EXPECT_EQ(sent->pixelDrawingId, "pixel-o") << "the update names the drawing the service's project holds";

  // The next launch is online: the fork and the update reach the service.
  store.reset();
  store = openStore();
  library->answerAll();
  awaitProjection();
  for (const auto& action : library->executed) {
    if (action.kind == Kind::update) {
      EXPECT_EQ(MurraDrawingData::fromJsonText(action.data)->pixelDrawingId, "pixel-o");
    }
  }
  ASSERT_TRUE(store->records().contains(board.id)) << "found under the id the screens open it by";
  EXPECT_EQ(store->records().at(board.id)->paintedIndices, (std::vector<std::int64_t>{0, 1, 2}));
  EXPECT_EQ(store->location().count(board.id), 1u);
  EXPECT_TRUE(store->pendingSaves().empty()) << "settled: the project carries the save";

  // A launch whose journal is gone shows the library's cells and forks no second project.
  store.reset();
  std::filesystem::remove_all(journalFolder());
  store = openStore();
  ASSERT_TRUE(store->records().contains(board.id));
  EXPECT_EQ(store->records().at(board.id)->paintedIndices, (std::vector<std::int64_t>{0, 1, 2}));
  library->executed.clear();
  store->prepareProjectForPlay(board.id, std::string("post-o"));
  EXPECT_TRUE(library->executed.empty()) << "the drawing has its project";
}

// Two pictures of two posts finished one after the other: each keeps its own record, finished.
TEST_F(ProjectStoreLibraryCopy, TwoPostsFinishedOneAfterTheOtherBothStayFinished) {
  const DrawingRaw boardA = savesDrawing("remote-a");
  const DrawingRaw boardB = savesDrawing("remote-b");
  library->posts["post-a"] = DotwellPost{.localId = "post-a",
                                         .remoteId = "remote-a",
                                         .type = "pixel_drawing",
                                         .title = "A",
                                         .drawings = {savesDrawing("pixel-a")}};
  library->posts["post-b"] = DotwellPost{.localId = "post-b",
                                         .remoteId = "remote-b",
                                         .type = "pixel_drawing",
                                         .title = "B",
                                         .drawings = {savesDrawing("pixel-b")}};
  store = openStore();
  const std::vector<std::int64_t> all{0, 1, 2, 3, 4, 5};
  store->prepareProjectForPlay(boardA.id, std::string("post-a"));
  library->answerAll();
  awaitProjection();
  store->upsertSave(savesSave(boardA, all, 1.0, "post-a"));
  library->answerAll();
  awaitProjection();
  store->prepareProjectForPlay(boardB.id, std::string("post-b"));
  library->answerAll();
  awaitProjection();
  store->upsertSave(savesSave(boardB, all, 1.0, "post-b"));
  library->answerAll();
  awaitProjection();
  for (const auto* id : {"remote-a", "remote-b"}) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(store->records().contains(id));
    EXPECT_TRUE(store->records().at(id)->complete);
  }
  // What the summaries of the catalog's tiles are made from: one finished project per post.
  std::map<std::string, SummaryStatus> byPost;
  for (const auto& [project, input] : store->summaryInputs()) {
    if (input.parentPostId) byPost[*input.parentPostId] = ProjectSummaryStore::status(input.isBook, input.saveStatuses);
  }
  EXPECT_EQ(byPost.size(), 2u);
  for (const auto& [post, status] : byPost) EXPECT_EQ(status, SummaryStatus::done) << post;
  store.reset();
  store = openStore();
  awaitProjection();
  for (const auto* id : {"remote-a", "remote-b"}) {
    SCOPED_TRACE(std::string("after a relaunch: ") + id);
    ASSERT_TRUE(store->records().contains(id));
    EXPECT_TRUE(store->records().at(id)->complete);
  }
}

// The library shows a save as soon as it stored its action; the journal keeps the save until the
// service holds it, so a community database lost before then (damaged and set aside) loses nothing.
TEST_F(ProjectStoreLibraryCopy, AnEntryStaysJournaledUntilTheServiceHoldsIt) {
  const DrawingRaw drawing = savesDrawing("d");
  library->putProject(
      savesProject("L", "pixel_drawing", savesSingleData(drawing, savesProgress(drawing, {0}, 1.0 / 6))));
  store = openStore();
  store->upsertSave(savesSave(drawing, {0, 1, 2}, 0.5));
  settle();
  EXPECT_EQ(store->pendingSaves().size(), 1u) << "the library's copy carries it, but only the library has it";
  library->answerAll();
  awaitProjection();
  EXPECT_TRUE(store->pendingSaves().empty()) << "settled once the service answered";
  EXPECT_FALSE(std::filesystem::exists(PendingSaveJournal(journalFolder()).fileFor(drawing.id)));
}

// At the replay, the journaled save is compared with what the library holds of the drawing.
TEST_F(ProjectStoreLibraryCopy, AJournaledSaveNeverGoesOverMoreCellsOfTheLibrary) {
  const DrawingRaw drawing = savesDrawing("d");
  const auto serviceTime = std::chrono::system_clock::time_point(std::chrono::seconds(1'600'000'000));
  struct Case {
    std::string name;
    /// The saves journaled in turn (the first a full entry, the later ones as changes), with when.
    std::vector<std::pair<std::vector<std::int64_t>, std::chrono::system_clock::time_point>> saves;
    bool damageNewestSlot;
    /// What the update sent holds; none: nothing is sent.
    std::optional<std::vector<std::int64_t>> sent;
    std::vector<std::int64_t> shown;
  };
  const std::vector<Case> cases = {
      {"the newest slot damaged: the older changes give way",
       {{{0}, serviceTime - 30s}, {{0, 1, 2}, serviceTime - 20s}, {{0, 1, 2, 3, 4}, serviceTime - 10s}},
       true,
       std::nullopt,
       {0, 1, 2, 3}},
      {"older than the service's version, with fewer cells",
       {{{0, 1}, serviceTime - 10s}},
       false,
       std::nullopt,
       {0, 1, 2, 3}},
      {"older, but holding every cell of the service's version and more",
       {{{0, 1, 2, 3, 4}, serviceTime - 10s}},
       false,
       std::vector<std::int64_t>{0, 1, 2, 3, 4},
       {0, 1, 2, 3, 4}},
      {"a restart made after the service's version", {{{}, serviceTime + 10s}}, false, std::vector<std::int64_t>{}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store.reset();
    library = std::make_shared<FakeLibrary>();
    std::filesystem::remove_all(journalFolder());
    library->putProject(
        savesProject("L", "pixel_drawing", savesSingleData(drawing, savesProgress(drawing, {0, 1, 2, 3}, 4.0 / 6))));
    {
      PendingSaveJournal journal(journalFolder());
      for (const auto& [cells, at] : c.saves) {
        auto save = savesSave(drawing, cells, static_cast<double>(cells.size()) / 6);
        ASSERT_TRUE(
            journal.write({.save = save, .kind = PendingSaveKind::update, .targetProjectId = "L", .savedAt = at}));
      }
    }
    if (c.damageNewestSlot) {
      auto base = PendingSaveJournal(journalFolder()).fileFor(drawing.id);
      base.replace_extension();
      const auto newest =
          platform::AlternatingSlots::read(base, PendingSaveJournal::kMaxEntryBytes).records.front().path;
      std::ofstream(newest, std::ios::binary | std::ios::trunc) << "DWS1 damaged by the disk";
    }

    store = openStore();
    std::optional<std::vector<std::int64_t>> sent;
    for (const auto& action : library->executed) {
      if (action.kind != Kind::update) continue;
      const auto data = MurraDrawingData::fromJsonText(action.data);
      sent = paintedIndices(data->progression, data->matrix);
    }
    EXPECT_EQ(sent, c.sent);
    ASSERT_TRUE(store->records().contains(drawing.id));
    EXPECT_EQ(store->records().at(drawing.id)->paintedIndices, c.shown);
    if (!c.sent) {
      EXPECT_TRUE(store->pendingSaves().empty()) << "the entry is settled by the library's copy";
    }
  }
}

}  // namespace
}  // namespace dotwell::saves_test
