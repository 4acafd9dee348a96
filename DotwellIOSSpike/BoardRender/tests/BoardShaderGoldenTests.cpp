// The board shader against the straightforward one it replaced (kept in reference-shaders/, with
// the textures it read: the cell state (slot, paintable, painted, palette entry by a second read)
// and the whole label atlas): the same board state drawn by both must give the same picture,
// pixel for pixel, in every visual state: empty, numbered (selected and not), painted under each
// kind of tile atlas, pre-coloured, background, secret, desaturated, palettes past 64 colours,
// and zoomed in and far out. Each case
// also names the compile-time features its frame left out, so the variants are the ones compared.
#include "BoardRendererFixture.h"

#include <BoardModel/TileTextureDef.h>

#include <Platform/GPU/CommandBuffer.h>
#include <Platform/GPU/CommandQueue.h>
#include <Platform/GPU/Library.h>
#include <Platform/GPU/RenderCommandEncoder.h>
#include <Platform/GPU/RenderPipelineState.h>
#include <Platform/GPU/SamplerState.h>
#include <Platform/GPU/Texture.h>
#include <Platform/GPU/TextureLoader.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/TestSupport/SourcePath.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>

namespace dotwell::test {
namespace {

using platform::gpu::Texture;
using platform::ui::Bitmap;

std::filesystem::path referenceShaders() { return platform::test::sourceFolder(__FILE__) / "reference-shaders"; }

// The cell-state texture the reference shader reads: R slot low byte, G 255 paintable, B 255
// painted, A slot bits 8-14 with the top bit for background; rows bottom-up. The slot is the
// palette position the board's own cell state names: the colour number − 1 (the low byte of
// the number), the palette's size for cells without colour, and 64 for everything past the
// palette's 64 entries. Cells at the white's position or past the palette count as background.
std::vector<std::uint8_t> referenceCellState(const BoardModel& m) {
  const auto cols = static_cast<std::size_t>(m.cols());
  const auto rows = static_cast<std::size_t>(m.rows());
  const std::int64_t white = std::min<std::int64_t>(m.paletteCount(), 64);
  std::vector<std::uint8_t> out(cols * rows * 4);
  for (std::size_t y = 0; y < rows; ++y) {
    for (std::size_t x = 0; x < cols; ++x) {
      const std::size_t f = (rows - 1 - y) * cols + x;
      const std::int64_t colourByte = m.bytes()[f * 4];
      const std::int64_t slot = std::min<std::int64_t>(colourByte > 0 ? colourByte - 1 : m.paletteCount(), 64);
      const bool background = slot >= white;
      std::uint8_t* p = &out[(y * cols + x) * 4];
      p[0] = static_cast<std::uint8_t>(slot & 0xFF);
      p[1] = m.bytes()[f * 4 + 1];
      p[2] = (m.bytes()[f * 4 + 2] & 0x80u) != 0 ? 255 : 0;
      p[3] = static_cast<std::uint8_t>(((slot >> 8) & 0x7F) | (background ? 0x80 : 0));
    }
  }
  return out;
}

// The palette the reference shader reads: the board's 64 entries, then white for position 64.
std::vector<std::uint8_t> referencePalette(const BoardModel& m) {
  auto bytes = BoardRenderer::paletteBytes(m);
  bytes.resize(bytes.size() + 8 * 4, 0);
  std::fill_n(bytes.begin() + 64 * 4, 4, std::uint8_t{255});
  return bytes;
}

// Draws one frame of the reference shader with the renderer's own textures and uniforms. Main loop.
class ReferenceDraw final : public platform::gpu::GPUViewDelegate {
 public:
  ReferenceDraw(BoardRenderer& renderer, platform::ui::Size viewSize) : renderer_(renderer), viewSize_(viewSize) {
    auto& device = platform::gpu::Device::shared();
    const platform::gpu::Library reference(referenceShaders());
    platform::gpu::RenderPipelineDescriptor d;
    d.vertexFunction = platform::gpu::Library::makeDefault()->makeFunction("pixel_unity_vert");
    d.fragmentFunction = reference.makeFunction("dot_well_frag");
    d.blendingEnabled = true;
    pipeline_ = device.makeRenderPipelineState(d);
    queue_ = device.makeCommandQueue();
    platform::gpu::SamplerDescriptor s;
    s.minFilter = s.magFilter = platform::gpu::SamplerFilter::Linear;
    s.sAddressMode = s.tAddressMode = platform::gpu::SamplerAddressMode::Repeat;
    repeat_ = device.makeSamplerState(s);
    s.sAddressMode = s.tAddressMode = platform::gpu::SamplerAddressMode::ClampToEdge;
    clamp_ = device.makeSamplerState(s);
    white_ = device.makeTexture({1, 1});
    const std::uint8_t white[4] = {255, 255, 255, 255};
    white_->replace({0, 0, 1, 1}, white, 4);
    platform::gpu::TextureLoader loader(device);
    const auto images = platform::Bundle::main().resourcePath() / "images";
    const platform::gpu::TextureLoaderOptions bottomLeft{false, platform::gpu::TextureOrigin::BottomLeft, false};
    star_ = loader.newTexture(images / "star_animation_curve.png", bottomLeft);
    secret_ = loader.newTexture(images / "secret_drawing_overlay.png", bottomLeft);
    // The whole label atlas, rows bottom-up, as the reference shader reads it: for a view whose
    // pixels are its points, as every view here is.
    const Bitmap labels = BoardRenderer::numberAtlasBitmap(renderer.model->paletteCount(), 1);
    std::vector<std::uint8_t> flipped(labels.stride() * static_cast<std::size_t>(labels.height()));
    for (int y = 0; y < labels.height(); ++y)
      std::memcpy(flipped.data() + static_cast<std::size_t>(y) * labels.stride(),
                  labels.data() + static_cast<std::size_t>(labels.height() - 1 - y) * labels.stride(), labels.stride());
    atlas_ = device.makeTexture({labels.width(), labels.height()});
    atlas_->replace({0, 0, labels.width(), labels.height()}, flipped.data(), labels.stride());
    const auto palette = referencePalette(*renderer.model);
    palette_ = device.makeTexture({8, 9});
    palette_->replace({0, 0, 8, 9}, palette.data(), 8 * 4);
  }

