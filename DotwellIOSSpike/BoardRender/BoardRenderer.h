#pragma once
// `BoardRenderer`: draws one colouring board on the GPU and runs everything that moves on it.
// Zoomed out, the whole board is one full-view triangle; the fragment shader ("dot_well_frag")
// reads each cell's state and its palette colour and the number labels from small textures
// and lays the selected tile texture, the star sheen and the secret overlay over them. The shader
// is compiled in variants that leave out what a frame cannot show (see `shaderVariant`). Zoomed
// in, cells of one colour and numbered cells are drawn as quads of their own, so that each pixel
// runs one path (see `kCellFlat`); the picture is the same.
//
// One class, four concerns, one source file each:
//   BoardRenderer.cpp         creation, textures, the per-frame pass, the uniform block, pre-warm
//   BoardRendererCamera.cpp   the camera's moves (a BoardCamera value) and the token reactions
//   BoardRendererEffects.cpp  tool waves, firework bursts, particles, timelapse, cues
//   BoardRendererTools.cpp    what a touch does with the current tool
//
// Time is the media clock of platform::Clock (virtual in tests). The renderer is the delegate of
// a GPUView; a frame is drawn only when something moved, animates or changed (a static board
// draws once and then skips). Creation fails with nullptr when a GPU object cannot be made; the
// reason is logged, and `makeFallbackSource` gives the board a CPU picture so it never stays
// blank.
//
// Lives on the main run loop.
#include <atomic>
#include <BoardModel/BoardCell.h>
#include <BoardModel/BoardModel.h>
#include <BoardModel/BoardTool.h>
#include <BoardModel/BoardToolServices.h>
#include <BoardRender/BoardCamera.h>

#include <Platform/GPU/GPUView.h>
#include <Platform/GPU/Texture.h>
#include <Platform/UI/Graphics/Geometry.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::gpu {
class CommandBuffer;
class CommandQueue;
class Device;
class Function;
class RenderCommandEncoder;
class RenderPipelineState;
class SamplerState;
class Texture;
class TextureLoader;
struct RenderPassDescriptor;
struct RenderPipelineDescriptor;
}  // namespace platform::gpu

namespace platform::ui {
class Bitmap;
class GPUContentSource;
}  // namespace platform::ui

namespace dotwell {

class BoardCues;

/// Where paint particles start and in which colour. A pure value.
struct PaintedTileParticleEvent {
  platform::ui::Point screenPosition;
  BoardRGB color;
  std::int64_t particleCount = 0;
  friend bool operator==(const PaintedTileParticleEvent&, const PaintedTileParticleEvent&) = default;
};

/// The replay of a finished picture. A pure value.
struct TimelapseRun {
  int phase = 0;  // 0 fade, 1 pause, 2 pulse, 3 paintable cells, 4 pre-coloured cells
  double phaseStart = 0;
  bool first = false;
  std::vector<GridCell> fg;
  std::vector<GridCell> bg;
  std::size_t fgIndex = 0;
  std::size_t bgIndex = 0;
  std::size_t fgPerFrame = 1;
  std::size_t bgPerFrame = 1;
};

/// A group of cells painted at a moment. A pure value.
struct PendingWave {
  std::vector<BoardCell> cells;
  double at = 0;
  bool feedback = false;
};

/// A firework burst shown at a moment. A pure value.
struct PendingFirework {
  double at = 0;
  platform::ui::Point point;
};

/// The colour under a point. A pure value.
struct BoardCellColor {
  std::int64_t index = 0;
  BoardRGB color;
};

class BoardRenderer : public platform::gpu::GPUViewDelegate, public std::enable_shared_from_this<BoardRenderer> {
 public:
  static constexpr std::size_t kUniformFloats = 36;  // 144 bytes, nine std140 vec4
  static constexpr int kAtlasSize = 1280;
  static constexpr int kAtlasCell = 128;
  static constexpr std::int64_t kMaxLabels = 100;
  static constexpr float kMinZoom = BoardCamera::kMinZoom;

