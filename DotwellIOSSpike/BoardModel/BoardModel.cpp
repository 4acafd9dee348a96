/*
 * Turns a raw drawing into a board that can be coloured, then keeps paint flags, counts, selection
 * and saved progress in step. Building checks the size, renumbers the colours, fills the cell
 * arrays and joins the stored save before a colour is selected. In play, a batch runs paintCell
 * per cell and then afterPaint once, which settles selection, completion and `revision`. Stored
 * cells go through joinStoredCells instead, which moves the same counts without flashes or a
 * `finished` signal; a save that arrives late gets there from the store subscription or from
 * saveProgress. The matrix decides what may be painted, the cell bytes record what has been.
 */
#include <BoardModel/BoardModel.h>

#include <BoardModel/BoardSaveStore.h>
#include <BoardModel/HexColor.h>
#include <BoardModel/SquareRingWalk.h>
#include <BoardModel/TileTextureDef.h>

#include <BoardModel/BoardModelLog.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Storage/UserDefaults.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace dotwell {
namespace {

/// A palette key: an optional sign, then decimal digits only, the whole key. nullopt when it is
/// not such a number or does not fit.
std::optional<std::int64_t> parsePaletteKey(std::string_view key) {
  bool negative = false;
  if (!key.empty() && (key.front() == '+' || key.front() == '-')) {
    negative = key.front() == '-';
    key.remove_prefix(1);
  }
  // Catches the empty key as well as a lone sign, which would otherwise read as 0.
  if (key.empty()) return std::nullopt;
  std::int64_t n = 0;
  for (char c : key) {
    if (c < '0' || c > '9') return std::nullopt;
    const int d = c - '0';
    // Tests before multiplying, so n × 10 + d cannot overflow. With n = 922337203685477580 a digit
    // 7 still fits and a digit 8 is refused. The magnitude stays within the positive range, so
    // negating it at the end is safe from overflow too.
    if (n > (std::numeric_limits<std::int64_t>::max() - d) / 10) return std::nullopt;
    n = n * 10 + d;
  }
  return negative ? -n : n;
}

// Red sits in the low byte, then green, then blue; the top byte is ignored. 0x0000FF gives pure
// red.
BoardRGB rgbOf(std::uint32_t packed) {
  return {static_cast<float>(packed & 0xFFu) / 255.0f, static_cast<float>((packed >> 8) & 0xFFu) / 255.0f,
          static_cast<float>((packed >> 16) & 0xFFu) / 255.0f};
}

std::weak_ptr<BoardModel>& currentSlot() {
  static std::weak_ptr<BoardModel> slot;
  return slot;
}

}  // namespace

// ---- building ---------------------------------------------------------------------------------

BoardModel::BoardModel(std::optional<DrawingRaw> raw, bool inOnboarding, std::shared_ptr<BoardSaveStore> saves,
                       platform::UserDefaults& defaults)
    : raw_(std::move(raw)), inOnboarding_(inOnboarding), saves_(std::move(saves)), defaults_(&defaults) {
  platform::assertOnMainLoop();
  // Set before the branch below, so a placeholder board gets the stored texture as well.
  tileTextureIndex.set(TileTextureDef::storedIndex(defaults));
  if (!raw_) {
    drawingId_ = "bundle";
    buildPlaceholder();
    return;
  }
  build(*raw_);
}

BoardModel::BoardModel(std::optional<DrawingRaw> raw, bool inOnboarding)
    : BoardModel(std::move(raw), inOnboarding, BoardSaveStore::shared(), platform::UserDefaults::standard()) {}

BoardModel::~BoardModel() = default;

std::shared_ptr<BoardModel> BoardModel::make(std::optional<DrawingRaw> raw, bool inOnboarding) {
  return make(std::move(raw), inOnboarding, BoardSaveStore::shared(), platform::UserDefaults::standard());
}

