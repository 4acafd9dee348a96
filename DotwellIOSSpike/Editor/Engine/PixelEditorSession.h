#pragma once
// `PixelEditorSession`: the single in-memory owner of the picture being edited: the grid, the
// palette, the selection, the pending preview, the brush footprint, the tool options, the view
// mode, the eight tools with the active one, the undo history, and the signals through which
// everything else learns of changes.
//
// Invariants it keeps: every cell magnitude has a palette entry (palette operations remap the
// cells; restores bring pixels and palette back together); the selection holds only cells of the
// grid; every undoable change goes through a stroke, a preview commit, a confirmed selection
// edit or a palette operation, each pushing the whole prior document. Every operation announces
// its changes synchronously through the signals, in a fixed order per operation (listed at each
// operation), so a handler sees the session in its final state.
//
// Nothing here throws; bad input (cells off the grid, indices out of range) changes nothing.
//
// Lives on the main loop, tools, options, history and previews with it.
#include <Editor/Engine/PixelEditorGrid.h>
#include <Editor/Engine/PixelEditorHistory.h>
#include <Editor/Engine/PixelEditorOptions.h>
#include <Editor/Engine/PixelEditorTool.h>
#include <Editor/Engine/PixelSelectionModel.h>
#include <Editor/Engine/PreviewState.h>
#include <Editor/Engine/RGBA32.h>
#include <Editor/Engine/Signal.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace dotwell {

class PixelEditorSession {
 public:
  static constexpr std::size_t kMaxPaletteColors = 255;
  static constexpr std::int64_t kMinCanvasSide = 10;
  static constexpr std::int64_t kMaxCanvasSide = 100;
  static constexpr std::int64_t kMaxOverlaySide = 100;

  /// From a square matrix (as many rows as cells per row) and its palette. A row of another
  /// length is cut or padded with empty cells, and a cell naming a colour the palette lacks
  /// becomes empty: a damaged picture opens rather than fails.
  PixelEditorSession(PixelRows pixels, std::vector<RGBA32> colors);
  ~PixelEditorSession();
  PixelEditorSession(const PixelEditorSession&) = delete;
  PixelEditorSession& operator=(const PixelEditorSession&) = delete;

  // ---- State (read by the screen, the canvas, the renderer and the tools) ----------------------
  PixelEditorGrid grid;
  PixelSelectionModel selection;
  std::unique_ptr<PreviewState> preview;
  std::unique_ptr<BrushFootprintPreview> brushFootprint;
  /// At most 255 colours.
  std::vector<RGBA32> paletteStorage;
  std::int64_t selectedColorIndex = 0;
  PixelEditorViewMode viewMode = PixelEditorViewMode::all;
  const std::shared_ptr<BrushOptions> brushOptions = std::make_shared<BrushOptions>();
  const std::shared_ptr<ShapeOptions> shapeOptions = std::make_shared<ShapeOptions>();
  const std::shared_ptr<SelectionOptions> selectionOptions = std::make_shared<SelectionOptions>();
  const std::shared_ptr<OverlayOptions> overlayOptions = std::make_shared<OverlayOptions>();
  /// Hit tolerance of preview handles in cells; the canvas sets it.
  std::int64_t handleGrabCellRadius = 1;
  /// Palette index whose cells the canvas outlines briefly; −1: none.
  std::int64_t highlightedColorIndex = -1;
  PixelEditorHistory history;
  std::map<PixelEditorToolType, std::unique_ptr<PixelEditorTool>> tools;
  PixelEditorTool* activeTool = nullptr;
  std::optional<PixelEditorHistory::Snapshot> strokeSnapshot;
  bool strokeChanged = false;
  std::optional<PixelEditorHistory::Snapshot> selectionEditSnapshot;
  bool selectionEditActive = false;
  bool selectionEditModified = false;
  bool resizeLimitActive = false;
  /// Palette index found or added by the last `addColor`.
  std::int64_t lastAddedColorIndex = -1;

  // ---- Signals ------------------------------------------------------------------------------
  Signal<> onDocumentChanged;
  Signal<> onPreviewChanged;
  Signal<> onSelectionChanged;
  Signal<> onPaletteChanged;
  Signal<> onHistoryChanged;
  Signal<> onToolChanged;
  Signal<> onViewModeChanged;
  Signal<> onSelectedColorChanged;
  Signal<> onGridResized;
  Signal<> onSelectionEditChanged;
  Signal<> onColorHighlightChanged;
  Signal<> onBrushFootprintChanged;
  /// The resize drag hit a limit: true for the maximum, false for the minimum.
  Signal<bool> onResizeLimitReached;

  // ---- Colours, view mode, tools --------------------------------------------------------------
  /// Ignored out of range or when already selected; else `refresh`, then onSelectedColorChanged.
  void selectColor(std::int64_t index);
  /// Ignored out of range; else onColorHighlightChanged (also when unchanged).
  void setHighlightedColor(std::int64_t index);
  /// Ignored when equal; else recomputes the preview's cells, then onViewModeChanged and
  /// onPreviewChanged (also with no preview).
  void setViewMode(PixelEditorViewMode mode);
  /// Ignored when that tool is active; else the old tool's `deactivate`, then onToolChanged.
  void selectTool(PixelEditorToolType type);
  /// With a preview pending: recomputes its cells, then onPreviewChanged.
  void refresh();
  /// The value painting writes now: the complement of the selected index in background view
  /// mode, else the index + 1.
  std::int64_t paintValue() const;