  /// Where the renderer finds its resources and who it talks to. Empty paths mean the app
  /// package's `shaders` and `images` folders; a null `cues` means the app's players.
  struct Options {
    std::filesystem::path shaderDirectory;
    std::filesystem::path imageDirectory;
    std::shared_ptr<BoardCues> cues;
    BoardToolServices tools;
  };

  /// The renderer for `model` drawing into `view` (made its delegate), or nullptr when a GPU
  /// object cannot be made; the reason is logged under the "board" category.
  static std::shared_ptr<BoardRenderer> make(std::shared_ptr<BoardModel> model, platform::gpu::GPUView& view,
                                             Options options = {});
  /// A CPU picture of the board for a view whose renderer could not be made: painted and
  /// pre-coloured cells in colour, the rest in grey, redrawn when the board changes.
  static std::shared_ptr<platform::ui::GPUContentSource> makeFallbackSource(std::shared_ptr<BoardModel> model,
                                                                            double cellPixels = 8);
  /// Builds the board's pipeline on the calling (background) thread so the first board opened
  /// links nothing. Quiet on any failure. `shaderDirectory` empty: the package's shaders.
  /// `stop`, when given, is read between pipelines: once it holds, the warm-up ends early (a quit
  /// must not wait for every variant, nor tear the GPU down under one being built).
  static void prewarm(const std::filesystem::path& shaderDirectory = {}, const std::atomic<bool>* stop = nullptr);
  /// The number labels of colour slots 0 ... min(max(paletteCount, 1), 100) − 1 as a bitmap of
  /// 10 × 10 squares of `atlasCellPixels(pixelsPerPoint)` (1280 × 1280 at 3 pixels a point), rows
  /// top first (the texture holds it bottom-up). Empty when it cannot be drawn.
  static platform::ui::Bitmap numberAtlasBitmap(std::int64_t paletteCount, double pixelsPerPoint = 3);
  /// The side of one label's square for a view shown at `pixelsPerPoint`: `kAtlasCell` at 3 and
  /// above, in proportion below (at least 32), so a label is shrunk by the same ratio on its way
  /// to a cell of a given size in points whatever the screen's density.
  static int atlasCellPixels(double pixelsPerPoint);
  /// Four floats per label slot (left, top, right, bottom, as fractions of a cell, y downwards):
  /// the part of a cell where the label read of `atlas` (squares of `cell` pixels) can give any
  /// coverage, the ink's box widened past the filter's reach. An empty box (all zero) for a
  /// square without ink.
  static constexpr std::size_t kLabelBoxFloats = 4 * static_cast<std::size_t>(kMaxLabels);
  static std::array<float, kLabelBoxFloats> labelInkBoxes(const platform::ui::Bitmap& atlas, int cell);

  ~BoardRenderer() override;
  BoardRenderer(const BoardRenderer&) = delete;
  BoardRenderer& operator=(const BoardRenderer&) = delete;

  // ---- the view --------------------------------------------------------------------------------

  void drawableSizeWillChange(platform::gpu::GPUView& view, platform::ui::Size size) override;
  /// One frame (see the file comment).
  void draw(platform::gpu::GPUView& view) override;
  /// The view's bounds in points; until set, the drawable size is taken as points.
  void setViewSize(platform::ui::Size points);
  platform::ui::Size viewSize() const;

  /// Rebuilds the solution texture (the cell states) from the model's cells.
  void uploadSolution();
  /// The solution texture was written by other means than uploadSolution: the next frame works
  /// the cells' looks out again.
  void solutionTextureReplaced() { looksStale_ = true; }
  /// The tile texture of a table row (clamped into the table), from the cache or the package.
  std::shared_ptr<platform::gpu::Texture> tileTexture(std::int64_t index);
  /// The uniform block as the shader reads it, for a view of `viewSize` points.
  std::array<float, kUniformFloats> uniformBlock(platform::ui::Size viewSize) const;

  // ---- camera ----------------------------------------------------------------------------------