std::shared_ptr<BoardModel> BoardModel::make(std::optional<DrawingRaw> raw, bool inOnboarding,
                                             std::shared_ptr<BoardSaveStore> saves, platform::UserDefaults& defaults) {
  // The pointer is created with its own deleter, which make_shared cannot take. Construction
  // itself must happen on the main loop, as the constructor asserts.
  auto* board = new BoardModel(std::move(raw), inOnboarding, std::move(saves), defaults);
  return std::shared_ptr<BoardModel>(board, [](BoardModel* b) {
    // Published members and observers belong to the main loop, so the board dies there.
    if (platform::RunLoop::main().isCurrent()) {
      delete b;
    } else {
      // The board outlives its last owner until the main loop runs this block, and its store
      // subscription lives on with it.
      platform::RunLoop::main().post([b] { delete b; });
    }
  });
}

std::shared_ptr<BoardModel> BoardModel::current() {
  platform::assertOnMainLoop();
  // Gives null when no board was set or the last one has been destroyed.
  return currentSlot().lock();
}

void BoardModel::setCurrent(const std::shared_ptr<BoardModel>& board) {
  platform::assertOnMainLoop();
  currentSlot() = board;
}

// A single background cell: paintCell refuses it, and foreground_ = 0 keeps afterPaint from
// reporting completion and saveProgress from writing. The count vectors still get their entry 0,
// so code that indexes by colour number finds the usual layout.
void BoardModel::buildPlaceholder() {
  cols_ = 1;
  rows_ = 1;
  matrix_.assign(1, 0);
  paletteRGB_.clear();
  paletteCount_ = 0;
  foreground_ = 0;
  bytes_ = {0, 0, 0, 255};
  remaining_.assign(1, 0);
  colorTotal_.assign(1, 0);
  loadError.set(std::string(kLoadErrorText));
  selectedIndex.set(0);
}

