#include <Editor/Engine/PixelEditorStore.h>

#include <Editor/Engine/EditorConsole.h>
#include <Editor/Engine/PixelEditorDraftRaw.h>

#include <Content/MurraBridge.h>
#include <Content/ProjectData.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Core/Uuid.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Container.h>

#include <algorithm>
#include <system_error>

namespace dotwell {

namespace {

constexpr std::string_view kDraftExtension = ".json";
constexpr std::string_view kDraftOrigin = "pixel_editor";

std::shared_ptr<PixelEditorStore>& sharedDraftStore() {
  static std::shared_ptr<PixelEditorStore> store;
  return store;
}

/// The draft file's bytes, or why not. Files over the reader's limit are refused unread.
PixelEditorDraftRaw::Result<std::shared_ptr<PixelEditorDraft>> readDraftFile(const std::filesystem::path& path) {
  PixelEditorDraftRaw::Result<std::shared_ptr<PixelEditorDraft>> result;
  try {
    const auto bytes = platform::readFile(path, PixelEditorDraftRaw::kMaxFileBytes);
    if (!bytes) {
      result.error = "the file does not exist";
      return result;
    }
    return PixelEditorDraftRaw::readDraft(*bytes);
  } catch (const std::exception& e) {
    result.error = e.what();
  }
  return result;
}

void logUnreadableDraft(const std::filesystem::path& path, std::string_view reason) {
  editorConsoleLine("skipping unreadable draft " + path.filename().string() + ": " + std::string(reason));
}

/// On the I/O pool: the whole file replaced atomically (temporary, flush, rename over the old
/// file), so a kill at any moment leaves the old content or the new, never no file at all.
void writeDraftFile(const PixelEditorDraftRaw& raw, const std::filesystem::path& path) {
  const auto bytes = raw.encode();
  if (!bytes) {
    editorConsoleLine("draft write failed: " + bytes.error);
    return;
  }
  try {
    platform::writeFileAtomically(path, *bytes.value);
  } catch (const std::exception& e) {
    editorConsoleLine(std::string("draft write failed: ") + e.what());
  }
}

void removeDraftFile(const std::filesystem::path& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

/// One link of a draft's chain: waits for the one queued before it, runs, then tells the store
/// on the main loop that it has ended.
platform::Task<void> runDraftFileOperation(platform::TaskHandle<void> previous, std::function<void()> operation,
                                           platform::Executor mainLoop, std::function<void()> ended) {
  if (previous.isValid()) {
    try {
      co_await previous.value();
    } catch (...) {
      // A link never fails on its own; whatever ended the previous one, this one still runs.
    }
  }
  try {
    operation();
  } catch (const std::exception& e) {
    editorConsoleLine(std::string("draft file operation failed: ") + e.what());
  }
  platform::post(mainLoop, std::move(ended));
}

platform::Task<void> runDelayedDraftSave(std::weak_ptr<PixelEditorStore> weakStore, std::shared_ptr<bool> cancelled,
                                         std::function<void(PixelEditorStore&)> save) {
  try {
    co_await platform::sleep(PixelEditorStore::kSaveDelay);
  } catch (...) {
    co_return;  // cancelled: a newer request or a flush took over
  }
  if (*cancelled) co_return;
  if (auto store = weakStore.lock()) save(*store);
}

}  // namespace

// ---- The shared store -------------------------------------------------------------------------

PixelEditorStore& PixelEditorStore::shared() {
  auto& store = sharedDraftStore();
  if (!store) store = make(platform::Container::shared().documents() / "pixel_editor");
  return *store;
}

bool PixelEditorStore::hasShared() { return sharedDraftStore() != nullptr; }

void PixelEditorStore::resetShared() {
  auto& store = sharedDraftStore();
  if (store) store->waitForFileOperations(std::chrono::seconds(10));
  store.reset();
}

std::shared_ptr<PixelEditorStore> PixelEditorStore::make(std::filesystem::path folder) {
  std::shared_ptr<PixelEditorStore> store(new PixelEditorStore(std::move(folder)));
  store->loadAll();
  return store;
}

PixelEditorStore::PixelEditorStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

PixelEditorStore::~PixelEditorStore() {
  for (auto& [id, pending] : pendingSaves_) {
    *pending.cancelled = true;
    pending.task.cancel();
  }
}

// ---- Reading ----------------------------------------------------------------------------------

void PixelEditorStore::loadAll() {
  std::error_code error;
  try {
    // A file where the drafts' folder belongs is set aside and the folder made anew.
    platform::createPrivateFolder(folder_);
  } catch (const std::exception&) {
    return;
  }
  std::vector<std::filesystem::path> entries;
  std::filesystem::directory_iterator listing(folder_, error);
  if (error) return;
  for (const auto& entry : listing) entries.push_back(entry.path());

  DraftList loaded;
  for (const auto& path : entries) {
    // Exactly ".json": the write path's temporary files and anything else are not drafts.
    if (path.extension() != kDraftExtension) continue;
    auto read = readDraftFile(path);
    if (!read) {
      logUnreadableDraft(path, read.error);
      continue;
    }
    auto& draft = *read.value;
    // Two files claiming one id would both be written through one file name.
    const bool taken = std::any_of(loaded.begin(), loaded.end(),
                                   [&draft](const auto& d) { return d->id == draft->id; });
    if (taken) {
      logUnreadableDraft(path, "the id " + draft->id + " is already loaded from another file");
      continue;
    }
    loaded.push_back(std::move(draft));
  }
  setDrafts(std::move(loaded));
}

std::optional<std::filesystem::path> PixelEditorStore::fileFor(const std::string& id) const {
  if (!PixelEditorDraft::isDraftId(id)) return std::nullopt;
  return platform::confined(folder_, id + std::string(kDraftExtension));
}

// ---- The list ---------------------------------------------------------------------------------

void PixelEditorStore::setDrafts(DraftList list) {
  // Newest first; a draft moves ahead of another only when it is strictly newer.
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->updatedAt > b->updatedAt; });
  drafts_.set(std::move(list));
}

