// Acknowledged saves survive a kill: the process dies at each point of a save's way into the
// library, a new store is built over the same container and library, and the progress is there
// with no project made twice. Also: discards survive a restart, and a corrupt journal file is set
// aside while the others replay.
#include <Platform/Storage/DamagedFile.h>
#include "SavesTestFixture.h"

#include <Platform/Core/Json.h>
#include <Platform/Storage/AlternatingSlots.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <limits>
#include <map>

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
    // The screens open a post's picture under the post's id.
    DotwellPost post{
        .localId = "post-k", .remoteId = drawing.id, .type = "pixel_drawing", .title = "K", .drawings = {drawing}};
    library->posts["post-k"] = post;
    postId = "post-k";
  }
  if (c.path == "located") {
    library->putProject(
        savesProject("L", "pixel_drawing", savesSingleData(drawing, savesProgress(drawing, {0}, 1.0 / 6))));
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
      {.save = savesSave(plain, {}, 0),
       .kind = PendingSaveKind::update,
       .targetProjectId = "P",
       .savedAt = std::chrono::system_clock::time_point(std::chrono::milliseconds(1))},
      {.save = savesSave(rich, {0, 5, 7}, 1.0 / 3, std::string("post-\u00e9")),
       .kind = PendingSaveKind::fork,
       .targetProjectId = "F-1",
       .savedAt = std::chrono::system_clock::time_point(std::chrono::milliseconds(1'700'000'000'123))},
  };
  auto withPrompt = entries[1];
  withPrompt.save.drawingId = "prompted";
  withPrompt.save.aiPrompt = "a cat \t in \"space\"";
  withPrompt.save.origin = "ml";
  withPrompt.kind = PendingSaveKind::create;
  withPrompt.madeBeforeProjection = true;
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
  EXPECT_EQ(platform::damagedCopiesOf(broken).size(), 1u);
}

// The community database set aside and made anew while a creation is still in the journal: the
// service holds the project, the new database nothing until the user's list is fetched again
// (there under a new local id). The replay must find the drawing in the fetched list rather
// than create the project a second time.
TEST_F(ProjectStoreRestart, AJournaledCreationIsNotMadeAgainWhenTheDatabaseWasMadeAnew) {
  const DrawingRaw drawing = savesDrawing("made-anew");
  store = openStore();
  store->upsertSave(savesSave(drawing, {0, 1, 2}, 0.5));
  library->answerAll(false);  // the service holds it; the store is killed before it hears so
  store.reset();
  ASSERT_TRUE(std::filesystem::exists(PendingSaveJournal(journalFolder()).fileFor(drawing.id)));
  const auto serviceHolds = library->stored;
  library->stored.clear();
  library->storedIds.clear();
  library->synced = false;
  const std::size_t executedBefore = library->executed.size();

  store = openStore();
  ASSERT_TRUE(store->records().contains(drawing.id));
  EXPECT_DOUBLE_EQ(store->records().at(drawing.id)->progress, 0.5) << "shown while the list is fetched";
  for (auto [id, project] : serviceHolds) {
    project.id = "refetched-" + id;
    library->putProject(project);
  }
  library->synced = true;
  library->answerAll();
  awaitProjection();

  EXPECT_EQ(library->projectCountFor(drawing.id), 1u);
  for (std::size_t i = executedBefore; i < library->executed.size(); ++i)
    EXPECT_NE(library->executed[i].kind, FakeAction::Kind::create)
        << "created again as " << library->executed[i].projectId;
  ASSERT_TRUE(store->records().contains(drawing.id));
  EXPECT_EQ(store->records().at(drawing.id)->paintedIndices, (std::vector<std::int64_t>{0, 1, 2}));
  EXPECT_TRUE(store->pendingSaves().empty()) << "settled by the fetched project";
}

