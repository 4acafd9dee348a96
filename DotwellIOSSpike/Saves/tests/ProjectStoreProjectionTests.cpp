// The projection of the user's projects into records, locations and digests: the two phases, a
// stale content phase, a discard while one runs, synced versus syncing lists, and a drawing held
// by two projects.
#include "SavesTestFixture.h"

#include <Saves/ToolDiscovery.h>

namespace dotwell::saves_test {
namespace {

using ProjectStoreProjection = SavesFixture;

// A page's place in this list is its page index, so b2 is page 2 in the locations checked below.
const std::vector<DrawingRaw> kProjectionBook = {savesDrawing("b0"), savesDrawing("b1"), savesDrawing("b2")};

// Saves pair with pages by position, so a list shorter than the book leaves its last pages without
// a save.
std::string projectionBookData(std::vector<MurraSave> saves) {
  return *DotwellProject::encodeData(kProjectionBook, "Book", std::nullopt, saves);
}

std::string crashKey(std::string_view key) {
  const auto value = platform::vendors::CrashReporter::shared().customValue(key);
  if (!value) return "<none>";
  if (const auto* text = std::get_if<std::string>(&*value)) return *text;
  if (const auto* number = std::get_if<std::int64_t>(&*value)) return std::to_string(*number);
  return "<other>";
}

TEST_F(ProjectStoreProjection, FirstListPublishesEveryValidDrawingAfterTheContentPhase) {
  const DrawingRaw single = savesDrawing("s");
  library->putProject(savesProject("P1", "pixel_drawing", savesSingleData(single, savesProgress(single, {0, 1}, 1.0))));
  // Two saves for three pages: b1 has a save with nothing painted, b2 has none at all, and both
  // must end up as not started.
  library->putProject(savesProject(
      "P2", "book",
      projectionBookData({savesProgress(kProjectionBook[0], {0}, 0.5), savesProgress(kProjectionBook[1], {}, 0.0)})));
  // Without colors the drawing is not valid. Its project still counts as incoming and still gets a
  // digest, but it yields no record.
  DrawingRaw invalid = savesDrawing("no-palette");
  invalid.colors.clear();
  library->putProject(savesProject("P3", "pixel_drawing", savesSingleData(invalid, std::nullopt), "post-3"));
  store = openStore();

  EXPECT_TRUE(store->projectedOnce());
  EXPECT_EQ(crashKey("murra_projection_phase"), "content_published");
  EXPECT_EQ(crashKey("murra_incoming_project_count"), "3");
  const auto& records = store->records();
  EXPECT_EQ(records.size(), 4u) << "s, b0, b1, b2; the drawing without a palette gets none";
  // The save lists only two cells, yet its progress of 1.0 makes the record complete: the cells
  // are not counted again.
  EXPECT_TRUE(records.at("s")->complete);
  EXPECT_EQ(records.at("b0")->paintedIndices, std::vector<std::int64_t>{0});
  EXPECT_DOUBLE_EQ(records.at("b2")->progress, 0.0) << "a page beyond the saves is not started";
  EXPECT_FALSE(records.at("b2")->complete);
  EXPECT_EQ(store->location().at("b2"), (ProjectStoreImpl::Location{"P2", 2}));
  EXPECT_EQ(store->summaryInputs().size(), 3u) << "every project gets a digest";
  EXPECT_EQ(store->summaryInputs().at("P2").saveStatuses,
            (std::vector<std::string>{"in_progress", "not_started", "not_started"}));
}

TEST_F(ProjectStoreProjection, EmptyListPublishesAtOnceAndTheWaitEndsEarly) {
  store = openStore();
  EXPECT_TRUE(store->projectedOnce());
  EXPECT_TRUE(store->records().empty());
  // With no projects there is no content to decode, so the phase stays at the membership step
  // instead of reaching "content_published".
  EXPECT_EQ(crashKey("murra_projection_phase"), "membership_published");
  const auto started = loop.clock().now();
  loop.await(store->waitUntilLoaded(3));
  EXPECT_LT(loop.clock().now() - started, std::chrono::milliseconds(700)) << "no project: no record will come";
}

TEST_F(ProjectStoreProjection, TheWaitKeepsToTheClockWhenItsPollsResumeLate) {
  store = openStore();
  ASSERT_TRUE(store->projectedOnce());
  // A main loop busy drawing: each poll resumes only once the clock has moved 70 ms on, not when
  // it fell due.
  loop.clock().setSettleHook(nullptr);
  const auto started = loop.clock().now();
  auto wait = platform::spawn(loop.executor(), store->waitUntilLoaded(3));
  loop.runUntilIdle();
  // The two-second limit ends the loop if the wait never finishes, so the test fails at the isDone
  // check instead of hanging.
  while (!wait.isDone() && loop.clock().now() - started < std::chrono::seconds(2)) {
    loop.clock().advance(std::chrono::milliseconds(70));
    loop.runUntilIdle();
  }
  // Restores draining the loop as the clock settles, since the hook belongs to the loop this test
  // shares with the fixture.
  loop.clock().setSettleHook([this] { loop.runUntilIdle(); });
  EXPECT_TRUE(wait.isDone());
  // Eight steps reach 560 ms, still short of 600; the ninth reaches 630 and ends the wait.
  // Counting twelve polls instead would take 12 × 70 = 840 ms.
  EXPECT_EQ(loop.clock().now() - started, std::chrono::milliseconds(630))
      << "the first poll resumed once 0.6 s have passed on the clock, not after twelve late polls";
}

TEST_F(ProjectStoreProjection, OnlyTheNewestContentPhasePublishes) {
  store = openStore();
  const DrawingRaw first = savesDrawing("first");
  const DrawingRaw second = savesDrawing("second");
  library->putProject(savesProject("A", "pixel_drawing", savesSingleData(first, std::nullopt)));
  library->putProject(savesProject("B", "pixel_drawing", savesSingleData(second, std::nullopt)));
  // The two lists share no id, so the records show which content phase was applied: "first" could
  // come only from the overtaken one.
  store->rebuildProjection({"A"});
  store->rebuildProjection({"B"});  // before the first phase is applied
  awaitProjection();
  EXPECT_FALSE(store->records().contains("first"));
  EXPECT_TRUE(store->records().contains("second"));
  EXPECT_EQ(crashKey("murra_projection_generation"), std::to_string(store->projectionGeneration()));
}

TEST_F(ProjectStoreProjection, ProjectDiscardedDuringItsContentPhasePublishesNothing) {
  store = openStore();
  library->posts["post-d"] = DotwellPost{
      .localId = "post-d", .remoteId = "r-post-d", .type = "pixel_drawing", .drawings = {savesDrawing("d")}};
  store->prepareProjectForPlay("d", std::string("post-d"));
  // The fork is stored without telling the store, so the rebuild below is what starts the content
  // phase the discard has to interrupt.
  library->answerAll(false);
  store->rebuildProjection(library->myProjectIds().ids);
  // This must come before awaitProjection: once the phase has been applied, the test would cover
  // an ordinary discard rather than a late result bringing the project back.
  store->archiveProject("d");  // the fork is discarded while its content phase runs
  awaitProjection();
  EXPECT_FALSE(store->records().contains("d"));
  EXPECT_FALSE(store->location().contains("d"));
  EXPECT_FALSE(store->summaryInputs().contains("fork-1"));
}

TEST_F(ProjectStoreProjection, ALeavingIdDropsItsRecordsOnlyFromASyncedList) {
  const DrawingRaw kept = savesDrawing("kept");
  const DrawingRaw leaving = savesDrawing("leaving");
  library->putProject(savesProject("K", "pixel_drawing", savesSingleData(kept, std::nullopt)));
  library->putProject(savesProject("L", "pixel_drawing", savesSingleData(leaving, std::nullopt)));
  store = openStore();
  ASSERT_TRUE(store->records().contains("leaving"));

  // While the list is not synced, a missing id may simply not have arrived yet, so its absence is
  // no proof that the project is gone.
  library->synced = false;
  store->rebuildProjection({"K"});
  awaitProjection();
  EXPECT_TRUE(store->records().contains("leaving")) << "a partial list drops nothing";

  library->synced = true;
  // The same list as before; only the synced flag differs, so the flag alone decides whether
  // "leaving" is dropped.
  store->rebuildProjection({"K"});
  awaitProjection();
  EXPECT_FALSE(store->records().contains("leaving"));
  EXPECT_FALSE(store->location().contains("leaving"));
  EXPECT_TRUE(store->summaryInputs().contains("L")) << "the membership phase leaves the digests";
}

TEST_F(ProjectStoreProjection, TwoProjectsWithOneDrawingKeepTheLaterInTheList) {
  const DrawingRaw shared = savesDrawing("twice");
  library->putProject(savesProject("X1", "pixel_drawing", savesSingleData(shared, savesProgress(shared, {0}, 0.2))));
  // X2 is later in the list and also further along, 0.4 against 0.2. Records are keyed by drawing
  // id, so the two projects share a single record.
  library->putProject(savesProject("X2", "pixel_drawing", savesSingleData(shared, savesProgress(shared, {0, 1}, 0.4))));
  store = openStore();
  EXPECT_EQ(store->records().size(), 1u);
  EXPECT_EQ(store->location().at("twice").projectId, "X2");
  EXPECT_DOUBLE_EQ(store->records().at("twice")->progress, 0.4);

  // A later projection reads the project that lost the drawing again (it locates nothing); it
  // still loses to the later one.
  store->rebuildProjection({"X1", "X2"});
  awaitProjection();
  EXPECT_EQ(store->location().at("twice").projectId, "X2");
  EXPECT_DOUBLE_EQ(store->records().at("twice")->progress, 0.4);

  // So does a live update of it alone (its first value after subscribing is one, and arrives
  // before the later project's).
  library->putProject(savesProject("X1", "pixel_drawing", savesSingleData(shared, savesProgress(shared, {1}, 0.3))));
  // Announces X1 alone, with changed data, so the store must weigh it against a winner that is not
  // part of the update.
  library->tellProject("X1");
  awaitProjection();
  EXPECT_EQ(store->location().at("twice").projectId, "X2");
  EXPECT_DOUBLE_EQ(store->records().at("twice")->progress, 0.4);
}

TEST_F(ProjectStoreProjection, LiveUpdateRepublishesOnlyWhatChanged) {
  const DrawingRaw drawing = savesDrawing("live");
  library->putProject(savesProject("U", "pixel_drawing", savesSingleData(drawing, savesProgress(drawing, {0}, 0.2))));
  store = openStore();
  int publications = 0;
  // The publisher hands a new subscriber its current value first; dropping that one leaves only
  // publications made after this point. The subscription must stay in scope to keep counting.
  auto counting = store->recordsPublisher().dropFirst().sink([&](const ProjectStore::Records&) { ++publications; });
  library->publish();  // an unchanged echo
  // Lets the projection finish before counting; otherwise zero would only mean that nothing had
  // run yet.
  awaitProjection();
  EXPECT_EQ(publications, 0);
  // Only the edit time moves, with the drawing and its cells unchanged. That is enough for one
  // publication, because the record carries the time as lastEdit.
  library->stored["U"].updatedAt += std::chrono::seconds(5);
  library->publish();
  awaitProjection();
  EXPECT_EQ(publications, 1);
  EXPECT_EQ(store->records().at("live")->lastEdit, library->stored["U"].updatedAt);
}

// Keeps the last count reported. It starts at -1, so a store that never reports differs from one
// that reports zero.
class CountingToolDiscovery final : public ToolDiscovery {
 public:
  void discoverToolsForProgress(std::int64_t finished) override { lastCount = finished; }
  std::int64_t lastCount = -1;
};

TEST_F(ProjectStoreProjection, FinishedDrawingsOfRestoredProjectsRaiseTheToolCount) {
  const DrawingRaw restored = savesDrawing("restored");
  const DrawingRaw mine = savesDrawing("mine");
  library->putProject(savesProject("H", "pixel_drawing", savesSingleData(restored, savesProgress(restored, {0}, 1.0))));
  library->putProject(savesProject("N", "pixel_drawing", savesSingleData(mine, savesProgress(mine, {0}, 1.0))));
  // Both projects are finished, but N is marked native and so stays out of the historical set,
  // leaving a count of 1 rather than 2.
  library->native.insert("N");
  auto tools = std::make_shared<CountingToolDiscovery>();
  // Built directly because this store needs the tool discovery passed in; the test then waits for
  // the first projection itself.
  store = ProjectStoreImpl::make(
      {.bridge = library, .journalFolder = journalFolder(), .toolDiscovery = tools, .contentWorkers = 2});
  awaitProjection();
  loop.runUntil([&] { return store->projectedOnce(); });
  EXPECT_EQ(store->historicalCompletedDrawingIds(), (std::set<std::string>{"restored"}));
  EXPECT_EQ(tools->lastCount, 1);
}

}  // namespace
}  // namespace dotwell::saves_test