  /// Where the board is seen from and how that moves; the calls below drive it.
  const BoardCamera& camera() const { return camera_; }
  /// Puts the camera at another state (a board of another size is refused) and redraws.
  void setCamera(const BoardCamera& camera);
  BoardLayout boardLayout(platform::ui::Size viewSize) const;
  platform::ui::Point cellScreenPoint(std::int64_t col, std::int64_t row, platform::ui::Size viewSize) const;
  /// A view point in cell units (x in columns, y in rows).
  BoardVec boardPoint(platform::ui::Point p, platform::ui::Size viewSize) const;
  std::optional<BoardCell> hitCell(platform::ui::Point p, platform::ui::Size viewSize) const;
  void pan(platform::ui::Point translation, platform::ui::Size viewSize);
  void zoomBy(float scale, platform::ui::Point point, platform::ui::Size viewSize);
  /// The end of a pan: the board glides on with the gesture's last step.
  void releasePan();
  /// The end of a pinch: the zoom glides on at `scalePerFrame` about `point`.
  void glideZoom(float scalePerFrame, platform::ui::Point point);
  void focusOnCell(std::int64_t col, std::int64_t row);
  void focusOnCells(const std::vector<BoardCell>& cells, bool tight, double duration);
  void showHint(std::int64_t colorIndex);
  std::optional<BoardCell> findTutorialCell(const BoardTutorialTarget& target) const;
  void toggleZoom();
  void frameResult(platform::ui::Size viewSize, double topInset = 0);
  void stepFocusAnimation();
  void stepInertia(platform::ui::Size viewSize);
  /// Largest zoom of gestures: max(cols / 10, 1).
  float maxZoom() const;
  bool isZoomedIn() const;

  // ---- effects ---------------------------------------------------------------------------------

  void scheduleWaves(const std::vector<std::vector<BoardCell>>& waves);
  void scheduleBombWaves(const std::vector<std::vector<BoardCell>>& waves);
  void scheduleFireworks(const std::vector<std::vector<BoardCell>>& groups, platform::ui::Size viewSize);
  void emitParticles(const std::vector<BoardCell>& cells, std::int64_t count, platform::ui::Size viewSize);
  void startTimelapse(bool first);
  void advanceTimelapse(platform::ui::Size viewSize);

  /// Tool waves and firework bursts waiting for their moment, in the order scheduled.
  const std::vector<PendingWave>& pendingWaves() const { return pendingWaves_; }
  const std::vector<PendingFirework>& pendingFireworks() const { return pendingFireworks_; }
  /// The replay running, if any.
  const std::optional<TimelapseRun>& timelapse() const { return timelapse_; }
  /// The finished picture's first replay waits for the result framing (and a secret overlay's fade).
  bool firstTimelapsePending() const { return pendingFirstTimelapse_; }

  // ---- what the screen asks of the board -------------------------------------------------------

  /// The next frame paints every unpainted paintable cell (the admin panel).
  void requestCompleteBoard();
  /// The next frame paints the unpainted cells of the colour selected then, if any (the admin panel).
  void requestCompleteSelectedColor();
  /// The vertical centre (0 ... 1 of the view) at which the result screen wants the picture; the
  /// camera follows it while no focus move runs. None leaves the camera where it is.
  void setResultHeroCenterY(std::optional<float> y);
  /// While set (as at creation), a paint touch on an unpainted paintable cell only selects that
  /// cell's colour and asks for a hint; the touch clears it, and so does a swatch tap.
  void setAutoSelectPending(bool pending);
  bool autoSelectPending() const { return autoSelectPending_; }
  /// The device's accumulated tilt angles as a motion source integrates them (radians); without
  /// device motion, as on Linux, they stay 0.
  void setTilt(float signedAngle, float unsignedAngle);
  /// Draws the next frame even though nothing the renderer watches changed (a change it does not
  /// observe, such as `isSecret`).
  void requestRedraw();
  /// Bonus tool uses on this board, paid or free.
  const std::map<BoardTool, std::int64_t>& bonusUsedCounts() const { return bonusUsedCounts_; }

  // ---- touch tools -----------------------------------------------------------------------------