void PixelEditorStore::sortDrafts() { setDrafts(drafts_.get()); }

void PixelEditorStore::sendChangeNotice() { changeNotice_.send(std::monostate{}); }

std::shared_ptr<PixelEditorDraft> PixelEditorStore::draftWithId(const std::string& id) const {
  for (const auto& draft : drafts_.get()) {
    if (draft->id == id) return draft;
  }
  return nullptr;
}

std::shared_ptr<PixelEditorDraft> PixelEditorStore::stamped(const std::string& id) {
  auto draft = draftWithId(id);
  if (draft) draft->updatedAt = platform::Clock::shared().now();
  return draft;
}

std::shared_ptr<PixelEditorDraft> PixelEditorStore::createDraft(std::string name, std::int64_t side,
                                                                RGBA32 background) {
  platform::assertOnMainLoop();
  // Held to what the reader accepts, so the store never writes a file it would refuse.
  side = std::clamp<std::int64_t>(side, 1, kMaxSide);
  const auto now = platform::Clock::shared().now();
  const double luminance = (0.299 * background.r + 0.587 * background.g + 0.114 * background.b) / 255.0;
  const RGBA32 contrast = luminance > 0.5 ? RGBA32{0, 0, 0, 255} : RGBA32{255, 255, 255, 255};
  PixelRows cells(static_cast<std::size_t>(side),
                  std::vector<std::int64_t>(static_cast<std::size_t>(side), pixel_cell::background(0)));
  auto draft = std::make_shared<PixelEditorDraft>(PixelEditorDraft::makeDraftId(), std::move(name), std::move(cells),
                                                  std::vector<RGBA32>{background, contrast}, now, now);
  insertDraft(draft);
  return draft;
}

bool PixelEditorStore::insertDraft(std::shared_ptr<PixelEditorDraft> draft) {
  platform::assertOnMainLoop();
  if (!draft || !PixelEditorDraft::isDraftId(draft->id)) {
    editorConsoleLine("refusing a draft whose id is not a draft id");
    return false;
  }
  draft->updatedAt = platform::Clock::shared().now();
  auto list = drafts_.get();
  list.insert(list.begin(), draft);
  setDrafts(std::move(list));
  queueWrite(*draft);
  sendChangeNotice();
  return true;
}

void PixelEditorStore::saveNow(const std::string& id) {
  platform::assertOnMainLoop();
  const auto draft = stamped(id);
  if (!draft) return;
  sortDrafts();
  queueWrite(*draft);
  sendChangeNotice();
}

void PixelEditorStore::renameDraft(const std::string& id, std::string name) {
  platform::assertOnMainLoop();
  const auto draft = draftWithId(id);
  if (!draft) return;
  draft->name = std::move(name);
  draft->updatedAt = platform::Clock::shared().now();
  sortDrafts();
  queueWrite(*draft);
  sendChangeNotice();
}

std::shared_ptr<PixelEditorDraft> PixelEditorStore::duplicateDraft(const std::string& id) {
  platform::assertOnMainLoop();
  const auto draft = draftWithId(id);
  if (!draft) return nullptr;
  const auto now = platform::Clock::shared().now();
  auto copy = std::make_shared<PixelEditorDraft>(PixelEditorDraft::makeDraftId(), draft->name + " copy", draft->pixels,
                                                 draft->colors, now, now);
  insertDraft(copy);
  return copy;
}

void PixelEditorStore::deleteDraft(const std::string& id) {
  platform::assertOnMainLoop();
  auto list = drafts_.get();
  const auto found = std::find_if(list.begin(), list.end(), [&id](const auto& d) { return d->id == id; });
  if (found == list.end()) return;
  cancelPendingSave(id);
  list.erase(found);
  drafts_.set(std::move(list));
  if (const auto path = fileFor(id)) enqueueFileOperation(id, [path = *path] { removeDraftFile(path); });
}

