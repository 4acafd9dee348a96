// The cell sets of the bonus tools, the hint and tutorial searches, the replay orders and the
// shared ring offsets.
#include "BoardFixture.h"

#include <Platform/Core/Random.h>

#include <algorithm>
#include <deque>
#include <set>

namespace dotwell::test {
namespace {

using ToolCells = BoardTest;
using Cells = std::vector<BoardCell>;
using Waves = std::vector<Cells>;

std::set<std::pair<std::int64_t, std::int64_t>> asSet(const Cells& cells) {
  std::set<std::pair<std::int64_t, std::int64_t>> out;
  for (const auto& c : cells) out.insert({c.col, c.row});
  return out;
}

Cells flatten(const Waves& waves) {
  Cells out;
  for (const auto& w : waves) out.insert(out.end(), w.begin(), w.end());
  return out;
}

/// Installs a source for the test's duration; the system source comes back afterwards.
class RandomGuard {
 public:
  explicit RandomGuard(std::shared_ptr<platform::RandomSource> source) {
    platform::RandomSource::setShared(std::move(source));
  }
  ~RandomGuard() { platform::RandomSource::setShared(nullptr); }
  RandomGuard(const RandomGuard&) = delete;
  RandomGuard& operator=(const RandomGuard&) = delete;
};

/// Hands out chosen draws: uniform picks for the random seeds, then unit values per candidate.
class ScriptedRandom final : public platform::RandomSource {
 public:
  void pick(std::uint64_t value, std::uint64_t range) { words_.push_back(range * 1024 + value); }
  void unitValue(double x) { words_.push_back(static_cast<std::uint64_t>(x * 0x1.0p53) << 11); }
  std::uint64_t next() override {
    if (words_.empty()) throw std::runtime_error("ScriptedRandom ran out of draws");
    const auto w = words_.front();
    words_.pop_front();
    return w;
  }
  bool exhausted() const { return words_.empty(); }

