#pragma once
// The undo and redo memory of one editing session: whole-document snapshots taken before each
// undoable change, at most 64 in both stacks together. It knows nothing of what changed; the
// session decides when a snapshot is taken and what restoring one means. Not saved with drafts.
//
// Lives on the main loop with its session.
#include <Editor/Engine/PixelEditorGrid.h>
#include <Editor/Engine/RGBA32.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <vector>

namespace dotwell {

/// Selected cells as row × grid size + column.
using SelectionIndices = std::set<std::int64_t>;

class PixelEditorHistory {
 public:
  static constexpr std::size_t kMaxSnapshots = 64;

  struct Snapshot {
    /// The row count is the grid size.
    PixelRows pixels{};
    std::vector<RGBA32> colors{};
    SelectionIndices selectionIndices{};

    friend bool operator==(const Snapshot&, const Snapshot&) = default;
  };

  /// Records the state before a change; the oldest snapshot goes past 64, and the redo branch is
  /// discarded.
  void push(Snapshot before);
  /// Steps back: the last undo snapshot, with `current` moved onto the redo stack; none (and
  /// `current` untouched) when there is nothing to undo.
  std::optional<Snapshot> undo(Snapshot& current);
  /// The mirror image of `undo`.
  std::optional<Snapshot> redo(Snapshot& current);

  bool canUndo() const { return !undoStack_.empty(); }
  bool canRedo() const { return !redoStack_.empty(); }
  /// Oldest first; the last is the state before the latest change.
  const std::deque<Snapshot>& undoStack() const { return undoStack_; }
  /// The last is what the next redo brings back.
  const std::deque<Snapshot>& redoStack() const { return redoStack_; }

 private:
  std::deque<Snapshot> undoStack_;
  std::deque<Snapshot> redoStack_;
};

}  // namespace dotwell
