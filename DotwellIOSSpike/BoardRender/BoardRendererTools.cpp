// What a one-finger touch does with the current tool: brush strokes (paint and magic finger) and
// the one-shot bonus tools, paid from the tool stock or with coins, that play out as timed waves.
#include <BoardRender/BoardRenderer.h>

#include <BoardRender/BoardCues.h>

#include <algorithm>
#include <cmath>

namespace dotwell {

using platform::ui::Point;
using platform::ui::Size;

namespace {

// Measured in cells: the distance from a cell's centre to its corner. A touch almost anywhere
// inside a cell therefore reaches that cell's centre.
constexpr float kBrushRadius = 0.7071f;

}  // namespace

// Returns the cells whose centres lie within the brush, nearest first. At (5.5, 5.5) the normal
// radius takes only cell (5, 5). The end of a segment adds 1, and 1.7071 also reaches the diagonal
// neighbours at 1.414, which makes a 3 by 3 block.
std::vector<BoardCell> BoardRenderer::brushCells(Point p, Size viewSize, bool endOfSegment) const {
  const auto b = boardPoint(p, viewSize);
  const float r = kBrushRadius + (endOfSegment ? 1.0f : 0.0f);
  struct Hit {
    BoardCell cell;
    float d2;
  };
  std::vector<Hit> hits;
  const auto rowFrom = static_cast<std::int64_t>(std::floor(b.y - r));
  const auto rowTo = static_cast<std::int64_t>(std::ceil(b.y + r));
  const auto colFrom = static_cast<std::int64_t>(std::floor(b.x - r));
  const auto colTo = static_cast<std::int64_t>(std::ceil(b.x + r));
  // The range is clamped to the board, so a touch beyond the edge yields the cells still in reach,
  // or none.
  for (std::int64_t row = std::max<std::int64_t>(rowFrom, 0); row <= std::min(rowTo, model->rows() - 1); ++row) {
    for (std::int64_t col = std::max<std::int64_t>(colFrom, 0); col <= std::min(colTo, model->cols() - 1); ++col) {
      const float dy = static_cast<float>(row) + 0.5f - b.y;
      const float dx = static_cast<float>(col) + 0.5f - b.x;
      const float d2 = dy * dy + dx * dx;
      if (d2 < r * r) hits.push_back({{col, row}, d2});
    }
  }
  // The order matters to the magic finger, whose budget can run out partway through the list: the
  // cells closest to the finger are served first. Ties keep row order.
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& c) { return a.d2 < c.d2; });
  std::vector<BoardCell> cells;
  cells.reserve(hits.size());
  for (const auto& h : hits) cells.push_back(h.cell);
  return cells;
}

bool BoardRenderer::strokeSegment(Point from, Point to, Size viewSize) {
  const double distance = std::hypot(to.x - from.x, to.y - from.y);
  // The brush is applied at least every 4 units of view distance, so a fast swipe leaves no holes:
  // 10 units give 3 steps. A segment of zero length still gives one dab, with the wide end radius.
  const auto n = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(distance / 4)));
  const bool magic = model->tool.get() == BoardTool::magicFinger;
  std::vector<BoardCell> painted;
  // Starts at 1 because the starting point was already covered as the end of the segment before,
  // or is the same as the end for a first touch.
  for (std::int64_t i = 1; i <= n; ++i) {
    const double k = static_cast<double>(i) / static_cast<double>(n);
    const Point p{from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k};
    const auto cells = brushCells(p, viewSize, i == n);
    if (magic) {
      bool any = false;
      for (const auto& c : cells) {
        if (model->magicBudget() <= 0) break;
        // Only a cell that paintCell really changed is charged to the budget, so passing over
        // painted cells is free.
        if (model->value(c.col, c.row) > 0 && model->paintCell(c.col, c.row)) {
          painted.push_back(c);
          model->spendMagicCell();
          any = true;
        }
      }
      if (any) model->afterPaint();
    } else {
      const auto newly = model->paintSelectedColorCells(cells);
      painted.insert(painted.end(), newly.begin(), newly.end());
    }
  }
  if (!painted.empty()) {
    uploadSolution();
    cues_->playPop();
    cues_->playTransient(0.4f, 0.8f);
    needsRedraw_ = true;
    emitParticles(painted, 4, viewSize);
  }
  // Shows the share of the budget left, for example 15 of 60 as 0.25. The lower bounds keep it
  // from going negative or dividing by zero.
  if (magic)
    model->magicProgress.set(static_cast<double>(std::max<std::int64_t>(model->magicBudget(), 0)) /
                             static_cast<double>(std::max<std::int64_t>(model->magicMaxBudget(), 1)));
  return !painted.empty();
}

