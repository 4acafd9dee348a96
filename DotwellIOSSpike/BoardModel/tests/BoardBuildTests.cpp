// Building a board from a drawing: renumbering, palette, cells, restored progress, placeholder
// boards, uneven matrices, and the read-only helpers.
#include "BoardFixture.h"

#include <BoardModel/HexColor.h>

namespace dotwell::test {
namespace {

std::vector<std::int32_t> flatMatrix(std::vector<std::vector<std::int32_t>> rows) {
  std::vector<std::int32_t> out;
  for (auto& r : rows) out.insert(out.end(), r.begin(), r.end());
  return out;
}

BoardRGB rgb(const char* hex) {
  const auto v = parseHexColor(hex);
  return {static_cast<float>(v & 0xFF) / 255.0f, static_cast<float>((v >> 8) & 0xFF) / 255.0f,
          static_cast<float>((v >> 16) & 0xFF) / 255.0f};
}

using BoardBuild = BoardTest;

TEST_F(BoardBuild, RenumbersColoursInCentreRingOrder) {
  // The centre is background; the rings then meet 2 (left side first), 6, 1, 3, 4, 5; colour 7
  // is only pre-coloured and comes last.
  const std::vector<std::string> colours{"#000001", "#000002", "#000003", "#000004", "#000005", "#000006", "#000007"};
  auto b = board(drawing({{5, 4, 3}, {2, 0, 1}, {6, 6, -7}}, colours));
  EXPECT_EQ(b->matrix(), flatMatrix({{6, 5, 4}, {1, 0, 3}, {2, 2, -7}}));
  const std::vector<int> oldOf{2, 6, 1, 3, 4, 5, 7};  // record colour of board colour 1 ... 7
  ASSERT_EQ(b->paletteRGB().size(), 7u);
  for (std::size_t m = 0; m < oldOf.size(); ++m) {
    EXPECT_EQ(b->paletteRGB()[m], rgb(colours[static_cast<std::size_t>(oldOf[m] - 1)].c_str())) << "colour " << m + 1;
  }
  EXPECT_EQ(b->colorTotal(), (std::vector<std::int64_t>{0, 1, 2, 1, 1, 1, 1, 0}));
  EXPECT_EQ(b->remaining(), b->colorTotal());
  EXPECT_EQ(b->foreground(), 7);
  EXPECT_EQ(b->paletteCount(), 7);
  EXPECT_EQ(b->selectedIndex.get(), 1);
  EXPECT_EQ(b->colorProgress(7), 0.0);  // only pre-coloured cells

  // Bytes of (row 2, col 2), the pre-coloured cell, and (row 0, col 0), colour 6.
  const auto& bytes = b->bytes();
  ASSERT_EQ(bytes.size(), 36u);
  EXPECT_EQ((std::vector<int>{bytes[32], bytes[33], bytes[34], bytes[35]}), (std::vector<int>{7, 0, 0, 255}));
  EXPECT_EQ((std::vector<int>{bytes[0], bytes[1], bytes[2], bytes[3]}), (std::vector<int>{6, 255, 0, 255}));
  EXPECT_EQ((std::vector<int>{bytes[16], bytes[17], bytes[18], bytes[19]}), (std::vector<int>{0, 0, 0, 255}));
}

TEST_F(BoardBuild, CentreRoundsHalvesToEven) {
  struct Case {
    std::int64_t rows, cols, centreRow, centreCol;
  };
  const Case cases[] = {{1, 1, 0, 0}, {2, 2, 0, 0}, {3, 3, 1, 1}, {4, 4, 2, 2},
                        {6, 6, 2, 2}, {5, 8, 2, 4}, {8, 5, 4, 2}, {2, 7, 0, 3}};
  for (const Case& c : cases) {
    // Record colour 2 only at the expected centre: it must become board colour 1.
    DrawingRaw d = filled(c.rows, c.cols, 1, 2);
    d.matrix[static_cast<std::size_t>(c.centreRow)][static_cast<std::size_t>(c.centreCol)] = 2;
    d.colors["2"] = "#ff0000";
    auto b = board(d);
    EXPECT_EQ(b->value(c.centreCol, c.centreRow), 1) << c.rows << " x " << c.cols;
    EXPECT_EQ(b->paletteRGB()[0], rgb("#ff0000")) << c.rows << " x " << c.cols;
  }
}

TEST_F(BoardBuild, UnusablePaletteKeysLeaveBlackSwatches) {
  DrawingRaw d;
  d.id = "keys";
  d.colors = {{"1", "#ff0000"}, {"+2", "#00ff00"}, {"x", "#0000ff"}};
  d.matrix = {{3, 1, 2}};
  auto b = board(d);
  EXPECT_EQ(b->paletteCount(), 3);
  // Centre 1, then the left cell (record 3), then the right cell (record 2).
  EXPECT_EQ(b->matrix(), flatMatrix({{2, 1, 3}}));
  EXPECT_EQ(b->paletteRGB(), (std::vector<BoardRGB>{rgb("#ff0000"), BoardRGB{}, rgb("#00ff00")}));
  EXPECT_EQ(b->foreground(), 3);  // the black colour is still paintable

  DrawingRaw odd;
  odd.id = "odd";
  odd.colors = {{"0", "#111111"},  {"-1", "#222222"}, {"3", "#333333"}, {"99999999999999999999999", "#444444"},
                {"1 ", "#555555"}, {"02", "#666666"}};
  odd.matrix = {{1, 2}};
  auto o = board(odd);
  EXPECT_EQ(o->paletteCount(), 6);
  // Only "3" and "02" are usable keys: record colour 1 is black, 2 is #666666, 3 is #333333.
  EXPECT_EQ(o->paletteRGB()[0], BoardRGB{});
  EXPECT_EQ(o->paletteRGB()[1], rgb("#666666"));
}

TEST_F(BoardBuild, OutOfRangeValuesBecomeBackground) {
  auto b = board(
      drawing({{1, 3, -3, 0, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), -2}},
              {"#111111", "#222222"}));
  EXPECT_EQ(b->foreground(), 1);
  EXPECT_EQ(b->value(6, 0), -2);
  for (std::int64_t col : {1, 2, 3, 4, 5}) EXPECT_EQ(b->value(col, 0), 0) << col;
}

TEST_F(BoardBuild, OnboardingStartsPrecolouredCellsPainted) {
  const auto d = drawing({{-1, 1}, {1, -1}}, {"#123456"});
  for (bool onboarding : {false, true}) {
    auto b = board(d, onboarding);
    EXPECT_EQ(b->isPainted(0, 0), onboarding);
    EXPECT_EQ(b->isPainted(1, 1), onboarding);
    EXPECT_FALSE(b->isPainted(1, 0));
    EXPECT_EQ(b->paintedCount.get(), 0);
    EXPECT_EQ(b->remaining()[1], 2);
  }
}

TEST_F(BoardBuild, RestoresSavedProgressIgnoringBadIndices) {
  // 0 1 1
  // -1 1 2
  saves->records["d1"] = {{-1, 1, 1, 0, 3, 4, 9, 1000, 5}, false};
  auto b = board(drawing({{0, 1, 1}, {-1, 1, 2}}, {"#111111", "#222222"}));
  // Index 1 (twice), 4 and 5 are paintable; 0 is background, 3 pre-coloured, 9 and 1000 off.
  EXPECT_EQ(b->paintedCount.get(), 3);
  EXPECT_EQ(b->lastSavedPaintedCount(), 3);
  EXPECT_TRUE(b->isPainted(1, 0));
  EXPECT_FALSE(b->isPainted(0, 1));
  EXPECT_EQ(b->progressionIndices(), (std::vector<std::int64_t>{1, 4, 5}));
  const std::int64_t colourOf1 = b->value(1, 0);
  const std::int64_t colourOf5 = b->value(2, 1);
  EXPECT_EQ(b->remaining()[static_cast<std::size_t>(colourOf1)], 1);
  EXPECT_EQ(b->remaining()[static_cast<std::size_t>(colourOf5)], 0);
  EXPECT_EQ(b->selectedIndex.get(), colourOf1);
  EXPECT_FALSE(b->didFinish());
  EXPECT_TRUE(b->completionFlashes.get().empty());  // restoring shows no flashes
}

TEST_F(BoardBuild, RestoringACompleteSaveIsNotANewCompletion) {
  saves->records["d1"] = {{0, 1, 2, 3}, true};
  auto b = board(drawing({{1, 1}, {2, 2}}, {"#111111", "#222222"}));
  EXPECT_TRUE(b->didFinish());
  EXPECT_EQ(b->finished.get(), 0);
  EXPECT_EQ(b->selectedIndex.get(), 0);
  // A later batch (a replay's completion, say) does not report it again.
  b->afterPaint();
  EXPECT_EQ(b->finished.get(), 0);
}

TEST_F(BoardBuild, PlaceholderBoards) {
  struct Case {
    const char* name;
    std::optional<DrawingRaw> raw;
    std::string drawingId;
  };
  DrawingRaw empty = drawing({}, {"#ffffff"}, "empty");
  DrawingRaw emptyFirstRow = drawing({{}, {1, 1}}, {"#ffffff"}, "first-row-empty");
  // More cells than a board takes; the short rows would otherwise be padded out to millions.
  DrawingRaw huge = drawing(
      {std::vector<std::int64_t>(static_cast<std::size_t>(BoardModel::kMaxCells / 4 + 1), 1), {}, {}, {}}, {"#ffffff"},
      "huge");
  const Case cases[] = {
      {"no record", std::nullopt, "bundle"},
      {"empty matrix", empty, "empty"},
      {"empty first row", emptyFirstRow, "first-row-empty"},
      {"too many cells", huge, "huge"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = board(c.raw);
    EXPECT_EQ(b->drawingId(), c.drawingId);
    EXPECT_EQ(b->loadError.get(), std::optional<std::string>(BoardModel::kLoadErrorText));
    EXPECT_EQ(b->cols(), 1);
    EXPECT_EQ(b->rows(), 1);
    EXPECT_EQ(b->matrix(), (std::vector<std::int32_t>{0}));
    EXPECT_EQ(b->bytes(), (std::vector<std::uint8_t>{0, 0, 0, 255}));
    EXPECT_TRUE(b->paletteRGB().empty());
    EXPECT_EQ(b->paletteCount(), 0);
    EXPECT_EQ(b->remaining(), (std::vector<std::int64_t>{0}));
    EXPECT_EQ(b->colorTotal(), (std::vector<std::int64_t>{0}));
    EXPECT_EQ(b->selectedIndex.get(), 0);
    EXPECT_EQ(b->raw().has_value(), c.raw.has_value());
    // Nothing is ever saved for a placeholder.
    b->paintCells({{0, 0}});
    b->saveProgress();
    EXPECT_TRUE(saves->saves.empty());
    // Every tool finds nothing.
    EXPECT_TRUE(b->bucketWaves(0, 0).empty());
    EXPECT_EQ(b->bonusTutorialCell(BoardTool::bomb), std::nullopt);
  }
}

TEST_F(BoardBuild, UnevenRowsArePaddedWithBackgroundAndTrimmed) {
  // Row 1 is short, row 2 long: the board is 3 wide; missing cells are background and the extra
  // cells of row 2 (including the only cells of record colour 2) are not part of the picture.
  saves->records["d1"] = {{4, 5, 8}, false};
  auto b = board(drawing({{1, 1, 1}, {1}, {1, 1, 1, 2, 2}}, {"#111111", "#222222"}));
  EXPECT_EQ(b->cols(), 3);
  EXPECT_EQ(b->rows(), 3);
  EXPECT_EQ(b->matrix(), flatMatrix({{1, 1, 1}, {1, 0, 0}, {1, 1, 1}}));
  EXPECT_EQ(b->bytes().size(), 36u);
  EXPECT_EQ(b->foreground(), 7);
  EXPECT_EQ(b->colorTotal(), (std::vector<std::int64_t>{0, 7, 0}));
  EXPECT_EQ(b->paintedCount.get(), 1);         // 4 and 5 are padding, 8 is paintable
  EXPECT_EQ(b->bucketWaves(0, 0).size(), 4u);  // distances 0 ... 3; the painted cell at 4 adds none
  b->paintCells(b->unpaintedCells(0));
  EXPECT_TRUE(b->didFinish());
  EXPECT_EQ(b->raw()->matrix[2].size(), 5u);  // the record itself is kept unchanged
}

TEST_F(BoardBuild, DifficultyTiers) {
  struct Case {
    std::int64_t cells;
    std::int64_t colours;
    std::int64_t tier;
  };
  // v = √(√cells × colours): tier 0 up to 15.5, tier 2 above 26.
  const Case cases[] = {{100, 24, 0}, {100, 25, 1}, {10000, 6, 1}, {10000, 7, 2},
                        {676, 26, 1}, {676, 27, 2}, {1, 1, 0}};
  for (const Case& c : cases) {
    std::vector<std::int64_t> row(static_cast<std::size_t>(c.cells));
    for (std::size_t i = 0; i < row.size(); ++i)
      row[i] = static_cast<std::int64_t>(i % static_cast<std::size_t>(c.colours)) + 1;
    auto b = board(drawing({row}, std::vector<std::string>(static_cast<std::size_t>(c.colours), "#abcdef")));
    EXPECT_EQ(b->difficultyTier(), c.tier) << c.cells << " cells, " << c.colours << " colours";
  }
  EXPECT_EQ(board(std::nullopt)->difficultyTier(), 0);
}

TEST_F(BoardBuild, SwatchColours) {
  auto b = board(drawing({{1, 2, 3, 4}}, {"#ffffff", "#fff7ff", "#f8f8f8", "#336699"}));
  // Find each record colour's board position through the palette.
  const auto swatchOf = [&](const char* hex) {
    const BoardRGB want = rgb(hex);
    for (std::size_t p = 0; p < b->paletteRGB().size(); ++p) {
      if (b->paletteRGB()[p] == want) return b->swatchColor(static_cast<std::int64_t>(p));
    }
    ADD_FAILURE() << hex << " not in palette";
    return SwatchColor{};
  };
  const double light = 0.96875;
  EXPECT_EQ(swatchOf("#ffffff"), (SwatchColor{light, light, light, 1}));
  EXPECT_EQ(swatchOf("#f8f8f8"), (SwatchColor{light, light, light, 1}));  // all three above the limit
  const BoardRGB keep = rgb("#fff7ff");                                   // green 247/255 is below the limit: unchanged
  EXPECT_EQ(swatchOf("#fff7ff"), (SwatchColor{keep.red, keep.green, keep.blue, 1}));
  const BoardRGB blue = rgb("#336699");
  EXPECT_EQ(swatchOf("#336699"), (SwatchColor{blue.red, blue.green, blue.blue, 1}));
  const SwatchColor grey{142.0 / 255.0, 142.0 / 255.0, 147.0 / 255.0, 1};
  EXPECT_EQ(b->swatchColor(-1), grey);
  EXPECT_EQ(b->swatchColor(4), grey);
}

TEST_F(BoardBuild, ColourProgress) {
  saves->records["d1"] = {{0}, false};
  auto b = board(drawing({{1, 1, 1, 1}}, {"#111111", "#222222"}));
  EXPECT_DOUBLE_EQ(b->colorProgress(1), 0.25);
  EXPECT_EQ(b->colorProgress(2), 0.0);  // no paintable cells
  EXPECT_EQ(b->colorProgress(0), 0.0);
  EXPECT_EQ(b->colorProgress(-1), 0.0);
  EXPECT_EQ(b->colorProgress(3), 0.0);  // beyond colorTotal
}

TEST_F(BoardBuild, CurrentBoardIsAWeakReference) {
  auto b = BoardModel::make(drawing({{1}}, {"#111111"}), false, saves, *defaults);
  BoardModel::setCurrent(b);
  EXPECT_EQ(BoardModel::current(), b);
  b.reset();
  EXPECT_EQ(BoardModel::current(), nullptr);
}

}  // namespace
}  // namespace dotwell::test
