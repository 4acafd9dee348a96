#include <Editor/Engine/PixelEditorHistory.h>

#include <utility>

namespace dotwell {

void PixelEditorHistory::push(Snapshot before) {
  // Undo and redo only move snapshots between the stacks, and a push empties the redo stack, so
  // trimming the undo stack here keeps both together within the limit.
  if (undoStack_.size() >= kMaxSnapshots) undoStack_.pop_front();
  undoStack_.push_back(std::move(before));
  redoStack_.clear();
}

std::optional<PixelEditorHistory::Snapshot> PixelEditorHistory::undo(Snapshot& current) {
  if (undoStack_.empty()) return std::nullopt;
  Snapshot previous = std::move(undoStack_.back());
  undoStack_.pop_back();
  redoStack_.push_back(std::move(current));
  return previous;
}

std::optional<PixelEditorHistory::Snapshot> PixelEditorHistory::redo(Snapshot& current) {
  if (redoStack_.empty()) return std::nullopt;
  Snapshot next = std::move(redoStack_.back());
  redoStack_.pop_back();
  undoStack_.push_back(std::move(current));
  return next;
}

}  // namespace dotwell
