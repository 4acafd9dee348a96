#pragma once
// `BoardModel`: one drawing being coloured. Built once from a `DrawingRaw` (or nothing, which
// gives a 1 × 1 placeholder with `loadError`), it holds the renumbered cell matrix, the palette,
// the four cell bytes the renderer uploads, what is painted, per-colour counts, the selected
// colour and tool, and the published flags and counters through which the game screen, the board
// renderer and the touch feedback views talk to each other.
//
// Colours are renumbered at build time so that colour 1 is the colour of the first paintable cell
// met walking square rings out from the centre; colours met only as pre-coloured cells (or not at
// all) come last. Cells: 0 background, m > 0 paintable colour m, −m pre-coloured colour m.
//
// Invariants kept by the painting operations: a cell is painted when byte 2 has its top bit set;
// remaining[m] = colorTotal[m] − painted paintable cells of colour m, never below 0; paintedCount
// is the number of painted paintable cells; `finished` goes up exactly once per completion by
// painting (restoring a complete save sets didFinish without it).
//
// Lives on the main loop: every mutating call asserts it in debug builds; boards made with make()
// are destroyed there even when the last owner lets go elsewhere.
#include <BoardModel/BoardCell.h>
#include <BoardModel/BoardSaveStore.h>
#include <BoardModel/BoardTool.h>
#include <BoardModel/DrawingRaw.h>

#include <Platform/Core/Published.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class UserDefaults;
}

namespace dotwell {

/// The flash shown when a colour is finished. A pure value.
struct CompletionFlash {
  std::int64_t id = 0;     // unique per board, from flashCounter
  std::int64_t group = 0;  // the colour number just finished
  friend bool operator==(const CompletionFlash&, const CompletionFlash&) = default;
};

/// A point in view coordinates (a finger, the tutorial cell). A pure value.
struct BoardPoint {
  double x = 0;
  double y = 0;
  friend bool operator==(const BoardPoint&, const BoardPoint&) = default;
};

/// One palette entry, each channel in 0 ... 1. A pure value.
struct BoardRGB {
  float red = 0;
  float green = 0;
  float blue = 0;
  friend bool operator==(const BoardRGB&, const BoardRGB&) = default;
};

/// An sRGB colour with opacity, as the palette swatches show it. A pure value.
struct SwatchColor {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;
  friend bool operator==(const SwatchColor&, const SwatchColor&) = default;
};

class BoardModel {
 public:
  /// The placeholder board's message.
  static constexpr const char* kLoadErrorText =
      "drawing.json missing/invalid — copy a real export into the app folder.";
  /// Larger pictures are refused (placeholder board): 2048 × 2048 cells.
  static constexpr std::int64_t kMaxCells = std::int64_t{2048} * 2048;

  /// Builds a board; never fails. Progress saved for the drawing in `saves` is restored; `saves`
  /// may be null (nothing restored, nothing saved). The tile texture starts at the choice stored
  /// in `defaults`, which must outlive the board.
  BoardModel(std::optional<DrawingRaw> raw, bool inOnboarding, std::shared_ptr<BoardSaveStore> saves,
             platform::UserDefaults& defaults);
  /// As above with the app's save store (BoardSaveStore::shared()) and the standard defaults.
  BoardModel(std::optional<DrawingRaw> raw, bool inOnboarding);
  ~BoardModel();
  BoardModel(const BoardModel&) = delete;
  BoardModel& operator=(const BoardModel&) = delete;

  /// A shared board whose destruction is sent to the main loop when the last owner is elsewhere.
  static std::shared_ptr<BoardModel> make(std::optional<DrawingRaw> raw, bool inOnboarding);
  static std::shared_ptr<BoardModel> make(std::optional<DrawingRaw> raw, bool inOnboarding,
                                          std::shared_ptr<BoardSaveStore> saves, platform::UserDefaults& defaults);

  /// The board in play; a weak reference that never keeps a board alive. Main loop.
  static std::shared_ptr<BoardModel> current();
  static void setCurrent(const std::shared_ptr<BoardModel>& board);

  // ---- the picture (fixed once built) ------------------------------------------------------

