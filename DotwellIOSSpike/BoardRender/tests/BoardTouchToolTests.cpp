// Touches with each tool, from synthetic view points: the brush's reach on taps and swipes, the
// magic finger's budget, the first touch that only picks a colour, the bonus tools' payment and
// refusals, and what each bonus tool paints as its waves are released on the virtual clock.
#include "BoardRendererFixture.h"

#include <algorithm>
#include <cmath>

namespace dotwell::test {
namespace {

using platform::ui::Point;

// A 12 × 12 board of colour 1 with a column of colour 2, a pre-coloured cell and background.
DrawingRaw toolBoard() {
  std::vector<std::vector<std::int64_t>> m(12, std::vector<std::int64_t>(12, 1));
  for (auto& row : m) row[11] = 2;
  m[0][0] = 0;
  m[5][0] = -2;
  return drawing(m, {"#336699", "#CC3300"});
}

std::vector<BoardCell> paintedCells(const BoardModel& m) {
  std::vector<BoardCell> out;
  for (std::int64_t row = 0; row < m.rows(); ++row)
    for (std::int64_t col = 0; col < m.cols(); ++col)
      if (m.isPainted(col, row) && m.value(col, row) > 0) out.push_back({col, row});
  return out;
}

class BoardToolTest : public BoardRendererTest {
 protected:
  void SetUp() override {
    makeRenderer(toolBoard(), {375, 812});
    renderer->setAutoSelectPending(false);
    paintColour = model->value(5, 5);
    model->selectedIndex.set(paintColour);
    renderer->setCamera(BoardCamera(12, 12, {1.2f, {0.5f, 0.5f}, 0.4f}));
  }
  /// The view point at (x, y) in cell units. The board is the view's width (375 points) at zoom 1,
  /// so a cell is 375 × 1.2 / 12 = 37.5 points; the board's middle (6, 6) is at the view's middle
  /// across and on the centre line, 0.4 × 812 = 324.8 points down.
  static Point at(double x, double y) { return {187.5 + (x - 6) * 37.5, 324.8 + (y - 6) * 37.5}; }
  std::int64_t paintColour = 0;
};

TEST_F(BoardToolTest, ATapPaintsEverySelectedCellWithinTheWideBrush) {
  EXPECT_TRUE(renderer->touchWouldPaint(at(5.5, 5.5), viewSize));
  EXPECT_TRUE(renderer->beginTouch(at(5.5, 5.5), viewSize));
  // Centres within 1.7071 cells of (5.5, 5.5): the 3 × 3 block (corners at √2 ≈ 1.414) and the
  // four cells two away in a line are out (2 > 1.7071).
  auto painted = paintedCells(*model);
  EXPECT_EQ(painted.size(), 9u);
  for (const auto& c : painted) EXPECT_LE(std::max(std::abs(c.col - 5), std::abs(c.row - 5)), 1);
  EXPECT_EQ(cues->events, (std::vector<std::string>{"pop", "transient"}));
  // Painted cells of a single stroke are announced for particles at their screen centres.
  std::vector<PaintedTileParticleEvent> particles;
  renderer->onTilesPainted = [&](const auto& events) { particles = events; };
  EXPECT_TRUE(renderer->beginTouch(at(9.5, 9.5), viewSize));
  ASSERT_EQ(particles.size(), 9u);
  EXPECT_EQ(particles[0].particleCount, 4);
  const auto first = renderer->cellScreenPoint(9, 9, viewSize);
  EXPECT_EQ(particles[0].screenPosition.x, first.x) << "nearest cell first";
}

TEST_F(BoardToolTest, ASwipeIsSampledEveryFourPointsWithTheWideBrushOnlyAtItsEnd) {
  // 40 points along row 5.5, from x = 2.5 cells: ten samples of the narrow brush, the last wide.
  const auto from = at(2.5, 5.5);
  renderer->beginTouch(from, viewSize);
  const auto before = paintedCells(*model).size();
  const Point to{from.x + 40, from.y};
  EXPECT_TRUE(renderer->continueStroke(to, viewSize));
  EXPECT_EQ(renderer->lastStrokePoint(), to);
  const auto painted = paintedCells(*model);
  EXPECT_GT(painted.size(), before);
  // The narrow brush (0.7071) along the row only reaches row 5; rows 4 and 6 are reached only
  // around the end point (3.567 cells) and the start tap.
  const double endX = 2.5 + 40 / 37.5;
  for (const auto& c : painted) {
    if (c.row == 5) continue;
    const double nearStart = std::hypot(c.col + 0.5 - 2.5, c.row + 0.5 - 5.5);
    const double nearEnd = std::hypot(c.col + 0.5 - endX, c.row + 0.5 - 5.5);
    EXPECT_TRUE(nearStart < 1.7071 || nearEnd < 1.7071) << c.col << "," << c.row;
  }
}

TEST_F(BoardToolTest, TheFirstTouchOnlyPicksTheTouchedColour) {
  renderer->setAutoSelectPending(true);
  model->selectedIndex.set(0);
  const auto hints = model->hintToken.get();
  const std::int64_t other = model->value(11, 3);
  EXPECT_FALSE(renderer->beginTouch(at(11.5, 3.5), viewSize));
  EXPECT_EQ(model->selectedIndex.get(), other);
  EXPECT_EQ(model->hintToken.get(), hints + 1);
  EXPECT_FALSE(renderer->autoSelectPending());
  EXPECT_TRUE(paintedCells(*model).empty());
  // On background it paints as usual (nothing there to paint with colour 0 selected).
  renderer->setAutoSelectPending(true);
  EXPECT_FALSE(renderer->beginTouch(at(0.5, 0.5), viewSize));
  EXPECT_TRUE(renderer->autoSelectPending());
}

TEST_F(BoardToolTest, TheMagicFingerStopsWhenItsBudgetRunsOut) {
  model->tool.set(BoardTool::magicFinger);
  model->resetMagicBudget();  // 200 cells: more than the board has
  model->setMagicBudget(5);
  EXPECT_TRUE(renderer->beginTouch(at(5.5, 5.5), viewSize));
  EXPECT_EQ(paintedCells(*model).size(), 5u);
  EXPECT_EQ(model->magicBudget(), 0);
  EXPECT_EQ(model->magicProgress.get(), 0.0);
  EXPECT_TRUE(model->magicTouching.get());
  EXPECT_FALSE(renderer->continueStroke(at(8.5, 5.5), viewSize));
  EXPECT_EQ(paintedCells(*model).size(), 5u);
  EXPECT_TRUE(inventory->consumed.empty()) << "a budget left over costs nothing";

  // A new touch pays, starts a fresh budget and paints across colours.
  inventory->stock[BoardTool::magicFinger] = 1;
  EXPECT_TRUE(renderer->beginTouch(at(10.5, 8.5), viewSize));
  EXPECT_EQ(inventory->consumed, (std::vector<BoardTool>{BoardTool::magicFinger}));
  EXPECT_TRUE(model->isPainted(11, 8)) << "the other colour too";
  EXPECT_GT(model->magicProgress.get(), 0.0);
}

TEST_F(BoardToolTest, BonusToolsArePaidOrRefused) {
  std::vector<std::string> refusals;
  renderer->onBonusBlocked = [&](BoardTool) { refusals.emplace_back("blocked"); };
  renderer->onBonusNotAvailable = [&](BoardTool) { refusals.emplace_back("unavailable"); };
  model->tool.set(BoardTool::bucket);

  inventory->blocked = true;
  EXPECT_FALSE(renderer->beginTouch({1, 1}, viewSize)) << "refused even beside the board";
  inventory->blocked = false;
  EXPECT_FALSE(renderer->beginTouch({1, 1}, viewSize));
  wallet->coins = 9;
  EXPECT_FALSE(renderer->beginTouch(at(5.5, 5.5), viewSize));
  EXPECT_EQ(refusals, (std::vector<std::string>{"blocked", "unavailable", "unavailable"}));
  EXPECT_TRUE(analytics->events.empty());

  // Background and pre-coloured cells give no waves and cost nothing.
  wallet->coins = 10;
  EXPECT_FALSE(renderer->beginTouch(at(0.5, 0.5), viewSize));
  EXPECT_FALSE(renderer->beginTouch(at(0.5, 5.5), viewSize));
  EXPECT_TRUE(inventory->consumed.empty());

  // Bought with coins: consumed, counted and reported as not free.
  EXPECT_FALSE(renderer->beginTouch(at(5.5, 5.5), viewSize));
  EXPECT_EQ(inventory->consumed, (std::vector<BoardTool>{BoardTool::bucket}));
  EXPECT_EQ(renderer->bonusUsedCounts(), (std::map<BoardTool, std::int64_t>{{BoardTool::bucket, 1}}));
  ASSERT_EQ(analytics->events.size(), 1u);
  EXPECT_EQ(analytics->events[0].bonusId, "bonus_bucket");
  EXPECT_EQ(analytics->events[0].drawingId, model->drawingId());
  EXPECT_FALSE(analytics->events[0].usedFree);
  EXPECT_EQ(refusals.size(), 3u);
}

TEST_F(BoardToolTest, TheBucketPaintsItsColourInWavesOverTime) {
  model->tool.set(BoardTool::bucket);
  inventory->stock[BoardTool::bucket] = 1;
  renderer->beginTouch(at(5.5, 5.5), viewSize);
  EXPECT_TRUE(analytics->events.at(0).usedFree);
  const auto waves = renderer->pendingWaves().size();
  ASSERT_GT(waves, 3u);
  frame();  // wave 0 is due at once: the tapped cell
  EXPECT_EQ(paintedCells(*model).size(), 1u);
  run(1.0);
  EXPECT_TRUE(renderer->pendingWaves().empty());
  EXPECT_EQ(model->remaining()[static_cast<std::size_t>(paintColour)], 0) << "every cell of the colour";
  EXPECT_FALSE(model->isPainted(11, 5)) << "other colours untouched";
  EXPECT_EQ(std::count(cues->events.begin(), cues->events.end(), "pop"), static_cast<std::ptrdiff_t>(waves));
}

TEST_F(BoardToolTest, TheBombPaintsADiscInRings) {
  model->tool.set(BoardTool::bomb);
  inventory->stock[BoardTool::bomb] = 1;
  renderer->beginTouch(at(6.5, 5.5), viewSize);
  run(1.0);
  const auto painted = paintedCells(*model);
  // Radius 5.5 on a 12-cell board: every paintable cell with dx² + dy² ≤ 30.
  std::size_t inside = 0;
  for (std::int64_t row = 0; row < 12; ++row)
    for (std::int64_t col = 0; col < 12; ++col)
      if (model->value(col, row) > 0 && (col - 6) * (col - 6) + (row - 5) * (row - 5) <= 30) ++inside;
  EXPECT_EQ(painted.size(), inside);
  for (const auto& c : painted) EXPECT_LE((c.col - 6) * (c.col - 6) + (c.row - 5) * (c.row - 5), 30);
  EXPECT_TRUE(model->isPainted(11, 5)) << "every colour within the radius";
}

TEST_F(BoardToolTest, FireworksPlayOutAndHandBackThePaintTool) {
  model->tool.set(BoardTool::fireworks);
  inventory->stock[BoardTool::fireworks] = 1;
  std::vector<double> bursts;
  renderer->onFirework = [&](Point) { bursts.push_back(platform::Clock::shared().mediaTime()); };
  renderer->beginTouch(at(5.5, 5.5), viewSize);
  EXPECT_EQ(model->tool.get(), BoardTool::paint);
  EXPECT_EQ(model->selectedIndex.get(), 0);
  EXPECT_TRUE(model->fireworksInputBlocked.get());
  EXPECT_EQ(cues->events, (std::vector<std::string>{"sfx:whistle"}));
  // Waves are scheduled in time order within each group, starting 0.2 s after the touch.
  const double start = platform::Clock::shared().mediaTime();
  for (const auto& w : renderer->pendingWaves()) EXPECT_GE(w.at, start + 0.2 - 1e-9);
  const auto expectedBursts = renderer->pendingFireworks().size();
  run(0.15);
  EXPECT_TRUE(paintedCells(*model).empty()) << "nothing before 0.2 s";
  run(5.0);
  EXPECT_TRUE(renderer->pendingWaves().empty());
  EXPECT_EQ(bursts.size(), expectedBursts);
  EXPECT_TRUE(std::is_sorted(bursts.begin(), bursts.end()));
  for (const double t : bursts) EXPECT_GE(t, start + 0.5 - 1e-6);
  EXPECT_EQ(model->remaining()[static_cast<std::size_t>(paintColour)], 0);
}

TEST_F(BoardToolTest, TheColourUnderAPoint) {
  const auto c = renderer->cellAt(at(0.5, 5.5), viewSize);
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->index, -model->value(0, 5)) << "a pre-coloured cell gives its colour";
  EXPECT_EQ(c->color, model->paletteRGB()[static_cast<std::size_t>(c->index - 1)]);
  EXPECT_EQ(renderer->cellAt(at(0.5, 0.5), viewSize), std::nullopt) << "background";
  EXPECT_EQ(renderer->cellAt({1, 1}, viewSize), std::nullopt) << "off the board";
}

}  // namespace
}  // namespace dotwell::test