void BoardModel::build(const DrawingRaw& drawing) {
  drawingId_ = drawing.id;
  const auto& source = drawing.matrix;
  if (source.empty()) {
    buildPlaceholder();
    return;
  }
  const auto rows = static_cast<std::int64_t>(source.size());
  const auto cols = static_cast<std::int64_t>(source.front().size());
  if (cols == 0) {
    boardModelLog().warning("drawing {}: the first row of the matrix is empty; showing the placeholder", drawing.id);
    buildPlaceholder();
    return;
  }
  // Dividing avoids overflowing rows × cols, and rows is at least 1 here. For 3000 rows the
  // quotient is 1398: 1398 columns pass (4,194,000 cells), 1399 are refused.
  if (cols > kMaxCells / rows) {
    boardModelLog().warning("drawing {}: {} x {} cells is more than {}; showing the placeholder", drawing.id, rows,
                            cols, kMaxCells);
    buildPlaceholder();
    return;
  }
  // Rows of another length than the first: a short row reads as background where it has no
  // entry, a long row's extra entries are ignored, so the board is always cols × rows.
  for (std::size_t r = 0; r < source.size(); ++r) {
    if (static_cast<std::int64_t>(source[r].size()) != cols) {
      boardModelLog().warning("drawing {}: matrix row {} has {} cells, expected {}; missing cells read as background",
                              drawing.id, r, source[r].size(), cols);
      // One warning per drawing is enough; further uneven rows are not reported.
      break;
    }
  }
  rows_ = rows;
  cols_ = cols;
  // The ring walk must read through this bounds check, because it visits columns that a short row
  // does not have.
  const auto sourceAt = [&source](std::int64_t col, std::int64_t row) -> std::int64_t {
    const auto& line = source[static_cast<std::size_t>(row)];
    return static_cast<std::size_t>(col) < line.size() ? line[static_cast<std::size_t>(col)] : 0;
  };

  const auto k = static_cast<std::int64_t>(drawing.colors.size());
  paletteCount_ = k;

  // Palette in the record's numbering; positions without a usable key stay black.
  std::vector<BoardRGB> recordPalette(static_cast<std::size_t>(std::max<std::int64_t>(k, 1)));
  for (const auto& [key, hex] : drawing.colors) {
    const auto n = parsePaletteKey(key);
    // Keys that parse to the same number, such as "1" and "01", share a position and the one
    // visited later wins; both still count towards k.
    if (!n || *n < 1 || *n > static_cast<std::int64_t>(recordPalette.size())) continue;
    recordPalette[static_cast<std::size_t>(*n - 1)] = rgbOf(parseHexColor(hex));
  }

  // Renumbering: colours in the order their first paintable cell is met on the centre rings,
  // then the rest in ascending record order.
  std::vector<std::int32_t> newNumber(static_cast<std::size_t>(k) + 1, 0);
  // The two tables are inverses: newNumber maps record to board numbers, oldNumber maps back.
  // Entry 0 is unused, and a 0 in newNumber means not numbered yet.
  std::vector<std::int64_t> oldNumber(static_cast<std::size_t>(k) + 1, 0);
  std::int64_t next = 1;
  const auto number = [&](std::int64_t v) {
    newNumber[static_cast<std::size_t>(v)] = static_cast<std::int32_t>(next);
    oldNumber[static_cast<std::size_t>(next)] = v;
    ++next;
  };
  // Only positive values take a number here. With k = 3 and paintable cells met in the order 3, 1,
  // 3, record colour 3 becomes 1 and colour 1 becomes 2; colour 2, seen only as −2 or not at all,
  // gets 3 from the loop below.
  if (k > 0) {
    detail::walkSquareRings(cols, rows, detail::centreIndexHalfEven(cols), detail::centreIndexHalfEven(rows),
                            [&](std::int64_t col, std::int64_t row) {
                              const std::int64_t v = sourceAt(col, row);
                              if (v >= 1 && v <= k && newNumber[static_cast<std::size_t>(v)] == 0) number(v);
                              return next > k;  // every colour has its number: stop early
                            });
  }
  for (std::int64_t v = 1; v <= k; ++v) {
    if (newNumber[static_cast<std::size_t>(v)] == 0) number(v);
  }

  paletteRGB_.assign(static_cast<std::size_t>(std::max<std::int64_t>(k, 1)), BoardRGB{});
  // The palette has to follow the renumbering, or cells would show another colour's entry. In the
  // example above, position 0 takes record colour 3.
  for (std::int64_t m = 1; m <= k; ++m) {
    paletteRGB_[static_cast<std::size_t>(m - 1)] =
        recordPalette[static_cast<std::size_t>(oldNumber[static_cast<std::size_t>(m)] - 1)];
  }

  // Cells.
  const auto cellCount = static_cast<std::size_t>(rows * cols);
  matrix_.assign(cellCount, 0);
  bytes_.assign(cellCount * 4, 0);
  std::vector<std::int64_t> total(static_cast<std::size_t>(k) + 1, 0);
  // In onboarding, pre-coloured cells carry the painted flag from the start. They still stay out
  // of the counts and the saved cells, which both require a positive matrix value.
  const std::uint8_t precolouredFlag = inOnboarding_ ? 255 : 0;
  std::int64_t foreground = 0;
  std::size_t f = 0;
  for (std::int64_t row = 0; row < rows; ++row) {
    const auto& line = source[static_cast<std::size_t>(row)];
    const std::size_t present = std::min(line.size(), static_cast<std::size_t>(cols));
    for (std::int64_t col = 0; col < cols; ++col, ++f) {
      std::uint8_t* cell = &bytes_[f * 4];
      cell[3] = 255;
      const std::int64_t v = static_cast<std::size_t>(col) < present ? line[static_cast<std::size_t>(col)] : 0;
      // Compared without |v|, which would overflow for the most negative integer.
      if (v == 0 || v > k || v < -k) continue;
      const std::int32_t m = newNumber[static_cast<std::size_t>(v > 0 ? v : -v)];
      // Only the low 8 bits fit in the byte, so colour 300 is stored as 44. The full number stays
      // in matrix_, which is what the painting code compares.
      cell[0] = static_cast<std::uint8_t>(m & 0xFF);
      if (v > 0) {
        matrix_[f] = m;
        cell[1] = 255;
        ++foreground;
        ++total[static_cast<std::size_t>(m)];
      } else {
        matrix_[f] = -m;
        cell[2] = precolouredFlag;
      }
    }
  }
  foreground_ = foreground;
  // Copied first and moved second: both vectors start equal, and `total` is empty afterwards.
  colorTotal_ = total;
  remaining_ = std::move(total);

  // Restoring comes before the selection, so the board opens on a colour that still has cells to
  // paint, or on 0 when the save was complete.
  restoreSavedProgress();
  selectedIndex.set(firstUnfinishedColor());
}

