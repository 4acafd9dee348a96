// Saving progress into projects: each path a save can take, to the actions the library is asked
// for, the data they carry and the record published at once.
#include "SavesTestFixture.h"

#include <filesystem>
#include <functional>
#include <limits>

namespace dotwell::saves_test {
namespace {

using Kind = FakeAction::Kind;

struct SavePathCase {
  std::string name;
  /// Puts projects and posts into the library and prepares the store (after its first projection).
  std::function<void(FakeLibrary&, ProjectStoreImpl&)> arrange;
  ProjectStore::Save save;
  std::vector<Kind> actions;
  /// The project the data goes to; empty: a fresh id.
  std::string target;
  /// The pages the written data holds, and the page whose save must be the new one.
  std::size_t pages;
  std::size_t savedPage;
  /// Pages that must keep the completion they had.
  std::map<std::size_t, double> keptCompletions;
};

const DrawingRaw kSingle = savesDrawing("single");
const std::vector<DrawingRaw> kBook = {savesDrawing("page0"), savesDrawing("page1"), savesDrawing("page2")};

DotwellPost savePathsPost(std::string localId, std::vector<DrawingRaw> drawings) {
  DotwellPost post;
  post.localId = localId;
  post.remoteId = "remote-" + localId;
  post.isBook = drawings.size() > 1;
  post.type = post.isBook ? "book" : "pixel_drawing";
  post.title = "Post " + localId;
  post.drawings = std::move(drawings);
  post.animationFileId = "anim-" + localId;
  return post;
}

std::vector<SavePathCase> savePathCases() {
  return {
      {"LocatedSingle",
       [](FakeLibrary& lib, ProjectStoreImpl&) {
         lib.putProject(savesProject("P", "pixel_drawing", savesSingleData(kSingle, savesProgress(kSingle, {0}, 0.2))));
         lib.publish();
       },
       savesSave(kSingle, {0, 1, 2}, 0.5),
       {Kind::update},
       "P",
       1,
       0,
       {}},
      {"LocatedBookPageBeyondItsSaves",
       [](FakeLibrary& lib, ProjectStoreImpl&) {
         std::vector<MurraSave> two = {savesProgress(kBook[0], {0}, 0.25), savesProgress(kBook[1], {1}, 0.5)};
         lib.putProject(savesProject("B", "book", *DotwellProject::encodeData(kBook, "Book", std::nullopt, two)));
         lib.publish();
       },
       savesSave(kBook[2], {3}, 0.4),
       {Kind::update},
       "B",
       3,
       2,
       {{0, 0.25}, {1, 0.5}}},
      {"PendingForkNotFilledYet",
       [](FakeLibrary& lib, ProjectStoreImpl& store) {
         lib.posts["post-s"] = savePathsPost("post-s", {kSingle});
         store.prepareProjectForPlay(kSingle.id, std::string("post-s"));
       },
       savesSave(kSingle, {0}, 0.2, "post-s"),
       {Kind::update},
       "fork-1",
       1,
       0,
       {}},
      {"PendingForkFilledBookPage",
       [](FakeLibrary& lib, ProjectStoreImpl& store) {
         lib.posts["post-b"] = savePathsPost("post-b", kBook);
         store.prepareProjectForPlay(kBook[1].id, std::string("post-b"));
         lib.answerAll(false);  // stored, but the store has not located it yet
       },
       savesSave(kBook[2], {0}, 0.2, "post-b"),
       {Kind::update},
       "fork-1",
       3,
       2,
       {}},
      {"NewWithoutPost",
       [](FakeLibrary&, ProjectStoreImpl&) {},
       savesSave(kSingle, {0, 1}, 0.3),
       {Kind::create},
       "",
       1,
       0,
       {}},
      {"NewFromSinglePost",
       [](FakeLibrary& lib, ProjectStoreImpl&) { lib.posts["post-s"] = savePathsPost("post-s", {kSingle}); },
       savesSave(kSingle, {0}, 0.2, "post-s"),
       {Kind::createFromPost, Kind::update},
       "",
       1,
       0,
       {}},
      {"NewFromBookPostAtTheDrawingsOwnPage",
       [](FakeLibrary& lib, ProjectStoreImpl&) { lib.posts["post-b"] = savePathsPost("post-b", kBook); },
       savesSave(kBook[1], {0}, 0.2, "post-b"),
       {Kind::createFromPost, Kind::update},
       "",
       3,
       1,
       {{0, 0}, {2, 0}}},
  };
}

using ProjectStoreSaving = SavesFixture;

class ProjectStoreSavePaths : public SavesFixture, public ::testing::WithParamInterface<SavePathCase> {};

TEST_P(ProjectStoreSavePaths, SendsTheRightActionWithTheSaveAtItsPage) {
  const SavePathCase& c = GetParam();
  // Projects the case puts into the library are there at the first projection.
  store = openStore();
  c.arrange(*library, *store);
  awaitProjection();
  library->executed.clear();
  store->upsertSave(c.save);

  std::vector<Kind> kinds;
  for (const auto& action : library->executed) kinds.push_back(action.kind);
  ASSERT_EQ(kinds, c.actions);
  const FakeAction& last = library->executed.back();
  if (!c.target.empty()) {
    EXPECT_EQ(last.projectId, c.target);
  }
  EXPECT_NE(last.data, "{}");

  const std::string type = c.pages > 1 ? "book" : "pixel_drawing";
  const auto content = decodeProjectData(last.data, type);
  ASSERT_EQ(content.drawings.size(), c.pages);
  ASSERT_GT(content.saves.size(), c.savedPage);
  EXPECT_EQ(content.drawings[c.savedPage].id, c.save.drawingId);
  EXPECT_DOUBLE_EQ(content.saves[c.savedPage].completion, c.save.progress);
  EXPECT_EQ(paintedIndices(content.saves[c.savedPage].progression, content.drawings[c.savedPage].matrix),
            c.save.paintedIndices);
  for (const auto& [page, completion] : c.keptCompletions) EXPECT_DOUBLE_EQ(content.saves[page].completion, completion);

  const auto& records = store->records();
  ASSERT_TRUE(records.contains(c.save.drawingId));
  EXPECT_DOUBLE_EQ(records.at(c.save.drawingId)->progress, c.save.progress);
  EXPECT_EQ(records.at(c.save.drawingId)->paintedIndices, c.save.paintedIndices);
  EXPECT_EQ(store->pendingSaves().size(), 1u) << "journaled until a projection carries it";
}

INSTANTIATE_TEST_SUITE_P(Paths, ProjectStoreSavePaths, ::testing::ValuesIn(savePathCases()),
                         [](const ::testing::TestParamInfo<SavePathCase>& param) { return param.param.name; });

TEST_F(ProjectStoreSaving, NewSaveCreatesPixelDrawingNamedAfterTheDrawing) {
  store = openStore();
  auto save = savesSave(kSingle, {0, 1}, 0.3);
  save.origin = "ml";
  store->upsertSave(save);
  ASSERT_EQ(library->executed.size(), 1u);
  const FakeAction& create = library->executed.front();
  EXPECT_EQ(create.type, "pixel_drawing");
  EXPECT_TRUE(library->native.contains(create.projectId));
  const auto data = MurraDrawingData::fromJsonText(create.data);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->title, kSingle.id);
  EXPECT_EQ(data->originType, "ml");
  EXPECT_EQ(data->completionStatus, "in_progress");
  EXPECT_FALSE(store->location().contains(kSingle.id)) << "located only by the projection";
  EXPECT_EQ(store->records().at(kSingle.id)->origin, "ml");
}

TEST_F(ProjectStoreSaving, StatusFollowsProgressAndCompletion) {
  store = openStore();
  struct Case {
    double progress;
    std::string status;
  };
  for (const Case& c : {Case{1.0, "done"}, Case{0.4, "in_progress"}, Case{0.0, "not_started"}}) {
    library->executed.clear();
    store->upsertSave(savesSave(savesDrawing("s" + c.status), {}, c.progress));
    ASSERT_FALSE(library->executed.empty());
    EXPECT_EQ(MurraDrawingData::fromJsonText(library->executed.back().data)->completionStatus, c.status);
  }
}

TEST_F(ProjectStoreSaving, RestartClearsTheProgressAndKeepsTheOrigin) {
  library->putProject(
      savesProject("P", "pixel_drawing", savesSingleData(kSingle, savesProgress(kSingle, {0, 1, 2, 3, 4, 5}, 1.0))));
  store = openStore();
  ASSERT_TRUE(store->records().at(kSingle.id)->complete);
  store->restartDrawing(kSingle.id);
  ASSERT_EQ(library->executed.back().kind, Kind::update);
  const auto data = MurraDrawingData::fromJsonText(library->executed.back().data);
  EXPECT_EQ(data->completion, 0.0);
  EXPECT_EQ(data->completionStatus, "not_started");
  EXPECT_TRUE(paintedIndices(data->progression, kSingle.matrix).empty());
  const auto& record = *store->records().at(kSingle.id);
  EXPECT_FALSE(record.complete);
  EXPECT_TRUE(record.paintedIndices.empty());
}

TEST_F(ProjectStoreSaving, SaveBeforeTheFirstProjectionGoesToTheProjectItThenLocates) {
  library->putProject(savesProject("P", "pixel_drawing", savesSingleData(kSingle, savesProgress(kSingle, {0}, 0.2))));
  store = ProjectStoreImpl::make(
      {.bridge = library, .journalFolder = journalFolder(), .toolDiscovery = nullptr, .contentWorkers = 2});
  store->upsertSave(savesSave(kSingle, {0, 1}, 0.4));
  EXPECT_TRUE(library->executed.empty()) << "not sent before the store knows the drawing's project";
  EXPECT_DOUBLE_EQ(store->records().at(kSingle.id)->progress, 0.4);
  awaitProjection();
  loop.runUntil([&] { return store->projectedOnce(); });
  awaitProjection();
  ASSERT_EQ(library->executed.size(), 1u);
  EXPECT_EQ(library->executed.front().kind, Kind::update);
  EXPECT_EQ(library->executed.front().projectId, "P");
  EXPECT_DOUBLE_EQ(store->records().at(kSingle.id)->progress, 0.4) << "the newer save stays shown";
}

// A board opened before the first projection learns its drawing's save from the store's record
// changes: each change delivers the record as it now stands (not the one it replaces).
TEST_F(ProjectStoreSaving, RecordChangesDeliverTheDrawingsRecordAsItNowStands) {
  library->putProject(savesProject("P", "pixel_drawing", savesSingleData(kSingle, savesProgress(kSingle, {0}, 0.2))));
  store = ProjectStoreImpl::make(
      {.bridge = library, .journalFolder = journalFolder(), .toolDiscovery = nullptr, .contentWorkers = 2});
  std::vector<std::optional<BoardSaveStore::Record>> seen;
  auto watch = store->recordChanges(kSingle.id).sink([&](const std::optional<BoardSaveStore::Record>& r) {
    seen.push_back(r);
  });
  ASSERT_FALSE(seen.empty());
  EXPECT_FALSE(seen.back()) << "nothing stored before the projection";
  loop.runUntil([&] { return store->projectedOnce(); });
  awaitProjection();
  ASSERT_TRUE(seen.back());
  EXPECT_EQ(seen.back()->paintedIndices, std::vector<std::int64_t>{0});
  store->upsertSave(savesSave(kSingle, {0, 1}, 0.4));
  ASSERT_TRUE(seen.back());
  EXPECT_EQ(seen.back()->paintedIndices, (std::vector<std::int64_t>{0, 1}));
}

// Text that is not UTF-8 cannot be written as JSON: such a save would be neither journaled nor
// sent. Each ill-formed sequence becomes U+FFFD, so the save is sent (never as "{}"), journaled
// and restored after a restart.
TEST_F(ProjectStoreSaving, TextThatIsNotUtf8IsRepairedSoTheSaveIsSentAndJournaled) {
  struct Case {
    std::string name;
    std::function<void(ProjectStore::Save&)> spoil;
    std::function<void(const MurraDrawingData&)> check;
  };
  const std::vector<Case> cases = {
      {"prompt", [](ProjectStore::Save& save) { save.aiPrompt = std::string("not \xff UTF-8 \xe2\x82"); },
       [](const MurraDrawingData& data) { EXPECT_EQ(data.promptUsed, "not \uFFFD UTF-8 \uFFFD"); }},
      {"origin", [](ProjectStore::Save& save) { save.origin = std::string("ml\xc0"); },
       [](const MurraDrawingData& data) { EXPECT_EQ(data.originType, "ml\uFFFD"); }},
      {"colour", [](ProjectStore::Save& save) { save.drawing.colors["2"] = std::string("#00FF00\x80"); },
       [](const MurraDrawingData& data) { EXPECT_EQ(data.colors.at("2"), "#00FF00\uFFFD"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DrawingRaw drawing = savesDrawing("spoilt-" + c.name);
    store = openStore();
    library->executed.clear();
    auto save = savesSave(drawing, {0}, 1.0 / 6);
    c.spoil(save);
    store->upsertSave(save);
    ASSERT_EQ(library->executed.size(), 1u);
    EXPECT_NE(library->executed.front().data, "{}");
    const auto data = MurraDrawingData::fromJsonText(library->executed.front().data);
    ASSERT_TRUE(data);
    c.check(*data);
    EXPECT_TRUE(store->pendingSaves().contains(drawing.id));

    library->pending.clear();  // the library never stored it: only the journal has the save
    store.reset();
    store = openStore();
    ASSERT_TRUE(store->records().contains(drawing.id));
    EXPECT_EQ(store->records().at(drawing.id)->paintedIndices, (std::vector<std::int64_t>{0}));
    store.reset();
  }
}

// A progress that is not a number cannot be written: the save carries the share of coloured cells
// painted instead, so it is sent, journaled and restored after a restart like any other.
TEST_F(ProjectStoreSaving, NonFiniteProgressIsSavedAsTheShareOfCellsPainted) {
  struct Case {
    double progress;
    bool complete;
    double expected;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Three of the drawing's six coloured cells, plus an index past its end that counts for nothing.
  const std::vector<std::int64_t> painted = {0, 2, 4, 99};
  int n = 0;
  for (const Case& c : {Case{nan, false, 0.5}, Case{inf, false, 0.5}, Case{-inf, false, 0.5}, Case{nan, true, 1.0}}) {
    SCOPED_TRACE(n);
    const DrawingRaw drawing = savesDrawing("nonfinite" + std::to_string(n++));
    store = openStore();
    library->executed.clear();
    auto save = savesSave(drawing, painted, c.progress);
    save.complete = c.complete;
    store->upsertSave(save);
    ASSERT_EQ(library->executed.size(), 1u);
    const auto data = MurraDrawingData::fromJsonText(library->executed.front().data);
    ASSERT_TRUE(data && data->completion);
    EXPECT_DOUBLE_EQ(*data->completion, c.expected);
    EXPECT_DOUBLE_EQ(store->records().at(drawing.id)->progress, c.expected);
    EXPECT_TRUE(std::filesystem::exists(PendingSaveJournal(journalFolder()).fileFor(drawing.id)));

    library->pending.clear();  // the library never stored it: only the journal has the save
    store.reset();
    store = openStore();
    ASSERT_TRUE(store->records().contains(drawing.id));
    EXPECT_DOUBLE_EQ(store->records().at(drawing.id)->progress, c.expected);
    EXPECT_EQ(store->records().at(drawing.id)->paintedIndices, painted);
    store.reset();
  }
}

// Saving keeps the project it decoded, but only while the library still holds the same text: a
// page saved on another device in between is never overwritten by the next save of this page.
TEST_F(ProjectStoreSaving, AKeptProjectIsNotUsedOnceTheLibraryHoldsOtherData) {
  std::vector<MurraSave> saves = {savesProgress(kBook[0], {0}, 1.0 / 6), savesProgress(kBook[1], {}, 0),
                                  savesProgress(kBook[2], {}, 0)};
  library->putProject(savesProject("B", "book", *DotwellProject::encodeData(kBook, "Book", std::nullopt, saves)));
  store = openStore();
  store->upsertSave(savesSave(kBook[0], {0, 1}, 2.0 / 6));
  library->answerAll(false);  // stored by the library; its live update has not reached the store

  saves = DotwellProject::fromLibraryProject(library->libraryProject("B")).saves;
  saves[1] = savesProgress(kBook[1], {0, 1, 2}, 0.5);  // another device coloured page 1
  auto changed = library->stored.at("B");
  changed.data = *DotwellProject::encodeData(kBook, "Book", std::nullopt, saves);
  library->putProject(changed);

  library->executed.clear();
  store->upsertSave(savesSave(kBook[0], {0, 1, 2}, 0.5));
  ASSERT_EQ(library->executed.size(), 1u);
  const auto written = decodeProjectData(library->executed.front().data, "book");
  ASSERT_EQ(written.saves.size(), 3u);
  EXPECT_DOUBLE_EQ(written.saves[0].completion, 0.5);
  EXPECT_DOUBLE_EQ(written.saves[1].completion, 0.5) << "the other device's page is kept";
}

}  // namespace
}  // namespace dotwell::saves_test