  bool beginTouch(platform::ui::Point p, platform::ui::Size viewSize);
  bool continueStroke(platform::ui::Point p, platform::ui::Size viewSize);
  bool touchWouldPaint(platform::ui::Point p, platform::ui::Size viewSize) const;
  std::optional<BoardCellColor> cellAt(platform::ui::Point p, platform::ui::Size viewSize) const;
  bool strokeSegment(platform::ui::Point from, platform::ui::Point to, platform::ui::Size viewSize);
  std::vector<BoardCell> brushCells(platform::ui::Point p, platform::ui::Size viewSize, bool endOfSegment) const;
  /// Where the current stroke last reached.
  platform::ui::Point lastStrokePoint() const { return lastStrokePoint_; }

  // ---- what the board view sets and hears -----------------------------------------------------

  std::shared_ptr<BoardModel> model;

  std::function<void(const std::vector<PaintedTileParticleEvent>&)> onTilesPainted;
  std::function<void(platform::ui::Point)> onFirework;
  std::function<void(BoardTool)> onBonusNotAvailable;
  std::function<void(BoardTool)> onBonusBlocked;

  /// The view's top safe-area inset in points, used when framing the finished picture.
  double topSafeAreaInset = 0;

  /// Frames that reached the GPU (the skip test let them through).
  std::uint64_t drawnFrameCount() const { return drawnFrames_; }
  /// Whether the last frame drawn was drawn as cell quads (see kCellFlat), not by the full-view
  /// shader alone.
  bool lastFrameDrewCellQuads() const { return lastFrameCellQuads_; }
  /// Whether the last frame drawn left its area uncleared, the board covering every pixel of it.
  bool lastFrameCoveredItsArea() const { return lastFrameCovered_; }
  std::int64_t currentTileIndex() const { return currentTileIndex_; }
  const std::shared_ptr<platform::gpu::RenderPipelineState>& pipeline() const { return pipeline_; }
  const std::shared_ptr<platform::gpu::Texture>& solutionTexture() const { return solTex_; }
  const std::shared_ptr<platform::gpu::Texture>& paletteTexture() const { return colorMapTex_; }
  /// The number atlas's coverage folded into a texture half its side (640 × 640 at 3 pixels a
  /// point): its quarters in R (bottom-left),
  /// G (bottom-right), B (top-left) and A (top-right), rows bottom-up.
  const std::shared_ptr<platform::gpu::Texture>& numberTexture() const { return numTex_; }
  /// The cell-state bytes the solution texture holds, one texel a cell, rows bottom-up (texel
  /// (x, y) is cell (x, rows − 1 − y)): R = min(255, ⌊(255·s + 32) / 64⌋) with s = byte 0 − 1, or
  /// `paletteCount` (the white entry) for byte 0 = 0; G byte 1; B byte 2; A 255. Palettes past 64
  /// colours: R = s itself (the white's for colour bytes past the palette); past 255 colours s
  /// comes from the board's number (0 or past the palette: the white), R its low byte, A 255 less
  /// its high byte.
  static std::vector<std::uint8_t> solutionBytes(const BoardModel& model);
  /// The same into `out`, resized to fit (its storage is reused: every byte is written).
  static void solutionBytes(const BoardModel& model, std::vector<std::uint8_t>& out);
  /// The same from cells' four bytes each, row by row as the model holds them (past 255 colours
  /// the slot is the colour byte's, as no board numbers are given). Throws
  /// std::invalid_argument when `cells` holds fewer than cols × rows cells.
  static void solutionBytes(std::span<const std::uint8_t> cells, std::int64_t cols, std::int64_t rows,
                            std::int64_t paletteCount, std::vector<std::uint8_t>& out);
  /// The palette texture's bytes, 8 × 8 entries: entry i < min(paletteCount, 64) colour i, entry
  /// paletteCount (below 64) opaque white, the others transparent black. Palettes past 64 colours
  /// (whose states name the slot itself) take 16 entries a row and as many rows as every colour
  /// (up to 32766), the white after them and one more entry need.
  static std::vector<std::uint8_t> paletteBytes(const BoardModel& model);
  /// The palette texture's width and height.
  static std::array<int, 2> paletteSize(const BoardModel& model);

