/*
 * Fills on a tap by collecting the region with `floodRegion` and writing it in one `paintCells`
 * call; taps outside the grid are ignored.
 */
#include <Editor/Engine/BucketTool.h>

#include <Editor/Engine/PixelEditorRaster.h>
#include <Editor/Engine/PixelEditorSession.h>

namespace dotwell {

void BucketTool::tap(PixelEditorSession& session, std::int64_t row, std::int64_t col) {
  if (!session.grid.contains(row, col)) return;
  session.paintCells(floodRegion(session.grid.pixels, row, col), session.paintValue());
}

}  // namespace dotwell
