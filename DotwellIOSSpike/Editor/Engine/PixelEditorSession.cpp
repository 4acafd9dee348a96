/*
 * Keeps a square grid of palette-indexed cells and turns strokes, previews, selection edits and
 * palette changes into undo steps. A cell is 0 when empty; otherwise its magnitude is the palette
 * index plus one and its sign the layer, positive for foreground and negative for background. An
 * operation copies the document first, changes it, and hands the copy to the history if something
 * changed. Previews leave the grid alone until they are committed, and their cells are recomputed
 * whenever an input such as the colour or view mode changes. Listeners are told through signals,
 * mostly after the state has settled.
 */
#include <Editor/Engine/PixelEditorSession.h>

#include <Editor/Engine/BrushTool.h>
#include <Editor/Engine/BucketTool.h>
#include <Editor/Engine/EditorConsole.h>
#include <Editor/Engine/LineTool.h>
#include <Editor/Engine/OverlayTool.h>
#include <Editor/Engine/PixelEditorRaster.h>
#include <Editor/Engine/ResizeTool.h>
#include <Editor/Engine/SelectTool.h>
#include <Editor/Engine/ShapeTool.h>

#include <algorithm>
#include <cstdlib>

namespace dotwell {

namespace {

/// The session's matrix made square (rows cut or padded to the row count) and every cell that
/// names a colour the palette lacks emptied.
PixelRows sessionPixels(PixelRows pixels, std::size_t colourCount) {
  // The row count alone decides the side: with three rows, a row of five cells loses two and a row
  // of one gains two empty ones.
  const std::size_t side = pixels.size();
  for (auto& row : pixels) {
    row.resize(side, 0);
    for (auto& value : row) {
      // With 4 colours, values from -4 to 4 stay and a 5 becomes 0. Later code indexes the palette
      // with magnitude minus one and relies on this.
      if (pixel_cell::magnitude(value) > colourCount) value = 0;
    }
  }
  return pixels;
}

// Positions are lines between cells, so {0, 0, 8, 8} covers rows and columns 0 to 7 and the side
// is a plain max minus min.
struct SquareBox {
  std::int64_t minRow, minCol, maxRow, maxCol;
};

/// A square box of grid lines (maxima exclusive) dragged by one corner to the touched cell: the
/// opposite corner stays, the side is the larger distance, limited by `limit`. None for a handle
/// that is not a corner.
template <typename Limit>
std::optional<SquareBox> dragSquareCorner(const SquareBox& box, PreviewHandleType corner, std::int64_t row,
                                          std::int64_t col, Limit limit) {
  // The anchor is the corner that stays; the directions say which way the box grows from it, and
  // they depend on the handle alone, not on where the touch is.
  std::int64_t anchorRow = 0, anchorCol = 0, draggedRow = 0, draggedCol = 0, rowDirection = 0, colDirection = 0;
  switch (corner) {
    case PreviewHandleType::cornerTopLeft:
      anchorRow = box.maxRow, anchorCol = box.maxCol, draggedRow = row, draggedCol = col;
      rowDirection = -1, colDirection = -1;
      break;
    case PreviewHandleType::cornerTopRight:
      // A dragged right or bottom edge lies one past the touched cell because maxima are
      // exclusive; without the + 1 the touched cell would fall outside the box.
      anchorRow = box.maxRow, anchorCol = box.minCol, draggedRow = row, draggedCol = col + 1;
      rowDirection = -1, colDirection = 1;
      break;
    case PreviewHandleType::cornerBottomLeft:
      anchorRow = box.minRow, anchorCol = box.maxCol, draggedRow = row + 1, draggedCol = col;
      rowDirection = 1, colDirection = -1;
      break;
    case PreviewHandleType::cornerBottomRight:
      anchorRow = box.minRow, anchorCol = box.minCol, draggedRow = row + 1, draggedCol = col + 1;
      rowDirection = 1, colDirection = 1;
      break;
    default:
      // Returns before `limit` runs, so a limiter with side effects, such as the one in
      // resizeCanvas, is not triggered by a handle that is not a corner.
      return std::nullopt;
  }
  // Example: bottom-right corner of {0, 0, 8, 8} dragged to row 9, column 5. The dragged lines are
  // 10 and 6, the side is 10, and the box becomes {0, 0, 10, 10}.
  const std::int64_t side = limit(std::max(std::llabs(draggedRow - anchorRow), std::llabs(draggedCol - anchorCol)));
  const std::int64_t farRow = anchorRow + side * rowDirection;
  const std::int64_t farCol = anchorCol + side * colDirection;
  return SquareBox{std::min(anchorRow, farRow), std::min(anchorCol, farCol), std::max(anchorRow, farRow),
                   std::max(anchorCol, farCol)};
}

}  // namespace

// The palette is stored before the body runs because cleaning the pixels needs its size. Tools are
// created once and live as long as the session; switching only moves a pointer.
PixelEditorSession::PixelEditorSession(PixelRows pixels, std::vector<RGBA32> colors)
    : paletteStorage(std::move(colors)) {
  grid.pixels = sessionPixels(std::move(pixels), paletteStorage.size());
  grid.size = static_cast<std::int64_t>(grid.pixels.size());
  selection = PixelSelectionModel(grid.size);
  const auto add = [this](std::unique_ptr<PixelEditorTool> tool) {
    // The type is read before the move, since the pointer is null afterwards. It is also the map
    // key, so a second tool reporting the same type would replace the first.
    const auto type = tool->type();
    tools[type] = std::move(tool);
  };
  add(std::make_unique<BrushTool>());
  add(std::make_unique<BucketTool>());
  add(std::make_unique<LineTool>());
  add(std::make_unique<ShapeTool>(false));
  add(std::make_unique<ShapeTool>(true));
  add(std::make_unique<SelectTool>());
  add(std::make_unique<OverlayTool>());
  add(std::make_unique<ResizeTool>());
  // A non-owning pointer into `tools`, which must therefore keep its entries while the session
  // lives.
  activeTool = tools.at(PixelEditorToolType::brush).get();
}

// Destroying a unique_ptr needs the complete type, and the tool headers are included here.
PixelEditorSession::~PixelEditorSession() = default;

// ---- Colours, view mode, tools ------------------------------------------------------------------

void PixelEditorSession::selectColor(std::int64_t index) {
  // Besides bad indices this drops a repeat of the current colour, so listeners hear about real
  // changes only.
  if (index < 0 || index >= static_cast<std::int64_t>(paletteStorage.size()) || index == selectedColorIndex) return;
  selectedColorIndex = index;
  // Line and shape previews carry the paint value inside their cells, so a pending one has to be
  // rebuilt to show the new colour.
  refresh();
  onSelectedColorChanged.emit();
}

void PixelEditorSession::setHighlightedColor(std::int64_t index) {
  if (index < 0 || index >= static_cast<std::int64_t>(paletteStorage.size())) return;
  highlightedColorIndex = index;
  onColorHighlightChanged.emit();
}

void PixelEditorSession::setViewMode(PixelEditorViewMode mode) {
  if (mode == viewMode) return;
  viewMode = mode;
  // paintValue() depends on the view mode, so the cells of a pending line or shape have to change
  // layer with it.
  if (preview) computePreviewCells(*preview);
  onViewModeChanged.emit();
  onPreviewChanged.emit();
}

void PixelEditorSession::selectTool(PixelEditorToolType type) {
  if (activeTool && activeTool->type() == type) return;
  const auto found = tools.find(type);
  if (found == tools.end()) return;
  // The outgoing tool is deactivated while it is still the active one and before listeners hear of
  // the switch. An unregistered type has already returned above, leaving the old tool in place.
  if (activeTool) activeTool->deactivate(*this);
  activeTool = found->second.get();
  onToolChanged.emit();
}

// Call after changing the fields of a pending preview in place, as moveOverlay and resizeOverlay
// do: the cells are derived data and would otherwise show the old position.
void PixelEditorSession::refresh() {
  if (!preview) return;
  computePreviewCells(*preview);
  onPreviewChanged.emit();
}

// The value a new cell gets: the selected colour on the layer being viewed. Any mode other than
// `background` paints the foreground.
std::int64_t PixelEditorSession::paintValue() const {
  return viewMode == PixelEditorViewMode::background ? pixel_cell::background(selectedColorIndex)
                                                     : pixel_cell::foreground(selectedColorIndex);
}

// ---- Strokes ------------------------------------------------------------------------------------

void PixelEditorSession::beginStroke(std::int64_t row, std::int64_t col) {
  // Starts an undo unit. The copy is taken before the tool sees the touch, because the first touch
  // may already paint; everything up to endStroke then becomes a single undo step.
  clearBrushFootprint();
  strokeSnapshot = snapshot();
  strokeChanged = false;
  activeTool->touchBegan(*this, row, col);
}

void PixelEditorSession::endStroke() {
  // `strokeChanged` is set by paintCells and by selection changes outside a selection edit. A
  // stroke that touched nothing new leaves no empty undo step behind.
  if (strokeChanged && strokeSnapshot) {
    history.push(std::move(*strokeSnapshot));
    onHistoryChanged.emit();
  }
  strokeSnapshot.reset();
  strokeChanged = false;
}

// A whole stroke in one call: it takes its own copy and closes through endStroke, so it must not
// be wrapped in beginStroke, whose copy it would overwrite.
void PixelEditorSession::tap(std::int64_t row, std::int64_t col) {
  clearBrushFootprint();
  strokeSnapshot = snapshot();
  strokeChanged = false;
  activeTool->tap(*this, row, col);
  endStroke();
}

void PixelEditorSession::cancelStroke() {
  // Puts the document back as it was at beginStroke without touching the history. Palette and
  // selection are announced too, because the snapshot replaces them along with the pixels.
  if (strokeSnapshot && strokeChanged) {
    restore(std::move(*strokeSnapshot));
    onDocumentChanged.emit();
    onPaletteChanged.emit();
    onSelectionChanged.emit();
  }
  strokeSnapshot.reset();
  strokeChanged = false;
}

// Writes one value to many cells and announces it once. It takes no copy itself, so undo depends
// on a stroke being open. Cells off the grid are skipped, which lets tools pass shapes that
// overhang the edge.
void PixelEditorSession::paintCells(const std::vector<PixelCell>& cells, std::int64_t value,
                                    const std::function<bool(std::int64_t)>& test) {
  bool changed = false;
  for (const auto& [row, col] : cells) {
    if (!grid.contains(row, col)) continue;
    auto& cell = grid.pixels[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
    if (cell == value) continue;
    // `test` sees the old value of the cell and may refuse it; an empty function accepts every
    // cell.
    if (test && !test(cell)) continue;
    cell = value;
    changed = true;
  }
  if (!changed) return;
  strokeChanged = true;
  onDocumentChanged.emit();
}

// ---- Brush footprint ----------------------------------------------------------------------------

void PixelEditorSession::showBrushFootprint(std::int64_t row, std::int64_t col) {
  // For an empty grid `last` would be -1, and std::clamp requires its lower bound not to exceed
  // the upper one.
  const std::int64_t last = std::max<std::int64_t>(grid.size - 1, 0);
  row = std::clamp<std::int64_t>(row, 0, last);
  col = std::clamp<std::int64_t>(col, 0, last);
  PixelCellSet covered;
  addBrushFootprint(covered, {row, col}, brushOptions->size);
  auto footprint = std::make_unique<BrushFootprintPreview>();
  const std::int64_t value = paintValue();
  for (const auto& [r, c] : covered) {
    // The centre is clamped onto the grid, but a wide brush near an edge still reaches past it;
    // those cells are dropped.
    if (grid.contains(r, c)) footprint->cells.push_back({r, c, value});
  }
  brushFootprint = std::move(footprint);
  onBrushFootprintChanged.emit();
}

void PixelEditorSession::clearBrushFootprint() {
  if (!brushFootprint) return;
  brushFootprint.reset();
  onBrushFootprintChanged.emit();
}

// ---- Previews -----------------------------------------------------------------------------------

void PixelEditorSession::computePreviewCells(PreviewState& state) {
  state.cells.clear();
  state.clearedCells.clear();
  const auto paint = [this, &state](const PixelCellSet& covered) {
    const std::int64_t value = paintValue();
    for (const auto& [r, c] : covered) {
      if (grid.contains(r, c)) state.cells.push_back({r, c, value});
    }
  };
  if (auto* line = dynamic_cast<LinePreview*>(&state)) {
    paint(lineCells({line->startRow, line->startCol}, {line->endRow, line->endCol}, brushOptions->size));
  } else if (auto* shape = dynamic_cast<ShapePreview*>(&state)) {
    // The corners may be in any order while dragging, so they are put in order before the shape is
    // worked out.
    shape->normalize();
    paint(shapeCells({shape->minRow, shape->minCol, shape->maxRow, shape->maxCol}, shape->isEllipse, *shapeOptions));
  } else if (auto* move = dynamic_cast<SelectionMovePreview*>(&state)) {
    for (const auto& source : move->sourceCells) {
      // Every source is listed as cleared even if another moved cell lands on it; the commit
      // clears first and writes afterwards, so the moved cell wins.
      state.clearedCells.emplace_back(source.row, source.col);
      const std::int64_t r = source.row + move->deltaRow;
      const std::int64_t c = source.col + move->deltaCol;
      if (grid.contains(r, c)) state.cells.push_back({r, c, source.value});
    }
  } else if (auto* overlay = dynamic_cast<OverlayPreview*>(&state)) {
    const auto sourceSide = static_cast<std::int64_t>(overlay->sourcePixels.size());
    const std::int64_t side = overlay->maxRow - overlay->minRow;
    if (sourceSide == 0 || side < 1) return;
    // In C++ -1 % 4 is -1, so 4 is added before the second remainder: a rotation of -1 becomes 3
    // turns, and 5 becomes 1.
    const std::int64_t turns = ((overlay->rotation % 4) + 4) % 4;
    for (std::int64_t d = 0; d < side; ++d) {
      for (std::int64_t i = 0; i < side; ++i) {
        // Nearest-cell scaling by integer division. From a source side of 4 to a side of 8, target
        // row 5 reads 5 * 4 / 8 = 2; down to a side of 2, target rows 0 and 1 read source rows 0
        // and 2.
        std::int64_t sr = d * sourceSide / side;
        std::int64_t sc = i * sourceSide / side;
        for (std::int64_t t = 0; t < turns; ++t) {
          // Walks backwards from the target cell to its source cell, so each pass turns the
          // picture a quarter clockwise. With a side of 2 and one turn, target (0, 0) reads source
          // (1, 0) and target (0, 1) reads source (0, 0).
          const std::int64_t turned = sourceSide - 1 - sc;
          sc = sr;
          sr = turned;
        }
        // A row shorter than the matrix reads its missing cells as empty.
        const auto& sourceRow = overlay->sourcePixels[static_cast<std::size_t>(sr)];
        const std::int64_t v = sc < static_cast<std::int64_t>(sourceRow.size())
                                   ? sourceRow[static_cast<std::size_t>(sc)]
                                   : 0;
        // Empty source cells let the picture beneath show through, and negative values are the
        // source's background layer.
        if (v == 0 || (v < 0 && overlay->foregroundOnly)) continue;
        const std::int64_t r = overlay->minRow + d;
        const std::int64_t c = overlay->minCol + i;
        if (grid.contains(r, c)) state.cells.push_back({r, c, v});
      }
    }
  }
  // Resize previews and the brush footprint have no cells here.
}

// Replaces a pending preview without committing it; callers that want to keep it call
// commitPreview first. Null is allowed and simply leaves no preview.
void PixelEditorSession::setPreview(std::unique_ptr<PreviewState> next) {
  preview = std::move(next);
  if (preview) computePreviewCells(*preview);
  onPreviewChanged.emit();
}

void PixelEditorSession::cancelPreview() {
  if (!preview) return;
  preview.reset();
  onPreviewChanged.emit();
}

void PixelEditorSession::commitPreview() {
  if (!preview) return;
  // Copied before applyPreview, which changes grid, palette and selection in place; the copy is
  // thrown away if nothing changed.
  auto before = snapshot();
  const bool changed = applyPreview(*preview);
  // Released only after applying, since applyPreview works on a reference to it, and before the
  // signals below, so their listeners find no pending preview.
  preview.reset();
  if (changed) {
    history.push(std::move(before));
    onHistoryChanged.emit();
    onDocumentChanged.emit();
  }
  onPreviewChanged.emit();
}

// Writes a preview into the document and returns whether anything changed, which decides if
// commitPreview records an undo step. It pushes no history itself.
bool PixelEditorSession::applyPreview(PreviewState& state) {
  const auto writeCells = [this](const std::vector<PreviewCell>& cells) {
    bool changed = false;
    for (const auto& cell : cells) {
      if (!grid.contains(cell.row, cell.col)) continue;
      auto& stored = grid.pixels[static_cast<std::size_t>(cell.row)][static_cast<std::size_t>(cell.col)];
      if (stored == cell.value) continue;
      stored = cell.value;
      changed = true;
    }
    return changed;
  };
  if (dynamic_cast<LinePreview*>(&state) || dynamic_cast<ShapePreview*>(&state)) return writeCells(state.cells);
  if (dynamic_cast<SelectionMovePreview*>(&state)) {
    bool changed = false;
    // All sources are emptied before any target is written. When a block moves by one cell the two
    // overlap, and mixing the steps would erase cells just written.
    for (const auto& [r, c] : state.clearedCells) {
      if (!grid.contains(r, c)) continue;
      auto& stored = grid.pixels[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      if (stored == 0) continue;
      stored = 0;
      changed = true;
    }
    const bool written = writeCells(state.cells);
    return changed || written;
  }
  if (auto* overlay = dynamic_cast<OverlayPreview*>(&state)) return applyOverlay(*overlay);
  if (auto* resize = dynamic_cast<ResizePreview*>(&state)) return applyResize(*resize);
  return false;
}

// Stamps the overlay in two passes: first each source colour in use is matched to a session
// colour, then the cells are written with the translated indices. Only colours that visible cells
// use can enter the palette.
bool PixelEditorSession::applyOverlay(OverlayPreview& overlay) {
  if (overlay.cells.empty()) return false;
  // Reset at the start of each operation so that the full-palette message appears at most once for
  // it.
  paletteFullReported_ = false;
  // Source palette index -> session palette index, for every source colour the cells use.
  std::map<std::int64_t, std::int64_t> mapped;
  bool added = false;
  for (const auto& cell : overlay.cells) {
    const std::int64_t sourceIndex = pixel_cell::paletteIndex(cell.value);
    if (mapped.count(sourceIndex) != 0) continue;
    // A source value without a source colour (a damaged source) is not stamped.
    if (sourceIndex < 0 || sourceIndex >= static_cast<std::int64_t>(overlay.sourceColors.size())) continue;
    const auto [index, wasAdded] = findOrAddColor(overlay.sourceColors[static_cast<std::size_t>(sourceIndex)]);
    mapped.emplace(sourceIndex, index);
    added = added || wasAdded;
  }
  bool changed = false;
  for (const auto& cell : overlay.cells) {
    const auto found = mapped.find(pixel_cell::paletteIndex(cell.value));
    // Colours left out of the map in the first pass are skipped here, so their cells keep what the
    // grid had.
    if (found == mapped.end() || !grid.contains(cell.row, cell.col)) continue;
    const std::int64_t value = pixel_cell::withIndex(cell.value, found->second);
    auto& stored = grid.pixels[static_cast<std::size_t>(cell.row)][static_cast<std::size_t>(cell.col)];
    if (stored == value) continue;
    stored = value;
    changed = true;
  }
  if (added) onPaletteChanged.emit();
  // An added colour counts as a change even if no cell differs, so the palette growth can be
  // undone too.
  return added || changed;
}

bool PixelEditorSession::applyResize(ResizePreview& resize) {
  const std::int64_t side = std::clamp(resize.maxRow - resize.minRow, kMinCanvasSide, kMaxCanvasSide);
  // Returns before white is looked up, so confirming an untouched frame does not add a colour. A
  // frame of the same side that was shifted still counts as a change.
  if (side == grid.size && resize.minRow == 0 && resize.minCol == 0) return false;
  paletteFullReported_ = false;
  // The new area is filled with white on the background layer. If the palette is full and has no
  // white, findOrAddColor gives index 0 and the first colour is used instead.
  const auto [white, added] = findOrAddColor(RGBA32{255, 255, 255, 255});
  PixelRows resized(static_cast<std::size_t>(side), std::vector<std::int64_t>(static_cast<std::size_t>(side)));
  for (std::int64_t r = 0; r < side; ++r) {
    for (std::int64_t c = 0; c < side; ++c) {
      // The frame is in old grid coordinates. With minRow = -2, new rows 0 and 1 map to old rows
      // -2 and -1 and are filled, while new row 2 takes old row 0. A positive minRow crops from
      // the top.
      const std::int64_t oldRow = resize.minRow + r;
      const std::int64_t oldCol = resize.minCol + c;
      resized[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] =
          grid.contains(oldRow, oldCol)
              ? grid.pixels[static_cast<std::size_t>(oldRow)][static_cast<std::size_t>(oldCol)]
              : pixel_cell::background(white);
    }
  }
  grid.pixels = std::move(resized);
  grid.size = side;
  // Selection indices depend on the side, so the selection is moved to the new size and origin
  // together with the pixels.
  selection.resize(side, resize.minRow, resize.minCol);
  if (added) onPaletteChanged.emit();
  onSelectionChanged.emit();
  onGridResized.emit();
  return true;
}

// ---- Overlay and canvas resize --------------------------------------------------------------------

void PixelEditorSession::beginOverlay(PixelRows sourcePixels, std::vector<RGBA32> sourceColors) {
  selectTool(PixelEditorToolType::overlay);
  // Comes before the centring below, because committing a pending canvas resize changes grid.size.
  commitPreview();
  const auto sourceSide = static_cast<std::int64_t>(sourcePixels.size());
  // Centres the source at its own size: a side of 10 on a grid of 16 starts at 3 and ends at 13. A
  // side of 20 starts at -2, and its overhang is not drawn.
  const std::int64_t offset = (grid.size - sourceSide) / 2;
  setPreview(std::make_unique<OverlayPreview>(std::move(sourcePixels), std::move(sourceColors),
                                              overlayOptions->foregroundOnly, offset, offset, offset + sourceSide,
                                              offset + sourceSide));
}

void PixelEditorSession::moveOverlay(std::int64_t dRow, std::int64_t dCol) {
  auto* overlay = pendingPreview<OverlayPreview>();
  if (!overlay) return;
  // Minima and maxima shift together to keep the side. The box may leave the grid;
  // computePreviewCells drops the cells outside.
  overlay->minRow += dRow;
  overlay->maxRow += dRow;
  overlay->minCol += dCol;
  overlay->maxCol += dCol;
  refresh();
}

void PixelEditorSession::resizeOverlay(PreviewHandleType corner, std::int64_t row, std::int64_t col) {
  auto* overlay = pendingPreview<OverlayPreview>();
  if (!overlay) return;
  const auto box = dragSquareCorner(
      {overlay->minRow, overlay->minCol, overlay->maxRow, overlay->maxCol}, corner, row, col,
      [](std::int64_t side) { return std::clamp<std::int64_t>(side, 1, kMaxOverlaySide); });
  if (!box) return;
  overlay->minRow = box->minRow, overlay->minCol = box->minCol, overlay->maxRow = box->maxRow,
  overlay->maxCol = box->maxCol;
  // The cells are sampled afresh from the full source each time, so shrinking and enlarging again
  // loses no detail.
  refresh();
}

void PixelEditorSession::beginResize() {
  selectTool(PixelEditorToolType::resize);
  // Commits first so that the frame built below starts from the final grid size.
  commitPreview();
  resizeLimitActive = false;
  setPreview(std::make_unique<ResizePreview>(grid.size, 0, 0, grid.size, grid.size));
}

void PixelEditorSession::resizeCanvas(PreviewHandleType corner, std::int64_t row, std::int64_t col) {
  auto* resize = pendingPreview<ResizePreview>();
  if (!resize) return;
  // Empty means nothing to report, true means the upper limit was hit and false the lower one.
  std::optional<bool> reached;
  const auto limit = [this, &reached](std::int64_t side) {
    if (side > kMaxCanvasSide) {
      // Reported only when the drag first leaves the allowed range. `resizeLimitActive` stays set
      // across calls until a side is back in range, so a finger resting beyond the limit does not
      // repeat the signal.
      if (!resizeLimitActive) reached = true;
      resizeLimitActive = true;
      return kMaxCanvasSide;
    }
    if (side < kMinCanvasSide) {
      if (!resizeLimitActive) reached = false;
      resizeLimitActive = true;
      return kMinCanvasSide;
    }
    resizeLimitActive = false;
    return side;
  };
  const auto box = dragSquareCorner({resize->minRow, resize->minCol, resize->maxRow, resize->maxCol}, corner, row, col,
                                    limit);
  if (!box) return;
  if (reached) onResizeLimitReached.emit(*reached);
  resize->minRow = box->minRow, resize->minCol = box->minCol, resize->maxRow = box->maxRow,
  resize->maxCol = box->maxCol;
  // Signals directly instead of calling refresh(), since a resize preview has no cells to compute.
  onPreviewChanged.emit();
}

// ---- Selection ----------------------------------------------------------------------------------

void PixelEditorSession::addToSelection(const std::vector<PixelCell>& cells) {
  bool added = false;
  for (const auto& [r, c] : cells) {
    if (!grid.contains(r, c)) continue;
    // The insert stands before `|| added` so that it runs for each cell; the other way round,
    // short-circuiting would skip the rest after the first success.
    added = selection.indices.insert(selection.indexOf(r, c)).second || added;
  }
  // During a selection edit the edit's own snapshot covers the change; marking the stroke as well
  // would record a separate undo step.
  if (added && !selectionEditActive) strokeChanged = true;
  onSelectionChanged.emit();
}

void PixelEditorSession::removeFromSelection(const std::vector<PixelCell>& cells) {
  bool removed = false;
  for (const auto& [r, c] : cells) {
    if (!grid.contains(r, c)) continue;
    removed = selection.indices.erase(selection.indexOf(r, c)) != 0 || removed;
  }
  if (removed && !selectionEditActive) strokeChanged = true;
  onSelectionChanged.emit();
}

void PixelEditorSession::beginSelectionMove() {
  if (pendingPreview<SelectionMovePreview>() || selection.isEmpty()) return;
  std::vector<PreviewCell> sources;
  for (const auto& [r, c] : selection.selectedCells()) {
    const std::int64_t value = grid.pixels[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
    // Only filled cells travel, so empty selected cells do not punch holes at the destination. The
    // grid stays as it is until the move is committed.
    if (value != 0) sources.push_back({r, c, value});
  }
  setPreview(std::make_unique<SelectionMovePreview>(std::move(sources)));
}

void PixelEditorSession::moveSelection() {
  auto* move = pendingPreview<SelectionMovePreview>();
  if (!move) return;
  // Rebuilt from the original source positions plus the whole offset, so repeated calls during a
  // drag do not add up. Cells moved off the grid and cells that were empty at the start drop out
  // of the selection.
  SelectionIndices moved;
  for (const auto& source : move->sourceCells) {
    const std::int64_t r = source.row + move->deltaRow;
    const std::int64_t c = source.col + move->deltaCol;
    if (grid.contains(r, c)) moved.insert(selection.indexOf(r, c));
  }
  selection.indices = std::move(moved);
  onSelectionChanged.emit();
}

void PixelEditorSession::commitSelectionMove() {
  auto* move = pendingPreview<SelectionMovePreview>();
  if (!move) return;
  // A move back to its origin is just dropped, without opening a selection edit.
  if (move->deltaRow == 0 && move->deltaCol == 0) {
    cancelPreview();
    return;
  }
  // Must precede the first write, because it takes the copy that cancelSelectionEdit returns to.
  // This path pushes no history; confirmSelectionEdit does that for the edit as a whole.
  beginSelectionEdit();
  bool changed = false;
  // Clears all sources before writing targets. Moving (0,0) and (0,1) right by one in a single
  // loop would write (0,1) and then erase it as the second source.
  for (const auto& source : move->sourceCells) {
    if (!grid.contains(source.row, source.col)) continue;
    auto& stored = grid.pixels[static_cast<std::size_t>(source.row)][static_cast<std::size_t>(source.col)];
    if (stored == 0) continue;
    stored = 0;
    changed = true;
  }
  for (const auto& source : move->sourceCells) {
    const std::int64_t r = source.row + move->deltaRow;
    const std::int64_t c = source.col + move->deltaCol;
    if (!grid.contains(r, c)) continue;
    auto& stored = grid.pixels[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
    if (stored == source.value) continue;
    stored = source.value;
    changed = true;
  }
  preview.reset();
  onPreviewChanged.emit();
  if (changed) {
    markSelectionEditModified();
    onDocumentChanged.emit();
  }
}

void PixelEditorSession::beginSelectionEdit() {
  // Later calls keep the first snapshot, so a move, a recolour and a layer change before
  // confirming become one undo step.
  if (selectionEditActive) return;
  selectionEditSnapshot = snapshot();
  selectionEditActive = true;
  selectionEditModified = false;
}

void PixelEditorSession::markSelectionEditModified() {
  // Signals only on the first modification of an edit.
  if (selectionEditModified) return;
  selectionEditModified = true;
  onSelectionEditChanged.emit();
}

void PixelEditorSession::recolorSelection(std::int64_t index) {
  if (selection.isEmpty() || index < 0 || index >= static_cast<std::int64_t>(paletteStorage.size())) return;
  beginSelectionEdit();
  // Set directly rather than through selectColor, which ignores the current index; the signal
  // below is sent even if the index was already selected.
  selectedColorIndex = index;
  bool changed = false;
  for (const auto& [r, c] : selection.selectedCells()) {
    auto& stored = grid.pixels[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
    if (stored == 0) continue;
    const std::int64_t value = pixel_cell::withIndex(stored, index);
    if (stored == value) continue;
    stored = value;
    changed = true;
  }
  onSelectedColorChanged.emit();
  if (changed) {
    markSelectionEditModified();
    onDocumentChanged.emit();
  }
}

void PixelEditorSession::moveSelectionToLayer(PixelEditorLayer layer) {
  if (selection.isEmpty()) return;
  beginSelectionEdit();
  bool changed = false;
  for (const auto& [r, c] : selection.selectedCells()) {
    auto& stored = grid.pixels[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
    if (stored == 0) continue;
    const std::int64_t index = pixel_cell::paletteIndex(stored);
    // Keeps the colour and rewrites only the layer. For palette index 2 that is 3 on the
    // foreground and -3 on the background.
    const std::int64_t value = layer == PixelEditorLayer::foreground ? pixel_cell::foreground(index)
                                                                     : pixel_cell::background(index);
    if (stored == value) continue;
    stored = value;
    changed = true;
  }
  if (changed) {
    markSelectionEditModified();
    onDocumentChanged.emit();
  }
}

void PixelEditorSession::confirmSelectionEdit() {
  // Has to come first: committing the move can open the edit and mark it modified, and the check
  // below reads those flags.
  if (pendingPreview<SelectionMovePreview>()) commitSelectionMove();
  bool pushed = false;
  if (selectionEditActive && selectionEditModified && selectionEditSnapshot) {
    history.push(std::move(*selectionEditSnapshot));
    pushed = true;
  }
  selectionEditActive = false;
  selectionEditModified = false;
  selectionEditSnapshot.reset();
  // Ending an edit deselects everything, whether or not something was recorded.
  selection.indices.clear();
  if (pushed) onHistoryChanged.emit();
  onSelectionChanged.emit();
  onSelectionEditChanged.emit();
}

void PixelEditorSession::cancelSelectionEdit() {
  if (pendingPreview<SelectionMovePreview>()) cancelPreview();
  bool restored = false;
  if (selectionEditActive && selectionEditModified && selectionEditSnapshot) {
    restore(std::move(*selectionEditSnapshot));
    restored = true;
  }
  selectionEditActive = false;
  selectionEditModified = false;
  selectionEditSnapshot.reset();
  // Must follow restore(), which brings back the selection stored in the snapshot.
  selection.indices.clear();
  if (restored) emitRestoreSet();
  onSelectionChanged.emit();
  onSelectionEditChanged.emit();
}

// ---- Undo ---------------------------------------------------------------------------------------

void PixelEditorSession::undo() { stepHistory(false); }
void PixelEditorSession::redo() { stepHistory(true); }

void PixelEditorSession::stepHistory(bool forward) {
  // While an edit is open, undo and redo both drop that edit and leave the history where it is; a
  // further call steps through the history.
  if (selectionEditActive) {
    cancelSelectionEdit();
    return;
  }
  cancelPreview();
  // Checked before the document is moved out below; without a step to take, nothing would replace
  // the emptied members.
  if (forward ? !history.canRedo() : !history.canUndo()) return;
  // The current document moves into the history whole: it is replaced right after.
  PixelEditorHistory::Snapshot current{std::move(grid.pixels), std::move(paletteStorage), std::move(selection.indices)};
  auto next = forward ? history.redo(current) : history.undo(current);
  restore(std::move(*next));
  emitRestoreSet();
}

void PixelEditorSession::restore(PixelEditorHistory::Snapshot snapshot) {
  grid.pixels = std::move(snapshot.pixels);
  // The size is taken from the restored pixels, which is how undoing a canvas resize gets its old
  // side back. The selection's size must match, as its indices are computed from it.
  grid.size = static_cast<std::int64_t>(grid.pixels.size());
  paletteStorage = std::move(snapshot.colors);
  selection.indices = std::move(snapshot.selectionIndices);
  selection.gridSize = grid.size;
  const auto count = static_cast<std::int64_t>(paletteStorage.size());
  // The selected colour is not part of a snapshot, so it may point past a shorter restored
  // palette; it then falls back to the last colour, or 0 for an empty palette.
  if (selectedColorIndex >= count) selectedColorIndex = std::max<std::int64_t>(count - 1, 0);
}

// Sent after a restore has finished. Any part may differ, so all parts are announced without
// comparing, including the grid size.
void PixelEditorSession::emitRestoreSet() {
  onHistoryChanged.emit();
  onPaletteChanged.emit();
  onSelectionChanged.emit();
  onSelectedColorChanged.emit();
  onGridResized.emit();
  onDocumentChanged.emit();
}

// ---- Queries ------------------------------------------------------------------------------------

std::optional<PixelEditorLayer> PixelEditorSession::selectionLayer() const {
  bool foreground = false;
  bool background = false;
  for (const auto& [r, c] : selection.selectedCells()) {
    if (!grid.contains(r, c)) continue;
    const std::int64_t value = grid.pixels[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
    foreground = foreground || value > 0;
    background = background || value < 0;
  }
  // Equal flags mean either a mix of both layers or no filled cell at all; neither has a single
  // layer to report.
  if (foreground == background) return std::nullopt;
  return foreground ? PixelEditorLayer::foreground : PixelEditorLayer::background;
}

bool PixelEditorSession::hasForegroundCells() const {
  return std::any_of(grid.pixels.begin(), grid.pixels.end(),
                     [](const auto& row) { return std::any_of(row.begin(), row.end(), [](auto v) { return v > 0; }); });
}

// A full copy of pixels, palette and selection. The palette has to be included because cell values
// mean nothing without the palette they index. Tool, view mode and selected colour are left out.
PixelEditorHistory::Snapshot PixelEditorSession::snapshot() const {
  return {grid.pixels, paletteStorage, selection.indices};
}

// ---- Palette operations ---------------------------------------------------------------------------

std::vector<std::int64_t> PixelEditorSession::usageCounts() const {
  std::vector<std::int64_t> counts(paletteStorage.size(), 0);
  for (const auto& row : grid.pixels) {
    for (const auto value : row) {
      const auto magnitude = pixel_cell::magnitude(value);
      // Both layers count for the same colour: with 3 colours, cells 1, -1 and 3 give {2, 0, 1}.
      if (magnitude != 0 && magnitude <= counts.size()) ++counts[magnitude - 1];
    }
  }
  return counts;
}

bool PixelEditorSession::isColorUsed(std::int64_t index) const {
  if (index < 0) return false;
  const auto wanted = static_cast<std::uint64_t>(index) + 1;
  for (const auto& row : grid.pixels) {
    for (const auto value : row) {
      if (pixel_cell::magnitude(value) == wanted) return true;
    }
  }
  return false;
}

// Sorts by hue, then brightness, then saturation, and rewrites the cells to match. Returns a map
// from old cell magnitude to new, or none if the order already fits. Selected index, history and
// signals are left to the caller, which must translate any index it holds.
std::optional<std::vector<std::int64_t>> PixelEditorSession::sortPalette() {
  const std::size_t count = paletteStorage.size();
  if (count < 2) return std::nullopt;
  std::vector<RGBA32::HueSaturationBrightness> keys;
  keys.reserve(count);
  for (const auto& colour : paletteStorage) keys.push_back(colour.hueSaturationBrightness());
  std::vector<std::size_t> order(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = i;
  // The stable sort keeps colours with equal keys in place, so a sorted palette yields the
  // identity order and is reported as unchanged.
  std::stable_sort(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) {
    const auto& x = keys[a];
    const auto& y = keys[b];
    if (x.hue != y.hue) return x.hue < y.hue;
    if (x.brightness != y.brightness) return x.brightness < y.brightness;
    return x.saturation < y.saturation;
  });
  bool same = true;
  for (std::size_t i = 0; i < count && same; ++i) same = order[i] == i;
  if (same) return std::nullopt;
  std::vector<RGBA32> sorted;
  sorted.reserve(count);
  std::vector<std::int64_t> valueMap(count + 1, 0);
  for (std::size_t newIndex = 0; newIndex < count; ++newIndex) {
    sorted.push_back(paletteStorage[order[newIndex]]);
    // `order` gives the old index for each new place, and the map is its inverse, shifted by one
    // so that slot 0 stays empty. Order {2, 0, 1} gives {0, 2, 3, 1}: a cell of 3 becomes 1.
    valueMap[order[newIndex] + 1] = static_cast<std::int64_t>(newIndex) + 1;
  }
  paletteStorage = std::move(sorted);
  remapCells(valueMap);
  return valueMap;
}

void PixelEditorSession::remapCells(const std::vector<std::int64_t>& valueMap) {
  for (auto& row : grid.pixels) {
    for (auto& value : row) {
      if (value == 0) continue;
      const auto magnitude = pixel_cell::magnitude(value);
      // Every magnitude in use has a palette entry, so the map covers it; anything else empties.
      const std::int64_t mapped = magnitude < valueMap.size() ? valueMap[magnitude] : 0;
      // The map works on magnitudes and the sign is put back afterwards, so cells keep their
      // layer: with 3 mapped to 1, a cell of -3 becomes -1.
      value = mapped == 0 ? 0 : (value < 0 ? -mapped : mapped);
    }
  }
}

// Call last, with the copy taken before the change, once palette, cells and selected index agree:
// listeners may read any of them when the signals arrive.
void PixelEditorSession::finishPaletteOperation(PixelEditorHistory::Snapshot before) {
  history.push(std::move(before));
  onHistoryChanged.emit();
  onPaletteChanged.emit();
  onSelectedColorChanged.emit();
  onDocumentChanged.emit();
}

// Returns true only if the palette grew. A colour already present is recorded as last added, and
// selected on request, without an undo step.
bool PixelEditorSession::addColor(RGBA32 colour, bool select) {
  const auto existing = std::find(paletteStorage.begin(), paletteStorage.end(), colour);
  if (existing != paletteStorage.end()) {
    const auto index = static_cast<std::int64_t>(existing - paletteStorage.begin());
    lastAddedColorIndex = index;
    if (select) selectColor(index);
    return false;
  }
  if (paletteStorage.size() >= kMaxPaletteColors) return false;
  auto before = snapshot();
  auto added = static_cast<std::int64_t>(paletteStorage.size());
  std::int64_t previous = selectedColorIndex;
  paletteStorage.push_back(colour);
  // Sorting renumbers colours and would make the values held by a pending preview wrong; appending
  // at the end leaves existing indices as they are.
  if (!preview) {
    if (const auto valueMap = sortPalette()) {
      // Follows the new colour to its sorted place. Index 3 is magnitude 4; with the map {0, 1, 3,
      // 4, 2} it ends at index 2 - 1 = 1, and a previous selection of 1 moves to 2.
      added = (*valueMap)[static_cast<std::size_t>(added) + 1] - 1;
      if (!select && previous >= 0 && static_cast<std::size_t>(previous) + 1 < valueMap->size()) {
        previous = (*valueMap)[static_cast<std::size_t>(previous) + 1] - 1;
      }
    }
  }
  lastAddedColorIndex = added;
  selectedColorIndex = select ? added : previous;
  finishPaletteOperation(std::move(before));
  return true;
}

void PixelEditorSession::replaceColor(std::int64_t index, RGBA32 colour) {
  if (index < 0 || index >= static_cast<std::int64_t>(paletteStorage.size())) return;
  if (paletteStorage[static_cast<std::size_t>(index)] == colour) return;
  auto before = snapshot();
  // Cells store indices, so those using this entry take on the new colour without being rewritten.
  paletteStorage[static_cast<std::size_t>(index)] = colour;
  if (!preview) {
    // The replaced entry may move when sorted, so its index is followed and it ends up as the
    // selected colour.
    if (const auto valueMap = sortPalette()) index = (*valueMap)[static_cast<std::size_t>(index) + 1] - 1;
  }
  selectedColorIndex = index;
  finishPaletteOperation(std::move(before));
}

bool PixelEditorSession::deleteColor(std::int64_t index) {
  const auto count = static_cast<std::int64_t>(paletteStorage.size());
  // A pending preview holds cell values computed before the removal; refusing keeps them valid.
  if (index < 0 || index >= count || count <= 1 || preview || isColorUsed(index)) return false;
  auto before = snapshot();
  paletteStorage.erase(paletteStorage.begin() + index);
  std::vector<std::int64_t> valueMap(static_cast<std::size_t>(count) + 1, 0);
  for (std::int64_t k = 0; k < count; ++k) {
    // Indices above the removed one move down by one. Removing index 1 of 4 gives {0, 1, 0, 2, 3},
    // so a cell of 4 becomes 3.
    valueMap[static_cast<std::size_t>(k) + 1] = k < index ? k + 1 : (k > index ? k : 0);
  }
  remapCells(valueMap);
  const std::int64_t newCount = count - 1;
  // Keeps the same colour selected where possible: with 4 colours and index 3 selected, removing
  // index 1 leaves it at 2. If the selected colour itself goes, its successor takes the index, or
  // the last colour when there is none.
  if (selectedColorIndex >= newCount) {
    selectedColorIndex = newCount - 1;
  } else if (index < selectedColorIndex) {
    --selectedColorIndex;
  }
  finishPaletteOperation(std::move(before));
  return true;
}

// Merges one colour into another: cells of `from` take the colour `to` on their own layer, and
// `from` leaves the palette. Refused while a preview is pending, as its cell values would go
// stale.
bool PixelEditorSession::migrateColor(std::int64_t from, std::int64_t to) {
  const auto count = static_cast<std::int64_t>(paletteStorage.size());
  if (from == to || count < 2 || from < 0 || from >= count || to < 0 || to >= count || preview) return false;
  auto before = snapshot();
  std::vector<std::int64_t> valueMap(static_cast<std::size_t>(count) + 1, 0);
  for (std::int64_t k = 0; k < count; ++k) {
    const std::int64_t target = k == from ? to : k;
    // `target` is an old index and never equals `from`, so only those above it shift down. With 4
    // colours, from 1 to 3, the map is {0, 1, 3, 2, 3}: cells of 2 and 4 both become 3.
    valueMap[static_cast<std::size_t>(k) + 1] = target < from ? target + 1 : target;
  }
  paletteStorage.erase(paletteStorage.begin() + from);
  remapCells(valueMap);
  // Selects the surviving colour, whose index drops by one if the removed entry stood before it.
  selectedColorIndex = std::clamp<std::int64_t>(from < to ? to - 1 : to, 0, count - 2);
  finishPaletteOperation(std::move(before));
  return true;
}

// Returns the index and whether the palette grew. It neither copies the document nor signals, so
// callers take the snapshot first and announce the palette themselves. Colours are appended
// unsorted, which keeps indices handed out earlier valid.
std::pair<std::int64_t, bool> PixelEditorSession::findOrAddColor(RGBA32 colour) {
  const auto existing = std::find(paletteStorage.begin(), paletteStorage.end(), colour);
  if (existing != paletteStorage.end()) return {static_cast<std::int64_t>(existing - paletteStorage.begin()), false};
  if (paletteStorage.size() >= kMaxPaletteColors) {
    if (!paletteFullReported_) editorConsoleLine("palette is full \u2014 reusing the first colour.");
    paletteFullReported_ = true;
    // A full palette still yields a usable index, so a stamp or resize goes through with the first
    // colour standing in.
    return {0, false};
  }
  paletteStorage.push_back(colour);
  return {static_cast<std::int64_t>(paletteStorage.size()) - 1, true};
}

}  // namespace dotwell