void BoardModel::restoreSavedProgress() {
  if (!saves_) return;
  const auto saved = saves_->record(drawingId_);
  if (!saved) {
    watchForStoredRecord();
    return;
  }
  // Marks the save as already joined, so saveProgress does not join it a second time.
  storedRecordSeen_ = true;
  joinStoredCells(saved->paintedIndices);
  // Restored cells are already in the store, so they must not look like unsaved painting.
  lastSavedPaintedCount_ = paintedCount.get();
}

void BoardModel::watchForStoredRecord() {
  // The store may still be loading the library's projects: their save of this drawing joins the
  // board when it arrives, once. The board owns the subscription, so the sink never outlives it.
  storedRecordWatch_ =
      saves_->recordChanges(drawingId_).sink([this](const std::optional<BoardSaveStore::Record>& record) {
        // The record may have been joined or cleared by another route. This also ends the
        // subscription if a delivery came before sink() returned, when storedRecordWatch_ did not
        // hold it yet.
        if (storedRecordSeen_) {
          storedRecordWatch_.cancel();
          return;
        }
        // A late complete save is left alone; unlike one found at build time, it does not fill in
        // a board already in use.
        if (!record || record->complete) return;
        joinLateStoredRecord(*record);
      });
}

bool BoardModel::joinLateStoredRecord(const BoardSaveStore::Record& record) {
  // The board's own saves come back through the store too and add nothing; only a save that
  // brings cells the board lacks counts as the stored one.
  if (joinStoredCells(record.paintedIndices) == 0) return false;
  storedRecordSeen_ = true;
  storedRecordWatch_.cancel();
  // The selection stays where it is while its colour has cells left; it moves if the joined cells
  // finished that colour, or if nothing was selected.
  if (const std::int64_t sel = selectedIndex.get(); sel < 1 || sel >= static_cast<std::int64_t>(remaining_.size()) ||
                                                    remaining_[static_cast<std::size_t>(sel)] <= 0) {
    selectedIndex.set(firstUnfinishedColor());
  }
  revision.set(revision.get() + 1);
  return true;
}

// Foreign or repeated indices are harmless. On a 200-cell board, {5, 5, 200, −1} paints cell 5
// once: the second 5 finds the flag set, the other two are out of range.
std::int64_t BoardModel::joinStoredCells(const std::vector<std::int64_t>& paintedIndices) {
  const std::int64_t cellCount = rows_ * cols_;
  std::int64_t painted = 0;
  for (const std::int64_t i : paintedIndices) {
    if (i < 0 || i >= cellCount) continue;
    const auto f = static_cast<std::size_t>(i);
    const std::int32_t v = matrix_[f];
    // Background and pre-coloured values must stop here, as a negative v would index outside
    // remaining_.
    if (v < 1 || paintedAt(f)) continue;
    bytes_[f * 4 + 2] = 255;
    --remaining_[static_cast<std::size_t>(v)];
    ++painted;
  }
  // Raised only around the update of paintedCount, so observers notified by it can tell stored
  // cells from the player's own.
  joiningStoredCells_ = true;
  paintedCount.set(paintedCount.get() + painted);
  joiningStoredCells_ = false;
  // Latches completion without moving `finished`, so a later afterPaint does not announce a
  // picture that was already complete.
  if (foreground_ >= 1 && paintedCount.get() >= foreground_) didFinish_ = true;
  return painted;
}

// The lowest number wins, which is the unfinished colour met earliest from the centre. Entry 0
// belongs to background and is skipped.
std::int64_t BoardModel::firstUnfinishedColor() const {
  for (std::size_t m = 1; m < remaining_.size(); ++m) {
    if (remaining_[m] > 0) return static_cast<std::int64_t>(m);
  }
  return 0;
}

