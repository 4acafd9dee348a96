#pragma once
// What the renderer tests share: a board on the test loop's virtual clock, a paused GPU view of a
// given size (points = pixels) that the test draws frame by frame, recording cues and tool
// services, and pixel reads at cell centres.
#include <BoardModel/tests/BoardFixture.h>

#include <BoardRender/BoardCues.h>
#include <BoardRender/BoardRenderer.h>
#include <BoardModel/BoardToolServices.h>

#include <Platform/GPU/Device.h>
#include <Platform/GPU/GPUView.h>
#include <Platform/UI/Graphics/Image.h>

#include <array>
#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace dotwell::test {

/// Cues as text, in order: "sfx:<name>", "pop", "transient", "medium".
class RecordingCues final : public BoardCues {
 public:
  std::vector<std::string> events;
  void play(const std::string& name, float, float) override { events.push_back("sfx:" + name); }
  void playPop() override { events.emplace_back("pop"); }
  void playTransient(float, float) override { events.emplace_back("transient"); }
  void mediumImpact() override { events.emplace_back("medium"); }
};

/// The board shader's uniform block, field by field as the fragment shader names its nine std140
/// vec4 (u0 ... u8), so a test reads `zoom` instead of a byte offset.
struct BoardUniformBlock {
  float half, oneMinusViewCenterY, aspect, boardScale;                // u0
  float panX, panY, unused1z, unused1w;                               // u1: pan in columns
  float tileGrid, tileFrames, tileMinFps, tileMaxFps;                 // u2
  float time, gyroSigned, gyroUnsigned, unused3w;                     // u3
  float one, selectedSlot, columns, zoom;                             // u4
  float randomness, zoomFraction, zoomedOutTileStrength, saturation;  // u5
  float independentZoom, displace, noiseScale, noiseSpeed;            // u6
  float gyroFactor, sparkle, sheenStrength, sheenPeriod;              // u7
  float secretStrength, overlayOpacity, offsetFlag, unused8w;         // u8

  static BoardUniformBlock from(const std::array<float, BoardRenderer::kUniformFloats>& floats) {
    BoardUniformBlock block;
    std::memcpy(&block, floats.data(), sizeof block);
    return block;
  }
};
static_assert(sizeof(BoardUniformBlock) == 144, "nine std140 vec4");

class FakeInventory final : public BoardBonusInventory {
 public:
  std::map<BoardTool, std::int64_t> stock;
  std::vector<BoardTool> consumed;
  bool blocked = false;
  bool blockedDueToFailedCoinUse() const override { return blocked; }
  std::int64_t quantity(BoardTool tool) const override {
    const auto it = stock.find(tool);
    return it == stock.end() ? 0 : it->second;
  }
  void consume(BoardTool tool) override {
    consumed.push_back(tool);
    if (stock[tool] > 0) --stock[tool];
  }
};

class FakeWallet final : public BoardWallet {
 public:
  std::int64_t coins = 0;
  std::int64_t balance() const override { return coins; }
};

class FakeAnalytics final : public BoardAnalytics {
 public:
  struct Event {
    std::string bonusId, drawingId;
    double completion;
    bool usedFree;
  };
  std::vector<Event> events;
  void bonusClicked(std::string_view id, std::string_view drawing, double completion, bool usedFree) override {
    events.push_back({std::string(id), std::string(drawing), completion, usedFree});
  }
};

class BoardRendererTest : public BoardTest {
 protected:
  /// A renderer over `raw` in a view of `size` points (= pixels).
  void makeRenderer(std::optional<DrawingRaw> raw, platform::ui::Size size = {200, 400}, bool onboarding = false) {
    model = std::make_shared<BoardModel>(std::move(raw), onboarding, saves, *defaults);
    makeRendererFor(size);
  }
  void makeRendererFor(platform::ui::Size size) {
    viewSize = size;
    view = platform::gpu::GPUView::make();
    view->setPaused(true);
    view->setDrawableSize(size);
    BoardRenderer::Options options;
    options.cues = cues;
    options.tools = {inventory, wallet, analytics};
    renderer = BoardRenderer::make(model, *view, options);
    ASSERT_NE(renderer, nullptr);
    renderer->setViewSize(size);
  }

  /// One frame now; waits for the GPU.
  void frame() {
    view->draw();
    view->device().waitUntilIdle();
  }
  /// Moves the virtual clock by `seconds` in 60 Hz frames, drawing each.
  void run(double seconds) {
    const int frames = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < frames; ++i) {
      loop.advance(std::chrono::microseconds(16667));
      frame();
    }
  }
  /// The uniform block the last frame drew with, by name.
  BoardUniformBlock uniforms() const { return BoardUniformBlock::from(renderer->uniformBlock(viewSize)); }
  std::shared_ptr<const platform::ui::Bitmap> picture() { return view->currentFrame(); }
  platform::ui::Bitmap::RGBA pixelAt(platform::ui::Point p) {
    const auto bitmap = picture();
    return bitmap->pixel(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  platform::ui::Point cellCentre(std::int64_t col, std::int64_t row) {
    return renderer->cellScreenPoint(col, row, viewSize);
  }
  /// A point inside the cell, `fx`, `fy` of the way across it from its top-left corner.
  platform::ui::Point inCell(std::int64_t col, std::int64_t row, double fx, double fy) {
    const auto c = cellCentre(col, row);
    const auto l = renderer->boardLayout(viewSize);
    const double w = l.boardW * renderer->camera().zoom() / static_cast<double>(model->cols());
    const double h = l.boardH * renderer->camera().zoom() / static_cast<double>(model->rows());
    return {c.x + (fx - 0.5) * w, c.y + (fy - 0.5) * h};
  }

  platform::ui::Size viewSize;
  std::shared_ptr<BoardModel> model;
  std::shared_ptr<platform::gpu::GPUView> view;
  std::shared_ptr<BoardRenderer> renderer;
  std::shared_ptr<RecordingCues> cues = std::make_shared<RecordingCues>();
  std::shared_ptr<FakeInventory> inventory = std::make_shared<FakeInventory>();
  std::shared_ptr<FakeWallet> wallet = std::make_shared<FakeWallet>();
  std::shared_ptr<FakeAnalytics> analytics = std::make_shared<FakeAnalytics>();
};

}  // namespace dotwell::test