  std::int64_t cols() const { return cols_; }
  std::int64_t rows() const { return rows_; }
  /// Renumbered cell values, row-major: the value of (col, row) is at row × cols + col.
  const std::vector<std::int32_t>& matrix() const { return matrix_; }
  /// The renumbered value of a cell; 0 off the board.
  std::int64_t value(std::int64_t col, std::int64_t row) const {
    return isOnBoard(col, row) ? matrix_[static_cast<std::size_t>(row * cols_ + col)] : 0;
  }
  bool isOnBoard(std::int64_t col, std::int64_t row) const {
    return col >= 0 && col < cols_ && row >= 0 && row < rows_;
  }
  /// Colour m at position m − 1; max(k, 1) entries (none for the placeholder).
  const std::vector<BoardRGB>& paletteRGB() const { return paletteRGB_; }
  std::int64_t paletteCount() const { return paletteCount_; }
  std::int64_t foreground() const { return foreground_; }
  const std::optional<DrawingRaw>& raw() const { return raw_; }
  const std::string& drawingId() const { return drawingId_; }
  bool inOnboarding() const { return inOnboarding_; }

  // ---- paint state (changed by the operations below) ---------------------------------------

  /// 4 bytes per cell at (row × cols + col) × 4: colour number (low 8 bits), 255 when paintable,
  /// painted flag (top bit), 255. The renderer's solution texture.
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  bool isPainted(std::int64_t col, std::int64_t row) const {
    return isOnBoard(col, row) && (bytes_[static_cast<std::size_t>(row * cols_ + col) * 4 + 2] & 0x80u) != 0;
  }
  /// k + 1 entries; entry m = unpainted paintable cells of colour m.
  const std::vector<std::int64_t>& remaining() const { return remaining_; }
  /// k + 1 entries; entry m = paintable cells of colour m.
  const std::vector<std::int64_t>& colorTotal() const { return colorTotal_; }
  std::int64_t flashCounter() const { return flashCounter_; }
  bool didFinish() const { return didFinish_; }
  /// True while `paintedCount` moves because stored cells join the board (a save restored, or one
  /// that arrived late): they were painted in an earlier session, and observers that count the
  /// player's painting leave them out.
  bool joiningStoredCells() const { return joiningStoredCells_; }

  // ---- published state ---------------------------------------------------------------------

  platform::Published<std::int64_t> selectedIndex{0};
  platform::Published<std::int64_t> paintedCount{0};
  platform::Published<std::int64_t> revision{0};
  platform::Published<std::optional<std::string>> loadError{std::nullopt};
  platform::Published<BoardTool> tool{BoardTool::paint};
  platform::Published<std::optional<BoardTool>> refillRequest{std::nullopt};
  platform::Published<std::optional<BoardTool>> retryRequest{std::nullopt};
  platform::Published<bool> timelapseRunning{false};
  platform::Published<bool> isSecret{false};
  platform::Published<std::int64_t> bonusUsedToken{0};
  platform::Published<std::int64_t> hintToken{0};
  platform::Published<std::int64_t> inputCompleteToken{0};
  platform::Published<std::int64_t> boardMovedToken{0};
  platform::Published<std::int64_t> zoomToken{0};
  platform::Published<std::int64_t> centerFocusToken{0};
  /// Moved by the admin tools to have the renderer paint every unpainted cell (or those of the
  /// selected colour) on its next frame; plain counters, since the renderer polls them per frame.
  std::int64_t debugCompleteToken = 0;
  std::int64_t debugCompleteColorToken = 0;
  /// Moved by the result screen's replay control: the renderer's next frame replays the finished
  /// picture ("click" and "applause" first) unless a replay runs, in which case it is dropped.
  std::int64_t timelapseReplayToken = 0;
  platform::Published<std::vector<CompletionFlash>> completionFlashes;
  platform::Published<std::int64_t> finished{0};
  platform::Published<std::int64_t> tileTextureIndex{0};
  platform::Published<double> magicProgress{1.0};
  platform::Published<bool> magicTouching{false};
  platform::Published<bool> paintTouching{false};
  platform::Published<BoardPoint> magicFingerPoint{BoardPoint{}};
  platform::Published<BoardPoint> paintFingerPoint{BoardPoint{}};
  platform::Published<double> zoomedOutFactor{0};
  platform::Published<std::optional<BoardTutorialTarget>> tutorialTarget{std::nullopt};
  platform::Published<std::optional<BoardPoint>> tutorialCellPoint{std::nullopt};
  platform::Published<bool> fireworksInputBlocked{false};