// Only answers whether the tool can be paid for and reports a refusal; it takes nothing. The
// failed coin use is tested first, so it blocks even a tool that is in stock.
bool BoardRenderer::paymentCheck(BoardTool tool) {
  const auto& inventory = options_.tools.inventory;
  if (inventory && inventory->blockedDueToFailedCoinUse()) {
    if (onBonusBlocked) onBonusBlocked(tool);
    return false;
  }
  const BoardBonusDef* def = BoardBonusDef::find(tool);
  // A missing inventory or wallet counts as 0. One item in stock is enough whatever the balance,
  // and a balance equal to the cost passes.
  const std::int64_t quantity = inventory ? inventory->quantity(tool) : 0;
  const std::int64_t balance = options_.tools.wallet ? options_.tools.wallet->balance() : 0;
  if (!def || (quantity <= 0 && balance < def->coinCost)) {
    if (onBonusNotAvailable) onBonusNotAvailable(tool);
    return false;
  }
  return true;
}

void BoardRenderer::useTool(BoardTool tool) {
  const auto& inventory = options_.tools.inventory;
  // Must be read before consume, which can change the quantity. Afterwards a last free item could
  // look like a paid one in the analytics.
  const bool usedFree = inventory && inventory->quantity(tool) > 0;
  if (inventory) inventory->consume(tool);
  ++bonusUsedCounts_[tool];
  model->bonusUsedToken.set(model->bonusUsedToken.get() + 1);
  if (options_.tools.analytics) {
    const BoardBonusDef* def = BoardBonusDef::find(tool);
    const double completion = model->foreground() < 1 ? 0.0
                                                      : static_cast<double>(model->paintedCount.get()) /
                                                            static_cast<double>(model->foreground());
    options_.tools.analytics->bonusClicked(def ? def->id : std::string_view{}, model->drawingId(), completion,
                                           usedFree);
  }
}

void BoardRenderer::setAutoSelectPending(bool pending) { autoSelectPending_ = pending; }