  /// Shader variants: "dot_well_frag" with the features a frame cannot show left out at compile
  /// time (a software rasteriser runs every branch, taken or not). Bits of a variant:
  static constexpr unsigned kNoLabels = 1u << 0;    // cells under 6 pixels: labels have faded out
  static constexpr unsigned kNoDisplace = 1u << 1;  // tile displacement 0
  static constexpr unsigned kNoSparkle = 1u << 2;   // no star sheen
  static constexpr unsigned kNoSecret = 1u << 3;    // no secret overlay
  static constexpr unsigned kTileStill = 1u << 4;   // tile frame chosen per cell, once
  static constexpr unsigned kTileTimed = 1u << 5;   // tile frames animated
  static constexpr unsigned kTileOffset = 1u << 6;  // tile frame from the cell's parity
  static constexpr unsigned kTileSingle = 1u << 7;  // a tile of one frame
  /// The variant that draws a frame of these uniforms exactly as the full shader would, for a
  /// drawable `drawableWidth` pixels wide and a board of `cols` columns.
  static unsigned shaderVariant(const std::array<float, kUniformFloats>& uniforms, double drawableWidth,
                                std::int64_t cols);
  /// `source` with the variant's defines after its first (#version) line.
  static std::string shaderVariantSource(const std::string& source, unsigned variant);

  /// Zoomed in, each pixel runs one path instead of every branch of the full-view shader: the
  /// cells of one colour and the numbered cells are drawn as quads ("dot_well_cells_vert"), one
  /// per rectangle of cells of one look and one per run of numbers along a row, a draw per kind, shaded by "dot_well_cells_frag" compiled for that
  /// kind (the bits below, with the variant's NO_SECRET); the cells painted with the tile are
  /// drawn by the full-view shader without labels, confined to rectangles of those cells; lines
  /// of pixels a cell boundary passes through the centres of are drawn by the full-view shader
  /// too, which decides them by its own rounding. The picture is the same.
  static constexpr unsigned kCellFlat = 1u << 8;   // one colour per cell
  static constexpr unsigned kCellLabel = 1u << 9;  // unpainted, with its number
  /// A full-view pipeline without blending, for the tile's rectangles: inside the board every
  /// pixel it writes is opaque, so source over is the source.
  static constexpr unsigned kOpaque = 1u << 10;
  /// The full-view shader for the tile's rectangles only: every pixel it draws is a cell painted
  /// with the tile, so it leaves out the unpainted look and the choice between looks.
  static constexpr unsigned kTiledOnly = 1u << 11;
  /// The board's saturation is 1 (no fade to grey): the full-view shader leaves out the mix
  /// towards the grey, which by 1 gives the colour itself.
  static constexpr unsigned kNoDesaturate = 1u << 12;
  /// With kCellFlat, the draw's one colour as a plain uniform (fragment buffer 1), worked out on
  /// the CPU for the cells of one colour: llvmpipe fills such a program's rectangles straight
  /// into the target (see flatCellColour).
  static constexpr unsigned kCellPlain = 1u << 13;
  /// With a cell kind (the renderer takes it for kCellLabel into targets stored in the canvas's
  /// byte order): both cell functions hand the values that are the same across a quad on
  /// interpolated instead of flat (each pixel still gets them exactly). llvmpipe then bins the
  /// quads as rectangles, faster into such targets; into others it interpolates them at every
  /// pixel, slower than flat.
  static constexpr unsigned kCellInterpolated = 1u << 14;
  /// The colour (red, green, blue, alpha, 0 to 1) the flat cell program gives a cell of `state`
  /// (four bytes, as the cell-state texture holds them) with no secret overlay shown: its look as
  /// "dot_well_looks_frag" makes it from `palette` (paletteBytes, `paletteWidth` entries a row),
  /// its grey or colour as "dot_well_cells_vert" picks it for `selectedSlot`, and the board's
  /// `saturation` as "dot_well_cells_frag" applies it, in float as they work, to the step of a
  /// byte the target keeps. Not for cells painted with the tile.
  static std::array<float, 4> flatCellColour(const std::uint8_t* state, std::span<const std::uint8_t> palette,
                                             int paletteWidth, float selectedSlot, float saturation);
  /// From this many pixels a cell on, frames are drawn as cell quads; below, the full-view
  /// shader is cheaper than that many small quads.
  static constexpr double kCellQuadPixels = 12.0;
  /// Whether a frame of these uniforms is drawn as cell quads (see kCellQuadPixels).
  static bool drawsCellQuads(const std::array<float, kUniformFloats>& uniforms, double drawableWidth,
                             std::int64_t cols);

