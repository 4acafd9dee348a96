// The draft store on the virtual clock over a temporary folder: loading, the list's order,
// delayed saves, the per-draft file chains, atomic writes, revert, delete and publishing.
#include <Editor/Engine/EditorConsole.h>
#include <Editor/Engine/PixelEditorDraftRaw.h>
#include <Editor/Engine/PixelEditorStore.h>

#include <Content/MurraBridge.h>
#include <Content/ProjectData.h>

#include <Platform/Core/DateTime.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/Uuid.h>
#include <Platform/Storage/AtomicFileTestHooks.h>
#include <Platform/Storage/Container.h>
#include <Platform/TestSupport/Gate.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>

namespace dotwell {
namespace {

using namespace std::chrono_literals;
using platform::test::fileText;

constexpr RGBA32 kStoreWhite{255, 255, 255, 255};

// Collects the lines the editor logs while it lives. The observer captures this object's address,
// so the destructor must clear it before the members go.
class ConsoleLines {
 public:
  ConsoleLines() {
    setEditorConsoleObserver([this](std::string_view line) {
      // The lock lets a line arrive from a thread other than the one that reads the list.
      std::lock_guard lock(mutex_);
      lines_.emplace_back(line);
    });
  }
  ~ConsoleLines() { setEditorConsoleObserver(nullptr); }
  std::vector<std::string> lines() const {
    // Returns a copy, so the matchers work on a list that no longer changes.
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// A complete draft file with a fixed palette, matrix and creation date. The arguments are pasted
// in without escaping, so they must not contain quotes or backslashes.
std::string draftText(std::string_view id, std::string_view name, std::string_view updatedAt) {
  return std::string(R"({"version":1,"id":")") + std::string(id) + R"(","name":")" + std::string(name) +
         R"(","colors":{"1":"#FFFFFFFF","2":"#000000FF"},"matrix":[[-1,2],[2,-1]],)"
         R"("created_at":"2024-03-05T09:07:02.5000000Z","updated_at":")" +
         std::string(updatedAt) + R"("})";
}

