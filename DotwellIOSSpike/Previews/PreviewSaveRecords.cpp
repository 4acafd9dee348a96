/*
 * Holds the installed save records in one process-wide slot and maps a drawing's record to its
 * preview state, the id-only overload passing the slot's content, possibly null, to the other.
 */
#include <Previews/PreviewSaveRecords.h>

#include <Platform/Core/RunLoop.h>

namespace dotwell {
namespace {

std::shared_ptr<PreviewSaveRecords>& saveRecordsSlot() {
  static std::shared_ptr<PreviewSaveRecords> slot;
  return slot;
}

}  // namespace

std::shared_ptr<PreviewSaveRecords> PreviewSaveRecords::shared() { return saveRecordsSlot(); }

void PreviewSaveRecords::setShared(std::shared_ptr<PreviewSaveRecords> records) {
  saveRecordsSlot() = std::move(records);
}

PreviewSaveState previewSaveState(const PreviewSaveRecords* records, std::string_view drawingId) {
  if (!records) return PreviewSaveState::unstarted();
  const auto record = records->record(drawingId);
  if (!record) return PreviewSaveState::unstarted();
  // Tested before progress, so a complete record whose progress is 0 still reads as complete.
  if (record->complete) return PreviewSaveState::complete();
  // The negated test also catches NaN; painted indices are ignored when progress is 0.
  if (!(record->progress > 0)) return PreviewSaveState::unstarted();
  return PreviewSaveState::inProgress(record->paintedIndices);
}

PreviewSaveState previewSaveState(std::string_view drawingId) {
  platform::assertOnMainLoop();
  const auto records = PreviewSaveRecords::shared();
  return previewSaveState(records.get(), drawingId);
}

}  // namespace dotwell