 private:
  /// (Re)makes the label texture for `cell`-pixel squares; false when it cannot be made.
  bool makeNumberTexture(int cell);
  BoardRenderer(std::shared_ptr<BoardModel> model, Options options);
  double now() const;
  platform::ui::Size frameViewSize(const platform::gpu::GPUView& view) const;
  void reactToModel(platform::ui::Size viewSize);
  void followResultCenter();
  void publishTutorialPoint(platform::ui::Size viewSize);
  void stepFirstTimelapse();
  void stepDebugCompletions();
  void stepReplayRequest();
  void releaseWaves(platform::ui::Size viewSize);
  void releaseFireworks();
  bool frameIsStatic() const;
  BoardCell boardCenterCell() const;
  BoardCell hintStartCell() const;
  bool paymentCheck(BoardTool tool);
  void useTool(BoardTool tool);
  void markReplayCell(const GridCell& cell);
  const std::shared_ptr<platform::gpu::RenderPipelineState>& pipelineFor(
      const std::array<float, kUniformFloats>& uniforms, double drawableWidth);
  /// The cell-quad pipeline of one kind bit and variant; null when it cannot be built.
  const std::shared_ptr<platform::gpu::RenderPipelineState>& cellPipelineFor(unsigned kind, unsigned variant);
  /// The full-view shader's pipeline of a variant (the full shader when it cannot be built).
  const std::shared_ptr<platform::gpu::RenderPipelineState>& variantPipeline(unsigned variant);
  /// Encodes a zoomed-in frame as cell quads and confined full-view draws; false (nothing
  /// encoded) when a pipeline is missing or the frame would need too many draws.
  /// The flat cells of one colour go as one draw each, in a pass of their own when the secret
  /// overlay is not shown: `encoder` is then ended and replaced by the next pass's (onto `pass`'s
  /// target as it stands), bound again by bindBoard.
  bool encodeCellQuads(platform::gpu::CommandBuffer& commands, const platform::gpu::RenderPassDescriptor& pass,
                       std::shared_ptr<platform::gpu::RenderCommandEncoder>& encoder,
                       const std::array<float, kUniformFloats>& uniforms, platform::ui::Size drawable);
  /// Binds the board's uniforms, textures and samplers to `encoder`.
  void bindBoard(platform::gpu::RenderCommandEncoder& encoder, const std::array<float, kUniformFloats>& uniforms);
  /// Encodes the pass that makes the cell looks (texture 7) from the states and the palette.
  void encodeLooks(platform::gpu::CommandBuffer& commands, const std::array<float, kUniformFloats>& uniforms);
  /// Puts the flat draw's rectangles (rows of the cell-rectangle texture) on the GPU; false when
  /// the texture cannot be made.
  bool uploadCellRects(std::vector<std::uint8_t> bytes);