// Returns whether this touch painted something right away. Bucket, bomb and fireworks return false
// even on success, because releaseWaves paints their cells later.
bool BoardRenderer::beginTouch(Point p, Size viewSize) {
  camera_.stop();
  const BoardTool tool = model->tool.get();
  switch (tool) {
    case BoardTool::paint: {
      // While a colour is awaited, a touch on an unpainted picture cell selects its colour and
      // asks for a hint instead of painting. Any other touch leaves the wait in force and goes on
      // as a normal stroke.
      if (autoSelectPending_) {
        const auto cell = hitCell(p, viewSize);
        if (cell && model->value(cell->col, cell->row) > 0 && !model->isPainted(cell->col, cell->row)) {
          autoSelectPending_ = false;
          model->selectedIndex.set(model->value(cell->col, cell->row));
          model->hintToken.set(model->hintToken.get() + 1);
          return false;
        }
      }
      lastStrokePoint_ = p;
      return strokeSegment(p, p, viewSize);
    }
    case BoardTool::bucket: {
      // The order is the same for each one-shot tool: check payment, find a target, and only then
      // call useTool. A touch that misses or has nothing to fill uses up no item.
      if (!paymentCheck(tool)) return false;
      const auto cell = hitCell(p, viewSize);
      if (!cell) return false;
      const auto waves = model->bucketWaves(cell->col, cell->row);
      if (waves.empty()) return false;
      useTool(tool);
      scheduleWaves(waves);
      return false;
    }
    case BoardTool::bomb: {
      if (!paymentCheck(tool)) return false;
      const auto cell = hitCell(p, viewSize);
      if (!cell || model->value(cell->col, cell->row) < 1) return false;
      const auto rings = model->bombRings(cell->col, cell->row, model->bombRadius());
      if (rings.empty()) return false;
      useTool(tool);
      scheduleBombWaves(rings);
      return false;
    }
    case BoardTool::magicFinger: {
      // Payment is due only when the budget is empty. What is left from one touch carries over to
      // the next.
      if (model->magicBudget() <= 0) {
        if (!paymentCheck(tool)) return false;
        useTool(tool);
        model->resetMagicBudget();
      }
      model->magicTouching.set(true);
      model->magicFingerPoint.set(BoardPoint{p.x, p.y});
      lastStrokePoint_ = p;
      return strokeSegment(p, p, viewSize);
    }
    case BoardTool::fireworks: {
      if (!paymentCheck(tool)) return false;
      const auto cell = hitCell(p, viewSize);
      if (!cell || model->value(cell->col, cell->row) < 1) return false;
      const auto groups = model->fireworksGroups(cell->col, cell->row);
      // This is also true for an empty list, so having no groups at all is refused as well.
      if (std::all_of(groups.begin(), groups.end(), [](const auto& g) { return g.empty(); })) return false;
      useTool(tool);
      model->fireworksInputBlocked.set(true);
      scheduleFireworks(groups, viewSize);
      cues_->play("whistle", 1, 0.4f);
      model->tool.set(BoardTool::paint);
      model->selectColor(0);
      return false;
    }
  }
  return false;
}

// There is no payment here. If the magic budget runs out during a stroke, the rest paints nothing
// until a new touch begins.
bool BoardRenderer::continueStroke(Point p, Size viewSize) {
  const BoardTool tool = model->tool.get();
  if (tool != BoardTool::paint && tool != BoardTool::magicFinger) return false;
  const bool painted = strokeSegment(lastStrokePoint_, p, viewSize);
  lastStrokePoint_ = p;
  return painted;
}

bool BoardRenderer::touchWouldPaint(Point p, Size viewSize) const {
  const BoardTool tool = model->tool.get();
  if (tool == BoardTool::bucket || tool == BoardTool::bomb || tool == BoardTool::fireworks) return false;
  // Uses the wide radius because the first dab of beginTouch is the end of its own segment, so
  // both look at the same cells.
  for (const auto& c : brushCells(p, viewSize, true)) {
    if (model->isPainted(c.col, c.row)) continue;
    const std::int64_t v = model->value(c.col, c.row);
    if (tool == BoardTool::magicFinger) {
      if (v > 0) return true;
    } else if (autoSelectPending_ ? v > 0 : v == model->selectedIndex.get()) {
      return true;
    }
  }
  return false;
}

std::optional<BoardCellColor> BoardRenderer::cellAt(Point p, Size viewSize) const {
  const auto cell = hitCell(p, viewSize);
  if (!cell) return std::nullopt;
  std::int64_t v = model->value(cell->col, cell->row);
  // A background cell reports the positive number of its colour, so the sign is lost to the
  // caller.
  v = v < 0 ? -v : v;
  if (v < 1 || v > model->paletteCount() || v > static_cast<std::int64_t>(model->paletteRGB().size()))
    return std::nullopt;
  return BoardCellColor{v, model->paletteRGB()[static_cast<std::size_t>(v - 1)]};
}

}  // namespace dotwell
