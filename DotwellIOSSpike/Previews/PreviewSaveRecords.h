#pragma once
// What the previews need of the game-save store: the saved progress of one drawing by id. The
// app's project store implements it and installs itself with `setShared`; until one is installed
// every drawing reads as unstarted. Tests use a fake.
#include <Previews/PreviewSaveState.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace dotwell {

/// Lives on the main run loop.
class PreviewSaveRecords {
 public:
  /// The parts of a save record a preview reads.
  struct Record {
    std::vector<std::int64_t> paintedIndices;
    /// 0 … 1.
    double progress = 0;
    bool complete = false;
  };

  virtual ~PreviewSaveRecords() = default;
  virtual std::optional<Record> record(std::string_view drawingId) const = 0;

  static std::shared_ptr<PreviewSaveRecords> shared();
  static void setShared(std::shared_ptr<PreviewSaveRecords> records);
};

/// The preview state of a drawing from `records`: complete when its record says so; unstarted
/// without a record or with no progress; otherwise in progress with the record's painted cells.
PreviewSaveState previewSaveState(const PreviewSaveRecords* records, std::string_view drawingId);
/// The same from the shared records (unstarted when none are installed). Main loop.
PreviewSaveState previewSaveState(std::string_view drawingId);

}  // namespace dotwell