// The stream closes on return, so the text is in the file before the next statement. The folder
// must exist, since a failed open is not reported; an existing file is replaced.
void writeText(const std::filesystem::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Each test gets its own loop, folder and console capture. A store made in a test is a local and
// goes before these members do.
class DraftStoreTest : public ::testing::Test {
 protected:
  std::filesystem::path folder() const { return temp / "pixel_editor"; }
  std::shared_ptr<PixelEditorStore> makeStore() { return PixelEditorStore::make(folder()); }
  // First waits for the file work, then runs the main-loop jobs that work may have posted. It does
  // not move the virtual clock, so a delayed save stays pending across it. The assertion leaves
  // only this helper, not the calling test.
  void settle(PixelEditorStore& store) {
    ASSERT_TRUE(store.waitForFileOperations(10s));
    loop.runUntilIdle();
  }
  std::string fileOf(const PixelEditorStore& store, const std::string& id) const {
    return fileText(*store.fileFor(id));
  }
  // No value means the file does not read as a draft, which is distinct from a draft whose name is
  // empty.
  std::optional<std::string> nameOnDisk(const PixelEditorStore& store, const std::string& id) const {
    const auto read = PixelEditorDraftRaw::readDraft(fileOf(store, id));
    if (!read) return std::nullopt;
    return (*read.value)->name;
  }

  platform::test::TestLoop loop;
  platform::test::TempDir temp;
  ConsoleLines console;
};

TEST_F(DraftStoreTest, LoadsOnlyReadableJsonFilesAndLogsTheRest) {
  std::filesystem::create_directories(folder());
  const std::string a = "0b6c1c8e-6a4f-4c1e-9b8e-2a8f1c3d4e5f";
  writeText(folder() / "a.json", draftText(a, "A", "2024-03-05T09:10:44.0120000Z"));
  writeText(folder() / "b.json", "{not json");
  writeText(folder() / "c.json.tmp", draftText("1b6c1c8e-6a4f-4c1e-9b8e-2a8f1c3d4e5f", "C", "2024-03-05T09:10:44Z"));
  writeText(folder() / "notes.txt", "hello");
  writeText(folder() / "d.json", draftText("../x", "D", "2024-03-05T09:10:44Z"));
  // A second file claiming a's id is not a second draft.
  writeText(folder() / "e.json", draftText(a, "E", "2024-03-05T09:10:44Z"));

  const auto store = makeStore();
  ASSERT_EQ(store->drafts().get().size(), 1u);
  EXPECT_EQ(store->drafts().get()[0]->id, a);
  const auto lines = console.lines();
  EXPECT_THAT(lines, ::testing::Contains(::testing::StartsWith("PixelEditor: skipping unreadable draft b.json: ")));
  EXPECT_THAT(lines, ::testing::Contains("PixelEditor: skipping unreadable draft d.json: corruptDraft"));
  // One line each for b, d and e, the file that repeats an id. The .tmp and .txt files are passed
  // over without a line.
  EXPECT_EQ(lines.size(), 3u);
  // Nothing unreadable is removed.
  EXPECT_TRUE(std::filesystem::exists(folder() / "b.json"));
  EXPECT_TRUE(std::filesystem::exists(folder() / "d.json"));
}

TEST_F(DraftStoreTest, ListIsNewestFirstWhateverTheFileNames) {
  std::filesystem::create_directories(folder());
  // All three files share one creation date, so only updated_at among their dates can set them
  // apart.
  writeText(folder() / "z.json", draftText("00000000-0000-4000-8000-000000000001", "old", "2024-01-01T00:00:00Z"));
  writeText(folder() / "a.json", draftText("00000000-0000-4000-8000-000000000002", "new", "2024-06-01T00:00:00Z"));
  writeText(folder() / "m.json", draftText("00000000-0000-4000-8000-000000000003", "mid", "2024-03-01T00:00:00Z"));
  const auto store = makeStore();
  std::vector<std::string> names;
  for (const auto& draft : store->drafts().get()) names.push_back(draft->name);
  EXPECT_EQ(names, (std::vector<std::string>{"new", "mid", "old"}));
}

TEST_F(DraftStoreTest, CreateDraftPicksTheContrastingColourAndClampsTheSide) {
  const auto store = makeStore();
  struct Case {
    RGBA32 background;
    RGBA32 contrast;
  };
  const RGBA32 black{0, 0, 0, 255};
  // Grey 128 gets black and 127 gets white, which fixes the threshold. Pure blue counts as dark
  // although one channel is full. The last row has alpha 0 and the result of the opaque grey, so
  // opacity is ignored.
  const Case cases[] = {{{128, 128, 128, 255}, black},
                        {{127, 127, 127, 255}, kStoreWhite},
                        {{255, 255, 0, 255}, black},
                        {{0, 0, 255, 255}, kStoreWhite},
                        {{128, 128, 128, 0}, black}};
  for (const auto& c : cases) {
    const auto draft = store->createDraft("D", 16, c.background);
    EXPECT_EQ(draft->colors, (std::vector<RGBA32>{c.background, c.contrast})) << c.background.hexRGBA();
  }
  const auto sixteen = store->createDraft("S", 16, kStoreWhite);
  // A new canvas is filled with -1: the background, palette entry 1, in its negative form.
  EXPECT_EQ(sixteen->pixels, PixelRows(16, std::vector<std::int64_t>(16, -1)));
  // The side is clamped to 1 through 100, so 500 gives 100 rows and 0 gives one.
  EXPECT_EQ(store->createDraft("big", 500, kStoreWhite)->pixels.size(), 100u);
  EXPECT_EQ(store->createDraft("none", 0, kStoreWhite)->pixels.size(), 1u);
  // The clock has not moved, so all these drafts carry the same time; among equals the latest
  // insert comes first.
  EXPECT_EQ(store->drafts().get().front()->name, "none");
  settle(*store);
  // Every file the store wrote reads back.
  for (const auto& draft : store->drafts().get()) EXPECT_TRUE(nameOnDisk(*store, draft->id)) << draft->name;
}

TEST_F(DraftStoreTest, InsertRefusesADraftWhoseIdIsNotADraftId) {
  const auto store = makeStore();
  // Used as a file name, this id would lead out of the drafts folder. The refusal has to leave
  // both the list and the disk untouched.
  auto bad = std::make_shared<PixelEditorDraft>("../../escape", "X", PixelRows{{1}}, std::vector<RGBA32>{kStoreWhite},
                                                PixelEditorDraft::Date{}, PixelEditorDraft::Date{});
  EXPECT_FALSE(store->insertDraft(bad));
  EXPECT_TRUE(store->drafts().get().empty());
  settle(*store);
  // is_empty throws for a missing path, so this line also relies on the store having created its
  // folder.
  EXPECT_TRUE(std::filesystem::is_empty(folder()));
}

TEST_F(DraftStoreTest, ABurstOfDelayedSavesIsOneWriteHalfASecondAfterTheLast) {
  const auto store = makeStore();
  const auto draft = store->createDraft("first", 10, kStoreWhite);
  settle(*store);
  // The saves are scheduled at 0, 200 and 400 ms, and the loop ends at 600. Had a new call not
  // restarted the delay, the first save would have fired at 500. The last one is due at 900.
  for (const auto* name : {"one", "two", "three"}) {
    // The pointer is the store's own draft, so editing it changes what a later save writes.
    draft->name = name;
    store->scheduleSave(draft->id);
    loop.advance(200ms);
    settle(*store);
    EXPECT_EQ(nameOnDisk(*store, draft->id), "first") << name;
  }
  // Now at 890 ms, just short of the due time; the next 20 ms pass it.
  loop.advance(290ms);
  settle(*store);
  EXPECT_EQ(nameOnDisk(*store, draft->id), "first");
  loop.advance(20ms);
  settle(*store);
  EXPECT_EQ(nameOnDisk(*store, draft->id), "three");
  EXPECT_EQ(store->pendingSaveCount(), 0u);
  // A draft's file queue is dropped once it has run empty, so queues do not pile up with the
  // number of drafts edited.
  EXPECT_EQ(store->fileQueueCount(), 0u);
}

TEST_F(DraftStoreTest, CancelledDelayedSaveWritesNothing) {
  const auto store = makeStore();
  const auto draft = store->createDraft("first", 10, kStoreWhite);
  settle(*store);
  draft->name = "edited";
  store->scheduleSave(draft->id);
  // Still inside the half second, so the save is pending when it is cancelled. The two seconds
  // after that are well past its due time.
  loop.advance(300ms);
  store->cancelPendingSave(draft->id);
  loop.advance(2s);
  settle(*store);
  EXPECT_EQ(nameOnDisk(*store, draft->id), "first");
  // A save for an id the store does not hold does nothing.
  store->scheduleSave("00000000-0000-4000-8000-00000000abcd");
  EXPECT_EQ(store->pendingSaveCount(), 0u);
}

TEST_F(DraftStoreTest, DelayedSaveOfAStoreThatIsGoneDoesNothing) {
  auto store = makeStore();
  const auto draft = store->createDraft("first", 10, kStoreWhite);
  settle(*store);
  draft->name = "edited";
  store->scheduleSave(draft->id);
  // The path is taken while the store still exists, because the file is read after it is gone.
  const auto path = *store->fileFor(draft->id);
  store.reset();
  // The timer comes due with no store left, so its callback must neither keep the store alive nor
  // touch it.
  loop.advance(1s);
  EXPECT_EQ((*PixelEditorDraftRaw::readDraft(fileText(path)).value)->name, "first");
}

TEST_F(DraftStoreTest, SavesLandInTheOrderTheyWereMade) {
  const auto store = makeStore();
  const auto draft = store->createDraft("first", 10, kStoreWhite);
  // The first write may still be queued here. Writes of one draft run one after another; side by
  // side, an older one could rename its file last and win.
  draft->name = "second";
  store->saveNow(draft->id);
  draft->name = "third";
  store->saveNow(draft->id);
  settle(*store);
  EXPECT_EQ(nameOnDisk(*store, draft->id), "third");
  // An empty name is allowed and must be written as such.
  store->renameDraft(draft->id, "");
  settle(*store);
  EXPECT_EQ(nameOnDisk(*store, draft->id), "");
}

// A write held just before its rename, so later operations of the same draft queue behind it.
platform::test::Gate* heldWriteGate = nullptr;
// The hook is set as a bare function and carries no state, so it finds the gate through the global
// pointer. The writer waits inside pass until the gate opens.
void holdWrite(const std::filesystem::path&) {
  if (heldWriteGate) heldWriteGate->pass();
}

// Stops a write at the point where its new text is not yet under the final name. The pointer is
// set before the hook, so the hook finds its gate. The destructor releases too, so a test that
// leaves early does not keep the writer blocked.
class HeldWrite {
 public:
  HeldWrite() {
    heldWriteGate = &gate;
    platform::detail::AtomicFileTestHooks::setBeforeRename(&holdWrite);
  }
  ~HeldWrite() { release(); }
  // Call this before queuing the next operation; otherwise the write may not have reached the gate
  // yet and the order under test is not certain.
  void waitUntilHeld() { ASSERT_TRUE(gate.waitForArrival()); }
  // The hook is cleared before the gate opens, so writes queued behind the held one run through. A
  // second call, as from the destructor, does no harm.
  void release() {
    platform::detail::AtomicFileTestHooks::setBeforeRename(nullptr);
    gate.open();
  }

 private:
  platform::test::Gate gate;
};

TEST_F(DraftStoreTest, DeleteWaitsForTheQueuedWriteAndLeavesNoFile) {
  const auto store = makeStore();
  // Set up before the draft is created, so that the draft's first write is the one that is held.
  HeldWrite held;
  const auto draft = store->createDraft("doomed", 10, kStoreWhite);
  held.waitUntilHeld();
  store->deleteDraft(draft->id);
  // The draft leaves the list at once, while its file is still to come. Were the file deleted now,
  // the held rename would bring it back, so the deletion has to queue behind the write.
  EXPECT_TRUE(store->drafts().get().empty());
  held.release();
  settle(*store);
  EXPECT_FALSE(std::filesystem::exists(*store->fileFor(draft->id)));
  EXPECT_EQ(store->fileQueueCount(), 0u);
}

// The revert reads the file at once: when it returns, the list holds the file's draft, never
// the edited one. A write still queued for the draft is waited for first, so the read sees what
// that write leaves; the write here is held until the main loop's next job, which only a revert
// that waits for it lets run (without the wait, the read would find the older file).
TEST_F(DraftStoreTest, RevertReadsTheFileAtOnceAfterTheQueuedWrite) {
  for (const bool writeQueued : {false, true}) {
    SCOPED_TRACE(writeQueued ? "a write still queued" : "nothing queued");
    const auto store = makeStore();
    const auto draft = store->createDraft("saved", 10, kStoreWhite);
    settle(*store);
    int notices = 0;
    auto subscription = store->changeNotice().sink([&notices](const std::monostate&) { ++notices; });
    // Optional, so that the round without a queued write runs with no hook at all. The posted job
    // refers to this variable, which outlives it within the round.
    std::optional<HeldWrite> held;
    if (writeQueued) {
      held.emplace();
      draft->name = "saved again";
      store->saveNow(draft->id);
      held->waitUntilHeld();
      platform::post(platform::mainExecutor(), [&held] { held->release(); });
      // saveNow has sent a notice of its own; the count restarts so that only the revert is
      // measured.
      notices = 0;
    }
    draft->name = "unsaved edit";
    draft->pixels[0][0] = 2;
    // A delayed save is left pending on purpose. If the revert did not cancel it, the save would
    // fire later, after the draft had been replaced.
    store->scheduleSave(draft->id);
    store->revertDraft(draft->id);
    EXPECT_EQ(store->pendingSaveCount(), 0u);
    const auto reverted = store->draftWithId(draft->id);
    ASSERT_TRUE(reverted);
    // The revert puts a new object into the list. Code that kept the old pointer still holds the
    // unsaved edit and must fetch the draft again by its id.
    EXPECT_NE(reverted, draft);
    EXPECT_EQ(reverted->name, writeQueued ? "saved again" : "saved");
    EXPECT_EQ(reverted->pixels[0][0], -1);
    EXPECT_EQ(notices, 1);
    ASSERT_EQ(store->drafts().get().size(), 1u);
    settle(*store);
    EXPECT_EQ(store->draftWithId(draft->id), reverted) << "nothing replaces it later";
    // The next round opens a store on the same folder and expects one draft, so this one must be
    // gone from disk.
    store->deleteDraft(draft->id);
    settle(*store);
  }
}

TEST_F(DraftStoreTest, RevertOfAnUnreadableFileKeepsTheDraft) {
  const auto store = makeStore();
  const auto draft = store->createDraft("saved", 10, kStoreWhite);
  settle(*store);
  // Written only after the store's own write has settled, which would otherwise replace the
  // garbage with a good file.
  writeText(*store->fileFor(draft->id), "garbage");
  draft->name = "edited";
  store->revertDraft(draft->id);
  settle(*store);
  // The same object stays in the list with its edit, so a damaged file never costs the user the
  // draft in memory.
  EXPECT_EQ(store->draftWithId(draft->id), draft);
  EXPECT_EQ(draft->name, "edited");
  EXPECT_THAT(console.lines(), ::testing::Contains(::testing::StartsWith("PixelEditor: skipping unreadable draft ")));
}

// Thrown where the new text is written but not yet renamed, so the old file is still in place.
void failBeforeRename(const std::filesystem::path&) { throw std::runtime_error("disk on fire"); }

TEST_F(DraftStoreTest, AWriteThatFailsBeforeItsRenameKeepsTheOldFileAndTheNextSaveWrites) {
  const auto store = makeStore();
  const auto draft = store->createDraft("old", 10, kStoreWhite);
  settle(*store);
  platform::detail::AtomicFileTestHooks::setBeforeRename(&failBeforeRename);
  draft->name = "new";
  store->saveNow(draft->id);
  settle(*store);
  // The hook is global: left set, it would fail the retry below and the writes of later tests.
  platform::detail::AtomicFileTestHooks::setBeforeRename(nullptr);
  EXPECT_EQ(nameOnDisk(*store, draft->id), "old");
  // The exception ends as a console line and does not reach the caller of saveNow.
  EXPECT_THAT(console.lines(), ::testing::Contains(::testing::StartsWith("PixelEditor: draft write failed: ")));
  // No temporary file is left that a reader could take for a draft.
  for (const auto& entry : std::filesystem::directory_iterator(folder())) {
    EXPECT_EQ(entry.path().filename().string(), draft->id + ".json");
  }
  store->saveNow(draft->id);
  settle(*store);
  EXPECT_EQ(nameOnDisk(*store, draft->id), "new");
}

TEST_F(DraftStoreTest, DuplicatesAreNamedCopyAndComeFirst) {
  const auto store = makeStore();
  const auto cat = store->createDraft("Cat", 10, kStoreWhite);
  // Moves the clock so that the copy gets a later date than its source.
  loop.advance(1s);
  const auto copy = store->duplicateDraft(cat->id);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->name, "Cat copy");
  EXPECT_NE(copy->id, cat->id);
  EXPECT_EQ(copy->pixels, cat->pixels);
  EXPECT_EQ(store->drafts().get().front(), copy);
  loop.advance(1s);
  const auto copyOfCopy = store->duplicateDraft(copy->id);
  // The suffix is appended again as it stands, without counting copies.
  EXPECT_EQ(copyOfCopy->name, "Cat copy copy");
  EXPECT_EQ(store->drafts().get().front(), copyOfCopy);
  EXPECT_FALSE(store->duplicateDraft("00000000-0000-4000-8000-00000000abcd"));
  // A save moves a draft to the front.
  loop.advance(1s);
  store->saveNow(cat->id);
  EXPECT_EQ(store->drafts().get().front(), cat);
  settle(*store);
  // A second store on the same folder shows that the source and both copies reached the disk.
  EXPECT_EQ(makeStore()->drafts().get().size(), 3u);
}