  void drawableSizeWillChange(platform::gpu::GPUView&, platform::ui::Size) override {}
  void draw(platform::gpu::GPUView& view) override {
    const BoardModel& m = *renderer_.model;
    auto state = platform::gpu::Device::shared().makeTexture({static_cast<int>(m.cols()), static_cast<int>(m.rows())});
    const auto bytes = referenceCellState(m);
    state->replace({0, 0, static_cast<int>(m.cols()), static_cast<int>(m.rows())}, bytes.data(),
                   static_cast<std::size_t>(m.cols()) * 4);
    const auto pass = view.currentRenderPassDescriptor();
    const auto drawable = view.currentDrawable();
    ASSERT_TRUE(pass && drawable);
    const auto commands = queue_->makeCommandBuffer();
    const auto encoder = commands->makeRenderCommandEncoder(*pass);
    const auto uniforms = renderer_.uniformBlock(viewSize_);
    const float vertex[4] = {1, 1, 1, 1};
    encoder->setRenderPipelineState(pipeline_);
    encoder->setVertexBytes(vertex, sizeof vertex, 0);
    encoder->setFragmentBytes(uniforms.data(), sizeof(float) * uniforms.size(), 0);
    encoder->setFragmentTexture(atlas_, 0);
    encoder->setFragmentTexture(state, 1);
    encoder->setFragmentTexture(palette_, 2);
    encoder->setFragmentTexture(renderer_.tileTexture(renderer_.currentTileIndex()), 3);
    encoder->setFragmentTexture(star_, 4);
    encoder->setFragmentTexture(m.isSecret.get() ? secret_ : white_, 5);
    encoder->setFragmentSamplerState(repeat_, 0);
    encoder->setFragmentSamplerState(clamp_, 1);
    encoder->drawPrimitives(platform::gpu::PrimitiveType::Triangle, 0, 3);
    encoder->endEncoding();
    commands->present(drawable);
    commands->commit();
  }

