/*
 * Translates content-layer data into the plain values that previews read. Posts are copied field
 * by field, while a save record is put together on each request from two stores: the project store
 * decides whether there is a record at all, and the board store only adds painted cells to it.
 */
#include <Previews/PreviewContentAdapters.h>

#include <BoardModel/BoardSaveStore.h>
#include <Content/CatalogPost.h>
#include <Content/ProjectStore.h>

#include <string>
#include <utility>

namespace dotwell {

PreviewPost previewPost(const CatalogPost& post) {
  PreviewPost preview;
  preview.postId = post.post_id;
  preview.colors = post.data.colors;
  preview.matrix = post.data.matrix;
  if (post.data.pages) preview.pages = post.bookDrawings();
  preview.animationFileId = post.data.animation_file_id;
  return preview;
}

ProjectStorePreviewRecords::ProjectStorePreviewRecords(std::shared_ptr<ProjectStore> store,
                                                       std::shared_ptr<BoardSaveStore> paintedCells)
    : store_(std::move(store)), paintedCells_(std::move(paintedCells)) {}

std::optional<PreviewSaveRecords::Record> ProjectStorePreviewRecords::record(std::string_view drawingId) const {
  if (!store_) return std::nullopt;
  const auto& records = store_->records();
  const auto it = records.find(std::string(drawingId));
  if (it == records.end()) return std::nullopt;
  Record record;
  record.progress = it->second->progress;
  record.complete = it->second->complete;
  // Only a drawing in progress shows its painted cells; the others never read them.
  if (!record.complete && record.progress > 0) {
    const auto cells = paintedCells_ ? paintedCells_ : BoardSaveStore::shared();
    if (cells) {
      // A missing board record is not a failure: a drawing at progress 0.4 is still returned with
      // its progress, just without painted cells.
      if (auto saved = cells->record(drawingId)) record.paintedIndices = std::move(saved->paintedIndices);
    }
  }
  return record;
}

}  // namespace dotwell