  // ---- Palette operations (each an undo step; signals onHistoryChanged, onPaletteChanged,
  // onSelectedColorChanged, onDocumentChanged) ---------------------------------------------------
  /// An equal colour already present: `lastAddedColorIndex` = its index, selected when asked,
  /// false. A full palette: false. Else appends it (ordering the palette when no preview is
  /// pending) and true.
  bool addColor(RGBA32 colour, bool select);
  void replaceColor(std::int64_t index, RGBA32 colour);
  /// Refused (false) out of range, for the only colour, for a colour in use, or while a preview
  /// is pending (its cells hold indices computed before the removal).
  bool deleteColor(std::int64_t index);
  /// Every cell of `from` takes `to`, then `from` leaves the palette. Refused (false) for equal
  /// indices, fewer than two colours, an index out of range, or while a preview is pending.
  bool migrateColor(std::int64_t from, std::int64_t to);
  /// One count per palette entry over both layers.
  std::vector<std::int64_t> usageCounts() const;
  bool isColorUsed(std::int64_t index) const;
  /// Orders the palette by hue, brightness, saturation (stable); the value map (old magnitude ->
  /// new) when the order changed, after remapping the cells.
  std::optional<std::vector<std::int64_t>> sortPalette();
  /// Rewrites every cell through a map indexed by magnitude (entry 0 is 0), keeping layers.
  void remapCells(const std::vector<std::int64_t>& valueMap);
  /// An equal colour's index, or the colour appended; a full palette gives entry 0 with one
  /// console line per commit. Not re-sorted.
  std::pair<std::int64_t, bool> findOrAddColor(RGBA32 colour);

  // ---- Strokes ------------------------------------------------------------------------------
  void beginStroke(std::int64_t row, std::int64_t col);
  void endStroke();
  void tap(std::int64_t row, std::int64_t col);
  /// Restores the state before the stroke when it changed something: onDocumentChanged,
  /// onPaletteChanged, onSelectionChanged.
  void cancelStroke();
  /// Writes `value` to every listed cell of the grid that differs (and passes `test` on its
  /// current value, when given); with a change: `strokeChanged` and one onDocumentChanged.
  void paintCells(const std::vector<PixelCell>& cells, std::int64_t value,
                  const std::function<bool(std::int64_t)>& test = {});

  // ---- Brush footprint ----------------------------------------------------------------------
  void showBrushFootprint(std::int64_t row, std::int64_t col);
  void clearBrushFootprint();

  // ---- Previews -----------------------------------------------------------------------------
  /// Replaces any pending preview unapplied, computes its cells, onPreviewChanged.
  void setPreview(std::unique_ptr<PreviewState> next);
  /// Applies the pending preview as one undo step (when it changed something: onHistoryChanged,
  /// onDocumentChanged) and drops it (onPreviewChanged).
  void commitPreview();
  void cancelPreview();
  /// The pending preview when it is of type T.
  template <typename T>
  T* pendingPreview() const {
    return dynamic_cast<T*>(preview.get());
  }

  // ---- Overlay and canvas resize --------------------------------------------------------------
  /// Lays another square picture (with its own palette) centred over the grid.
  void beginOverlay(PixelRows sourcePixels, std::vector<RGBA32> sourceColors);
  void moveOverlay(std::int64_t dRow, std::int64_t dCol);
  void resizeOverlay(PreviewHandleType corner, std::int64_t row, std::int64_t col);
  void beginResize();
  /// Drags the resize frame's corner; the side held to 10…100, onResizeLimitReached once per
  /// excursion past a limit, then onPreviewChanged.
  void resizeCanvas(PreviewHandleType corner, std::int64_t row, std::int64_t col);

  // ---- Selection ----------------------------------------------------------------------------
  void addToSelection(const std::vector<PixelCell>& cells);
  void removeFromSelection(const std::vector<PixelCell>& cells);
  void beginSelectionMove();
  void moveSelection();
  void commitSelectionMove();
  void beginSelectionEdit();
  void markSelectionEditModified();
  void recolorSelection(std::int64_t index);
  void moveSelectionToLayer(PixelEditorLayer layer);
  void confirmSelectionEdit();
  void cancelSelectionEdit();

  // ---- Undo ---------------------------------------------------------------------------------
  void undo();
  void redo();

  // ---- Queries ------------------------------------------------------------------------------
  /// The one layer every selected non-empty cell lies on; none for an empty selection, only
  /// empty cells, or cells on both layers.
  std::optional<PixelEditorLayer> selectionLayer() const;
  bool hasForegroundCells() const;
  /// The current pixels, palette and selection.
  PixelEditorHistory::Snapshot snapshot() const;

 private:
  void restore(PixelEditorHistory::Snapshot snapshot);
  void emitRestoreSet();
  void stepHistory(bool forward);
  void computePreviewCells(PreviewState& state);
  void finishPaletteOperation(PixelEditorHistory::Snapshot before);
  /// Applies the pending preview; whether it changed the document.
  bool applyPreview(PreviewState& state);
  bool applyOverlay(OverlayPreview& overlay);
  bool applyResize(ResizePreview& resize);

  bool paletteFullReported_ = false;
};

}  // namespace dotwell