// Later saves of a drawing are written as changes against the drawing's full entry, into two
// slots in turn. What a restart finds on disk after a kill at any step of that, a torn slot, or
// damage, decides what is replayed: each case lays out the files and names the save that must
// load (or none). Changes kept in a file of their own, as earlier versions wrote them, still load.
TEST_F(ProjectStoreRestart, ChangesAgainstTheFullEntryLoadAsTheLatestSave) {
  const DrawingRaw drawing = savesDrawing("changes");
  const auto entryOf = [&](std::vector<std::int64_t> painted, double progress, std::int64_t at) {
    PendingSave entry{.save = savesSave(drawing, std::move(painted), progress),
                      .kind = PendingSaveKind::update,
                      .targetProjectId = "P",
                      .savedAt = std::chrono::system_clock::time_point(std::chrono::milliseconds(at))};
    entry.save.aiPrompt = "a fox";
    return entry;
  };
  const PendingSave first = entryOf({0, 1}, 2.0 / 6, 1);
  const PendingSave second = entryOf({0, 1, 2, 5}, 4.0 / 6, 2);
  PendingSave third = entryOf({1, 2, 5}, 3.0 / 6, 3);  // a cell cleared again
  third.save.origin = "photo";
  third.save.aiPrompt.reset();
  const PendingSave restarted = entryOf({4}, 1.0 / 6, 4);

  // The files as each step leaves them.
  PendingSaveJournal journal(journalFolder());
  const auto fullPath = journal.fileFor(drawing.id);
  auto deltaPath = fullPath;
  deltaPath.replace_extension(".delta");
  auto slotBase = fullPath;
  slotBase.replace_extension();
  const auto slotPaths = platform::AlternatingSlots::pathsFor(slotBase);
  ASSERT_TRUE(journal.write(first));
  const std::string firstFull = platform::test::fileText(fullPath);
  ASSERT_TRUE(journal.write(second));
  ASSERT_TRUE(journal.write(third));
  EXPECT_EQ(platform::test::fileText(fullPath), firstFull) << "later saves leave the full entry as it was";
  const auto written = platform::AlternatingSlots::read(slotBase, PendingSaveJournal::kMaxEntryBytes);
  ASSERT_EQ(written.records.size(), 2u);
  const std::string thirdDelta = written.records[0].payload;
  const std::string secondDelta = written.records[1].payload;
  EXPECT_LT(platform::test::fileText(written.records[0].path).size(), firstFull.size());
  EXPECT_FALSE(std::filesystem::exists(deltaPath));
  EXPECT_EQ(journal.loadAll().at(drawing.id), third);
  // Another launch writes the drawing's full entry again on its first save.
  ASSERT_TRUE(PendingSaveJournal(journalFolder()).write(restarted));
  const std::string restartedFull = platform::test::fileText(fullPath);
  EXPECT_FALSE(std::filesystem::exists(slotPaths[0]));
  EXPECT_FALSE(std::filesystem::exists(slotPaths[1]));

  // An entry as journals wrote it before changes were kept apart: no entry id.
  const std::string oldFormat =
      R"({"drawing_id":"changes","drawing":{"id":"changes","colors":{"1":"#FF0000","2":"#00FF00"},)"
      R"("matrix":[[1,2,1],[2,1,2]]},"painted_indices":[0,1],"complete":false,"progress":0.3333333333333333,)"
      R"("origin":"catalog","kind":"update","target_project_id":"P","saved_at_ms":1,"ai_prompt":"a fox"})";
  const std::string firstId = platform::json::parse(firstFull).at("entry_id").get<std::string>();
  const std::string misfit = R"({"drawing_id":"changes","base_entry_id":")" + firstId +
                             R"(","painted_added":[1],"painted_removed":[],"complete":false,"progress":0.5,)"
                             R"("origin":"catalog","kind":"update","target_project_id":"P","saved_at_ms":5})";
  // The two slot files (by slot) after writing `older` changes and then `newer` ones, and which
  // slot holds the newer.
  using SlotFiles = std::array<std::optional<std::string>, 2>;
  std::size_t newerSlot = 0;
  const auto slotsHolding = [&](const std::string& older, const std::string& newer) {
    const platform::test::TempDir scratch;
    platform::AlternatingSlots slots(scratch / "entry");
    const auto paths = platform::AlternatingSlots::pathsFor(slots.base());
    SlotFiles files;
    const auto olderPath = slots.write(older);
    files[olderPath == paths[0] ? 0 : 1] = platform::test::fileText(olderPath);
    const auto newerPath = slots.write(newer);
    newerSlot = newerPath == paths[0] ? 0 : 1;
    files[newerSlot] = platform::test::fileText(newerPath);
    return files;
  };
  const SlotFiles bothSlots = slotsHolding(secondDelta, thirdDelta);
  const auto torn = [](const std::optional<std::string>& bytes) { return bytes->substr(0, bytes->size() - 7); };
  SlotFiles newerTorn = bothSlots;
  newerTorn[newerSlot] = torn(bothSlots[newerSlot]);
  SlotFiles bothTorn = newerTorn;
  bothTorn[1 - newerSlot] = torn(bothSlots[1 - newerSlot]);
  const SlotFiles newerMisfit = slotsHolding(secondDelta, misfit);

  struct Case {
    std::string name;
    std::optional<std::string> full;
    std::optional<std::string> delta;
    SlotFiles slots;
    std::optional<PendingSave> loads;
    /// Whether the delta, or the newer slot, is set aside as unreadable.
    bool deltaSetAside = false;
    bool newerSlotSetAside = false;
    /// Whether the save loads marked as read from a damaged journal (it may be older than the last).
    bool damaged = false;
  };
  const std::vector<Case> cases = {
      {"changes in the newer slot", firstFull, std::nullopt, bothSlots, third},
      {"the newer slot torn: the older slot's changes", firstFull, std::nullopt, newerTorn, second, false, false, true},
      {"both slots torn: the full entry's save", firstFull, std::nullopt, bothTorn, first, false, false, true},
      {"whole changes that do not fit: the older slot's", firstFull, std::nullopt, newerMisfit, second, false, true,
       true},
      {"a kill after a new full entry, before the old slots were removed", restartedFull, std::nullopt, bothSlots,
       restarted},
      {"a kill between removing the full entry and its slots", std::nullopt, std::nullopt, bothSlots, std::nullopt},
      {"changes over their full entry", firstFull, thirdDelta, {}, third},
      {"a kill after a new full entry, before the old changes were removed", restartedFull, thirdDelta, {}, restarted},
      {"a kill between removing the full entry and its changes", std::nullopt, thirdDelta, {}, std::nullopt},
      {"unreadable changes keep the full entry's save",
       firstFull,
       std::string("{\"drawing_id\":"),
       {},
       first,
       true,
       false,
       true},
      {"changes that do not fit the full entry", firstFull, misfit, {}, first, true, false, true},
      {"an entry written before changes were kept apart", oldFormat, std::nullopt, {}, first},
      {"changes next to an entry without an id", oldFormat, thirdDelta, {}, first},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(journalFolder());
    std::filesystem::create_directories(journalFolder());
    if (c.full) std::ofstream(fullPath, std::ios::binary) << *c.full;
    if (c.delta) std::ofstream(deltaPath, std::ios::binary) << *c.delta;
    for (std::size_t slot = 0; slot < 2; ++slot)
      if (c.slots[slot]) std::ofstream(slotPaths[slot], std::ios::binary) << *c.slots[slot];
    const auto loaded = PendingSaveJournal(journalFolder()).loadAll();
    if (c.loads) {
      ASSERT_EQ(loaded.size(), 1u);
      PendingSave expected = *c.loads;
      expected.fromDamagedJournal = c.damaged;
      EXPECT_EQ(loaded.at(drawing.id), expected);
    } else {
      EXPECT_TRUE(loaded.empty());
    }
    EXPECT_EQ(!platform::damagedCopiesOf(deltaPath).empty(), c.deltaSetAside);
    EXPECT_EQ(std::filesystem::exists(deltaPath), c.loads && c.delta && *c.loads == third);
    EXPECT_EQ(!platform::damagedCopiesOf(slotPaths[newerSlot]).empty(), c.newerSlotSetAside);
    // Slots are kept while their changes are the entry's latest save, removed once none applies.
    const bool slotApplied = c.slots[0] && c.loads && (*c.loads == second || *c.loads == third);
    EXPECT_EQ(std::filesystem::exists(slotPaths[1 - newerSlot]), slotApplied);
  }
}

