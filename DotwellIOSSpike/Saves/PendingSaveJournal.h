#pragma once
// The journal of saves the community library may not have stored yet: one entry per drawing,
// named by the lower-case hex SHA-256 of the drawing id (so no id ever shapes a path), written
// before a save is acknowledged (so it survives a kill at any point; the flush to disk follows on
// the I/O pool) and removed once a projected project carries that progress. At start the store
// replays what is left. Beside it, the set of discarded project ids, so a discard survives a
// restart.
//
// An entry is a full file ("<hash>.save": the drawing, its painted cells and the save's other
// members) and, once a drawing has a full file written by this journal, a small record of what
// changed since (the painted cells added and removed, and the other members). The full file is
// replaced atomically; the changes go to two alternating slots beside it ("<hash>.slot0" and
// "<hash>.slot1", each replaced atomically under a checksum, see `platform::AlternatingSlots`), so
// an autosave of a large drawing writes a few hundred bytes instead of the whole drawing. A
// damaged slot is ignored and the other slot's changes, or the full file's save, load, marked as
// read from a damaged journal (the store then prefers the library's copy when it holds more). Changes name the full file they apply to, so changes left behind by a kill
// between writing a new full file and removing the old slots are ignored. When the changes grow
// past a share of the drawing the full file is written again. Full files written before changes
// were kept (without an entry id) and changes kept in a replaced "<hash>.delta" file, as earlier
// versions wrote them, still load.
//
// A file that cannot be read or decoded is moved aside ("<name>.damaged-<time>", the last three
// kept) with a log line; the other entries still load (a corrupt delta leaves its full file's
// save). Write failures are
// logged and reported as false: the caller keeps the progress in memory for this run.
//
// Lives on the main loop (plain file calls, no state shared across threads).
#include <BoardModel/BoardSaveStore.h>

#include <Platform/Storage/AlternatingSlots.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace dotwell {

/// How a journaled save reaches its project.
enum class PendingSaveKind {
  /// An update of a project that exists (located or pending fork).
  update,
  /// A new project of its own, created under `targetProjectId`.
  create,
  /// A new project forked from `sourcePostLocalId` under `targetProjectId`, then updated.
  fork,
};

/// One acknowledged save.
struct PendingSave {
  /// The save as the board made it.
  BoardSaveStore::Progress save{};
  PendingSaveKind kind = PendingSaveKind::update;
  std::string targetProjectId{};
  std::chrono::system_clock::time_point savedAt{};
  /// Made before the store had read the library: the board knew nothing stored, so its cells are
  /// only those painted since it opened. They are joined with the drawing's stored cells before
  /// the save is sent, never sent alone over them.
  bool madeBeforeProjection = false;
  /// Read back from a damaged journal (a slot or change file that could not be used): an older
  /// save than the last one acknowledged may have taken its place. Never written.
  bool fromDamagedJournal = false;

  friend bool operator==(const PendingSave&, const PendingSave&) = default;
};

class PendingSaveJournal {
 public:
  /// The largest journal file read back (a 2048 x 2048 drawing with every cell painted fits).
  static constexpr std::size_t kMaxEntryBytes = 256u * 1024u * 1024u;

  /// Keeps its files in `folder` (created on the first write).
  explicit PendingSaveJournal(std::filesystem::path folder);
  /// Waits (a few seconds at most) for the flushes to disk its writes started, so none runs on
  /// after the journal, its folder or the process is gone.
  ~PendingSaveJournal();
  PendingSaveJournal(const PendingSaveJournal&) = delete;
  PendingSaveJournal& operator=(const PendingSaveJournal&) = delete;

  /// Replaces the drawing's entry. False (logged) when it could not be written.
  bool write(const PendingSave& save);
  /// Whether the last write failed for lack of space on the disk.
  bool lastWriteLackedSpace() const { return lastWriteLackedSpace_; }
  /// Removes the drawing's entry, if any.
  void remove(const std::string& drawingId);
  /// Every readable entry, by drawing id. Unreadable files are set aside.
  std::map<std::string, PendingSave> loadAll();

  /// The discarded project ids kept across launches.
  std::set<std::string> loadDiscarded();
  /// Replaces the stored set. False (logged) when it could not be written.
  bool writeDiscarded(const std::set<std::string>& projectIds);

  std::filesystem::path fileFor(const std::string& drawingId) const;
  const std::filesystem::path& folder() const { return folder_; }

 private:
  /// What the last full file of a drawing written by this journal holds: later saves of the same
  /// drawing write only their changes against it.
  struct FullEntry {
    std::string drawingId{};
    std::string entryId{};
    DrawingRaw drawing{};
    std::vector<std::int64_t> paintedIndices{};
    /// Where later saves write their changes, kept open.
    std::unique_ptr<platform::AlternatingSlots> changes{};
  };
  /// How many drawings keep their full entry here (the board saves one drawing at a time).
  static constexpr std::size_t kKeptFullEntries = 4;

  std::filesystem::path deltaFileFor(const std::string& drawingId) const;
  /// The base of the drawing's change slots.
  std::filesystem::path changesBaseFor(const std::string& drawingId) const;
  /// The drawing's entry as its full file and the newest changes that apply to it make it.
  std::optional<PendingSave> loadEntry(const std::filesystem::path& fullPath);
  bool writeFull(const PendingSave& entry);
  /// Flushes `path` to disk on the I/O pool (once for writes that come quicker than the pool);
  /// the destructor waits for it.
  void flushLater(std::filesystem::path path);

  /// Notes why a write failed (logged) and returns false.
  bool writeFailed(const std::exception& e);

  std::filesystem::path folder_;
  bool lastWriteLackedSpace_ = false;
  /// The text of the last entry written, kept so that each save reuses its memory.
  std::string text_;
  /// Newest first, at most kKeptFullEntries.
  std::vector<FullEntry> fullEntries_;
  /// Flushes to disk still running on the I/O pool.
  struct PendingFlushes {
    std::mutex mutex;
    std::condition_variable done;
    std::size_t count = 0;
    /// Files whose flush is queued and has not started: a write in between needs no flush of its own.
    std::set<std::filesystem::path> queued;
  };
  std::shared_ptr<PendingFlushes> flushes_ = std::make_shared<PendingFlushes>();
};

}  // namespace dotwell