  // ---- bookkeeping read by the game screen ----------------------------------------------

  /// The colour selected before the last selectColor that changed it; switching a bonus tool off
  /// returns to it.
  std::int64_t previousColorGroup() const { return previousColorGroup_; }
  /// `paintedCount` at the last save decision (restoring counts as one); the autosave compares
  /// against it.
  std::int64_t lastSavedPaintedCount() const { return lastSavedPaintedCount_; }
  /// Magic-finger cells left, and the size of the budget they came from (resetMagicBudget).
  std::int64_t magicBudget() const { return magicBudget_; }
  std::int64_t magicMaxBudget() const { return magicMaxBudget_; }

  // ---- read-only helpers -------------------------------------------------------------------

  /// 0, 1 or 2 from v = √(√paintable cells × colours): 0 up to 15.5, 2 above 26.
  std::int64_t difficultyTier() const;
  /// The swatch of palette position p (colour number − 1); near-white shows light grey; a
  /// position outside the palette gives the platform's standard grey.
  SwatchColor swatchColor(std::int64_t p) const;
  /// Share of colour n painted, 0 ... 1; 0 for a colour without paintable cells.
  double colorProgress(std::int64_t n) const;

  // ---- painting, completion and saving -----------------------------------------------------

  /// Paints one paintable cell; true when newly painted. Does not bump `revision`: follow a batch
  /// with afterPaint(). Off the board, background and pre-coloured cells are refused (false).
  bool paintCell(std::int64_t col, std::int64_t row);
  /// Once after a batch of paintCell calls that painted something: moves the selection off a
  /// finished colour, notices completion, bumps `revision`.
  void afterPaint();
  /// The brush: paints the listed cells of the selected colour; returns those newly painted.
  std::vector<BoardCell> paintSelectedColorCells(const std::vector<BoardCell>& cells);
  /// Tool waves and completions: paints every listed cell on the board.
  void paintCells(const std::vector<BoardCell>& cells);
  /// Sets the painted flag of a cell without any bookkeeping (counts, flashes, revision): the
  /// replay marks cells back one by one after clearPaintFlags. Ignored off the board.
  void markPaintedForReplay(std::int64_t col, std::int64_t row);
  void selectColor(std::int64_t n);
  void selectNextUnfinishedColor();
  /// Clears every painted flag for a replay; counts, flashes and didFinish stay.
  void clearPaintFlags();
  /// Restart: everything unpainted, counts reset, then saveProgress().
  void clearProgress();
  /// Budget = foreground / 10, kept within 200 ... 600; `magicProgress` full.
  void resetMagicBudget();
  /// Sets the cells left without touching the budget's size; the game screen sets 0 when a
  /// booster is armed, so the next magic-finger touch pays for a fresh budget.
  void setMagicBudget(std::int64_t cellsLeft);
  /// One magic-finger cell painted: one cell less left.
  void spendMagicCell();
  /// Hands the progress to the save store (never for onboarding, placeholder or empty boards;
  /// never over a complete save; an untouched drawing creates no save). Where the drawing came
  /// from is left at the Progress defaults: the game session's store stamps it.
  void saveProgress();
  /// Ascending flat indices of the painted paintable cells.
  std::vector<std::int64_t> progressionIndices() const;

  // ---- tile texture -----------------------------------------------------------------------

  /// Makes row i (clamped into the table) the board's texture and remembers it.
  void setTileTextureIndex(std::int64_t i);
  /// The next row after the current one that is not a sparkle variant.
  void cycleTileTexture();

  // ---- tool cell sets and cell orders (pure: they never change the board) -----------------