// A folder in the place of either slot of a drawing's changes is set aside when the journal is
// read (the other slot's changes, or the full entry's save, load), so that the drawing's later
// saves are journaled again rather than held in memory.
TEST_F(ProjectStoreRestart, AFolderInASlotsPlaceIsSetAsideAndLaterSavesAreJournaled) {
  const DrawingRaw drawing = savesDrawing("slotfolder");
  const auto entryOf = [&](std::vector<std::int64_t> painted, double progress) {
    return PendingSave{.save = savesSave(drawing, std::move(painted), progress),
                       .kind = PendingSaveKind::update,
                       .targetProjectId = "P",
                       .savedAt = std::chrono::system_clock::time_point(std::chrono::milliseconds(1))};
  };
  for (const std::size_t slot : {0u, 1u}) {
    SCOPED_TRACE(slot);
    std::filesystem::remove_all(journalFolder());
    PendingSaveJournal journal(journalFolder());
    ASSERT_TRUE(journal.write(entryOf({0}, 1.0 / 6)));
    ASSERT_TRUE(journal.write(entryOf({0, 1}, 2.0 / 6)));
    ASSERT_TRUE(journal.write(entryOf({0, 1, 2}, 3.0 / 6)));
    auto base = journal.fileFor(drawing.id);
    base.replace_extension();
    const auto slotPath = platform::AlternatingSlots::pathsFor(base)[slot];
    std::filesystem::remove(slotPath);
    std::filesystem::create_directories(slotPath / "inner");

    PendingSaveJournal restarted(journalFolder());
    const auto loaded = restarted.loadAll();
    ASSERT_TRUE(loaded.contains(drawing.id));
    EXPECT_TRUE(loaded.at(drawing.id).fromDamagedJournal);
    EXPECT_FALSE(std::filesystem::is_directory(slotPath)) << "no longer in the slot's place";
    EXPECT_FALSE(platform::damagedCopiesOf(slotPath).empty()) << "kept aside for a look";
    // The next launch's saves: a full entry, then changes in both slots in turn.
    for (const auto& later :
         {entryOf({0, 1, 2, 3}, 4.0 / 6), entryOf({0, 1, 2, 3, 4}, 5.0 / 6), entryOf({0, 1, 2, 3, 4, 5}, 1.0)})
      EXPECT_TRUE(restarted.write(later)) << "journaled, not held in memory";
    EXPECT_EQ(PendingSaveJournal(journalFolder()).loadAll().at(drawing.id).save.paintedIndices,
              (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5}));
  }
}

