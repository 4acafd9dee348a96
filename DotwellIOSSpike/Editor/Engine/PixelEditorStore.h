#pragma once
// `PixelEditorStore`: every pixel-editor draft of the device, one list in memory sorted newest
// first (stable, by `updatedAt`) and mirrored to one file per draft, Documents/"pixel_editor"/
// <id>.json. Made on first use, which reads the folder once; files are read again only to
// revert a draft, at once on the main loop.
//
// Saving: `scheduleSave` waits 0.5 s on the main loop (a task that holds the store weakly and is
// restarted by the next call), so a burst of edits costs one write. Writes and removals run on
// the I/O pool, chained per draft id in the order they were queued (those of different drafts
// side by side); each is given the draft's raw form, never the draft. A write replaces the file
// atomically, so a kill at any moment leaves the old file or the new one whole; a failed write
// logs one line and the next save writes in full. At quit the shell waits for the chains
// (`waitForFileOperations`).
//
// Publishing turns a draft into a community project of type "pixel_drawing" through the
// community bridge.
//
// Lives on the main loop; nothing here throws.
#include <Editor/Engine/PixelEditorDraft.h>
#include <Editor/Engine/RGBA32.h>

#include <Platform/Core/Published.h>
#include <Platform/Core/Publisher.h>
#include <Platform/Core/Task.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace dotwell {

class PixelEditorStore : public std::enable_shared_from_this<PixelEditorStore> {
 public:
  using DraftList = std::vector<std::shared_ptr<PixelEditorDraft>>;
  static constexpr std::chrono::nanoseconds kSaveDelay{500'000'000};
  static constexpr std::int64_t kMaxSide = 100;
  /// The longest a revert waits, in real time, for the draft's queued writes.
  static constexpr std::chrono::milliseconds kRevertDrainLimit{5000};

  /// The store over the container's Documents/"pixel_editor", made (and read) on first use.
  static PixelEditorStore& shared();
  /// Whether `shared()` has made the store (the shell waits for its files only then).
  static bool hasShared();
  /// Tests: waits for the shared store's file operations, then drops it; the next `shared()`
  /// reads the folder again.
  static void resetShared();

  /// A store over `folder` (created when missing), read now. Use `make`.
  static std::shared_ptr<PixelEditorStore> make(std::filesystem::path folder);
  ~PixelEditorStore();
  PixelEditorStore(const PixelEditorStore&) = delete;
  PixelEditorStore& operator=(const PixelEditorStore&) = delete;

  /// Every draft, newest first.
  const platform::Published<DraftList>& drafts() const { return drafts_; }
  /// Told after every insertion, save, rename and revert (changes inside a draft object that
  /// leave the list as it is).
  platform::Publisher<std::monostate> changeNotice() const { return changeNotice_.publisher(); }
  const std::filesystem::path& folderURL() const { return folder_; }

  /// The first draft in list order with this id.
  std::shared_ptr<PixelEditorDraft> draftWithId(const std::string& id) const;
  /// A new draft of side × side cells (the side held to 1…100), every cell background entry 0;
  /// the palette is [background, black or white, whichever contrasts]. Inserted and written.
  std::shared_ptr<PixelEditorDraft> createDraft(std::string name, std::int64_t side, RGBA32 background);
  /// Puts a new draft first, stamps it, writes it. Refuses (false) a draft whose id is not a
  /// lower-case canonical UUID text, since the id names its file.
  bool insertDraft(std::shared_ptr<PixelEditorDraft> draft);
  void scheduleSave(const std::string& id);
  void cancelPendingSave(const std::string& id);
  /// Stamps the draft, re-sorts, queues the write of its current state.
  void saveNow(const std::string& id);
  /// Accepts any name, the empty one too.
  void renameDraft(const std::string& id, std::string name);
  /// A copy named "<name> copy" with a new id, first in the list and written.
  std::shared_ptr<PixelEditorDraft> duplicateDraft(const std::string& id);
  /// Removes the draft and queues the removal of its file behind its queued writes.
  void deleteDraft(const std::string& id);
  /// Drops the draft's unsaved edits: its file is read now (after the draft's queued file
  /// operations, which are waited for, at most `kRevertDrainLimit`) and the copy replaces it in
  /// the list before this returns. A file that cannot be read leaves the draft as it is.
  void revertDraft(const std::string& id);
  /// Creates a community project of type "pixel_drawing" from the draft's compacted drawing and
  /// returns its new project id (upper-case UUID text); nothing without a draft, without the
  /// community bridge, or when the data cannot be written.
  std::optional<std::string> publishDraft(const std::string& id);

  /// Blocks until every queued file operation has finished, at most `timeout` of real time;
  /// false when some are still running then. On the main loop its jobs run meanwhile.
  bool waitForFileOperations(std::chrono::milliseconds timeout);
  /// Ids with a delayed save waiting, and ids whose file chain is still running (tests).
  std::size_t pendingSaveCount() const { return pendingSaves_.size(); }
  std::size_t fileQueueCount() const { return fileQueues_.size(); }

  /// The file of a draft id; none for an id that is not a draft id.
  std::optional<std::filesystem::path> fileFor(const std::string& id) const;

 private:
  explicit PixelEditorStore(std::filesystem::path folder);

  struct PendingSave {
    platform::TaskHandle<void> task;
    std::shared_ptr<bool> cancelled;
  };
  struct FileQueue {
    platform::TaskHandle<void> task;
    std::uint64_t sequence = 0;
  };

  void loadAll();
  void sortDrafts();
  void setDrafts(DraftList list);
  void sendChangeNotice();
  void queueWrite(const PixelEditorDraft& draft);
  void enqueueFileOperation(const std::string& id, std::function<void()> operation);
  std::shared_ptr<PixelEditorDraft> stamped(const std::string& id);

  std::filesystem::path folder_;
  platform::Published<DraftList> drafts_;
  platform::Subject<std::monostate> changeNotice_;
  std::map<std::string, PendingSave> pendingSaves_;
  std::map<std::string, FileQueue> fileQueues_;
  std::uint64_t nextSequence_ = 0;
};

}  // namespace dotwell
