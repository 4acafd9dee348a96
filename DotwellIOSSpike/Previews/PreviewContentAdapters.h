#pragma once
// The previews over the content layer: a catalog post as a preview reads it (`previewPost`), and
// the save records the previews ask for, read from the game-save store (`ProjectStorePreviewRecords`
// over the content layer's `ProjectStore` seam). The app installs the records at start-up with
// `PreviewSaveRecords::setShared(std::make_shared<ProjectStorePreviewRecords>(ProjectStore::shared()))`.
//
// The project store's records carry completion and progress but not which cells are painted; the
// painted cells come from the board's save store (the same project store behind the board's seam),
// so that a drawing in progress shows its painted cells rather than looking untouched.
#include <Previews/PreviewPost.h>
#include <Previews/PreviewSaveRecords.h>

#include <memory>
#include <optional>
#include <string_view>

namespace dotwell {

struct CatalogPost;
class BoardSaveStore;
class ProjectStore;

/// A catalog post as a preview reads it: its id, its drawing's colours and matrix as the post
/// carries them (either may be absent), and when the post has a pages list the drawings of its
/// pages in order, named as `CatalogPost::bookDrawings` names them.
PreviewPost previewPost(const CatalogPost& post);

/// Lives on the main run loop, like the store it reads.
class ProjectStorePreviewRecords final : public PreviewSaveRecords {
 public:
  /// Reads `store` (no records while it is null). The painted cells come from `paintedCells`, or
  /// when that is null from the board's shared save store at the time of each read.
  explicit ProjectStorePreviewRecords(std::shared_ptr<ProjectStore> store,
                                      std::shared_ptr<BoardSaveStore> paintedCells = nullptr);

  /// The drawing's completion and progress from the project store, with its painted cells; none
  /// when the project store holds no record of the drawing.
  std::optional<Record> record(std::string_view drawingId) const override;

 private:
  std::shared_ptr<ProjectStore> store_;
  std::shared_ptr<BoardSaveStore> paintedCells_;
};

}  // namespace dotwell