// A later save kept as changes is acknowledged like any other: killed before the library stored
// it, the restart restores it and sends it once; settled, nothing of the drawing stays on disk.
TEST_F(ProjectStoreRestart, ASaveKeptAsChangesSurvivesAKill) {
  const DrawingRaw drawing = savesDrawing("twice");
  library->putProject(savesProject("T", "pixel_drawing", savesSingleData(drawing, savesProgress(drawing, {}, 0))));
  store = openStore();
  library->losesActions = true;
  store->upsertSave(savesSave(drawing, {0}, 1.0 / 6));
  store->upsertSave(savesSave(drawing, {0, 3, 4}, 0.5));
  library->losesActions = false;
  store.reset();

  store = openStore();
  ASSERT_TRUE(store->records().contains(drawing.id));
  EXPECT_EQ(store->records().at(drawing.id)->paintedIndices, (std::vector<std::int64_t>{0, 3, 4}));
  library->answerAll();
  awaitProjection();
  EXPECT_EQ(library->projectCountFor(drawing.id), 1u);
  EXPECT_DOUBLE_EQ(store->records().at(drawing.id)->progress, 0.5);
  EXPECT_TRUE(store->pendingSaves().empty());
  EXPECT_TRUE(std::filesystem::is_empty(journalFolder()));
}

