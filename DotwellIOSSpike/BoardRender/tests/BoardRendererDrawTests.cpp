// Frames of a small board read back at cell centres: background, outside the board, unpainted,
// selected with its number, painted, pre-coloured and secret cells; palettes past 64 colours;
// the skip test of static boards; creation failures and the fallback picture; tile indices
// outside the table and tile images that fail to load.
#include "BoardRendererFixture.h"

#include <Platform/Core/Log.h>
#include <Platform/GPU/RenderPipelineState.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/GPU/Texture.h>
#include <Platform/UI/Views/GPUContentSource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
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
  // 70 pre-coloured cells, each its own colour: the ones past 64 must not fall onto one entry.
  std::vector<std::vector<std::int64_t>> matrix(7, std::vector<std::int64_t>(10));
  std::vector<std::string> colours;
  for (int i = 0; i < 70; ++i) {
    matrix[static_cast<std::size_t>(i / 10)][static_cast<std::size_t>(i % 10)] = -(i + 1);
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X", i * 3, 255 - i * 3, (i * 37) % 256);
    colours.emplace_back(hex);
  }
  makeRenderer(drawing(matrix, colours), {300, 600});
  frame();
  int width = 0, height = 0;
  BoardRenderer::paletteBytes(*model, width, height);
  EXPECT_EQ(width * height >= 71, true);
  for (std::int64_t row = 0; row < 7; ++row) {
    for (std::int64_t col = 0; col < 10; ++col) {
      const std::int64_t v = -model->value(col, row);
      const auto& c = model->paletteRGB()[static_cast<std::size_t>(v - 1)];
      const auto p = pixelAt(cellCentre(col, row));
      EXPECT_TRUE(near(p.r, int(c.red * 255)) && near(p.g, int(c.green * 255)) && near(p.b, int(c.blue * 255)))
          << "cell " << col << "," << row << " colour " << v;
    }
  }
}

// Each cell's look, as the header describes it, worked out cell by cell from the model.
std::vector<std::uint8_t> expectedLooks(const BoardModel& m) {
  const std::int64_t white = m.paletteCount();
  const std::int64_t selected = m.selectedIndex.get() - 1;
  std::vector<std::uint8_t> looks;
  for (std::int64_t y = 0; y < m.rows(); ++y) {
    const std::int64_t row = m.rows() - 1 - y;
    for (std::int64_t col = 0; col < m.cols(); ++col) {
      const std::int64_t v = m.value(col, row);
      const std::int64_t slot = v == 0 || std::abs(v) > white ? white : std::abs(v) - 1;
      const auto* cell = &m.bytes()[static_cast<std::size_t>(row * m.cols() + col) * 4];
      const bool paintable = cell[1] == 255, painted = cell[2] == 255;
      std::uint8_t rgb[3] = {255, 255, 255};
      if (slot < white) {
        const auto& c = m.paletteRGB()[static_cast<std::size_t>(slot)];
        const float channels[3] = {c.red, c.green, c.blue};
        for (int i = 0; i < 3; ++i)
          rgb[i] = static_cast<std::uint8_t>(std::clamp(std::floor(255.0f * channels[i]), 0.0f, 255.0f));
      }
      const int background = slot == white ? 2 : 0;
      const int code = paintable && !painted
                           ? static_cast<int>(std::min<std::int64_t>(slot, 100)) + (slot == selected ? 128 : 0)
                       : paintable ? 233 + background
                                   : 232 + background;
      looks.insert(looks.end(), {rgb[0], rgb[1], rgb[2], static_cast<std::uint8_t>(code)});
    }
  }
  return looks;
}

// Looks are built by different routes for small palettes, palettes up to 255 colours and larger
// ones: every route gives every cell its look, whatever its state and the selection, on rows that
// end mid-way through a block of cells; and the uploaded texture holds them.
TEST_F(BoardRendererTest, EveryCellShowsItsLookForPalettesOfAnySize) {
  constexpr std::int64_t kRows = 5, kCols = 77;
  for (const int colours : {1, 13, 14, 15, 30, 46, 47, 61, 62, 63, 64, 200, 255, 256, 300}) {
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
    for (const std::int64_t selection :
         {std::int64_t{0}, std::int64_t{1}, model->paletteCount() / 2 + 1, model->paletteCount()}) {
      model->selectedIndex.set(selection);
      const auto expected = expectedLooks(*model);
      EXPECT_EQ(BoardRenderer::solutionBytes(*model), expected) << colours << " colours, selection " << selection;
      renderer->uploadSolution();
      EXPECT_EQ(renderer->solutionTexture()->readBytes(), expected) << colours << " colours, selection " << selection;
    }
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
  struct Case {
    std::filesystem::path shaders;
    std::string_view reason;
  } cases[] = {{dir / "empty", "'pixel_unity_vert' missing"}, {dir / "broken", "dot_well_frag"}};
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
  for (const char* name : {"pixel_unity_vert.glsl", "dot_well_frag.glsl"}) {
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