TEST_F(DraftStoreTest, ChangeNoticeFollowsInsertSaveRenameAndRevert) {
  const auto store = makeStore();
  int notices = 0;
  auto subscription = store->changeNotice().sink([&notices](const std::monostate&) { ++notices; });
  const auto draft = store->createDraft("A", 10, kStoreWhite);
  store->saveNow(draft->id);
  store->renameDraft(draft->id, "B");
  // Checked before settle, so each of the three calls gives its notice at once and exactly once,
  // without waiting for its write.
  EXPECT_EQ(notices, 3);
  settle(*store);
  store->revertDraft(draft->id);
  settle(*store);
  EXPECT_EQ(notices, 4);
}

TEST_F(DraftStoreTest, SharedStoreLivesInTheContainersDocuments) {
  // Must come before the first use of the shared store, whose folder lies in the container's
  // documents.
  platform::Container::setUp(temp.path());
  auto& store = PixelEditorStore::shared();
  EXPECT_TRUE(PixelEditorStore::hasShared());
  EXPECT_EQ(store.folderURL(), platform::Container::shared().documents() / "pixel_editor");
  const auto draft = store.createDraft("A", 10, kStoreWhite);
  // Ends the store behind the reference above, which must not be used from here on. The draft
  // pointer stays valid.
  PixelEditorStore::resetShared();
  EXPECT_FALSE(PixelEditorStore::hasShared());
  // A new store reads the folder and finds the draft although nothing here waited for its first
  // write, so that write has to land before the folder is read.
  EXPECT_TRUE(PixelEditorStore::shared().draftWithId(draft->id));
  PixelEditorStore::resetShared();
}