 private:
  BoardRenderer& renderer_;
  platform::ui::Size viewSize_;
  std::shared_ptr<platform::gpu::RenderPipelineState> pipeline_;
  std::shared_ptr<platform::gpu::CommandQueue> queue_;
  std::shared_ptr<platform::gpu::SamplerState> repeat_, clamp_;
  std::shared_ptr<Texture> white_, star_, secret_, atlas_, palette_;
};

std::int64_t tileIndex(std::string_view id) {
  const auto& table = TileTextureDef::all();
  for (std::size_t i = 0; i < table.size(); ++i)
    if (table[i].id == id) return static_cast<std::int64_t>(i);
  ADD_FAILURE() << "no tile " << id;
  return 0;
}

// A picture of `colours` colours in diagonal bands over `n` × `n` cells (of `block` × `block`
// cells of one colour), with background and pre-coloured cells in its corners.
DrawingRaw banded(int n, int colours, int block = 1) {
  std::vector<std::vector<std::int64_t>> matrix(static_cast<std::size_t>(n),
                                                std::vector<std::int64_t>(static_cast<std::size_t>(n)));
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      std::int64_t v = 1 + (r / block + 2 * (c / block)) % colours;
      if (r == 0 && c < n / 3) v = 0;
      if (r == n - 1 && c > n / 2) v = -v;
      matrix[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = v;
    }
  std::vector<std::string> hex;
  for (int i = 0; i < colours; ++i) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", (i * 53 + 40) % 256, (i * 97 + 10) % 256, (i * 31 + 200) % 256);
    hex.emplace_back(text);
  }
  return drawing(matrix, hex);
}

class BoardShaderGoldenTest : public BoardRendererTest {
 protected:
  // Paints every other paintable cell of the top half.
  void paintSome() {
    for (std::int64_t row = 0; row < model->rows() / 2; ++row)
      for (std::int64_t col = (row % 2); col < model->cols(); col += 2) model->paintCell(col, row);
    model->afterPaint();
    renderer->uploadSolution();
  }