  /// Every unpainted cell of the tapped number, in waves of growing search distance, the tapped
  /// number's connected region first. No waves off the board or on a non-paintable cell.
  std::vector<std::vector<BoardCell>> bucketWaves(std::int64_t col, std::int64_t row) const;
  /// Unpainted paintable cells within `radius` of the tap, grouped by ⌊distance⌋ ascending.
  std::vector<std::vector<BoardCell>> bombRings(std::int64_t col, std::int64_t row, float radius) const;
  /// The bomb's radius on this board: 5.5 up to 25 cells a side, growing to 10 at 100.
  float bombRadius() const;
  /// Seven to ten groups: three bursts, colour groups, three scattered lists and a sprinkle.
  /// Draws from platform::RandomSource::shared().
  std::vector<std::vector<BoardCell>> fireworksGroups(std::int64_t col, std::int64_t row) const;
  /// Unpainted paintable cells of colour c (0 = any), row by row.
  std::vector<BoardCell> unpaintedCells(std::int64_t c) const;
  /// The start and the square rings around it, clipped to the board; none off the board.
  std::vector<BoardCell> squareRingCells(std::int64_t col, std::int64_t row) const;
  /// The first unpainted cell of colour a along the square rings from (col, row).
  std::optional<BoardCell> nearestUnpaintedCell(std::int64_t a, std::int64_t col, std::int64_t row) const;
  /// Where a bonus tool's tutorial points.
  std::optional<BoardCell> bonusTutorialCell(BoardTool tool) const;
  /// The cells of a replay, as (row, col).
  std::vector<GridCell> timelapseOrder(CellOrder order, bool reversed) const;
  /// (0, 0), then rings 1 ... 127 of offsets with (i − 1)² < d² ≤ i²: 50,617 in all. Built once.
  static const std::vector<RingOffset>& ringOffsets();

 private:
  void buildPlaceholder();
  void build(const DrawingRaw& drawing);
  void restoreSavedProgress();
  /// Paints the stored save's cells the board lacks (no flashes); returns how many.
  std::int64_t joinStoredCells(const std::vector<std::int64_t>& paintedIndices);
  /// Subscribes to the store's changes of this drawing's record (when none was there at build).
  void watchForStoredRecord();
  /// Joins a stored save that arrived after the board was built; true when it brought cells
  /// (it then counts as seen, and the board's revision moves on).
  bool joinLateStoredRecord(const BoardSaveStore::Record& record);
  std::int64_t firstUnfinishedColor() const;  // 0 when none
  std::size_t flat(std::int64_t col, std::int64_t row) const { return static_cast<std::size_t>(row * cols_ + col); }
  bool paintedAt(std::size_t f) const { return (bytes_[f * 4 + 2] & 0x80u) != 0; }

  std::int64_t cols_ = 1;
  std::int64_t rows_ = 1;
  std::vector<std::int32_t> matrix_;
  std::vector<BoardRGB> paletteRGB_;
  std::int64_t paletteCount_ = 0;
  std::int64_t foreground_ = 0;
  std::optional<DrawingRaw> raw_;
  std::string drawingId_;
  std::vector<std::uint8_t> bytes_;
  std::vector<std::int64_t> remaining_;
  std::vector<std::int64_t> colorTotal_;
  std::int64_t flashCounter_ = 0;
  bool didFinish_ = false;
  bool joiningStoredCells_ = false;
  bool inOnboarding_ = false;
  std::int64_t previousColorGroup_ = 0;
  std::int64_t lastSavedPaintedCount_ = 0;
  /// Whether the store's save of this drawing has been restored into the board (or deliberately
  /// cleared): until then a save first joins the stored cells.
  bool storedRecordSeen_ = false;
  std::int64_t magicBudget_ = 0;
  std::int64_t magicMaxBudget_ = 1;

  std::shared_ptr<BoardSaveStore> saves_;
  platform::UserDefaults* defaults_;  // not owned; outlives the board
  /// Declared last: cancelled first when the board goes.
  platform::AnyCancellable storedRecordWatch_;
};

}  // namespace dotwell