// Records the calls instead of passing them on, so a test can check what was sent and in which
// order.
class FakeBridge final : public MurraBridge {
 public:
  struct Create {
    std::string data, type, projectId;
  };
  void executeProjectCreate(const std::string& data, const std::string& type, const std::string& projectId) override {
    creates.push_back({data, type, projectId});
  }
  void rememberNativeCreatedProject(const std::string& projectId) override { remembered.push_back(projectId); }
  std::vector<Create> creates;
  std::vector<std::string> remembered;
};

TEST_F(DraftStoreTest, PublishSendsTheCompactedDrawingUnderAnUpperCaseProjectId) {
  const auto store = makeStore();
  auto bridge = std::make_shared<FakeBridge>();
  MurraBridge::setShared(bridge);
  const auto draft = store->createDraft("Cat", 2, kStoreWhite);
  draft->colors.push_back({255, 0, 0, 255});  // a red no cell uses
  // The matrix is still two by two, and entry 3, the red, stays unused so that the export has
  // something to drop.
  draft->pixels = {{-1, 2}, {2, -1}};
  const auto first = store->publishDraft(draft->id);
  const auto second = store->publishDraft(draft->id);
  // The bridge is global, so it is taken away before the assertions, where a failure would end the
  // test early.
  MurraBridge::setShared(nullptr);
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  ASSERT_EQ(bridge->creates.size(), 2u);
  // Every project id that was sent is also remembered, in the order of publishing.
  EXPECT_EQ(bridge->remembered, (std::vector<std::string>{*first, *second}));
  const auto& create = bridge->creates[0];
  EXPECT_EQ(create.type, "pixel_drawing");
  EXPECT_EQ(create.projectId, *first);
  // Parsing and writing it again in upper case changes nothing, so the id is a valid UUID already
  // in that case.
  EXPECT_EQ(platform::Uuid::parse(*first)->uppercased(), *first);
  const auto data = MurraDrawingData::fromJsonText(create.data);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->colors, (std::map<std::string, std::string>{{"1", "#FFFFFF"}, {"2", "#000000"}}));
  EXPECT_EQ(data->matrix, (PixelRows{{-1, 2}, {2, -1}}));
  EXPECT_EQ(data->originType, "pixel_editor");
  EXPECT_FALSE(data->title);
  EXPECT_TRUE(data->categories.empty());
  // The drawing's own id is lower case, unlike the project id, and the next check shows that each
  // publish makes a new one.
  EXPECT_EQ(data->pixelDrawingId, platform::Uuid::parse(data->pixelDrawingId)->lowercased());
  EXPECT_NE(data->pixelDrawingId, MurraDrawingData::fromJsonText(bridge->creates[1].data)->pixelDrawingId);
  // A missing title is left out of the JSON altogether, not written as null.
  EXPECT_EQ(create.data.find("\"title\""), std::string::npos);
  // The draft keeps all three colours.
  EXPECT_EQ(store->draftWithId(draft->id)->colors.size(), 3u);
}

TEST_F(DraftStoreTest, PublishWithoutABridgeOrADraftSendsNothing) {
  const auto store = makeStore();
  const auto draft = store->createDraft("Cat", 2, kStoreWhite);
  MurraBridge::setShared(nullptr);
  // With no bridge set the call returns no id and logs a line, so a caller can tell that nothing
  // was published.
  EXPECT_FALSE(store->publishDraft(draft->id));
  EXPECT_THAT(console.lines(), ::testing::Contains(::testing::StartsWith("PixelEditor: cannot publish draft ")));
  auto bridge = std::make_shared<FakeBridge>();
  MurraBridge::setShared(bridge);
  // Here a bridge is present but the id is unknown, and neither of its two methods may be called.
  EXPECT_FALSE(store->publishDraft("00000000-0000-4000-8000-00000000abcd"));
  MurraBridge::setShared(nullptr);
  EXPECT_TRUE(bridge->creates.empty());
  EXPECT_TRUE(bridge->remembered.empty());
  // The new draft's first write is still queued: it lands before the folder goes.
  settle(*store);
}

}  // namespace
}  // namespace dotwell