  Options options_;
  BoardCamera camera_;
  std::shared_ptr<BoardCues> cues_;
  std::shared_ptr<platform::gpu::CommandQueue> queue_;
  std::shared_ptr<platform::gpu::RenderPipelineState> pipeline_;
  std::shared_ptr<platform::gpu::Function> vertexFunction_;
  std::shared_ptr<platform::gpu::Function> fragmentFunction_;
  // The full shader under 0; each variant built when a frame first needs it.
  std::map<unsigned, std::shared_ptr<platform::gpu::RenderPipelineState>> variants_;
  // The cell-quad functions (null when the package lacks them: the full-view shader draws every
  // frame) and their pipelines by kind bit and variant (null: could not be built).
  std::shared_ptr<platform::gpu::Function> cellVertexFunction_;
  std::shared_ptr<platform::gpu::Function> cellFragmentFunction_;
  std::map<unsigned, std::shared_ptr<platform::gpu::RenderPipelineState>> cellPipelines_;
  // The cell states last uploaded (what the solution texture holds), for the CPU's share of a
  // frame; the texture reads them in place, so a rebuild while that upload still waits takes
  // other storage.
  platform::gpu::SharedRows states_;
  // What each cell shows (its palette colour and its kind, for the board's shaders), made on the
  // GPU by "dot_well_looks_frag" from the states and the palette; stale after an upload until the
  // next frame makes it again.
  std::shared_ptr<platform::gpu::Texture> looksTex_;
  std::shared_ptr<platform::gpu::RenderPipelineState> looksPipeline_;
  bool looksStale_ = true;
  std::shared_ptr<platform::gpu::Texture> solTex_;
  std::shared_ptr<platform::gpu::Texture> colorMapTex_;
  // What colorMapTex_ holds and its width in entries, for the flat cells' colours (flatCellColour).
  std::vector<std::uint8_t> paletteBytes_;
  int paletteWidth_ = 0;
  std::shared_ptr<platform::gpu::Texture> numTex_;
  int numAtlasCell_ = 0;                             // the label square numTex_ was made with
  std::array<float, kLabelBoxFloats> labelBoxes_{};  // each label's inked part (see labelInkBoxes)
  // The flat draw's rectangles of cells of one look (uploadFlatRects), at fragment texture
  // kCellRectTexture, and the bytes it holds.
  static constexpr int kCellRectTexture = 6;
  static constexpr int kCellRectsPerRow = 256;
  std::shared_ptr<platform::gpu::Texture> cellRectTex_;
  std::vector<std::uint8_t> cellRectBytes_;
  std::shared_ptr<platform::gpu::Texture> whiteTex_;
  std::shared_ptr<platform::gpu::Texture> secretTex_;
  std::shared_ptr<platform::gpu::Texture> starTex_;
  std::shared_ptr<platform::gpu::Texture> tileTex_;
  std::shared_ptr<platform::gpu::SamplerState> repeatBilinearS_;
  std::shared_ptr<platform::gpu::SamplerState> clampBilinearS_;
  std::unique_ptr<platform::gpu::TextureLoader> texLoader_;
  platform::gpu::Device* device_ = nullptr;
  std::map<std::int64_t, std::shared_ptr<platform::gpu::Texture>> tileCache_;
  std::int64_t currentTileIndex_ = -1;
  double startTime_ = 0;
  std::optional<platform::ui::Size> viewSize_;

  std::int64_t lastSelectedIndex_ = -1;
  std::int64_t lastHintToken_ = 0;
  std::int64_t lastZoomToken_ = 0;
  std::int64_t lastCenterFocusToken_ = 0;
  std::int64_t lastFinished_ = 0;
  std::optional<BoardTutorialTarget> activeTutorialTarget_;
  std::optional<BoardCell> tutorialTargetCell_;
  std::optional<double> tutorialTargetReadyAt_;
  std::uint64_t drawnFrames_ = 0;
  bool lastFrameCellQuads_ = false;
  bool lastFrameCovered_ = false;

  bool needsRedraw_ = true;
  // The shader's effect inputs: the secret overlay's opacity, the picture's saturation and extra
  // scale (both moved by the timelapse), and the tilt angles.
  float secretAlpha_ = 1;
  float satUniform_ = 1;
  float independentZoomUniform_ = 1;
  float gyroSigned_ = 0;
  float gyroUnsigned_ = 0;

  platform::ui::Point lastStrokePoint_;
  std::vector<PendingWave> pendingWaves_;
  std::vector<PendingFirework> pendingFireworks_;
  std::optional<TimelapseRun> timelapse_;
  bool pendingFirstTimelapse_ = false;

  // The screen's requests, taken by the next frame.
  bool completeBoardRequested_ = false;
  bool completeColorRequested_ = false;
  // The model's debug completion counters as last seen (taken at creation, so an old request is
  // not replayed on a new screen).
  std::int64_t lastDebugCompleteToken_ = 0;
  std::int64_t lastDebugCompleteColorToken_ = 0;
  // The model's replay counter as last seen; a replay starts when the model's has moved from it.
  std::int64_t lastTimelapseReplayToken_ = 0;
  std::optional<float> resultHeroCenterY_;
  bool autoSelectPending_ = true;
  std::map<BoardTool, std::int64_t> bonusUsedCounts_;
};

}  // namespace dotwell