  // The renderer's frame against the reference frame of the same state; returns the variant
  // the renderer drew with.
  unsigned compare(const std::string& what) {
    renderer->requestRedraw();
    frame();
    const auto ours = picture();
    auto referenceView = platform::gpu::GPUView::make();
    referenceView->setPaused(true);
    // Drawn into the same storage: a software rasteriser builds its programs for each, and a cell
    // boundary through pixel centres may fall the other way in the other's float rounding.
    referenceView->setKeepsCanvasOrder(view->keepsCanvasOrder());
    referenceView->setDrawableSize(viewSize);
    auto reference = std::make_shared<ReferenceDraw>(*renderer, viewSize);
    referenceView->setDelegate(reference);
    referenceView->draw();
    referenceView->device().waitUntilIdle();
    const auto theirs = referenceView->currentFrame();
    EXPECT_EQ(ours->width(), theirs->width());
    int worst = 0, differing = 0;
    std::string where;
    for (int y = 0; y < ours->height(); ++y)
      for (int x = 0; x < ours->width(); ++x) {
        const auto a = ours->pixel(x, y), b = theirs->pixel(x, y);
        const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
        if (d > 1) ++differing;
        if (d > worst) {
          worst = d;
          std::ostringstream text;
          text << "(" << x << "," << y << ") ours " << int(a.r) << "," << int(a.g) << "," << int(a.b) << "," << int(a.a)
               << " reference " << int(b.r) << "," << int(b.g) << "," << int(b.b) << "," << int(b.a);
          where = text.str();
        }
      }
    // Rounding may move a channel by one step; nothing else may differ.
    EXPECT_EQ(differing, 0) << what << ": worst difference " << worst << " at " << where;
    referenceView->device().waitUntilIdle();
    return BoardRenderer::shaderVariant(renderer->uniformBlock(viewSize), view->drawableSize().width, model->cols());
  }
};

TEST_F(BoardShaderGoldenTest, EveryVisualStateMatchesTheReferenceShader) {
  struct Case {
    std::string name;
    std::function<DrawingRaw()> drawing;
    std::string tile;
    std::function<void()> setUp;
    unsigned variantHas;  // bits the frame must have left out or chosen
    unsigned variantLacks;
  };
  const Case cases[] = {
      {"empty board, nothing selected", [] { return banded(6, 4); }, "classic", [this] { model->selectedIndex.set(0); },
       BoardRenderer::kNoSecret | BoardRenderer::kTileSingle, BoardRenderer::kNoLabels},
      {"numbered, one colour selected", [] { return banded(6, 4); }, "classic", [this] { model->selectedIndex.set(2); },
       BoardRenderer::kTileSingle, BoardRenderer::kNoLabels},
      {"painted under a one-frame tile", [] { return banded(8, 5); }, "classic", [this] { paintSome(); },
       BoardRenderer::kTileSingle | BoardRenderer::kNoDesaturate, BoardRenderer::kNoDisplace},
      {"replay marks pre-coloured and background cells painted", [] { return banded(8, 5); }, "origami",
       [this] {
         paintSome();
         for (std::int64_t col = 0; col < model->cols(); ++col) {
           model->markPaintedForReplay(col, 0);
           model->markPaintedForReplay(col, model->rows() - 1);
         }
         renderer->uploadSolution();
       },
       0, 0},
      {"painted under a still atlas", [] { return banded(8, 5); }, "mediterranean", [this] { paintSome(); },
       BoardRenderer::kTileStill, 0},
      {"painted under timed frames with tilt", [] { return banded(8, 5); }, "gems_ruby",
       [this] {
         paintSome();
         loop.advance(std::chrono::milliseconds(1700));
         renderer->setTilt(0.7f, 0);
       },
       BoardRenderer::kTileTimed, 0},
      {"painted under a many-frame atlas", [] { return banded(8, 5); }, "exploding_hearts",
       [this] {
         paintSome();
         loop.advance(std::chrono::milliseconds(900));
       },
       BoardRenderer::kTileTimed | BoardRenderer::kNoDisplace, 0},
      {"painted under parity frames", [] { return banded(8, 5); }, "puzzle_piece", [this] { paintSome(); },
       BoardRenderer::kTileOffset, 0},
      {"painted with moving displacement", [] { return banded(8, 5); }, "water",
       [this] {
         paintSome();
         loop.advance(std::chrono::milliseconds(2300));
       },
       0, BoardRenderer::kNoDisplace},
      {"painted with sparkle", [] { return banded(8, 5); }, "classic_sparkle",
       [this] {
         paintSome();
         loop.advance(std::chrono::milliseconds(1300));
       },
       0, BoardRenderer::kNoSparkle},
      {"secret drawing", [] { return banded(8, 5); }, "origami",
       [this] {
         paintSome();
         model->isSecret.set(true);
       },
       0, BoardRenderer::kNoSecret},
      {"finished secret drawing, its overlay fading", [] { return banded(8, 5); }, "origami",
       [this] {
         model->isSecret.set(true);
         renderer->requestCompleteBoard();
         frame();
         for (int i = 0; i < 24; ++i) frame();  // the finish is noticed, then a sixtieth a frame
         const float alpha = uniforms().secretStrength;
         EXPECT_GT(alpha, 0.5f);
         EXPECT_LT(alpha, 0.7f);
       },
       0, BoardRenderer::kNoSecret},
      {"fading to grey as a replay starts", [] { return banded(8, 5); }, "origami",
       [this] {
         paintSome();
         renderer->startTimelapse(false);
         loop.advance(std::chrono::milliseconds(105));  // 0.105 s of the 0.15 s fade
         frame();
         EXPECT_NEAR(uniforms().saturation, 0.3f, 0.01f);
       },
       0, BoardRenderer::kNoDesaturate},
      {"grey and enlarged in the first run's pulse", [] { return banded(8, 5); }, "origami",
       [this] {
         paintSome();
         renderer->startTimelapse(true);
         loop.advance(std::chrono::milliseconds(260));
         frame();  // the fade ends
         loop.advance(std::chrono::milliseconds(260));
         frame();                                      // the pause ends
         loop.advance(std::chrono::milliseconds(75));  // half way through the pulse: its height
         frame();
         EXPECT_EQ(uniforms().saturation, 0.0f);
         EXPECT_NEAR(uniforms().independentZoom, 1.1f, 0.001f);
       },
       0, BoardRenderer::kNoDesaturate},
      {"palette past 64 colours: the later colours share one position", [] { return banded(12, 80); }, "classic",
       [this] {
         paintSome();
         model->selectedIndex.set(70);
       },
       0, BoardRenderer::kNoLabels},
      {"zoomed far out: numbers too small", [] { return banded(64, 12); }, "origami", [this] { paintSome(); },
       BoardRenderer::kNoLabels, 0},
      {"zoomed in on a corner", [] { return banded(24, 9); }, "origami",
       [this] {
         paintSome();
         auto pose = renderer->camera().pose();
         pose.zoom = 2.5f;
         pose.center = {0.3f, 0.2f};
         renderer->setCamera(BoardCamera(model->cols(), model->rows(), pose));
       },
       0, BoardRenderer::kNoLabels},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    makeRenderer(c.drawing(), {180, 360});
    model->setTileTextureIndex(tileIndex(c.tile));
    frame();
    c.setUp();
    const unsigned variant = compare(c.name);
    EXPECT_EQ(variant & c.variantHas, c.variantHas) << c.name << ": variant " << variant;
    EXPECT_EQ(variant & c.variantLacks, 0u) << c.name << ": variant " << variant;
  }
}

TEST_F(BoardShaderGoldenTest, ZoomedInFramesDrawnAsCellQuadsMatchTheReferenceShader) {
  // Zoomed in, cells are drawn as quads of their own (and the tile's cells as rectangles of the
  // full-view shader); the picture must not change wherever the cell boundaries fall, and a frame
  // that would need too many pieces falls back to the full-view shader.
  struct Case {
    std::string name;
    int size;
    platform::ui::Size view;
    float zoom;
    BoardVec center;
    std::string tile;
    bool checkerboard;  // paint every other cell of the board, else every other of its top half
    bool quads;         // whether the frame is drawn as cell quads
    int block = 1;      // the side of the picture's blocks of one colour
    bool secret = false;
  };
  const Case cases[] = {
      {"odd view, boundaries between pixel centres", 20, {181, 333}, 1.7f, {0.43f, 0.61f}, "water", false, true},
      {"board partly off the view", 20, {180, 360}, 2.0f, {0.08f, 0.9f}, "mediterranean", false, true},
      {"cells just over the quad size", 40, {180, 360}, 2.8f, {0.5f, 0.85f}, "origami", false, true},
      {"cells under the quad size", 40, {180, 360}, 2.4f, {0.5f, 0.5f}, "origami", false, false},
      {"scattered painting: too many tiled rectangles", 40, {180, 360}, 3.3f, {0.5f, 0.5f}, "gems_ruby", true, false},
      // Cells of one look drawn as rectangles, numbers along them (a quad a number from 18 pixels
      // a cell), boundaries inside them.
      {"blocks of one colour", 40, {180, 360}, 2.8f, {0.5f, 0.7f}, "origami", false, true, 4},
      {"blocks of large cells", 12, {180, 360}, 2.5f, {0.45f, 0.7f}, "origami", false, true, 3},
      {"blocks, boundaries between pixel centres", 20, {181, 333}, 1.7f, {0.43f, 0.61f}, "water", false, true, 3},
      {"blocks of a secret drawing", 24, {180, 360}, 2.2f, {0.5f, 0.6f}, "classic", false, true, 5, true},
  };
  // Both storage orders of the frames: kept in B, G, R, A (as the game screen keeps them) the
  // flat cells of one colour take llvmpipe's straight fill, which converts their colour itself.
  for (const bool canvasOrder : {false, true})
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name + (canvasOrder ? ", frames in B, G, R, A" : ""));
      makeRenderer(banded(c.size, 7, c.block), c.view);
      view->setKeepsCanvasOrder(canvasOrder);
      model->setTileTextureIndex(tileIndex(c.tile));
      model->selectedIndex.set(3);
      if (c.secret) model->isSecret.set(true);
      frame();
      if (c.checkerboard) {
        for (std::int64_t row = 0; row < model->rows(); ++row)
          for (std::int64_t col = row % 2; col < model->cols(); col += 2) model->paintCell(col, row);
        model->afterPaint();
        renderer->uploadSolution();
      } else {
        paintSome();
      }
      auto pose = renderer->camera().pose();
      pose.zoom = c.zoom;
      pose.center = c.center;
      renderer->setCamera(BoardCamera(model->cols(), model->rows(), pose));
      loop.advance(std::chrono::milliseconds(700));
      compare(c.name);
      EXPECT_EQ(renderer->lastFrameDrewCellQuads(), c.quads) << c.name;
    }
}