// ---- read-only helpers ------------------------------------------------------------------------

std::int64_t BoardModel::difficultyTier() const {
  // For 10,000 paintable cells, 4 colours give √(100 × 4) = 20, tier 1; 16 colours give √(100 ×
  // 16) = 40, tier 2.
  const double v = std::sqrt(std::sqrt(static_cast<double>(foreground_)) * static_cast<double>(paletteCount_));
  if (v <= 15.5) return 0;
  if (v > 26) return 2;
  return 1;
}

SwatchColor BoardModel::swatchColor(std::int64_t p) const {
  // The placeholder's palette is empty, so every position lands here.
  if (p < 0 || p >= static_cast<std::int64_t>(paletteRGB_.size())) {
    // The platform's standard grey.
    return {142.0 / 255.0, 142.0 / 255.0, 147.0 / 255.0, 1};
  }
  BoardRGB c = paletteRGB_[static_cast<std::size_t>(p)];
  // 0.96875 lies between 247/255 and 248/255: #F8F8F8 is toned down and #F7F7F7 is kept. All three
  // channels must exceed it, so pure yellow stays as it is.
  constexpr float kLightest = 0.96875f;
  // Near-white would vanish on the white palette bar, so it shows as light grey.
  if (c.red > kLightest && c.green > kLightest && c.blue > kLightest) c = {kLightest, kLightest, kLightest};
  return {c.red, c.green, c.blue, 1};
}

double BoardModel::colorProgress(std::int64_t n) const {
  if (n <= 0 || n >= static_cast<std::int64_t>(colorTotal_.size())) return 0;
  const std::int64_t total = colorTotal_[static_cast<std::size_t>(n)];
  // Colours that occur only as pre-coloured cells have a total of 0 and would divide by zero.
  if (total <= 0) return 0;
  return static_cast<double>(total - remaining_[static_cast<std::size_t>(n)]) / static_cast<double>(total);
}

// ---- painting, completion and saving ----------------------------------------------------------

bool BoardModel::paintCell(std::int64_t col, std::int64_t row) {
  platform::assertOnMainLoop();
  // Only paintable cells count: painting background or a pre-coloured cell would raise
  // paintedCount past the real number of painted cells and finish the board early.
  if (!isOnBoard(col, row)) return false;
  // flat() does no range check of its own, so it must follow the isOnBoard test.
  const std::size_t f = flat(col, row);
  if (paintedAt(f)) return false;
  const std::int32_t v = matrix_[f];
  if (v < 1) return false;
  bytes_[f * 4 + 2] = 255;
  auto& left = remaining_[static_cast<std::size_t>(v)];
  if (left > 0) {
    --left;
    if (left == 0) {
      // clearProgress empties the flash list but leaves this counter running, so ids are not
      // reused after a restart.
      ++flashCounter_;
      auto flashes = completionFlashes.get();
      flashes.push_back({flashCounter_, v});
      completionFlashes.set(std::move(flashes));
    }
  }
  // Published last, once the flag and the remaining count are updated, so an observer of
  // paintedCount reads matching values.
  paintedCount.set(paintedCount.get() + 1);
  return true;
}

void BoardModel::afterPaint() {
  platform::assertOnMainLoop();
  const std::int64_t selected = selectedIndex.get();
  // Selection 0 is excluded because remaining_[0] is 0 without meaning a finished colour. When
  // everything is painted there is no next colour and the selection stays.
  if (selected > 0 && selected < static_cast<std::int64_t>(remaining_.size()) &&
      remaining_[static_cast<std::size_t>(selected)] == 0) {
    if (const std::int64_t next = firstUnfinishedColor(); next > 0) selectedIndex.set(next);
  }
  // didFinish_ is the latch that keeps later batches from announcing the same completion;
  // clearProgress reopens it.
  if (foreground_ > 0 && paintedCount.get() >= foreground_ && !didFinish_) {
    didFinish_ = true;
    finished.set(finished.get() + 1);
  }
  // Moved last, so whoever reacts to it sees the final selection and completion state.
  revision.set(revision.get() + 1);
}