void PixelEditorStore::revertDraft(const std::string& id) {
  platform::assertOnMainLoop();
  if (!draftWithId(id)) return;
  cancelPendingSave(id);
  const auto path = fileFor(id);
  if (!path) return;
  // The file is read now, so the draft in the list when this returns is the file's. A write still
  // queued for the draft would leave the file newer than that read: its chain is drained first.
  // The wait is bounded; writes replace the file whole, so a read after the bound still sees one
  // whole file (the older one).
  if (const auto queued = fileQueues_.find(id); queued != fileQueues_.end()) {
    const auto last = queued->second.task;
    if (!last.join(kRevertDrainLimit))
      editorConsoleLine("draft " + id + " reverted while its file is still being written");
  }
  auto read = readDraftFile(*path);
  if (!read) {
    logUnreadableDraft(*path, read.error);
    return;
  }
  if ((*read.value)->id != id) {
    logUnreadableDraft(*path, "it holds another draft's id");
    return;
  }
  auto list = drafts_.get();
  const auto found = std::find_if(list.begin(), list.end(), [&id](const auto& d) { return d->id == id; });
  if (found == list.end()) return;  // deleted while the chain drained
  *found = std::move(*read.value);
  setDrafts(std::move(list));
  sendChangeNotice();
}

// ---- Delayed saves ----------------------------------------------------------------------------

void PixelEditorStore::scheduleSave(const std::string& id) {
  platform::assertOnMainLoop();
  if (!draftWithId(id)) return;
  cancelPendingSave(id);
  auto cancelled = std::make_shared<bool>(false);
  auto task = platform::spawn(platform::mainExecutor(),
                              runDelayedDraftSave(weak_from_this(), cancelled, [id](PixelEditorStore& store) {
                                store.pendingSaves_.erase(id);
                                store.saveNow(id);
                              }));
  pendingSaves_[id] = PendingSave{std::move(task), std::move(cancelled)};
}

void PixelEditorStore::cancelPendingSave(const std::string& id) {
  const auto found = pendingSaves_.find(id);
  if (found == pendingSaves_.end()) return;
  *found->second.cancelled = true;
  found->second.task.cancel();
  pendingSaves_.erase(found);
}

// ---- File operations --------------------------------------------------------------------------

void PixelEditorStore::queueWrite(const PixelEditorDraft& draft) {
  const auto path = fileFor(draft.id);
  if (!path) return;
  enqueueFileOperation(draft.id, [raw = draft.makeRaw(), path = *path] { writeDraftFile(raw, path); });
}

void PixelEditorStore::enqueueFileOperation(const std::string& id, std::function<void()> operation) {
  platform::TaskHandle<void> previous;
  if (const auto found = fileQueues_.find(id); found != fileQueues_.end()) previous = found->second.task;
  const std::uint64_t sequence = ++nextSequence_;
  std::weak_ptr<PixelEditorStore> weak = weak_from_this();
  // The entry goes when the last link of the chain has ended.
  auto ended = [weak, id, sequence] {
    auto store = weak.lock();
    if (!store) return;
    const auto found = store->fileQueues_.find(id);
    if (found != store->fileQueues_.end() && found->second.sequence == sequence) store->fileQueues_.erase(found);
  };
  auto task = platform::spawn(platform::ioPool(), runDraftFileOperation(std::move(previous), std::move(operation),
                                                                        platform::mainExecutor(), std::move(ended)));
  fileQueues_[id] = FileQueue{std::move(task), sequence};
}

bool PixelEditorStore::waitForFileOperations(std::chrono::milliseconds timeout) {
  const auto giveUp = std::chrono::steady_clock::now() + timeout;
  // Each chain's last link waits for the ones before it.
  std::vector<platform::TaskHandle<void>> last;
  for (const auto& [id, queue] : fileQueues_) last.push_back(queue.task);
  bool done = true;
  for (const auto& task : last) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
    done = task.join(std::max(left, std::chrono::milliseconds(0))) && done;
  }
  return done;
}

// ---- Publishing -------------------------------------------------------------------------------

std::optional<std::string> PixelEditorStore::publishDraft(const std::string& id) {
  platform::assertOnMainLoop();
  const auto draft = draftWithId(id);
  if (!draft) return std::nullopt;
  const auto bridge = MurraBridge::shared();
  if (!bridge) {
    editorConsoleLine("cannot publish draft " + id + ": the community is not available");
    return std::nullopt;
  }
  const auto drawing = draft->makeDrawingRaw();
  MurraDrawingData data;
  data.colors = drawing.colors;
  data.matrix = drawing.matrix;
  data.pixelDrawingId = drawing.id;
  data.originType = std::string(kDraftOrigin);
  // Never "{}": a project without its drawing would be created for good.
  const auto text = data.toJsonText();
  if (!text) {
    editorConsoleLine("cannot publish draft " + id + ": its drawing cannot be written");
    return std::nullopt;
  }
  const std::string projectId = platform::Uuid::random().uppercased();
  bridge->rememberNativeCreatedProject(projectId);
  bridge->executeProjectCreate(*text, std::string(project_data::kPixelDrawingType), projectId);
  return projectId;
}

}  // namespace dotwell