TEST_F(BoardShaderGoldenTest, TheTilesRectanglesGiveTheFullViewShadersPixelsExactly) {
  // Zoomed in, the cells painted with the tile are drawn by a variant of the full-view shader for
  // those cells alone, in rectangles. On a board painted all over, the whole frame is those
  // rectangles (and the lines the full-view shader draws itself), so it must be the frame of the
  // full-view shader alone byte for byte: a tile read a hair's breadth elsewhere rounds through
  // the tile's sharp edges to more than a step of difference, and no step is allowed here.
  struct Case {
    std::string name;
    std::string tile;
    int millis;  // virtual time since the renderers were made
    bool secret = false;
    float tilt = 0;
  };
  const Case cases[] = {
      {"one frame, still displacement", "origami", 0},
      {"moving displacement", "water", 2300},
      {"still atlas", "mediterranean", 400},
      {"timed frames with tilt", "gems_ruby", 1700, false, 0.6f},
      {"parity frames", "puzzle_piece", 0},
      {"sparkle", "classic_sparkle", 1300},
      {"secret drawing", "origami", 0, true},
  };
  const auto fullViewOnly = dir / "full-view-only";
  std::filesystem::create_directories(fullViewOnly);
  for (const char* name : {"pixel_unity_vert.glsl", "dot_well_frag.glsl", "dot_well_looks_frag.glsl"})
    std::filesystem::copy_file(platform::Bundle::main().resourcePath() / "shaders" / name, fullViewOnly / name,
                               std::filesystem::copy_options::overwrite_existing);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Boundaries between pixel centres and on them, cells of about 16 pixels.
    makeRenderer(banded(24, 7), {181, 333});
    model->setTileTextureIndex(tileIndex(c.tile));
    if (c.secret) model->isSecret.set(true);
    for (std::int64_t row = 0; row < model->rows(); ++row)
      for (std::int64_t col = 0; col < model->cols(); ++col) model->paintCell(col, row);
    model->afterPaint();
    renderer->uploadSolution();
    auto fullView = platform::gpu::GPUView::make();
    fullView->setPaused(true);
    fullView->setDrawableSize(viewSize);
    BoardRenderer::Options options;
    options.cues = cues;
    options.shaderDirectory = fullViewOnly;
    auto reference = BoardRenderer::make(model, *fullView, options);
    ASSERT_NE(reference, nullptr);
    reference->setViewSize(viewSize);
    const BoardCamera camera(model->cols(), model->rows(), {2.6f, {0.43f, 0.61f}, 0.4f});
    for (auto* r : {renderer.get(), reference.get()}) {
      r->setCamera(camera);
      r->setTilt(c.tilt, 0);
    }
    loop.advance(std::chrono::milliseconds(c.millis));
    renderer->requestRedraw();
    frame();
    ASSERT_TRUE(renderer->lastFrameDrewCellQuads());
    reference->requestRedraw();
    fullView->draw();
    fullView->device().waitUntilIdle();
    ASSERT_FALSE(reference->lastFrameDrewCellQuads());
    const auto ours = picture();
    const auto theirs = fullView->currentFrame();
    ASSERT_EQ(ours->width(), theirs->width());
    ASSERT_EQ(ours->height(), theirs->height());
    int differing = 0;
    std::string first;
    for (int y = 0; y < ours->height(); ++y)
      for (int x = 0; x < ours->width(); ++x) {
        const auto a = ours->pixel(x, y), b = theirs->pixel(x, y);
        if (a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a) continue;
        if (differing++ == 0) {
          std::ostringstream text;
          text << "(" << x << "," << y << ") ours " << int(a.r) << "," << int(a.g) << "," << int(a.b) << "," << int(a.a)
               << " full view " << int(b.r) << "," << int(b.g) << "," << int(b.b) << "," << int(b.a);
          first = text.str();
        }
      }
    EXPECT_EQ(differing, 0) << "first at " << first;
  }
}