std::vector<BoardCell> BoardModel::paintSelectedColorCells(const std::vector<BoardCell>& cells) {
  platform::assertOnMainLoop();
  std::vector<BoardCell> painted;
  // Read once for the whole batch. The selection moves on in afterPaint, so finishing the colour
  // partway does not switch colours for the rest of the list. A cell listed twice is returned
  // once, since paintCell refuses it the second time.
  const std::int64_t selected = selectedIndex.get();
  if (selected >= 1) {
    for (const BoardCell& c : cells) {
      if (!isOnBoard(c.col, c.row)) continue;
      if (matrix_[flat(c.col, c.row)] != selected) continue;
      if (paintCell(c.col, c.row)) painted.push_back(c);
    }
  }
  if (!painted.empty()) afterPaint();
  return painted;
}

void BoardModel::paintCells(const std::vector<BoardCell>& cells) {
  platform::assertOnMainLoop();
  bool any = false;
  for (const BoardCell& c : cells) {
    if (isOnBoard(c.col, c.row) && paintCell(c.col, c.row)) any = true;
  }
  // Skipped when nothing changed, so `revision` does not move for a batch of refused cells.
  if (any) afterPaint();
}

void BoardModel::markPaintedForReplay(std::int64_t col, std::int64_t row) {
  platform::assertOnMainLoop();
  if (isOnBoard(col, row)) bytes_[flat(col, row) * 4 + 2] = 255;
}

void BoardModel::selectColor(std::int64_t n) {
  platform::assertOnMainLoop();
  const std::int64_t old = selectedIndex.get();
  if (n == old) return;
  // The tool changes before the selection, so an observer of selectedIndex already sees the brush.
  // Selecting 0 leaves the tool alone.
  if (n > 0 && tool.get() != BoardTool::paint) tool.set(BoardTool::paint);
  // Recorded here only: the automatic moves in afterPaint and selectNextUnfinishedColor set
  // selectedIndex directly and leave it untouched.
  previousColorGroup_ = old;
  selectedIndex.set(n);
}

void BoardModel::selectNextUnfinishedColor() {
  platform::assertOnMainLoop();
  const std::int64_t selected = selectedIndex.get();
  if (selected < 1) return;
  // Does nothing while the selected colour still has unpainted cells; only a finished one is left
  // behind.
  if (selected < static_cast<std::int64_t>(remaining_.size()) && remaining_[static_cast<std::size_t>(selected)] != 0) {
    return;
  }
  if (const std::int64_t next = firstUnfinishedColor(); next > 0) selectedIndex.set(next);
}

void BoardModel::clearPaintFlags() {
  platform::assertOnMainLoop();
  // Byte 2 of each 4-byte cell is the painted flag; the colour and paintable bytes beside it must
  // survive.
  for (std::size_t i = 2; i < bytes_.size(); i += 4) bytes_[i] = 0;
  revision.set(revision.get() + 1);
}

void BoardModel::clearProgress() {
  platform::assertOnMainLoop();
  for (std::size_t i = 2; i < bytes_.size(); i += 4) bytes_[i] = 0;
  remaining_ = colorTotal_;
  paintedCount.set(0);
  // Must follow the reset of remaining_, which firstUnfinishedColor reads; the result is the
  // lowest colour that has paintable cells.
  selectedIndex.set(firstUnfinishedColor());
  completionFlashes.set({});
  didFinish_ = false;
  revision.set(revision.get() + 1);
  // A restart clears whatever the store holds, even a save the board has not seen.
  storedRecordSeen_ = true;
  storedRecordWatch_.cancel();
  // storedRecordSeen_ has to be set by now, or this save would first join the old cells back into
  // the cleared board. An incomplete record is replaced by an empty one; with no record, none is
  // created.
  saveProgress();
}

