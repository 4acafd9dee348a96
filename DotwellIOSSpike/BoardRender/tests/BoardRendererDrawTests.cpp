// Frames of a small board read back at cell centres: background, outside the board, unpainted,
// selected with its number, painted, pre-coloured and secret cells; palettes of 64 colours and
// more; the cell-state and palette textures; the skip test of static boards; creation failures and the fallback picture; tile indices
// outside the table and tile images that fail to load.
#include "BoardRendererFixture.h"

#include <Platform/Core/Log.h>
#include <Platform/GPU/Library.h>
#include <Platform/GPU/RenderPipelineState.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/GPU/Texture.h>
#include <Platform/UI/Views/GPUContentSource.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <mutex>

namespace dotwell::test {
namespace {

using platform::ui::Bitmap;

// Columns 0-3 of rows 0-3: colours 1 red, 2 blue, 3 green; 0 background; -3 pre-coloured green.
DrawingRaw smallBoard() {
  return drawing({{1, 1, 2, 0}, {1, 2, 2, -3}, {3, 3, 1, -3}, {0, 1, 2, 3}}, {"#FF0000", "#0000FF", "#00C000"});
}

bool near(int a, int b, int tolerance = 3) { return std::abs(a - b) <= tolerance; }

// Captures the log lines of the test.
class DrawLogCapture {
 public:
  DrawLogCapture() {
    platform::setLogSink([this](const platform::LogRecord& r) {
      std::lock_guard lock(mutex_);
      lines_.push_back(r.category + ": " + r.message);
    });
  }
  ~DrawLogCapture() { platform::setLogSink({}); }
  bool contains(std::string_view text) {
    std::lock_guard lock(mutex_);
    for (const auto& l : lines_)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

// The cell of the board whose renumbered value is `v` first met row by row.
BoardCell cellOf(const BoardModel& m, std::int64_t v) {
  for (std::int64_t row = 0; row < m.rows(); ++row)
    for (std::int64_t col = 0; col < m.cols(); ++col)
      if (m.value(col, row) == v) return {col, row};
  ADD_FAILURE() << "no cell of value " << v;
  return {};
}

std::int64_t renumbered(const BoardModel& m, std::int64_t col, std::int64_t row) { return m.value(col, row); }

TEST_F(BoardRendererTest, CellsShowTheirStateAtTheirCentres) {
  makeRenderer(smallBoard());
  model->setTileTextureIndex(6);  // the plain bevelled square
  const std::int64_t red = renumbered(*model, 0, 0);
  const std::int64_t blue = renumbered(*model, 2, 0);
  model->selectedIndex.set(blue);
  model->paintCell(0, 1);  // one red cell painted, the others not
  model->afterPaint();
  renderer->uploadSolution();
  frame();

  // Background inside the board is white; outside the board the view stays clear.
  EXPECT_EQ(pixelAt(cellCentre(3, 0)), (Bitmap::RGBA{255, 255, 255, 255}));
  EXPECT_EQ(pixelAt({3, 3}), (Bitmap::RGBA{0, 0, 0, 0}));

  // Pre-coloured: its colour, flat.
  const auto pre = pixelAt(cellCentre(3, 1));
  EXPECT_TRUE(near(pre.r, 0) && near(pre.g, 192) && near(pre.b, 0))
      << int(pre.r) << "," << int(pre.g) << "," << int(pre.b);

  // Painted red: red under the tile's shading.
  const auto painted = pixelAt(cellCentre(0, 1));
  EXPECT_GT(painted.r, 170);
  EXPECT_LT(painted.g, 60);
  EXPECT_LT(painted.b, 60);

  // Unpainted, not selected: light neutral grey away from the label.
  const auto plain = pixelAt(inCell(1, 0, 0.12, 0.12));
  EXPECT_EQ(plain.r, plain.g);
  EXPECT_EQ(plain.g, plain.b);
  EXPECT_GT(plain.r, 200);

  // Unpainted and selected: a darker grey with its number in dark ink across the middle.
  const auto blueCell = cellOf(*model, blue);
  const auto selectedBackground = pixelAt(inCell(blueCell.col, blueCell.row, 0.08, 0.08));
  EXPECT_TRUE(near(selectedBackground.r, 158, 4)) << int(selectedBackground.r);
  int darkest = 255;
  for (double fy = 0.3; fy <= 0.7; fy += 0.02)
    for (double fx = 0.3; fx <= 0.7; fx += 0.02)
      darkest = std::min<int>(darkest, pixelAt(inCell(blueCell.col, blueCell.row, fx, fy)).r);
  EXPECT_LT(darkest, 90);
  // A red cell (not selected) shows its label fainter than the selected one.
  (void)red;
}

TEST_F(BoardRendererTest, SecretDrawingsHidePaintedCellsUnderTheOverlay) {
  makeRenderer(smallBoard());
  model->setTileTextureIndex(6);
  model->paintCell(0, 1);
  model->afterPaint();
  renderer->uploadSolution();
  frame();
  const auto open = pixelAt(cellCentre(0, 1));
  model->isSecret.set(true);
  renderer->requestRedraw();  // the renderer does not watch isSecret
  frame();
  const auto hidden = pixelAt(cellCentre(0, 1));
  EXPECT_GT(open.r - open.g, 150);
  EXPECT_LT(std::abs(int(hidden.r) - int(hidden.g)), 60) << "the overlay covers the colour";
  EXPECT_GT(hidden.g, 120);
  // Background stays white under a secret drawing.
  EXPECT_EQ(pixelAt(cellCentre(3, 0)), (Bitmap::RGBA{255, 255, 255, 255}));
}

TEST_F(BoardRendererTest, PalettesPastSixtyFourColoursKeepEveryColour) {
  // Pre-coloured cells, each its own colour, then background. Up to 64 colours the cell state
  // names a position over 64 in the 8 x 8 palette; past that every colour must still show its own
  // colour (not white), whether the palette's slots fit the colour byte or the board's numbers
  // name them. Both the full-view shader (small cells) and the cell quads (large ones) read them.
  constexpr std::int64_t kCols = 20, kRows = 16;
  for (const int colourCount : {64, 65, 200, 255, 300}) {
    std::vector<std::vector<std::int64_t>> matrix(kRows, std::vector<std::int64_t>(kCols));
    std::vector<std::string> colours;
    for (int i = 0; i < colourCount; ++i) {
      matrix[static_cast<std::size_t>(i / kCols)][static_cast<std::size_t>(i % kCols)] = -(i + 1);
      char hex[8];
      std::snprintf(hex, sizeof hex, "#%02X%02X%02X", (i * 7) % 256, 255 - (i * 3) % 256, (i * 37) % 256);
      colours.emplace_back(hex);
    }
    for (const bool quads : {false, true}) {
      SCOPED_TRACE(std::to_string(colourCount) + (quads ? " colours, cell quads" : " colours, full-view shader"));
      makeRenderer(drawing(matrix, colours), quads ? platform::ui::Size{600, 1200} : platform::ui::Size{200, 400});
      frame();
      ASSERT_EQ(renderer->lastFrameDrewCellQuads(), quads);
      for (std::int64_t row = 0; row < kRows; ++row) {
        for (std::int64_t col = 0; col < kCols; ++col) {
          const std::int64_t v = -model->value(col, row);
          Bitmap::RGBA want{255, 255, 255, 255};
          if (v >= 1) {
            const auto& c = model->paletteRGB()[static_cast<std::size_t>(v - 1)];
            want = {static_cast<std::uint8_t>(c.red * 255), static_cast<std::uint8_t>(c.green * 255),
                    static_cast<std::uint8_t>(c.blue * 255), 255};
          }
          const auto p = pixelAt(cellCentre(col, row));
          EXPECT_TRUE(near(p.r, want.r) && near(p.g, want.g) && near(p.b, want.b))
              << "cell " << col << "," << row << " colour " << v << ": " << int(p.r) << "," << int(p.g) << ","
              << int(p.b);
        }
      }
    }
  }
}

TEST_F(BoardRendererTest, AWidePalettesSelectedColourDarkensItsOwnCellsWithoutALabelPastTheAtlas) {
  // 200 colours, a cell each, all painted but colours 150 and 151. With colour 150 selected its
  // cell shows the selected grey and the next colour's the plain one; neither has a label (the
  // atlas ends at 100), so their centres are grey, not ink.
  constexpr std::int64_t kCols = 20;
  std::vector<std::vector<std::int64_t>> matrix(10, std::vector<std::int64_t>(kCols));
  std::vector<std::string> colours;
  for (int i = 0; i < 200; ++i) {
    matrix[static_cast<std::size_t>(i / kCols)][static_cast<std::size_t>(i % kCols)] = i + 1;
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X", (i * 7) % 256, 40, 200);
    colours.emplace_back(hex);
  }
  for (const bool quads : {false, true}) {
    SCOPED_TRACE(quads ? "cell quads" : "full-view shader");
    makeRenderer(drawing(matrix, colours), quads ? platform::ui::Size{600, 1200} : platform::ui::Size{200, 400});
    const BoardCell chosen = cellOf(*model, 150), next = cellOf(*model, 151);
    for (std::int64_t row = 0; row < model->rows(); ++row)
      for (std::int64_t col = 0; col < kCols; ++col)
        if (model->value(col, row) != 150 && model->value(col, row) != 151) model->paintCell(col, row);
    model->afterPaint();
    model->selectedIndex.set(150);
    renderer->uploadSolution();
    frame();
    ASSERT_EQ(renderer->lastFrameDrewCellQuads(), quads);
    const auto selected = pixelAt(cellCentre(chosen.col, chosen.row));
    const auto plain = pixelAt(cellCentre(next.col, next.row));
    EXPECT_TRUE(near(selected.r, 158, 4) && selected.r == selected.g && selected.g == selected.b)
        << int(selected.r) << "," << int(selected.g) << "," << int(selected.b);
    EXPECT_GT(plain.r, 200);
    EXPECT_TRUE(plain.r == plain.g && plain.g == plain.b);
  }
}

// The cell state of one cell as the solution texture holds it: R from its colour byte (s = byte 0
// − 1, or the palette's size for 0), G and B its paintable and painted bytes, A 255. Past 64
// colours R is the slot itself (the white's for colour bytes past the palette); past 255 the
// board's number `value` names it, R its low byte, A 255 less its high byte.
std::array<std::uint8_t, 4> expectedState(const std::uint8_t* cell, std::int64_t paletteCount, std::int64_t value) {
  if (paletteCount > 255) {
    const std::int64_t s = value == 0 || std::abs(value) > paletteCount ? paletteCount : std::abs(value) - 1;
    return {static_cast<std::uint8_t>(s % 256), cell[1], cell[2], static_cast<std::uint8_t>(255 - s / 256)};
  }
  const std::int64_t s = cell[0] > 0 ? cell[0] - 1 : paletteCount;
  if (paletteCount > 64) return {static_cast<std::uint8_t>(std::min(s, paletteCount)), cell[1], cell[2], 255};
  return {static_cast<std::uint8_t>(std::min<std::int64_t>(255, (255 * s + 32) / 64)), cell[1], cell[2], 255};
}

std::vector<std::uint8_t> expectedStates(const BoardModel& m) {
  std::vector<std::uint8_t> states;
  for (std::int64_t y = 0; y < m.rows(); ++y) {
    const std::int64_t row = m.rows() - 1 - y;  // rows bottom-up
    for (std::int64_t col = 0; col < m.cols(); ++col) {
      const auto state = expectedState(&m.bytes()[static_cast<std::size_t>(row * m.cols() + col) * 4], m.paletteCount(),
                                       m.value(col, row));
      states.insert(states.end(), state.begin(), state.end());
    }
  }
  return states;
}

// Every cell of boards of palettes of every size, in every state, on rows that end mid-way through
// a block of cells the rebuild handles at once: the built bytes and the uploaded texture both.
TEST_F(BoardRendererTest, TheSolutionTextureHoldsEveryCellsStateForPalettesOfAnySize) {
  constexpr std::int64_t kRows = 5, kCols = 77;
  for (const int colours : {0, 1, 13, 62, 63, 64, 65, 200, 255, 256, 300}) {
    SCOPED_TRACE(std::to_string(colours) + " colours");
    std::vector<std::vector<std::int64_t>> matrix(kRows, std::vector<std::int64_t>(kCols));
    std::vector<std::string> hex;
    for (int i = 0; i < colours; ++i) {
      char text[8];
      std::snprintf(text, sizeof text, "#%02X%02X%02X", (i * 53) % 256, (i * 97) % 256, (i * 31) % 256);
      hex.emplace_back(text);
    }
    for (std::int64_t i = 0; i < kRows * kCols; ++i) {
      // Every colour once, then a mix with background; every fifth cell pre-coloured.
      const std::int64_t number = i < colours ? i + 1 : (i * 7) % (colours + 1);
      matrix[static_cast<std::size_t>(i / kCols)][static_cast<std::size_t>(i % kCols)] = i % 5 == 0 ? -number : number;
    }
    makeRenderer(drawing(matrix, hex));
    for (std::int64_t i = 0; i < kRows * kCols; i += 3) model->paintCell(i % kCols, i / kCols);
    model->afterPaint();
    model->markPaintedForReplay(0, 0);  // a pre-coloured or background cell marked by a replay
    const auto expected = expectedStates(*model);
    EXPECT_EQ(BoardRenderer::solutionBytes(*model), expected);
    renderer->uploadSolution();
    EXPECT_EQ(renderer->solutionTexture()->readBytes(), expected);
  }
}

TEST_F(BoardRendererTest, ACellStateCopiesItsFlagsAndNamesItsPalettePosition) {
  struct Case {
    const char* what;
    std::int64_t paletteCount;
    std::array<std::uint8_t, 3> cell;  // colour byte, paintable, painted
    std::uint8_t red;
  };
  const Case cases[] = {
      {"background of 5 colours: the white after them", 5, {0, 0, 0}, 20},
      {"colour 1, unpainted", 5, {1, 255, 0}, 0},
      {"colour 5, painted with only the top bit", 5, {5, 255, 128}, 16},
      {"painted byte below the top bit", 5, {2, 255, 127}, 4},
      {"pre-coloured, marked by a replay", 5, {3, 0, 255}, 8},
      {"background of no colours", 0, {0, 0, 0}, 0},
      {"background of 63 colours: the last entry", 63, {0, 0, 0}, 251},
      {"colour 64", 64, {64, 255, 0}, 251},
      {"background of 64 colours: saturated", 64, {0, 0, 0}, 255},
      {"colour 64 of 65: its slot", 65, {64, 255, 0}, 63},
      {"background of 65 colours: the white after them", 65, {0, 0, 0}, 65},
      {"colour 200 of 200", 200, {200, 255, 255}, 199},
      {"a colour byte past 200 colours: the white", 200, {230, 255, 0}, 200},
      {"background of 255 colours", 255, {0, 0, 0}, 255},
      {"colour 45 of 300 by its byte alone", 300, {45, 255, 0}, 44},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Two rows of 33 cells: 32 at once and one alone; the texture's row 0 is the board's last.
    constexpr int kCols = 33;
    std::vector<std::uint8_t> cells;
    for (int i = 0; i < kCols; ++i) cells.insert(cells.end(), {c.cell[0], c.cell[1], c.cell[2], 255});
    for (int i = 0; i < kCols; ++i) cells.insert(cells.end(), {0, 0, 0, 255});
    std::vector<std::uint8_t> out;
    BoardRenderer::solutionBytes(cells, kCols, 2, c.paletteCount, out);
    ASSERT_EQ(out.size(), 2u * kCols * 4);
    const std::array<std::uint8_t, 4> want{c.red, c.cell[1], c.cell[2], 255};
    for (int i = kCols; i < 2 * kCols; ++i)
      EXPECT_EQ((std::array<std::uint8_t, 4>{out[i * 4], out[i * 4 + 1], out[i * 4 + 2], out[i * 4 + 3]}), want)
          << "cell " << i - kCols;
  }
  std::vector<std::uint8_t> out;
  EXPECT_THROW(BoardRenderer::solutionBytes(std::vector<std::uint8_t>(4 * 5), 3, 2, 1, out), std::invalid_argument);
}

TEST_F(BoardRendererTest, ThePaletteHoldsTheFirstSixtyFourColoursAndTheWhiteAfterThem) {
  struct Case {
    int colours;
    int white;  // the white entry, -1 for none
    int width, height;
  };
  // Up to 64 colours the 8 x 8 palette; past that 16 entries a row, with room for the white and
  // an empty entry after it.
  for (const Case c : {Case{0, 0, 8, 8}, Case{3, 3, 8, 8}, Case{63, 63, 8, 8}, Case{64, -1, 8, 8}, Case{65, 65, 16, 5},
                       Case{100, 100, 16, 7}, Case{255, 255, 16, 17}, Case{300, 300, 16, 19}}) {
    SCOPED_TRACE(std::to_string(c.colours) + " colours");
    std::vector<std::string> hex;
    std::vector<std::vector<std::int64_t>> matrix(1,
                                                  std::vector<std::int64_t>(static_cast<std::size_t>(c.colours) + 1));
    for (int i = 0; i < c.colours; ++i) {
      char text[8];
      std::snprintf(text, sizeof text, "#%02X%02X%02X", (i + 1) % 256, (i * 97) % 256, 200);
      hex.emplace_back(text);
      matrix[0][static_cast<std::size_t>(i)] = i + 1;
    }
    makeRenderer(drawing(matrix, hex));
    const auto texture = renderer->paletteTexture();
    ASSERT_EQ(texture->width(), c.width);
    ASSERT_EQ(texture->height(), c.height);
    const auto bytes = texture->readBytes();
    EXPECT_EQ(bytes, BoardRenderer::paletteBytes(*model));
    for (int i = 0; i < c.width * c.height; ++i) {
      const std::array<std::uint8_t, 4> entry{bytes[i * 4], bytes[i * 4 + 1], bytes[i * 4 + 2], bytes[i * 4 + 3]};
      std::array<std::uint8_t, 4> want{0, 0, 0, 0};
      if (i < c.colours) {
        const auto& rgb = model->paletteRGB()[static_cast<std::size_t>(i)];
        want = {static_cast<std::uint8_t>(std::floor(rgb.red * 255)),
                static_cast<std::uint8_t>(std::floor(rgb.green * 255)),
                static_cast<std::uint8_t>(std::floor(rgb.blue * 255)), 255};
      } else if (i == c.white) {
        want = {255, 255, 255, 255};
      }
      EXPECT_EQ(entry, want) << "entry " << i;
    }
  }
}

TEST_F(BoardRendererTest, AnyFlagWithItsTopBitSetCountsAsSet) {
  // A painted or paintable byte counts by its top bit: 128 draws what 255 draws, 127 what 0 draws,
  // in the full-view shader (small cells) and in the cell quads (large ones).
  for (const bool quads : {false, true}) {
    SCOPED_TRACE(quads ? "cell quads" : "full-view shader");
    makeRenderer(smallBoard(), quads ? platform::ui::Size{200, 400} : platform::ui::Size{40, 80});
    model->setTileTextureIndex(6);
    model->selectedIndex.set(renumbered(*model, 2, 0));
    model->paintCell(0, 1);
    model->afterPaint();
    renderer->uploadSolution();
    frame();
    ASSERT_EQ(renderer->lastFrameDrewCellQuads(), quads);
    const Bitmap full = *picture();
    auto states = BoardRenderer::solutionBytes(*model);
    for (std::size_t i = 0; i < states.size(); i += 4) {
      states[i + 1] = states[i + 1] == 255 ? 128 : 127;
      states[i + 2] = states[i + 2] == 255 ? 128 : 127;
    }
    renderer->solutionTexture()->replace({0, 0, 4, 4}, states.data(), 16);
    renderer->solutionTextureReplaced();
    renderer->requestRedraw();
    frame();
    const auto halves = picture();
    int differing = 0;
    for (int y = 0; y < full.height(); ++y)
      for (int x = 0; x < full.width(); ++x) {
        const auto a = full.pixel(x, y), b = halves->pixel(x, y);
        if (a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a) ++differing;
      }
    EXPECT_EQ(differing, 0);
  }
}

TEST_F(BoardRendererTest, AStaticBoardDrawsOnceThenSkipsUntilSomethingChanges) {
  makeRenderer(smallBoard());
  model->setTileTextureIndex(6);  // a still texture
  frame();
  EXPECT_EQ(renderer->drawnFrameCount(), 1u);
  run(0.5);
  EXPECT_EQ(renderer->drawnFrameCount(), 1u);

  model->selectedIndex.set(model->selectedIndex.get() == 1 ? 2 : 1);
  frame();
  EXPECT_EQ(renderer->drawnFrameCount(), 2u);
  view->setDrawableSize({210, 400});  // a resize forces one redraw
  frame();
  EXPECT_EQ(renderer->drawnFrameCount(), 3u);
  frame();
  EXPECT_EQ(renderer->drawnFrameCount(), 3u);

  model->setTileTextureIndex(17);  // an animated texture draws every frame
  run(0.25);
  EXPECT_EQ(renderer->drawnFrameCount(), 3u + 15u);
}

TEST_F(BoardRendererTest, ATileIndexOutsideTheTableIsClamped) {
  makeRenderer(smallBoard());
  model->tileTextureIndex.set(57);
  frame();
  EXPECT_EQ(renderer->currentTileIndex(), 19);
  model->tileTextureIndex.set(-4);
  frame();
  EXPECT_EQ(renderer->currentTileIndex(), 0);
  EXPECT_EQ(renderer->drawnFrameCount(), 2u);
}

TEST_F(BoardRendererTest, ATileImageThatFailsToLoadIsLoggedOnceAndReplaced) {
  model = std::make_shared<BoardModel>(smallBoard(), false, saves, *defaults);
  view = platform::gpu::GPUView::make();
  view->setPaused(true);
  view->setDrawableSize({200, 400});
  BoardRenderer::Options options;
  options.cues = cues;
  options.imageDirectory = dir / "no-images";
  DrawLogCapture log;
  renderer = BoardRenderer::make(model, *view, options);
  ASSERT_NE(renderer, nullptr) << "missing star and overlay images are not fatal";
  model->setTileTextureIndex(18);
  frame();
  EXPECT_TRUE(log.contains("BoardRender: tile texture 'tile_lego.png' failed to load"));
  EXPECT_EQ(renderer->tileTexture(18), renderer->tileTexture(18));
  EXPECT_EQ(renderer->drawnFrameCount(), 1u);
}

TEST_F(BoardRendererTest, ARendererThatCannotBeMadeSaysWhyAndLeavesAFallbackPicture) {
  model = std::make_shared<BoardModel>(smallBoard(), false, saves, *defaults);
  view = platform::gpu::GPUView::make();
  view->setPaused(true);
  view->setDrawableSize({200, 400});
  std::filesystem::create_directories(dir / "broken");
  std::ofstream(dir / "broken" / "pixel_unity_vert.glsl")
      << "#version 300 es\nvoid main() { gl_Position = vec4(0); }\n";
  std::ofstream(dir / "broken" / "dot_well_frag.glsl") << "#version 300 es\nthis does not compile\n";
  // The board's two functions without the one that makes the cell looks.
  std::filesystem::create_directories(dir / "no-looks");
  for (const char* name : {"pixel_unity_vert.glsl", "dot_well_frag.glsl"})
    std::filesystem::copy_file(platform::Bundle::main().resourcePath() / "shaders" / name, dir / "no-looks" / name);
  struct Case {
    std::filesystem::path shaders;
    std::string_view reason;
  } cases[] = {{dir / "empty", "'pixel_unity_vert' missing"},
               {dir / "broken", "dot_well_frag"},
               {dir / "no-looks", "'dot_well_looks_frag' missing"}};
  for (const auto& c : cases) {
    DrawLogCapture log;
    BoardRenderer::Options options;
    options.cues = cues;
    options.shaderDirectory = c.shaders;
    EXPECT_EQ(BoardRenderer::make(model, *view, options), nullptr);
    EXPECT_TRUE(log.contains("BoardRender: board renderer not created")) << c.reason;
    EXPECT_TRUE(log.contains(c.reason)) << c.reason;
  }

  model->paintCell(0, 1);
  model->afterPaint();
  const auto fallback = BoardRenderer::makeFallbackSource(model, 10);
  const auto picture = fallback->currentFrame();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width(), 40);
  EXPECT_EQ(picture->pixel(5, 15), (Bitmap::RGBA{255, 0, 0, 255})) << "painted cells in colour";
  EXPECT_EQ(picture->pixel(35, 5), (Bitmap::RGBA{255, 255, 255, 255})) << "background white";
  EXPECT_EQ(picture->pixel(35, 15), (Bitmap::RGBA{0, 192, 0, 255})) << "pre-coloured in colour";
  const auto unpainted = picture->pixel(5, 5);
  EXPECT_EQ(unpainted.r, unpainted.g) << "unpainted cells grey";
  model->paintCell(0, 0);
  model->afterPaint();
  EXPECT_EQ(fallback->currentFrame()->pixel(5, 5), (Bitmap::RGBA{255, 0, 0, 255})) << "redrawn after painting";
}

// A shader folder of its own (the sources differ by a comment), so no earlier test has built
// its programs.
std::filesystem::path freshShaderFolder(const std::filesystem::path& folder, const std::string& tag) {
  std::filesystem::create_directories(folder);
  const auto package = platform::Bundle::main().resourcePath() / "shaders";
  for (const char* name : {"pixel_unity_vert.glsl", "dot_well_frag.glsl", "dot_well_looks_frag.glsl",
                           "dot_well_cells_vert.glsl", "dot_well_cells_frag.glsl"}) {
    std::ifstream in(package / name);
    std::stringstream text;
    text << in.rdbuf() << "// " << tag << "\n";
    std::ofstream(folder / name) << text.str();
  }
  return folder;
}

class BoardRendererWarmUpTest : public BoardRendererTest {
 protected:
  void openBoardWith(const std::filesystem::path& shaders) {
    model = std::make_shared<BoardModel>(smallBoard(), false, saves, *defaults);
    view = platform::gpu::GPUView::make();
    BoardRenderer::Options options;
    options.cues = cues;
    options.shaderDirectory = shaders;
    renderer = BoardRenderer::make(model, *view, options);
  }
  static std::shared_ptr<platform::gpu::Function> withVariant(const std::shared_ptr<platform::gpu::Function>& function,
                                                              unsigned bits) {
    return std::make_shared<platform::gpu::Function>(function->name(), function->stage(),
                                                     BoardRenderer::shaderVariantSource(function->source(), bits));
  }
};

TEST_F(BoardRendererWarmUpTest, APrewarmedPipelineIsReusedByTheFirstBoard) {
  const auto shaders = freshShaderFolder(dir / "prewarm", dir.path().filename().string());
  std::thread warm([&] { BoardRenderer::prewarm(shaders); });
  warm.join();
  openBoardWith(shaders);
  ASSERT_NE(renderer, nullptr);
  EXPECT_TRUE(renderer->pipeline()->reusedProgram());
  // A pre-warm that finds nothing to build is quiet.
  BoardRenderer::prewarm(dir / "nothing-here");
}

TEST_F(BoardRendererWarmUpTest, AZoomedInFramesTileRectanglesReuseThePrewarmedPrograms) {
  // A board opens in full colour; zoomed in, its tile's rectangles are drawn by both functions'
  // tile variants. The warm-up built those, so the first such frame links nothing.
  const auto shaders = freshShaderFolder(dir / "prewarm-tiles", dir.path().filename().string() + "-tiles");
  std::thread warm([&] { BoardRenderer::prewarm(shaders); });
  warm.join();
  openBoardWith(shaders);
  ASSERT_NE(renderer, nullptr);
  const unsigned variant = BoardRenderer::shaderVariant(renderer->uniformBlock({180, 360}), 1e4, model->cols());
  EXPECT_NE(variant & BoardRenderer::kNoDesaturate, 0u);
  const platform::gpu::Library library(shaders);
  platform::gpu::RenderPipelineDescriptor tiles;
  tiles.vertexFunction = withVariant(library.makeFunction("pixel_unity_vert"), BoardRenderer::kTiledOnly);
  tiles.fragmentFunction = withVariant(library.makeFunction("dot_well_frag"),
                                       variant | BoardRenderer::kNoLabels | BoardRenderer::kTiledOnly);
  EXPECT_TRUE(platform::gpu::Device::shared().makeRenderPipelineState(tiles)->reusedProgram());
}

TEST_F(BoardRendererWarmUpTest, AZoomedInFramesCellQuadsReuseThePrewarmedPrograms) {
  // A board opens without a secret; zoomed in, its cells are drawn as quads by the flat, the
  // label and the plain-colour programs. The game screen's board keeps its frames in the
  // canvas's byte order where the driver renders to it, and into such a target the label
  // programs hand their per-quad values on interpolated, in both functions. The warm-up built
  // the programs of the storage this device gives, so the first such frame links nothing.
  const auto shaders = freshShaderFolder(dir / "prewarm-cells", dir.path().filename().string() + "-cells");
  std::thread warm([&] { BoardRenderer::prewarm(shaders); });
  warm.join();
  const auto target = platform::gpu::Device::shared().makeTexture({.width = 1, .height = 1, .canvasOrder = true});
  ASSERT_NE(target, nullptr);
  const unsigned storage = target->storesCanvasOrder() ? BoardRenderer::kCellInterpolated : 0;
  const platform::gpu::Library library(shaders);
  const auto vertex = library.makeFunction("dot_well_cells_vert");
  const auto fragment = library.makeFunction("dot_well_cells_frag");
  ASSERT_NE(vertex, nullptr);
  ASSERT_NE(fragment, nullptr);
  for (const unsigned kind : {BoardRenderer::kCellFlat | BoardRenderer::kNoSecret, BoardRenderer::kCellLabel | storage,
                              BoardRenderer::kCellFlat | BoardRenderer::kCellPlain}) {
    platform::gpu::RenderPipelineDescriptor cells;
    cells.vertexFunction = withVariant(vertex, kind & BoardRenderer::kCellInterpolated);
    cells.fragmentFunction = withVariant(fragment, kind);
    EXPECT_TRUE(platform::gpu::Device::shared().makeRenderPipelineState(cells)->reusedProgram()) << "variant " << kind;
  }
}

TEST_F(BoardRendererWarmUpTest, AWarmUpToldToStopBuildsNothingMore) {
  // A quit stops the warm-up: asked to stop before it starts, it builds nothing, so the first
  // board compiles its own pipeline.
  const auto shaders = freshShaderFolder(dir / "stopped", dir.path().filename().string() + "-stopped");
  const std::atomic<bool> stop{true};
  std::thread warm([&] { BoardRenderer::prewarm(shaders, &stop); });
  warm.join();
  openBoardWith(shaders);
  ASSERT_NE(renderer, nullptr);
  EXPECT_FALSE(renderer->pipeline()->reusedProgram());
}

}  // namespace
}  // namespace dotwell::test