TEST_F(BoardShaderGoldenTest, ABoardOverTheWholeDrawnAreaWritesEveryPixelOfItOverOlderFrames) {
  // A board under every pixel of the drawn area is drawn without clearing the area first: each
  // of its pixels must be this frame's, whatever the two targets held from older frames (here a
  // board far smaller than the view, the clear around it), and the rows outside the area keep
  // the clear colour.
  struct Case {
    std::string name;
    int size;
    float zoom;
    std::optional<platform::gpu::ScissorRect> area;
    bool quads;
  };
  const Case cases[] = {
      {"the whole view, cell quads", 24, 3.2f, std::nullopt, true},
      {"a band under opaque bars, cell quads", 24, 3.2f, platform::gpu::ScissorRect{0, 60, 181, 190}, true},
      {"the whole view, the full-view shader", 80, 3.2f, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    makeRenderer(banded(c.size, 7), {181, 333});
    model->setTileTextureIndex(tileIndex("water"));
    model->selectedIndex.set(3);
    paintSome();
    view->setDrawnArea(c.area);
    for (const float zoom : {0.5f, 0.6f}) {
      renderer->setCamera(BoardCamera(model->cols(), model->rows(), {zoom, {0.5f, 0.5f}, 0.4f}));
      renderer->requestRedraw();
      frame();
    }
    const BoardCamera camera(model->cols(), model->rows(), {c.zoom, {0.47f, 0.52f}, 0.4f});
    renderer->setCamera(camera);
    for (int i = 0; i < 2; ++i) {
      renderer->requestRedraw();
      frame();
    }
    EXPECT_EQ(renderer->lastFrameDrewCellQuads(), c.quads);
    ASSERT_TRUE(renderer->lastFrameCoveredItsArea());
    const Bitmap ours = *picture();

    auto fresh = platform::gpu::GPUView::make();
    fresh->setPaused(true);
    fresh->setDrawableSize(viewSize);
    fresh->setDrawnArea(c.area);
    BoardRenderer::Options options;
    options.cues = cues;
    auto reference = BoardRenderer::make(model, *fresh, options);
    ASSERT_NE(reference, nullptr);
    reference->setViewSize(viewSize);
    reference->setCamera(camera);
    fresh->draw();
    fresh->device().waitUntilIdle();
    const auto theirs = fresh->currentFrame();
    ASSERT_EQ(ours.width(), theirs->width());
    ASSERT_EQ(ours.height(), theirs->height());
    const auto area = c.area.value_or(platform::gpu::ScissorRect{0, 0, ours.width(), ours.height()});
    int differing = 0, unwritten = 0, outsideNotClear = 0;
    for (int y = 0; y < ours.height(); ++y)
      for (int x = 0; x < ours.width(); ++x) {
        const auto a = ours.pixel(x, y), b = theirs->pixel(x, y);
        if (a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a) ++differing;
        const bool inside = y >= area.y && y < area.y + area.height && x >= area.x && x < area.x + area.width;
        if (inside && a.a != 255) ++unwritten;
        if (!inside && (a.r != 0 || a.g != 0 || a.b != 0 || a.a != 0)) ++outsideNotClear;
      }
    EXPECT_EQ(differing, 0) << "pixels unlike a first frame of the same state";
    EXPECT_EQ(unwritten, 0) << "pixels of the area the frame did not draw";
    EXPECT_EQ(outsideNotClear, 0) << "pixels outside the area not the clear colour";
  }
}

TEST_F(BoardShaderGoldenTest, ChangingTheSelectionRedrawsBothColoursCells) {
  // The selection reaches the shaders in the uniform block alone: the next frame shows both
  // colours' cells anew.
  makeRenderer(banded(6, 4), {180, 360});
  model->setTileTextureIndex(tileIndex("classic"));
  model->selectedIndex.set(1);
  frame();
  model->selectedIndex.set(3);
  compare("after the selection moved");
}

}  // namespace
}  // namespace dotwell::test