void BoardModel::resetMagicBudget() {
  platform::assertOnMainLoop();
  // Rounded down, then limited: 3,457 cells give 345, 1,000 give 200 and 10,000 give 600.
  const auto tenth = static_cast<std::int64_t>(static_cast<double>(foreground_) * 0.1);
  const std::int64_t budget = std::min<std::int64_t>(std::max<std::int64_t>(tenth, 200), 600);
  magicMaxBudget_ = budget;
  magicBudget_ = budget;
  magicProgress.set(1.0);
}

void BoardModel::setMagicBudget(std::int64_t cellsLeft) {
  platform::assertOnMainLoop();
  magicBudget_ = cellsLeft;
}

void BoardModel::spendMagicCell() {
  platform::assertOnMainLoop();
  --magicBudget_;
}

std::vector<std::int64_t> BoardModel::progressionIndices() const {
  std::vector<std::int64_t> out;
  out.reserve(static_cast<std::size_t>(paintedCount.get() > 0 ? paintedCount.get() : 0));
  for (std::size_t f = 0; f < matrix_.size(); ++f) {
    // The matrix test keeps out pre-coloured cells, whose flag is set in onboarding.
    if (matrix_[f] >= 1 && paintedAt(f)) out.push_back(static_cast<std::int64_t>(f));
  }
  return out;
}

void BoardModel::saveProgress() {
  platform::assertOnMainLoop();
  // Also guarantees that *raw_ exists and that the division by foreground_ below is not by zero.
  if (inOnboarding_ || !raw_ || foreground_ < 1) return;
  const std::optional<BoardSaveStore::Record> stored = saves_ ? saves_->record(drawingId_) : std::nullopt;
  // A board made before the store held this drawing's save (the store still loading) restored
  // nothing: its cells alone would replace the stored progress. The stored cells join it first.
  if (stored && !storedRecordSeen_ && !stored->complete) joinLateStoredRecord(*stored);
  // Collected after the join above, so stored cells the board lacked are part of what gets
  // written.
  std::vector<std::int64_t> progression = progressionIndices();
  // A completed save is never overwritten from the board, and an untouched drawing makes none.
  const bool keepStored = stored && stored->complete;
  // An empty list is still written when a record exists; that is how a restart reaches the store.
  const bool nothingToSave = progression.empty() && !stored;
  if (!keepStored && !nothingToSave) {
    if (saves_) {
      BoardSaveStore::Progress progress;
      progress.drawingId = drawingId_;
      progress.drawing = *raw_;
      progress.paintedIndices = std::move(progression);
      progress.complete = paintedCount.get() >= foreground_;
      progress.progress = static_cast<double>(paintedCount.get()) / static_cast<double>(foreground_);
      saves_->save(std::move(progress));
    } else {
      boardModelLog().error("no save store: progress of drawing {} ({} cells painted) was not saved", drawingId_,
                            paintedCount.get());
    }
  }
  // Updated even when nothing was written, so the same count does not look unsaved again.
  lastSavedPaintedCount_ = paintedCount.get();
}

// ---- tile texture -----------------------------------------------------------------------------

void BoardModel::setTileTextureIndex(std::int64_t i) {
  platform::assertOnMainLoop();
  tileTextureIndex.set(TileTextureDef::clampIndex(i));
  // Stores the clamped value, not the argument, so an out-of-range choice is not remembered.
  defaults_->setInteger(TileTextureDef::kStoredIndexKey, tileTextureIndex.get());
}

void BoardModel::cycleTileTexture() {
  platform::assertOnMainLoop();
  const auto& table = TileTextureDef::all();
  const auto n = static_cast<std::int64_t>(table.size());
  const std::int64_t c = tileTextureIndex.get();
  // Wraps round the table: with 5 rows and row 4 current, row 0 is tried first. The last step
  // returns to the current row, so the search ends even if no other row qualifies; an empty table
  // skips the loop and its modulo.
  for (std::int64_t step = 1; step <= n; ++step) {
    const std::int64_t candidate = (c + step) % n;
    if (!table[static_cast<std::size_t>(candidate)].sparkle) {
      setTileTextureIndex(candidate);
      return;
    }
  }
}

}  // namespace dotwell