 private:
  std::deque<std::uint64_t> words_;
};

TEST(RingOffsets, RingsOneToThreeAndTheWhole) {
  const auto& offsets = BoardModel::ringOffsets();
  ASSERT_EQ(offsets.size(), 50617u);
  const std::vector<RingOffset> first{
      {0, 0},                                                                // centre
      {0, 1}, {-1, 0}, {0, -1}, {1, 0},                                      // ring 1
      {0, 2}, {-1, 1}, {-2, 0}, {-1, -1}, {0, -2}, {1, -1}, {2, 0}, {1, 1},  // ring 2
      {0, 3}, {-1, 2}, {-2, 2}, {-2, 1},                                     // quarter of ring 3
  };
  EXPECT_EQ(std::vector<RingOffset>(offsets.begin(), offsets.begin() + static_cast<std::ptrdiff_t>(first.size())),
            first);

  // Ring by ring, each offset once: ring i holds (i − 1)² < d² ≤ i², and rings never go back.
  std::set<std::pair<int, int>> seen;
  int ring = 0;
  for (const RingOffset& o : offsets) {
    const int d2 = o.dRow * o.dRow + o.dCol * o.dCol;
    int own = 0;
    while (own * own < d2) ++own;
    EXPECT_GE(own, ring) << o.dRow << "," << o.dCol;
    ring = own;
    EXPECT_TRUE(seen.insert({o.dRow, o.dCol}).second) << o.dRow << "," << o.dCol;
  }
  EXPECT_EQ(ring, 127);
  EXPECT_EQ(&offsets, &BoardModel::ringOffsets());  // built once, shared
}

TEST_F(ToolCells, BucketSpreadsThroughTheTappedRegionFirst) {
  // Number x at (0,0), (1,0), (1,1) and, past a wall of the other number, down column 3.
  auto b = board(drawing({{1, 1, 2, 1}, {2, 1, 2, 1}, {2, 2, 2, 1}}, {"#111111", "#222222"}));
  EXPECT_EQ(b->bucketWaves(0, 0), (Waves{{{0, 0}}, {{1, 0}}, {{1, 1}}, {{3, 0}}, {{3, 1}}, {{3, 2}}}));
  // A painted tap cell leaves wave 0 empty, and it is dropped; the rest still come back.
  b->paintCells({{0, 0}});
  EXPECT_EQ(b->bucketWaves(0, 0), (Waves{{{1, 0}}, {{1, 1}}, {{3, 0}}, {{3, 1}}, {{3, 2}}}));
  // Wave indices follow the search's step count: across background and other numbers too.
  auto line = board(drawing({{1, 1, 2, 1, 0, 1}}, {"#111111", "#222222"}));
  EXPECT_EQ(line->bucketWaves(0, 0), (Waves{{{0, 0}}, {{1, 0}}, {{3, 0}}, {{5, 0}}}));
}

TEST_F(ToolCells, BucketFindsNothingOffPaintableCells) {
  auto b = board(drawing({{1, 0, -1}}, {"#111111"}));
  EXPECT_TRUE(b->bucketWaves(1, 0).empty());  // background
  EXPECT_TRUE(b->bucketWaves(2, 0).empty());  // pre-coloured
  EXPECT_TRUE(b->bucketWaves(3, 0).empty());  // off the board
  EXPECT_TRUE(b->bucketWaves(0, -1).empty());
}

TEST_F(ToolCells, BucketReturnsEveryUnpaintedCellOfTheNumber) {
  platform::SeededRandom random(7);
  std::vector<std::vector<std::int64_t>> m(30, std::vector<std::int64_t>(40));
  for (auto& row : m) {
    for (auto& v : row) v = random.uniform(-1, 4);
  }
  auto b = board(drawing(m, {"#111111", "#222222", "#333333", "#444444"}));
  b->paintCells({{3, 3}, {10, 10}, {20, 5}, {39, 29}});
  for (std::int64_t row = 0; row < b->rows(); row += 7) {
    for (std::int64_t col = 0; col < b->cols(); col += 5) {
      const std::int64_t v = b->value(col, row);
      const Waves waves = b->bucketWaves(col, row);
      if (v < 1) {
        EXPECT_TRUE(waves.empty());
        continue;
      }
      const Cells all = flatten(waves);
      EXPECT_EQ(asSet(all).size(), all.size()) << "a cell came back twice";
      EXPECT_EQ(asSet(all), asSet(b->unpaintedCells(v)));
    }
  }
}

TEST_F(ToolCells, BombRingsOfRadius5_5) {
  auto b = board(filled(30, 30));
  const Waves rings = b->bombRings(15, 15, 5.5f);
  std::vector<std::size_t> sizes;
  for (const auto& r : rings) sizes.push_back(r.size());
  EXPECT_EQ(sizes, (std::vector<std::size_t>{1, 8, 16, 20, 24, 28}));  // 97 cells: dx² + dy² ≤ 30
  EXPECT_EQ(rings[0], (Cells{{15, 15}}));
  EXPECT_EQ(rings[1], (Cells{{14, 14}, {15, 14}, {16, 14}, {14, 15}, {16, 15}, {14, 16}, {15, 16}, {16, 16}}));
  for (const auto& c : rings[5]) {
    const auto d2 = (c.col - 15) * (c.col - 15) + (c.row - 15) * (c.row - 15);
    EXPECT_TRUE(d2 >= 25 && d2 <= 30) << c.col << "," << c.row;
  }
}

TEST_F(ToolCells, BombSkipsWhatItCannotPaint) {
  // Corner tap: off-board cells are absent; painted, background and pre-coloured cells too, and
  // a ring with nothing left is dropped.
  auto b = board(drawing({{1, 1, 0}, {-1, 1, 1}, {1, 1, 1}}, {"#111111"}));
  b->paintCells({{1, 0}});
  EXPECT_EQ(b->bombRings(0, 0, 1.5f), (Waves{{{0, 0}}, {{1, 1}}}));
  b->paintCells({{0, 0}});
  EXPECT_EQ(b->bombRings(0, 0, 1.5f), (Waves{{{1, 1}}}));
  // Degenerate radii cost nothing and find nothing wrong.
  EXPECT_TRUE(b->bombRings(1, 1, std::numeric_limits<float>::quiet_NaN()).empty());
  EXPECT_TRUE(b->bombRings(1, 1, -std::numeric_limits<float>::infinity()).empty());
  EXPECT_EQ(flatten(b->bombRings(1, 1, std::numeric_limits<float>::infinity())).size(), 5u);
}

TEST_F(ToolCells, BombRadiusGrowsWithTheBoard) {
  struct Case {
    std::int64_t rows, cols;
    float radius;
  };
  const Case cases[] = {{10, 10, 5.5f}, {25, 25, 5.5f},    {24, 1, 5.5f},
                        {50, 20, 7.0f}, {100, 100, 10.0f}, {1, 300, 10.0f}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(board(filled(c.rows, c.cols))->bombRadius(), c.radius) << c.rows << "x" << c.cols;
}

TEST_F(ToolCells, FireworksFollowTheirDraws) {
  // Board  2 1 3  (record 1 2 3 renumbered from the centre); tap on the centre.
  auto b = board(drawing({{1, 2, 3}}, {"#111111", "#222222", "#333333"}));
  ASSERT_EQ(b->value(1, 0), 1);
  auto random = std::make_shared<ScriptedRandom>();
  random->pick(0, 3);  // seed 1 column, row
  random->pick(0, 1);
  random->pick(2, 3);  // seed 2 column, row
  random->pick(0, 1);
  random->unitValue(0.5);   // (1,0): burst of seed 0 (the tap)
  random->unitValue(0.3);   // (2,0): seed 1 is too far; seed 2 takes it
  random->unitValue(0.69);  // (0,0): seed 2 too far; back to seed 0
  RandomGuard guard(random);
  const Waves groups = b->fireworksGroups(1, 0);
  EXPECT_TRUE(random->exhausted());
  // Three colour groups: B0 B1 B2 G0 L0 G1 L1 G2 L2 X.
  EXPECT_EQ(groups, (Waves{{{1, 0}, {0, 0}}, {}, {{2, 0}}, {{1, 0}}, {}, {{2, 0}}, {}, {{0, 0}}, {}, {}}));
}

TEST_F(ToolCells, FireworksListsAndScatter) {
  auto b = board(drawing({{1, 2, 3}}, {"#111111", "#222222", "#333333"}));
  auto random = std::make_shared<ScriptedRandom>();
  for (int i = 0; i < 2; ++i) {
    random->pick(0, 3);
    random->pick(0, 1);
  }
  random->unitValue(0.7);   // candidate 0: list L0
  random->unitValue(0.9);   // candidate 1: list L1
  random->unitValue(0.01);  // candidate 2: scatter
  RandomGuard guard(random);
  // No colour groups: B0 B1 B2 L0 L1 L2 X.
  EXPECT_EQ(b->fireworksGroups(1, 0), (Waves{{}, {}, {}, {{1, 0}}, {{2, 0}}, {}, {{0, 0}}}));
}

TEST_F(ToolCells, FireworksGroupShapes) {
  RandomGuard guard(std::make_shared<platform::SeededRandom>(11));
  // One value left: B0 B1 B2 G0 L0 L1 L2 X.
  auto single = board(filled(20, 20));
  const Waves one = single->fireworksGroups(10, 10);
  ASSERT_EQ(one.size(), 8u);
  EXPECT_EQ(asSet(flatten(one)), asSet(single->unpaintedCells(0)));

  // Nothing left: seven empty groups.
  single->paintCells(single->unpaintedCells(0));
  const Waves none = single->fireworksGroups(3, 3);
  EXPECT_EQ(none, Waves(7));

  // Five values: three colour groups, shared in turn; every cell in exactly one of the colour
  // groups, lists and scatter, and burst cells also in their colour group.
  std::vector<std::vector<std::int64_t>> m(20, std::vector<std::int64_t>(20));
  for (std::size_t r = 0; r < 20; ++r) {
    for (std::size_t c = 0; c < 20; ++c) m[r][c] = static_cast<std::int64_t>((r * 20 + c) % 5) + 1;
  }
  auto many = board(drawing(m, {"#1", "#2", "#3", "#4", "#5"}));
  const Waves g = many->fireworksGroups(4, 15);
  ASSERT_EQ(g.size(), 10u);
  Cells bursts, grouped, rest;
  for (std::size_t i : {0u, 1u, 2u}) bursts.insert(bursts.end(), g[i].begin(), g[i].end());
  for (std::size_t i : {3u, 5u, 7u}) grouped.insert(grouped.end(), g[i].begin(), g[i].end());
  for (std::size_t i : {4u, 6u, 8u, 9u}) rest.insert(rest.end(), g[i].begin(), g[i].end());
  EXPECT_EQ(grouped.size() + rest.size(), 400u);
  EXPECT_EQ(asSet(grouped).size() + asSet(rest).size(), 400u);
  const auto groupedSet = asSet(grouped);
  for (const auto& c : bursts) EXPECT_TRUE(groupedSet.count({c.col, c.row}));
  std::set<std::int64_t> valuesSeen;
  for (std::size_t i : {3u, 5u, 7u}) {
    std::set<std::int64_t> values;
    for (const auto& c : g[i]) values.insert(many->value(c.col, c.row));
    for (auto v : values) EXPECT_TRUE(valuesSeen.insert(v).second) << "value " << v << " in two groups";
  }
  EXPECT_EQ(valuesSeen.size(), 5u);
}

TEST_F(ToolCells, UnpaintedCellsRowByRow) {
  auto b = board(drawing({{1, 2, 0}, {-1, 1, 2}}, {"#111111", "#222222"}));
  b->paintCells({{1, 1}});
  const std::int64_t one = b->value(0, 0);
  EXPECT_EQ(b->unpaintedCells(0), (Cells{{0, 0}, {1, 0}, {2, 1}}));
  EXPECT_EQ(b->unpaintedCells(one), (Cells{{0, 0}}));
  EXPECT_TRUE(b->unpaintedCells(7).empty());
}

TEST_F(ToolCells, SquareRingsCoverTheBoardOnce) {
  auto b = board(filled(3, 3));
  EXPECT_EQ(b->squareRingCells(1, 1), (Cells{{1, 1}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}, {1, 0}, {0, 0}}));
  EXPECT_EQ(b->squareRingCells(0, 0), (Cells{{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}}));
  EXPECT_TRUE(b->squareRingCells(3, 0).empty());

  auto wide = board(filled(4, 7));
  for (std::int64_t row = 0; row < 4; ++row) {
    for (std::int64_t col = 0; col < 7; ++col) {
      const Cells cells = wide->squareRingCells(col, row);
      EXPECT_EQ(cells.size(), 28u);
      EXPECT_EQ(asSet(cells).size(), 28u);
      EXPECT_EQ(cells.front(), (BoardCell{col, row}));
    }
  }
}

TEST_F(ToolCells, NearestUnpaintedCellOfAColour) {
  //   1 2 2
  //   2 1 2
  //   2 2 1    (renumbered: the centre's colour is 1)
  auto b = board(drawing({{1, 2, 2}, {2, 1, 2}, {2, 2, 1}}, {"#111111", "#222222"}));
  EXPECT_EQ(b->nearestUnpaintedCell(0, 1, 1), std::nullopt);
  EXPECT_EQ(b->nearestUnpaintedCell(-1, 1, 1), std::nullopt);
  EXPECT_EQ(b->nearestUnpaintedCell(1, 2, 0), (BoardCell{1, 1}));
  EXPECT_EQ(b->nearestUnpaintedCell(2, 1, 1), (BoardCell{0, 1}));  // left side first
  b->paintCells({{1, 1}});
  // Ring 2's left column comes before the far corner.
  EXPECT_EQ(b->nearestUnpaintedCell(1, 2, 0), (BoardCell{0, 0}));
  b->paintCells(b->unpaintedCells(1));
  EXPECT_EQ(b->nearestUnpaintedCell(1, 2, 0), std::nullopt);
  EXPECT_EQ(b->nearestUnpaintedCell(2, 9, 9), std::nullopt);  // start off the board
}

TEST_F(ToolCells, BonusTutorialCells) {
  // Renumbered:  2 2 0 1 / 2 0 1 3 / 2 2 3 0. Colour 2 has the most cells; the centre of 3 rows
  // and 4 columns is row 1, column 2 (halves to even).
  auto b = board(drawing({{2, 2, 0, 1}, {2, 0, 1, 3}, {2, 2, 3, 0}}, {"#111111", "#222222", "#333333"}));
  const std::int64_t most = b->value(0, 0);
  EXPECT_EQ(b->colorTotal()[static_cast<std::size_t>(most)], 5);
  EXPECT_EQ(b->bonusTutorialCell(BoardTool::bucket), (BoardCell{0, 0}));
  b->paintCells({{0, 0}, {1, 0}});
  EXPECT_EQ(b->bonusTutorialCell(BoardTool::bucket), (BoardCell{0, 1}));
  EXPECT_EQ(b->bonusTutorialCell(BoardTool::bomb), (BoardCell{2, 1}));
  EXPECT_EQ(b->bonusTutorialCell(BoardTool::fireworks), (BoardCell{2, 1}));
  b->paintCells({{2, 1}});
  EXPECT_EQ(b->bonusTutorialCell(BoardTool::magicFinger), (BoardCell{1, 2}));  // ring 1, left side first
  b->paintCells(b->unpaintedCells(0));
  EXPECT_EQ(b->bonusTutorialCell(BoardTool::bucket), std::nullopt);
  EXPECT_EQ(b->bonusTutorialCell(BoardTool::bomb), std::nullopt);

  // A tie goes to the lower colour number.
  auto tie = board(drawing({{1, 2}, {2, 1}}, {"#111111", "#222222"}));
  EXPECT_EQ(tie->bonusTutorialCell(BoardTool::bucket), (BoardCell{0, 0}));
}

TEST_F(ToolCells, ReplayOrders) {
  auto b = board(filled(2, 3));
  EXPECT_EQ(b->timelapseOrder(CellOrder::serpentine, false),
            (std::vector<GridCell>{{0, 0}, {0, 1}, {0, 2}, {1, 2}, {1, 1}, {1, 0}}));
  EXPECT_EQ(b->timelapseOrder(CellOrder::serpentine, true),
            (std::vector<GridCell>{{1, 0}, {1, 1}, {1, 2}, {0, 2}, {0, 1}, {0, 0}}));

  EXPECT_EQ(board(filled(1, 1))->timelapseOrder(CellOrder::spiral, false), (std::vector<GridCell>{{0, 0}}));
  // Six rows: the centre row is 3 (halves away from zero), then the rings.
  EXPECT_EQ(board(filled(6, 1))->timelapseOrder(CellOrder::spiral, false),
            (std::vector<GridCell>{{3, 0}, {2, 0}, {4, 0}, {1, 0}, {5, 0}, {0, 0}}));
  auto square = board(filled(5, 5));
  const auto spiral = square->timelapseOrder(CellOrder::spiral, false);
  ASSERT_EQ(spiral.size(), 25u);
  EXPECT_EQ(std::vector<GridCell>(spiral.begin(), spiral.begin() + 5),
            (std::vector<GridCell>{{2, 2}, {2, 3}, {1, 2}, {2, 1}, {3, 2}}));

  // By colour: colour 1, then 2, each row-major, pre-coloured cells with their colour, never
  // background.     renumbered: 1 2 / -1 0 / 1 -2
  auto coloured = board(drawing({{2, 1}, {-2, 0}, {2, -1}}, {"#111111", "#222222"}));
  ASSERT_EQ(coloured->value(1, 0), 2);
  EXPECT_EQ(coloured->timelapseOrder(CellOrder::byColor, false),
            (std::vector<GridCell>{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}}));
}

TEST_F(ToolCells, SpiralStopsAtTheRingLimit) {
  // Cells more than 127 from the centre are not listed.
  auto b = board(filled(1, 300));
  const auto spiral = b->timelapseOrder(CellOrder::spiral, false);
  EXPECT_EQ(spiral.size(), 255u);
  EXPECT_EQ(spiral.front(), (GridCell{0, 150}));
}

}  // namespace
}  // namespace dotwell::test
