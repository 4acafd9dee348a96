#pragma once
// What the board needs of the game-save store: the saved progress of one drawing when a board is
// built and before it saves, and a place to hand new progress to. The app's project store
// implements it (and installs itself with setShared); tests use a fake.
#include <BoardModel/DrawingRaw.h>

#include <Platform/Core/Publisher.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dotwell {

/// Lives on the main loop: the board calls it there, and so must everyone else.
class BoardSaveStore {
 public:
  /// The parts of a drawing's save record that the board reads.
  struct Record {
    /// Flat indices row × cols + col of the painted paintable cells, in the record's matrix size.
    std::vector<std::int64_t> paintedIndices;
    /// True once the drawing was saved complete.
    bool complete = false;
  };

  /// The progress of one drawing, handed to the store by BoardModel::saveProgress.
  struct Progress {
    std::string drawingId;
    DrawingRaw drawing;
    /// Ascending flat indices of the painted paintable cells.
    std::vector<std::int64_t> paintedIndices;
    bool complete = false;
    /// Where the drawing came from ("catalog", "photo", "ml"), the community post it was opened
    /// from and the prompt that made it; the board leaves these as they stand here and the game
    /// session stamps its own.
    std::string origin = "catalog";
    std::optional<std::string> sourcePostLocalId;
    std::optional<std::string> aiPrompt;
    /// 0 ... 1.
    double progress = 0;

    friend bool operator==(const Progress&, const Progress&) = default;
  };

  virtual ~BoardSaveStore() = default;

  /// The stored record of `drawingId`, if any.
  virtual std::optional<Record> record(std::string_view drawingId) const = 0;
  /// Stores the progress; reports no failure to the caller (the store handles its own).
  virtual void save(Progress progress) = 0;
  /// The record of `drawingId` each time the store's records change (a save, or the library's
  /// projects arriving after start), on the main loop. A board made before the store held its
  /// save learns of it here. The default sends nothing: a store whose records never change late.
  virtual platform::Publisher<std::optional<Record>> recordChanges(std::string drawingId) const;

  /// The app's store, or nullptr before one is installed: boards then restore nothing and their
  /// saves are dropped with a log line.
  static std::shared_ptr<BoardSaveStore> shared();
  static void setShared(std::shared_ptr<BoardSaveStore> store);
};

}  // namespace dotwell