// A board opened before the store has read the library knows nothing stored, so its saves carry
// only the cells painted since it opened. Sent when the library has been read (this launch or,
// after a kill, the next), such a save must leave the library's stored cells painted; a restart
// of the drawing still clears them.
TEST_F(ProjectStoreRestart, ASaveMadeBeforeTheLibraryWasReadKeepsTheStoredCells) {
  const DrawingRaw drawing = savesDrawing("joined");
  const std::vector<DrawingRaw> pages = {savesDrawing("page0"), savesDrawing("page1")};
  using Cells = std::vector<std::int64_t>;
  const auto unprojected = [&] {
    return ProjectStoreImpl::make(
        {.bridge = library, .journalFolder = journalFolder(), .toolDiscovery = nullptr, .contentWorkers = 2});
  };
  const auto storedSingle = [&](Cells cells, double completion) {
    library->putProject(
        savesProject("P", "pixel_drawing", savesSingleData(drawing, savesProgress(drawing, cells, completion))));
  };
  struct Case {
    std::string name;
    /// The library's state, and anything done in an earlier launch.
    std::function<void()> arrange;
    /// What the board does before the store's first projection (the store is made, not projected).
    std::function<void()> beforeProjection;
    /// The project that must hold the drawing afterwards, and each of its drawings' cells.
    std::string projectId;
    std::map<std::string, Cells> cells;
    bool complete = false;
  };
  const std::vector<Case> cases = {
      {"saved this launch",
       [&] {
         storedSingle({0, 1}, 2.0 / 6);
       },
       [&] { store->upsertSave(savesSave(drawing, {4}, 1.0 / 6)); },
       "P",
       {{drawing.id, {0, 1, 4}}}},
      {"journaled, then killed before the projection",
       [&] {
         storedSingle({0, 1}, 2.0 / 6);
       },
       [&] {
         store->upsertSave(savesSave(drawing, {4}, 1.0 / 6));
         store.reset();
         store = unprojected();
       },
       "P",
       {{drawing.id, {0, 1, 4}}}},
      {"opened from a post the library's project came from",
       [&] {
         storedSingle({0, 1}, 2.0 / 6);
         library->posts["post-j"] = DotwellPost{.localId = "post-j",
                                                .remoteId = "remote-post-j",
                                                .type = "pixel_drawing",
                                                .title = "J",
                                                .drawings = {drawing}};
       },
       [&] { store->upsertSave(savesSave(drawing, {4}, 1.0 / 6, std::string("post-j"))); },
       "P",
       {{drawing.id, {0, 1, 4}}}},
      {"a page of a book",
       [&] {
         const std::vector<MurraSave> saves = {savesProgress(pages[0], {2}, 1.0 / 6),
                                               savesProgress(pages[1], {0, 1}, 2.0 / 6)};
         library->putProject(
             savesProject("B", "book", *DotwellProject::encodeData(pages, "Book", std::nullopt, saves)));
       },
       [&] { store->upsertSave(savesSave(pages[1], {4}, 1.0 / 6)); },
       "B",
       {{pages[0].id, {2}}, {pages[1].id, {0, 1, 4}}}},
      {"an earlier launch's save the library never stored",
       [&] {
         storedSingle({0}, 1.0 / 6);
         store = openStore();
         library->losesActions = true;
         store->upsertSave(savesSave(drawing, {0, 1, 2}, 0.5));
         library->losesActions = false;
         store.reset();
       },
       [&] { store->upsertSave(savesSave(drawing, {4}, 1.0 / 6)); },
       "P",
       {{drawing.id, {0, 1, 2, 4}}}},
      {"stored complete",
       [&] {
         storedSingle({0, 1, 2, 3, 4, 5}, 1.0);
       },
       [&] { store->upsertSave(savesSave(drawing, {4}, 1.0 / 6)); },
       "P",
       {{drawing.id, {0, 1, 2, 3, 4, 5}}},
       true},
      {"restarted",
       [&] {
         storedSingle({0, 1}, 2.0 / 6);
       },
       [&] {
         store->upsertSave(savesSave(drawing, {4}, 1.0 / 6));
         store->restartDrawing(drawing.id);
       },
       "P",
       {{drawing.id, {}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store.reset();
    loop.runUntilIdle();
    library = std::make_shared<FakeLibrary>();
    std::filesystem::remove_all(journalFolder());
    c.arrange();
    store = unprojected();
    c.beforeProjection();
    loop.runUntil([&] { return store->projectedOnce() && !store->contentPhaseRunning(); });
    awaitProjection();
    library->answerAll();
    awaitProjection();

    const DotwellProject project = library->projectByLocalId(c.projectId);
    for (const auto& [drawingId, cells] : c.cells) {
      SCOPED_TRACE(drawingId);
      EXPECT_EQ(library->projectCountFor(drawingId), 1u);
      const auto page = std::find_if(project.drawings.begin(), project.drawings.end(),
                                     [&](const DrawingRaw& d) { return d.id == drawingId; }) -
                        project.drawings.begin();
      ASSERT_LT(static_cast<std::size_t>(page), project.saves.size());
      EXPECT_EQ(paintedIndices(project.saves[page].progression, project.drawings[page].matrix), cells)
          << "in the library";
      ASSERT_TRUE(store->records().contains(drawingId));
      EXPECT_EQ(store->records().at(drawingId)->paintedIndices, cells) << "shown";
    }
    // The saved drawing's id sorts last.
    const auto& saved = *store->records().at(c.cells.rbegin()->first);
    EXPECT_EQ(saved.complete, c.complete);
    EXPECT_DOUBLE_EQ(saved.progress, c.complete ? 1.0 : static_cast<double>(c.cells.rbegin()->second.size()) / 6);
    EXPECT_TRUE(store->pendingSaves().empty()) << "settled once the library carries the joined save";
  }
}

// The discarded projects' file damaged any way reads as none discarded, is set aside with one
// line, and the next discard is kept in a file again.
TEST_F(ProjectStoreRestart, ADamagedDiscardedFileReadsAsNoneAndIsSetAside) {
  const struct {
    const char* name;
    const char* content;  // none: a folder
  } cases[] = {{"cut short", "[\"G\", \"H"},
               {"empty", ""},
               {"noise", "\x9f\x01\xff{"},
               {"not a list", "{}"},
               {"a folder", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(journalFolder());
    std::filesystem::create_directories(journalFolder());
    const auto file = journalFolder() / "discarded-projects.json";
    if (c.content) {
      std::ofstream(file, std::ios::binary) << c.content;
    } else {
      std::filesystem::create_directories(file / "inner");
    }
    PendingSaveJournal journal(journalFolder());
    EXPECT_TRUE(journal.loadDiscarded().empty());
    EXPECT_EQ(platform::damagedCopiesOf(file).size(), 1u);
    ASSERT_TRUE(journal.writeDiscarded({"G"}));
    EXPECT_EQ(journal.loadDiscarded(), std::set<std::string>{"G"});
  }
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
