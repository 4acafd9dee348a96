// The board renderer's GPU side: creation and its failure cases, the cell-state, palette and
// number textures, tile textures, the per-frame pass with its skip test, the uniform block and the
// pipeline pre-warm. Camera, effects and touch tools live in the BoardRenderer*.cpp beside it.
#include <BoardRender/BoardRenderer.h>

#include <Theme/AppFont.h>
#include <BoardRender/BoardCues.h>
#include <BoardRender/BoardImageHelpers.h>
#include <BoardModel/TileTextureDef.h>

#include <Platform/Core/Clock.h>
#include <BoardRender/BoardRenderLog.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/GPU/CommandBuffer.h>
#include <Platform/GPU/CommandQueue.h>
#include <Platform/GPU/Device.h>
#include <Platform/GPU/GPUError.h>
#include <Platform/GPU/Library.h>
#include <Platform/GPU/RenderCommandEncoder.h>
#include <Platform/GPU/RenderPipelineState.h>
#include <Platform/GPU/SamplerState.h>
#include <Platform/GPU/Texture.h>
#include <Platform/GPU/TextureLoader.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/Image.h>
#include <Platform/UI/Graphics/Text.h>
#include <Platform/UI/Views/GPUContentSource.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>
#include <set>
#include <stdexcept>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace dotwell {

using platform::gpu::Device;
using platform::gpu::GPUView;
using platform::gpu::Texture;
using platform::ui::Bitmap;
using platform::ui::Size;

namespace {

constexpr const char* kVertexFunction = "pixel_unity_vert";
constexpr const char* kFragmentFunction = "dot_well_frag";
constexpr const char* kCellVertexFunction = "dot_well_cells_vert";
constexpr const char* kCellFragmentFunction = "dot_well_cells_frag";
constexpr const char* kLooksFragmentFunction = "dot_well_looks_frag";
// The board's shaders read the cell looks (made on the GPU from the states and the palette) here.
constexpr int kLooksTexture = 7;
// The palette texture's side: 64 entries, one texel each.
constexpr int kPaletteSide = 8;
constexpr std::int64_t kPaletteEntries = kPaletteSide * kPaletteSide;
// Palettes of more colours than that (the pixel editor and the photo converter make up to 255,
// pictures may carry more) would show every colour past the 64th as white under the position
// over 64, which saturates there. They name each cell's slot itself instead (R its low byte,
// 255 − A its high byte) in a palette 16 entries wide with a row for every 16 slots, the white
// entry right after the last colour and a transparent one after it.
constexpr int kWidePaletteWidth = 16;
// Slots are capped at 15 bits (larger colour numbers read as background), like the board's own
// numbers, which bounds the palette texture.
constexpr std::int64_t kMaxSlots = 32767;

bool widePalette(std::int64_t paletteCount) { return paletteCount > kPaletteEntries; }

// The palette texture's size for a palette of `paletteCount` colours.
std::array<int, 2> paletteExtent(std::int64_t paletteCount) {
  if (!widePalette(paletteCount)) return {kPaletteSide, kPaletteSide};
  const std::int64_t white = std::min(paletteCount, kMaxSlots - 1);
  return {kWidePaletteWidth, static_cast<int>((white + 2 + kWidePaletteWidth - 1) / kWidePaletteWidth)};
}
// Below this many pixels a cell, the shader's labels have faded out completely (they start at 7).
constexpr double kLabelCellPixels = 6.0;

// Texture rows first … first + count − 1 of a board's cells: texture row y is model row
// rows − 1 − y, `cols` cells of four bytes each.
struct CellRows {
  const std::uint8_t* cells;
  std::size_t cols, rows, first, count;
  /// The cells of the y-th of these texture rows.
  const std::uint8_t* of(std::size_t y) const { return cells + (rows - 1 - (first + y)) * cols * 4; }
};

// The red channel of a cell state for palette position s: s / 64 as a normalised byte, rounded,
// so the shader reads the position back as round(64 · red); 64 and past saturate.
constexpr std::uint32_t stateRed(std::int64_t s) {
  return static_cast<std::uint32_t>(std::min<std::int64_t>(255, (255 * s + 32) / 64));
}

// Byte shuffles of 32 cells in four word registers: gathering puts the colour byte of cell j of a
// 128-bit lane of register k at byte 4k + j of that lane; scattering puts it back (a negative
// index gives zero).
using CellShuffles = std::array<std::array<std::int8_t, 32>, 4>;
constexpr CellShuffles cellShuffles(bool gather) {
  CellShuffles out{};
  for (std::size_t k = 0; k < 4; ++k)
    for (std::size_t b = 0; b < 32; ++b) {
      const std::size_t inLane = b % 16;
      if (gather)
        out[k][b] = static_cast<std::int8_t>(inLane / 4 == k ? (inLane % 4) * 4 : -128);
      else
        out[k][b] = static_cast<std::int8_t>(inLane % 4 == 0 ? 4 * k + inLane / 4 : -128);
    }
  return out;
}
constexpr CellShuffles kGatherColours = cellShuffles(true);
constexpr CellShuffles kScatterReds = cellShuffles(false);

// A state texel from its cell's four bytes (one little-endian word): red from the colour byte, the
// paintable and painted bytes copied as they are, alpha 255. Cells without colour (byte 0 zero)
// take the position after the last colour, the palette's white.
//
// Wide palettes (past 64 colours) name the slot itself: R = s (background and colour bytes past
// the palette the white's), A 255. Past 255 colours the colour byte cannot name every colour, so
// the board's number (`matrix`, row by row) gives the slot, R its low byte and A 255 less its high
// byte.
class CellStates {
 public:
  explicit CellStates(std::int64_t paletteCount, const std::int32_t* matrix = nullptr)
      : wide_(widePalette(paletteCount)),
        white_(std::min<std::int64_t>(paletteCount, wide_ ? kMaxSlots - 1 : 255)),
        matrix_(paletteCount > 255 ? matrix : nullptr) {
    for (std::size_t byte = 0; byte < red_.size(); ++byte) {
      const std::int64_t s = byte == 0 ? white_ : static_cast<std::int64_t>(byte) - 1;
      red_[byte] = wide_ ? slotWord(std::min(s, white_)) : stateRed(s) | kOpaque;
    }
  }

  void rows(const CellRows& cells, std::uint8_t* out) const {
    for (std::size_t y = 0; y < cells.count; ++y) {
      const std::uint8_t* from = cells.of(y);
      std::uint8_t* to = out + y * cells.cols * 4;
      if (matrix_) {
        rowFromMatrix(from, matrix_ + (from - cells.cells) / 4, to, cells.cols);
        continue;
      }
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
      static const bool avx2 = __builtin_cpu_supports("avx2");
      if (avx2 && !wide_) {
        rowAVX2(from, to, cells.cols);
        continue;
      }
#endif
      rowPlain(from, to, cells.cols);
    }
  }

 private:
  static constexpr std::uint32_t kFlags = 0x00FFFF00u, kOpaque = 0xFF000000u;

  // A wide palette's slot: R its low byte, A 255 less its high byte.
  static std::uint32_t slotWord(std::int64_t s) {
    return static_cast<std::uint32_t>(s & 0xFF) | static_cast<std::uint32_t>(255 - (s >> 8)) << 24;
  }

  void rowPlain(const std::uint8_t* from, std::uint8_t* to, std::size_t count) const {
    for (std::size_t i = 0; i < count; ++i) {
      std::uint32_t word;
      std::memcpy(&word, from + i * 4, 4);
      const std::uint32_t state = (word & kFlags) | red_[word & 0xFFu];
      std::memcpy(to + i * 4, &state, 4);
    }
  }

  void rowFromMatrix(const std::uint8_t* from, const std::int32_t* values, std::uint8_t* to, std::size_t count) const {
    for (std::size_t i = 0; i < count; ++i) {
      const std::int64_t v = values[i];
      const std::int64_t magnitude = v < 0 ? -v : v;
      const std::int64_t s = magnitude == 0 || magnitude > white_ ? white_ : magnitude - 1;
      std::uint32_t word;
      std::memcpy(&word, from + i * 4, 4);
      const std::uint32_t state = (word & kFlags) | slotWord(s);
      std::memcpy(to + i * 4, &state, 4);
    }
  }

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  // 32 cells at a time: their colour bytes gathered into one register, the red channels worked out
  // there byte by byte (s = colour − 1; 4s saturated, less one for s in 33 ... 63; the white's for
  // colour 0), then put back into the cells' words with alpha 255. Any remainder goes one by one.
  __attribute__((target("avx2"))) void rowAVX2(const std::uint8_t* from, std::uint8_t* to, std::size_t count) const {
    __m256i pick[4], put[4];
    for (std::size_t k = 0; k < 4; ++k) {
      pick[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kGatherColours[k].data()));
      put[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kScatterReds[k].data()));
    }
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(kOpaque)), colourByte = _mm256_set1_epi32(0xFF);
    const __m256i one = _mm256_set1_epi8(1), zero = _mm256_setzero_si256(), from33 = _mm256_set1_epi8(33),
                  upTo30 = _mm256_set1_epi8(30), whiteRed = _mm256_set1_epi8(static_cast<char>(red_[0]));
    std::size_t i = 0;
    for (; i + 32 <= count; i += 32) {
      __m256i w[4];
      for (int k = 0; k < 4; ++k)
        w[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + (i + 8 * static_cast<std::size_t>(k)) * 4));
      const __m256i colour = _mm256_or_si256(
          _mm256_or_si256(_mm256_shuffle_epi8(w[0], pick[0]), _mm256_shuffle_epi8(w[1], pick[1])),
          _mm256_or_si256(_mm256_shuffle_epi8(w[2], pick[2]), _mm256_shuffle_epi8(w[3], pick[3])));
      const __m256i s = _mm256_sub_epi8(colour, one);
      const __m256i twice = _mm256_adds_epu8(s, s);
      const __m256i u = _mm256_sub_epi8(s, from33);
      const __m256i past32 = _mm256_cmpeq_epi8(_mm256_min_epu8(u, upTo30), u);
      const __m256i red = _mm256_blendv_epi8(_mm256_add_epi8(_mm256_adds_epu8(twice, twice), past32), whiteRed,
                                             _mm256_cmpeq_epi8(colour, zero));
      for (int k = 0; k < 4; ++k)
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(to + (i + 8 * static_cast<std::size_t>(k)) * 4),
            _mm256_blendv_epi8(_mm256_or_si256(w[k], opaque), _mm256_shuffle_epi8(red, put[k]), colourByte));
    }
    rowPlain(from + i * 4, to + i * 4, count - i);
  }
#endif

  bool wide_;
  std::int64_t white_;
  const std::int32_t* matrix_;
  std::array<std::uint32_t, 256> red_{};
};

std::filesystem::path packageFolder(const std::filesystem::path& given, const char* name) {
  return given.empty() ? platform::Bundle::main().resourcePath() / name : given;
}

platform::gpu::RenderPipelineDescriptor boardPipelineDescriptor(std::shared_ptr<platform::gpu::Function> vertex,
                                                                std::shared_ptr<platform::gpu::Function> fragment) {
  platform::gpu::RenderPipelineDescriptor d;
  d.vertexFunction = std::move(vertex);
  d.fragmentFunction = std::move(fragment);
  d.colorPixelFormat = platform::gpu::PixelFormat::RGBA8Unorm;
  d.blendingEnabled = true;
  d.sourceRGBBlendFactor = platform::gpu::BlendFactor::SourceAlpha;
  d.destinationRGBBlendFactor = platform::gpu::BlendFactor::OneMinusSourceAlpha;
  d.sourceAlphaBlendFactor = platform::gpu::BlendFactor::SourceAlpha;
  d.destinationAlphaBlendFactor = platform::gpu::BlendFactor::OneMinusSourceAlpha;
  return d;
}

platform::gpu::RenderPipelineDescriptor boardPipelineDescriptor(const platform::gpu::Library& library) {
  return boardPipelineDescriptor(library.makeFunction(kVertexFunction), library.makeFunction(kFragmentFunction));
}

std::uint8_t channel(float c) { return static_cast<std::uint8_t>(std::clamp(std::floor(255.0f * c), 0.0f, 255.0f)); }

// The cell quads' pipelines write every pixel they cover with alpha 1 (the board's tint is opaque
// white), so they need no blending: source over with alpha 1 is the source.
platform::gpu::RenderPipelineDescriptor cellPipelineDescriptor(std::shared_ptr<platform::gpu::Function> vertex,
                                                               std::shared_ptr<platform::gpu::Function> fragment) {
  auto d = boardPipelineDescriptor(std::move(vertex), std::move(fragment));
  d.blendingEnabled = false;
  return d;
}

// The looks are written whole, one fragment a cell: nothing to blend with.
platform::gpu::RenderPipelineDescriptor looksPipelineDescriptor(std::shared_ptr<platform::gpu::Function> vertex,
                                                                std::shared_ptr<platform::gpu::Function> fragment) {
  auto d = boardPipelineDescriptor(std::move(vertex), std::move(fragment));
  d.blendingEnabled = false;
  return d;
}

// The two quad draws of a cell-quad frame: the kind bit (also the fragment function's define),
// the kind the vertex function keeps, and the variant bits the fragment function of that kind reads.
// The flat draw lays the labelled cells' grey too; the labelled draw then covers only the inked
// part of each, where the atlas read can add anything.
struct CellQuadKind {
  unsigned bit;
  float kept;
  unsigned variantBits;
  // kCellInterpolated where the target keeps the canvas's order: the numbers' quads only. The
  // flat draw there is the secret overlay's alone (the plain draws fill the rest), and its
  // rectangles measured no faster so: what the driver saves binning them as rectangles, its
  // fragment code spends interpolating the values at every pixel.
  bool interpolatedIntoCanvasOrder;
};
// The draws' instances are rectangles of cells of one look (the cell-rectangle texture), not the
// cells of the view: the flat draw's rectangles, then the label draw's runs.
constexpr float kKeptFlatRects = -2;
constexpr float kKeptLabelRuns = -3;
constexpr CellQuadKind kCellQuadKinds[] = {
    {BoardRenderer::kCellFlat, kKeptFlatRects, BoardRenderer::kNoSecret, false},
    {BoardRenderer::kCellLabel, kKeptLabelRuns, 0, true},
};

// The variant bits a kind's pipeline takes for a frame of `variant` into a target that keeps the
// canvas's byte order or not.
unsigned cellQuadVariant(const CellQuadKind& kind, unsigned variant, bool canvasOrder) {
  return (variant & kind.variantBits) |
         (canvasOrder && kind.interpolatedIntoCanvasOrder ? BoardRenderer::kCellInterpolated : 0);
}

std::shared_ptr<platform::gpu::Function> withDefines(const platform::gpu::Function& function, unsigned variant) {
  return std::make_shared<platform::gpu::Function>(function.name(), function.stage(),
                                                   BoardRenderer::shaderVariantSource(function.source(), variant));
}

// A cell-quad pipeline of `key` (a kind's bit and its variant bits): the vertex function takes
// the one define it reads that changes what it hands on, so both declare the same qualifiers.
platform::gpu::RenderPipelineDescriptor cellPipelineDescriptor(const platform::gpu::Function& vertex,
                                                               const platform::gpu::Function& fragment, unsigned key) {
  return cellPipelineDescriptor(withDefines(vertex, key & BoardRenderer::kCellInterpolated),
                                withDefines(fragment, key));
}

// Where a zoomed-in frame's cells fall on the drawable, worked out as dot_well_cells_vert works out
// its corners (in double; it works in float, and the tie lines cover where the two may disagree).
// Board x and y as the shaders map view points; pixel edges and GL rows count as the vertex
// function counts them.
class CellQuadLayout {
 public:
  // A cell boundary within kTie of a pixel centre is left to the full-view shader (its own
  // rounding decides which cell that line of pixels shows); the lines drawn so lie within
  // kTieLine, which holds every line the vertex function leaves out.
  static constexpr double kTie = 0.01;
  static constexpr double kTieLine = 0.02;

  CellQuadLayout(const std::array<float, BoardRenderer::kUniformFloats>& u, std::int64_t cols, std::int64_t rows,
                 Size drawable)
      : u_(u),
        cols_(cols),
        rows_(rows),
        c_(static_cast<double>(cols)),
        r_(static_cast<double>(rows)),
        scale_(2.0 * u[3] * u[19] * u[24]),
        width_(static_cast<int>(drawable.width)),
        height_(static_cast<int>(drawable.height)) {}

  /// The cells on the view, with one cell of margin (quads outside the view are clipped): columns
  /// [col, col + cols), rows likewise. Empty when the board is off the view.
  struct Range {
    std::int64_t col = 0, row = 0, cols = 0, rows = 0;
  };
  Range visible() const {
    if (!(scale_ > 0) || !(u_[2] > 0)) return {};
    const auto clampTo = [](double v, std::int64_t limit) {
      return static_cast<std::int64_t>(std::clamp(v, 0.0, static_cast<double>(limit)));
    };
    const std::int64_t col0 = clampTo(std::floor(boardX(0)) - 1, cols_),
                       col1 = clampTo(std::ceil(boardX(1)) + 1, cols_);
    const std::int64_t row0 = clampTo(std::floor(boardY(0)) - 1, rows_),
                       row1 = clampTo(std::ceil(boardY(1)) + 1, rows_);
    if (col1 <= col0 || row1 <= row0) return {};
    return {col0, row0, col1 - col0, row1 - row0};
  }

  /// Whether the board lies under every pixel of `area` (top-left origin), with a pixel to spare on
  /// each side: then each of its pixels is some cell's, or a tie line's, and the frame's draws
  /// write all of them.
  bool covers(const platform::gpu::ScissorRect& area) const {
    if (!(scale_ > 0) || !(u_[2] > 0) || width_ <= 0 || height_ <= 0 || area.width <= 0 || area.height <= 0)
      return false;
    const double x0 = boardX((area.x - 1.0) / width_), x1 = boardX((area.x + area.width + 1.0) / width_);
    const double y0 = boardY((area.y - 1.0) / height_), y1 = boardY((area.y + area.height + 1.0) / height_);
    return std::min(x0, x1) > 0 && std::max(x0, x1) < c_ && std::min(y0, y1) > 0 && std::max(y0, y1) < r_;
  }

  /// The width of a cell in pixels.
  double cellPixels() const { return scale_ * width_ / c_; }

  /// The lines of pixels a boundary passes through the centres of, as scissor rectangles.
  std::vector<platform::gpu::ScissorRect> tieLines(const Range& cells) const {
    std::vector<platform::gpu::ScissorRect> lines;
    for (std::int64_t k = cells.col; k <= cells.col + cells.cols; ++k) {
      const double px = columnBoundary(k), nearest = std::round(px);
      if (std::abs(px - nearest) < kTieLine && nearest >= 0 && nearest < width_)
        lines.push_back({static_cast<int>(nearest), 0, 1, height_});
    }
    for (std::int64_t k = cells.row; k <= cells.row + cells.rows; ++k) {
      const double py = rowBoundary(k), nearest = std::round(py);
      if (std::abs(py - nearest) < kTieLine && nearest >= 0 && nearest < height_)
        lines.push_back({0, height_ - 1 - static_cast<int>(nearest), width_, 1});
    }
    return lines;
  }

  /// The pixels of cells [col0, col1) × [row0, row1) as a scissor rectangle (clipped to the
  /// drawable; empty when off it).
  platform::gpu::ScissorRect pixels(std::int64_t col0, std::int64_t col1, std::int64_t row0, std::int64_t row1) const {
    const auto edge = [](double p, bool after) {
      const double nearest = std::floor(p + 0.5);
      if (std::abs(p - nearest) < kTie) return static_cast<int>(nearest) + (after ? 1 : 0);
      return static_cast<int>(std::ceil(p));
    };
    const int left = std::max(edge(columnBoundary(col0), true), 0);
    const int right = std::min(edge(columnBoundary(col1), false), width_);
    // GL rows count upwards: the top row boundary is the higher edge.
    const auto rowEdge = [](double p, bool above) {
      const double nearest = std::floor(p + 0.5);
      if (std::abs(p - nearest) < kTie) return static_cast<int>(nearest) + (above ? 1 : 0);
      return static_cast<int>(std::floor(p)) + 1;
    };
    const int top = std::min(rowEdge(rowBoundary(row0), false), height_);
    const int bottom = std::max(rowEdge(rowBoundary(row1), true), 0);
    if (right <= left || top <= bottom) return {};
    return {left, height_ - top, right - left, top - bottom};
  }

 private:
  // The board position (in columns, rows downwards) of view position s across, t down (0 to 1),
  // as the shaders map view positions.
  double boardX(double s) const { return c_ * 0.5 + u_[4] + c_ * (s - u_[0]) / scale_; }
  double boardY(double t) const { return r_ * 0.5 - u_[5] * r_ / c_ + c_ * u_[2] * (u_[1] - (1 - t)) / scale_; }

  // The pixel position (minus the half pixel of the centre) of column boundary k, and of row
  // boundary k in GL rows.
  double columnBoundary(std::int64_t k) const {
    return width_ * (u_[0] + (static_cast<double>(k) - c_ * 0.5 - u_[4]) * scale_ / c_) - 0.5;
  }
  double rowBoundary(std::int64_t k) const {
    return height_ * (u_[1] - (static_cast<double>(k) - r_ * 0.5 + u_[5] * r_ / c_) * scale_ / (c_ * u_[2])) - 0.5;
  }

  const std::array<float, BoardRenderer::kUniformFloats>& u_;
  std::int64_t cols_, rows_;
  double c_, r_, scale_;
  int width_, height_;
};

// Past this many tie lines or tiled rectangles a frame is drawn by the full-view shader alone.
constexpr std::size_t kMaxTieLines = 48;
constexpr std::size_t kMaxTiledRects = 64;
// Below this many pixels a cell, the numbers of a run of cells of one look are drawn by one quad
// over the band they are inked in: the pixels between them cost less than a quad per number.
// Larger cells leave wide gaps between the numbers, and each number takes a quad of its own.
constexpr double kLabelRunPixels = 18;

// Cells of `cells` grouped into rectangles of cells of one group: runs along each row of cells
// whose `group` (of a cell state, rows bottom-up in `states`) gives the same value, none for -1, a run
// with the same columns and group in the row below extending it unless not `downwards`. Stops (returns more than
// `limit`) once past `limit`.
struct CellRect {
  std::int64_t col0, col1, row0, row1;
};

template <typename Group>
std::vector<CellRect> groupedRects(const std::vector<std::uint8_t>& states, std::int64_t cols, std::int64_t rows,
                                   const CellQuadLayout::Range& cells, std::size_t limit, Group group,
                                   bool downwards = true) {
  struct Open {
    CellRect rect;
    std::int64_t group;
  };
  std::vector<CellRect> done;
  std::vector<Open> open;  // the last row's runs, by column; the same for next
  std::vector<Open> next;
  for (std::int64_t row = cells.row; row < cells.row + cells.rows; ++row) {
    const std::uint8_t* line = states.data() + static_cast<std::size_t>((rows - 1 - row) * cols) * 4;
    const auto groupOf = [&](std::int64_t c) -> std::int64_t { return group(line + static_cast<std::size_t>(c) * 4); };
    next.clear();
    std::size_t above = 0;  // the first run of the row above not yet passed
    for (std::int64_t col = cells.col; col < cells.col + cells.cols;) {
      const std::int64_t g = groupOf(col);
      if (g < 0) {
        ++col;
        continue;
      }
      std::int64_t end = col + 1;
      while (end < cells.col + cells.cols && groupOf(end) == g) ++end;
      while (above < open.size() && open[above].rect.col0 < col) done.push_back(open[above++].rect);
      if (downwards && above < open.size() && open[above].rect.col0 == col && open[above].rect.col1 == end &&
          open[above].group == g) {
        next.push_back({{col, end, open[above].rect.row0, row + 1}, g});
        ++above;
      } else {
        next.push_back({{col, end, row, row + 1}, g});
      }
      col = end;
    }
    for (; above < open.size(); ++above) done.push_back(open[above].rect);
    open.swap(next);
    if (done.size() + open.size() > limit) break;
  }
  for (const auto& o : open) done.push_back(o.rect);
  return done;
}

// What a cell state shows, as the shaders tell it: its palette position and its paintable and
// painted flags (their top bits). Cells of equal keys are drawn alike, pixel for pixel.
std::uint32_t stateKey(const std::uint8_t* state) {
  return state[0] | (state[1] & 0x80u) << 1 | (state[2] & 0x80u) << 2 | (255u - state[3]) << 10;
}
bool unpaintedState(const std::uint8_t* state) { return state[1] >= 128 && state[2] < 128; }
bool tiledState(const std::uint8_t* state) { return state[1] >= 128 && state[2] >= 128; }

// The numbered cells as runs of one colour along each row (not extended downwards), or each cell
// alone unless `alongRows`: the label draw covers the band of a run's cells their numbers' ink
// lies in, so a taller rectangle would shade the rows between the numbers too.
std::vector<CellRect> labelRuns(const std::vector<std::uint8_t>& states, std::int64_t cols, std::int64_t rows,
                                const CellQuadLayout::Range& cells, bool alongRows) {
  return groupedRects(
      states, cols, rows, cells, SIZE_MAX,
      [&, start = states.data()](const std::uint8_t* state) -> std::int64_t {
        // A slot past the atlas (wide palettes) has no label: its run draws the grey alone.
        if (!unpaintedState(state)) return -1;
        // Cells apart: each cell's own position is its group.
        if (!alongRows) return (state - start) / 4;
        return stateKey(state);
      },
      false);
}

// The rectangles as the cell-rectangle texture's rows, `perRow` a row of 2 × perRow texels: two
// texels a rectangle, each two 16-bit numbers low byte first, its first column and row, then the
// column and row past its end. Board sides fit 16 bits: the cell states are a texture.
std::vector<std::uint8_t> cellRectBytes(const std::vector<CellRect>& rects, int perRow) {
  const std::size_t rowsNeeded = (rects.size() + static_cast<std::size_t>(perRow) - 1) /
                                 static_cast<std::size_t>(perRow);
  std::vector<std::uint8_t> bytes(rowsNeeded * static_cast<std::size_t>(perRow) * 8);
  std::uint8_t* at = bytes.data();
  const auto put = [&](std::int64_t v) {
    *at++ = static_cast<std::uint8_t>(v & 0xFF);
    *at++ = static_cast<std::uint8_t>((v >> 8) & 0xFF);
  };
  for (const auto& r : rects) {
    put(r.col0);
    put(r.row0);
    put(r.col1);
    put(r.row1);
  }
  return bytes;
}

// The painted-with-the-tile cells as rectangles (any colours together: the full-view shader draws
// them all alike).
std::vector<CellRect> tiledRects(const std::vector<std::uint8_t>& states, std::int64_t cols, std::int64_t rows,
                                 const CellQuadLayout::Range& cells, std::size_t limit) {
  return groupedRects(states, cols, rows, cells, limit,
                      [](const std::uint8_t* state) -> std::int64_t { return tiledState(state) ? 0 : -1; });
}

// The other cells as rectangles of one state each: every pixel of such a rectangle gets the same
// colour from the flat cell program, so one quad draws what a quad per cell drew.
std::vector<CellRect> flatRects(const std::vector<std::uint8_t>& states, std::int64_t cols, std::int64_t rows,
                                const CellQuadLayout::Range& cells) {
  return groupedRects(states, cols, rows, cells, SIZE_MAX, [](const std::uint8_t* state) -> std::int64_t {
    return tiledState(state) ? -1 : stateKey(state);
  });
}

}  // namespace

// ---- creation ----------------------------------------------------------------------------------

BoardRenderer::BoardRenderer(std::shared_ptr<BoardModel> m, Options options)
    : model(std::move(m)), options_(std::move(options)), camera_(model->cols(), model->rows()) {
  cues_ = options_.cues ? options_.cues : BoardCues::settingsPlayers();
  startTime_ = now();
  lastDebugCompleteToken_ = model->debugCompleteToken;
  lastDebugCompleteColorToken_ = model->debugCompleteColorToken;
}

BoardRenderer::~BoardRenderer() = default;

double BoardRenderer::now() const { return platform::Clock::shared().mediaTime(); }

std::shared_ptr<BoardRenderer> BoardRenderer::make(std::shared_ptr<BoardModel> model, GPUView& view, Options options) {
  platform::assertOnMainLoop();
  if (!model) {
    boardRenderLog().error("board renderer not created: no board model");
    return nullptr;
  }
  std::shared_ptr<BoardRenderer> r(new BoardRenderer(std::move(model), std::move(options)));
  const auto fail = [](const std::string& why) {
    boardRenderLog().error("board renderer not created: {}", why);
    return std::shared_ptr<BoardRenderer>();
  };
  try {
    Device& device = view.device();
    r->device_ = &device;
    r->queue_ = device.makeCommandQueue();
    if (!r->queue_) return fail("no command queue");
    const platform::gpu::Library library(packageFolder(r->options_.shaderDirectory, "shaders"));
    auto descriptor = boardPipelineDescriptor(library);
    if (!descriptor.vertexFunction) return fail(std::string("shader function '") + kVertexFunction + "' missing");
    if (!descriptor.fragmentFunction) return fail(std::string("shader function '") + kFragmentFunction + "' missing");
    r->pipeline_ = device.makeRenderPipelineState(descriptor);
    if (!r->pipeline_) return fail("pipeline could not be built");
    r->vertexFunction_ = descriptor.vertexFunction;
    r->fragmentFunction_ = descriptor.fragmentFunction;
    r->variants_[0] = r->pipeline_;
    const auto looksFragment = library.makeFunction(kLooksFragmentFunction);
    if (!looksFragment) return fail(std::string("shader function '") + kLooksFragmentFunction + "' missing");
    r->looksPipeline_ = device.makeRenderPipelineState(
        looksPipelineDescriptor(descriptor.vertexFunction, looksFragment));
    if (!r->looksPipeline_) return fail("cell-look pipeline could not be built");
    r->cellVertexFunction_ = library.makeFunction(kCellVertexFunction);
    r->cellFragmentFunction_ = library.makeFunction(kCellFragmentFunction);
    if (!r->cellVertexFunction_ || !r->cellFragmentFunction_)
      boardRenderLog().error("board cell shaders missing: the full-view shader draws every frame");

    const BoardModel& m = *r->model;
    r->solTex_ = device.makeTexture({static_cast<int>(m.cols()), static_cast<int>(m.rows())});
    if (!r->solTex_) return fail("cell-state texture could not be made");
    r->looksTex_ = device.makeTexture({static_cast<int>(m.cols()), static_cast<int>(m.rows())});
    if (!r->looksTex_) return fail("cell-look texture could not be made");
    // The palette is made once; the cell states name its entries and the shaders read them there.
    const auto palette = paletteBytes(m);
    const auto [paletteWidth, paletteHeight] = paletteSize(m);
    r->colorMapTex_ = device.makeTexture({paletteWidth, paletteHeight});
    if (!r->colorMapTex_) return fail("palette texture could not be made");
    r->colorMapTex_->replace({0, 0, paletteWidth, paletteHeight}, palette.data(),
                             static_cast<std::size_t>(paletteWidth) * 4);
    r->paletteBytes_ = palette;
    r->paletteWidth_ = paletteWidth;

    r->makeNumberTexture(kAtlasCell);
    if (!r->numTex_) return fail("number atlas texture could not be made");

    platform::gpu::SamplerDescriptor s;
    s.minFilter = s.magFilter = platform::gpu::SamplerFilter::Linear;
    s.sAddressMode = s.tAddressMode = platform::gpu::SamplerAddressMode::Repeat;
    r->repeatBilinearS_ = device.makeSamplerState(s);
    s.sAddressMode = s.tAddressMode = platform::gpu::SamplerAddressMode::ClampToEdge;
    r->clampBilinearS_ = device.makeSamplerState(s);
    if (!r->repeatBilinearS_ || !r->clampBilinearS_) return fail("samplers could not be made");

    r->whiteTex_ = device.makeTexture({1, 1});
    if (!r->whiteTex_) return fail("white texture could not be made");
    const std::uint8_t white[4] = {255, 255, 255, 255};
    r->whiteTex_->replace({0, 0, 1, 1}, white, 4);
    r->tileTex_ = r->whiteTex_;

    // The sheen and the overlay are optional art: white stands in, silently.
    platform::gpu::TextureLoader loader(device);
    const auto images = packageFolder(r->options_.imageDirectory, "images");
    const auto loadOptional = [&](const char* name) {
      try {
        return loader.newTexture(images / (std::string(name) + ".png"),
                                 {false, platform::gpu::TextureOrigin::BottomLeft, false});
      } catch (const platform::gpu::GPUError&) {
        return r->whiteTex_;
      }
    };
    r->starTex_ = loadOptional("star_animation_curve");
    r->secretTex_ = loadOptional("secret_drawing_overlay");
  } catch (const platform::gpu::GPUError& e) {
    return fail(e.what());
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  r->uploadSolution();
  // Device motion does not exist on this platform: the tilt angles stay 0.
  view.setDelegate(r);
  return r;
}

void BoardRenderer::prewarm(const std::filesystem::path& shaderDirectory, const std::atomic<bool>* stop) {
  auto stopped = [stop] { return stop != nullptr && stop->load(); };
  if (stopped()) return;
  try {
    const platform::gpu::Library library(packageFolder(shaderDirectory, "shaders"));
    const auto descriptor = boardPipelineDescriptor(library);
    if (!descriptor.vertexFunction || !descriptor.fragmentFunction) return;
    Device::shared().prewarmRenderPipeline(descriptor);
    // The variants a board of any tile texture needs when it opens (zoomed out, numbers too
    // small) and once zoomed in, so the first frames of either compile nothing. Secret drawings
    // and boards of other sizes build theirs when first drawn.
    std::set<unsigned> variants;
    for (const auto& tile : TileTextureDef::all()) {
      std::array<float, kUniformFloats> u{};
      u[3] = 0.5f;
      u[19] = u[24] = 1;
      u[23] = 1;  // a board opens in full colour
      u[8] = tile.grid;
      u[9] = tile.frames;
      u[10] = tile.minFps;
      u[11] = tile.maxFps;
      u[25] = tile.displace;
      u[29] = tile.sparkle ? 0.85f : 0.0f;
      u[34] = tile.offset ? 1.0f : 0.0f;
      for (const double cellPixels : {1.0, 100.0}) variants.insert(shaderVariant(u, cellPixels, 1));
    }
    if (const auto looks = library.makeFunction(kLooksFragmentFunction))
      Device::shared().prewarmRenderPipeline(looksPipelineDescriptor(descriptor.vertexFunction, looks));
    const auto& fragment = *descriptor.fragmentFunction;
    const auto cellVertex = library.makeFunction(kCellVertexFunction);
    const auto cellFragment = library.makeFunction(kCellFragmentFunction);
    // The game screen's board keeps its frames in the canvas's byte order where the driver
    // renders to such storage; its cell quads' pipelines depend on which.
    const auto probe = Device::shared().makeTexture({.width = 1, .height = 1, .canvasOrder = true});
    const bool canvasOrder = probe && probe->storesCanvasOrder();
    std::set<unsigned> cellVariants;
    for (const unsigned variant : variants) {
      if (stopped()) return;
      Device::shared().prewarmRenderPipeline(
          boardPipelineDescriptor(descriptor.vertexFunction, withDefines(fragment, variant)));
      // Zoomed in, the same frames are drawn as cell quads, with the tile's cells in rectangles.
      if ((variant & kNoLabels) == 0) {
        for (const auto& kind : kCellQuadKinds)
          cellVariants.insert(kind.bit | cellQuadVariant(kind, variant, canvasOrder));
        cellVariants.insert(kCellFlat | kCellPlain);
        Device::shared().prewarmRenderPipeline(
            boardPipelineDescriptor(withDefines(*descriptor.vertexFunction, kTiledOnly),
                                    withDefines(fragment, variant | kNoLabels | kTiledOnly)));
      }
    }
    if (cellVertex && cellFragment)
      for (const unsigned variant : cellVariants) {
        if (stopped()) return;
        Device::shared().prewarmRenderPipeline(cellPipelineDescriptor(*cellVertex, *cellFragment, variant));
      }
  } catch (const std::exception&) {
    // A failed warm-up only means the first board compiles its own pipeline.
  }
}

// ---- textures ----------------------------------------------------------------------------------

bool BoardRenderer::makeNumberTexture(int cell) {
  const Bitmap atlas = numberAtlasBitmap(model->paletteCount(), cell * 3.0 / kAtlasCell);
  if (atlas.isEmpty()) {
    numTex_ = device_->makeTexture({1, 1});
  } else {
    // The labels are coverage only, so the four quarters of the atlas share one texture of a
    // quarter the size, one channel each: red the bottom-left quarter, green bottom-right, blue
    // top-left, alpha top-right (texture rows bottom-up, as every board texture is stored).
    // A quarter the memory is a quarter the cache misses of the shader's one label read; no
    // label crosses a quarter's edge (640 is five labels), so the filtered reads are the same.
    const int half = atlas.width() / 2;
    numTex_ = device_->makeTexture({half, half});
    if (numTex_) {
      std::vector<std::uint8_t> packed(static_cast<std::size_t>(half) * static_cast<std::size_t>(half) * 4);
      for (int t = 0; t < atlas.height(); ++t) {
        // Texture row t is the bitmap's row height - 1 - t.
        const std::uint8_t* source = atlas.data() + static_cast<std::size_t>(atlas.height() - 1 - t) * atlas.stride();
        const int quarterRow = t / half;
        std::uint8_t* line = packed.data() + static_cast<std::size_t>(t % half) * static_cast<std::size_t>(half) * 4;
        for (int x = 0; x < 2 * half; ++x)
          line[static_cast<std::size_t>(x % half) * 4 + static_cast<std::size_t>(x / half + 2 * quarterRow)] =
              source[static_cast<std::size_t>(x) * 4 + 3];
      }
      numTex_->replace({0, 0, half, half}, packed.data(), static_cast<std::size_t>(half) * 4);
    }
  }
  labelBoxes_ = labelInkBoxes(atlas, cell);
  numAtlasCell_ = cell;
  return numTex_ != nullptr;
}

std::array<float, BoardRenderer::kLabelBoxFloats> BoardRenderer::labelInkBoxes(const Bitmap& atlas, int cell) {
  std::array<float, kLabelBoxFloats> boxes{};  // all empty: no label square, no quad
  if (atlas.isEmpty() || cell <= 0) return boxes;
  // A filtered read at atlas position s (in texels) takes the two texels either side of s - 0.5,
  // so it can see ink only within 1.5 texels of the inked texels; the box keeps 3, and looks one
  // texel into the neighbouring squares, whose ink a read at the square's edge could reach.
  constexpr int kMargin = 3;
  for (std::int64_t i = 0; i < kMaxLabels; ++i) {
    const int x0 = static_cast<int>(i % 10) * cell, y0 = static_cast<int>(i / 10) * cell;
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int y = std::max(y0 - 1, 0); y < std::min(y0 + cell + 1, atlas.height()); ++y) {
      const std::uint8_t* line = atlas.data() + static_cast<std::size_t>(y) * atlas.stride();
      for (int x = std::max(x0 - 1, 0); x < std::min(x0 + cell + 1, atlas.width()); ++x) {
        if (line[static_cast<std::size_t>(x) * 4 + 3] == 0) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    if (left > right) continue;
    const auto local = [cell](int texel, int origin) {
      return std::clamp(static_cast<float>(texel - origin) / static_cast<float>(cell), 0.0f, 1.0f);
    };
    float* box = boxes.data() + i * 4;
    box[0] = local(left - kMargin, x0);
    box[1] = local(top - kMargin, y0);
    box[2] = local(right + 1 + kMargin, x0);
    box[3] = local(bottom + 1 + kMargin, y0);
  }
  return boxes;
}

int BoardRenderer::atlasCellPixels(double pixelsPerPoint) {
  if (!(pixelsPerPoint > 0) || pixelsPerPoint >= 3) return kAtlasCell;
  return std::max(32, static_cast<int>(std::lround(kAtlasCell * pixelsPerPoint / 3)));
}

Bitmap BoardRenderer::numberAtlasBitmap(std::int64_t paletteCount, double pixelsPerPoint) {
  // Laid out in squares of kAtlasCell, drawn at the square's own size in pixels.
  const int cell = atlasCellPixels(pixelsPerPoint);
  Bitmap bitmap(10 * cell, 10 * cell);
  if (bitmap.isEmpty()) return bitmap;
  platform::ui::Canvas canvas(bitmap, static_cast<double>(cell) / kAtlasCell);
  platform::ui::TextStyle style;
  style.font = AppFont::rounded(70.4, AppFont::kWeightBold);
  style.color = platform::ui::Color::white(0.12, 1);
  style.lineLimit = 1;
  const std::int64_t labels = std::min(std::max<std::int64_t>(paletteCount, 1), kMaxLabels);
  for (std::int64_t i = 0; i < labels; ++i) {
    const platform::ui::TextLayout layout(std::to_string(i + 1), style);
    const auto size = layout.size();
    // Centred in its square both ways, so the shader can map a cell straight onto its label.
    const double x = static_cast<double>((i % 10) * kAtlasCell) + (kAtlasCell - size.width) / 2;
    const double y = static_cast<double>((i / 10) * kAtlasCell) + (kAtlasCell - size.height) / 2;
    canvas.drawText(layout, {x, y});
  }
  return bitmap;
}

std::array<int, 2> BoardRenderer::paletteSize(const BoardModel& model) { return paletteExtent(model.paletteCount()); }

std::vector<std::uint8_t> BoardRenderer::paletteBytes(const BoardModel& model) {
  // 64 entries: the first 64 colours, then the white of cells without colour when there is room
  // for it; the rest transparent black. A wide palette holds every colour, the white after them.
  const auto [width, height] = paletteSize(model);
  const std::int64_t entries = static_cast<std::int64_t>(width) * height;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(entries) * 4, 0);
  const auto& rgb = model.paletteRGB();
  const std::int64_t count = std::min(model.paletteCount(), widePalette(model.paletteCount()) ? kMaxSlots - 1 : 64);
  for (std::int64_t i = 0; i < count && i < static_cast<std::int64_t>(rgb.size()); ++i) {
    std::uint8_t* p = &bytes[static_cast<std::size_t>(i) * 4];
    p[0] = channel(rgb[static_cast<std::size_t>(i)].red);
    p[1] = channel(rgb[static_cast<std::size_t>(i)].green);
    p[2] = channel(rgb[static_cast<std::size_t>(i)].blue);
    p[3] = 255;
  }
  if (count < entries) std::fill_n(&bytes[static_cast<std::size_t>(count) * 4], 4, std::uint8_t{255});
  return bytes;
}

std::vector<std::uint8_t> BoardRenderer::solutionBytes(const BoardModel& model) {
  std::vector<std::uint8_t> out;
  solutionBytes(model, out);
  return out;
}

namespace {

void cellStateBytes(std::span<const std::uint8_t> cells, std::int64_t cols, std::int64_t rows,
                    std::int64_t paletteCount, const std::int32_t* matrix, std::vector<std::uint8_t>& out) {
  static_assert(std::endian::native == std::endian::little, "a cell's bytes are read as one word");
  const auto size = static_cast<std::size_t>(cols * rows) * 4;
  if (cols < 0 || rows < 0 || cells.size() < size) throw std::invalid_argument("cell bytes do not cover the board");
  out.resize(size);
  CellStates(paletteCount, matrix)
      .rows({cells.data(), static_cast<std::size_t>(cols), static_cast<std::size_t>(rows), 0,
             static_cast<std::size_t>(rows)},
            out.data());
}

}  // namespace

void BoardRenderer::solutionBytes(const BoardModel& model, std::vector<std::uint8_t>& out) {
  cellStateBytes(model.bytes(), model.cols(), model.rows(), model.paletteCount(), model.matrix().data(), out);
}

void BoardRenderer::solutionBytes(std::span<const std::uint8_t> cells, std::int64_t cols, std::int64_t rows,
                                  std::int64_t paletteCount, std::vector<std::uint8_t>& out) {
  cellStateBytes(cells, cols, rows, paletteCount, nullptr, out);
}

void BoardRenderer::uploadSolution() {
  if (!solTex_) return;
  // Written band by band while the bands before are already being uploaded.
  const CellStates states(model->paletteCount(), model->matrix().data());
  const auto cols = static_cast<std::size_t>(model->cols()), rows = static_cast<std::size_t>(model->rows());
  const std::uint8_t* cells = model->bytes().data();
  solTex_->replace(
      {0, 0, static_cast<int>(cols), static_cast<int>(rows)}, states_, cols * 4,
      [&](int first, int count, std::uint8_t* out) {
        states.rows({cells, cols, rows, static_cast<std::size_t>(first), static_cast<std::size_t>(count)}, out);
      });
  looksStale_ = true;
}

void BoardRenderer::encodeLooks(platform::gpu::CommandBuffer& commands,
                                const std::array<float, kUniformFloats>& uniforms) {
  platform::gpu::RenderPassDescriptor pass;
  pass.colorAttachment.texture = looksTex_;
  pass.colorAttachment.loadAction = platform::gpu::LoadAction::DontCare;
  const auto encoder = commands.makeRenderCommandEncoder(pass);
  if (!encoder) return;
  const float vertex[4] = {1, 1, 1, 1};
  encoder->setRenderPipelineState(looksPipeline_);
  encoder->setVertexBytes(vertex, sizeof vertex, 0);
  encoder->setFragmentBytes(uniforms.data(), sizeof(float) * uniforms.size(), 0);
  encoder->setFragmentTexture(solTex_, 1);
  encoder->setFragmentTexture(colorMapTex_, 2);
  encoder->drawPrimitives(platform::gpu::PrimitiveType::Triangle, 0, 3);
  encoder->endEncoding();
  looksStale_ = false;
}

std::shared_ptr<Texture> BoardRenderer::tileTexture(std::int64_t index) {
  index = TileTextureDef::clampIndex(index);
  if (const auto it = tileCache_.find(index); it != tileCache_.end()) return it->second;
  const auto& def = TileTextureDef::all()[static_cast<std::size_t>(index)];
  const auto path = packageFolder(options_.imageDirectory, "images") / (std::string(def.file) + ".png");
  std::shared_ptr<Texture> texture;
  try {
    if (!texLoader_) texLoader_ = std::make_unique<platform::gpu::TextureLoader>(*device_);
    texture = texLoader_->newTexture(path, {false, platform::gpu::TextureOrigin::BottomLeft, false});
  } catch (const std::exception&) {
    texture = nullptr;
  }
  if (!texture) {
    boardRenderLog().error("tile texture '{}.png' failed to load", def.file);
    texture = tileTex_ ? tileTex_ : whiteTex_;
  }
  tileCache_[index] = texture;
  return texture;
}

// ---- the frame ---------------------------------------------------------------------------------

void BoardRenderer::drawableSizeWillChange(GPUView&, Size) { needsRedraw_ = true; }

void BoardRenderer::setViewSize(Size points) {
  if (!viewSize_ || viewSize_->width != points.width || viewSize_->height != points.height) needsRedraw_ = true;
  viewSize_ = points;
}

Size BoardRenderer::viewSize() const { return viewSize_.value_or(Size{0, 0}); }

Size BoardRenderer::frameViewSize(const GPUView& view) const { return viewSize_.value_or(view.drawableSize()); }

bool BoardRenderer::frameIsStatic() const {
  const auto& tile = TileTextureDef::all()[static_cast<std::size_t>(TileTextureDef::clampIndex(currentTileIndex_))];
  return !(!camera_.isStill() || !pendingWaves_.empty() || !pendingFireworks_.empty() || tile.needsContinuousRedraw() ||
           timelapse_ || needsRedraw_ || pendingFirstTimelapse_);
}

void BoardRenderer::draw(GPUView& view) {
  platform::assertOnMainLoop();
  const Size vs = frameViewSize(view);
  reactToModel(vs);
  if (timelapse_) advanceTimelapse(vs);
  stepFocusAnimation();
  publishTutorialPoint(vs);
  stepInertia(vs);
  followResultCenter();
  releaseWaves(vs);
  releaseFireworks();
  // A stored index outside the table is clamped, so the frame always has a row to read.
  const std::int64_t tileIndex = TileTextureDef::clampIndex(model->tileTextureIndex.get());
  if (tileIndex != currentTileIndex_) {
    currentTileIndex_ = tileIndex;
    tileTex_ = tileTexture(tileIndex);
    needsRedraw_ = true;
  }
  if (frameIsStatic()) return;
  needsRedraw_ = false;

  const auto uniforms = uniformBlock(vs);
  const Size pixels = view.drawableSize();
  auto pass = view.currentRenderPassDescriptor();
  // A board over the whole drawn area draws every pixel of it with alpha 1 (the board's tint is
  // opaque white), whether as cell quads or by the full-view shader: clearing it first would only
  // write each pixel twice.
  const platform::gpu::ScissorRect whole{0, 0, static_cast<int>(pixels.width), static_cast<int>(pixels.height)};
  const bool covered =
      pass && CellQuadLayout(uniforms, model->cols(), model->rows(), pixels).covers(view.drawnArea().value_or(whole));
  if (covered) pass->colorAttachment.loadAction = platform::gpu::LoadAction::DontCare;
  const auto drawable = view.currentDrawable();
  const auto commands = pass && drawable ? queue_->makeCommandBuffer() : nullptr;
  // The cells' looks follow their states: made again, for every cell at once, after a change.
  if (commands && looksStale_) encodeLooks(*commands, uniforms);
  // The labels follow the screen's density: a view shown at fewer pixels a point takes a smaller
  // atlas, so a label is shrunk as much on its way to a cell as on the phone's screen.
  if (viewSize_ && vs.width > 0) {
    const int cell = atlasCellPixels(pixels.width / vs.width);
    if (cell != numAtlasCell_) makeNumberTexture(cell);
  }
  auto encoder = commands ? commands->makeRenderCommandEncoder(*pass) : nullptr;
  if (!encoder) {
    // Nothing to draw into this time (both targets still busy): the change is still to be shown,
    // so the next frame tries again instead of leaving the old picture up for good.
    needsRedraw_ = true;
    return;
  }
  bindBoard(*encoder, uniforms);
  lastFrameCovered_ = covered;
  lastFrameCellQuads_ = drawsCellQuads(uniforms, pixels.width, model->cols()) &&
                        encodeCellQuads(*commands, *pass, encoder, uniforms, pixels);
  if (!lastFrameCellQuads_) {
    const float vertex[4] = {1, 1, 1, 1};
    encoder->setRenderPipelineState(pipelineFor(uniforms, pixels.width));
    encoder->setVertexBytes(vertex, sizeof vertex, 0);
    encoder->drawPrimitives(platform::gpu::PrimitiveType::Triangle, 0, 3);
  }
  encoder->endEncoding();
  commands->present(drawable);
  commands->commit();
  ++drawnFrames_;
}

void BoardRenderer::bindBoard(platform::gpu::RenderCommandEncoder& encoder,
                              const std::array<float, kUniformFloats>& uniforms) {
  encoder.setFragmentBytes(uniforms.data(), sizeof(float) * uniforms.size(), 0);
  encoder.setFragmentTexture(numTex_, 0);
  encoder.setFragmentTexture(solTex_, 1);
  encoder.setFragmentTexture(colorMapTex_, 2);
  encoder.setFragmentTexture(tileTex_, 3);
  encoder.setFragmentTexture(starTex_, 4);
  encoder.setFragmentTexture(model->isSecret.get() ? secretTex_ : whiteTex_, 5);
  encoder.setFragmentTexture(looksTex_, kLooksTexture);
  encoder.setFragmentSamplerState(repeatBilinearS_, 0);
  encoder.setFragmentSamplerState(clampBilinearS_, 1);
}

std::array<float, BoardRenderer::kUniformFloats> BoardRenderer::uniformBlock(Size viewSize) const {
  std::array<float, kUniformFloats> u{};
  const auto& tile = TileTextureDef::all()[static_cast<std::size_t>(TileTextureDef::clampIndex(currentTileIndex_))];
  const double w = viewSize.width > 0 ? viewSize.width : 1;
  const float a = static_cast<float>(viewSize.height / w);
  const float cols = static_cast<float>(model->cols());
  const float b = std::min(0.4f * a, 0.5f) * (1 - 0.15f * std::clamp((a - 16.0f / 9.0f) / (-4.0f / 9.0f), 0.0f, 1.0f));
  const float m = maxZoom();
  const float zoom = camera_.zoom();
  const BoardVec center = camera_.center();
  const float lnMin = -0.1625189f;
  const float fraction = m > kMinZoom ? std::clamp((std::log(zoom) - lnMin) / (std::log(m) - lnMin), 0.0f, 1.0f) : 0.0f;
  u[0] = 0.5f;
  u[1] = 1 - camera_.viewCenterY();
  u[2] = a;
  u[3] = b;
  u[4] = (center.x - 0.5f) * cols;
  u[5] = (0.5f - center.y) * cols;
  u[8] = tile.grid;
  u[9] = tile.frames;
  u[10] = tile.minFps;
  u[11] = tile.maxFps;
  u[12] = static_cast<float>(now() - startTime_);
  u[13] = gyroSigned_;
  u[14] = gyroUnsigned_;
  u[16] = 1.0f;
  u[17] = static_cast<float>(model->selectedIndex.get() - 1);
  u[18] = cols;
  u[19] = zoom;
  u[20] = tile.randomness;
  u[21] = fraction;
  u[22] = tile.applyOnZoomOut;
  u[23] = satUniform_;
  u[24] = independentZoomUniform_;
  u[25] = tile.displace;
  u[26] = tile.noiseScale;
  u[27] = tile.noiseSpeed;
  u[28] = tile.gyroFactor;
  u[29] = tile.sparkle ? 0.85f : 0.0f;
  u[30] = 0.5f;
  u[31] = 3.0f;
  u[32] = model->isSecret.get() ? secretAlpha_ : 0.0f;
  u[33] = 0.9f;
  u[34] = tile.offset ? 1.0f : 0.0f;
  return u;
}

// ---- shader variants ----------------------------------------------------------------------------

unsigned BoardRenderer::shaderVariant(const std::array<float, kUniformFloats>& u, double drawableWidth,
                                      std::int64_t cols) {
  unsigned variant = 0;
  // The width of a cell in pixels, as the shader measures it (its x changes by cols / scale over
  // the drawable's width).
  const double cellPixels = 2.0 * u[3] * u[19] * u[24] * drawableWidth /
                            static_cast<double>(std::max<std::int64_t>(cols, 1));
  if (cellPixels >= 0 && cellPixels < kLabelCellPixels) variant |= kNoLabels;
  if (!(u[25] > 0)) variant |= kNoDisplace;
  if (!(u[29] > 0)) variant |= kNoSparkle;
  if (!(u[32] > 0)) variant |= kNoSecret;
  if (u[23] == 1) variant |= kNoDesaturate;
  if (u[10] > 0) {
    variant |= kTileTimed;
  } else if (u[34] > 0.5f) {
    variant |= kTileOffset;
  } else {
    const float grid = std::max(u[8], 1.0f);
    const float cells = std::max(std::min(grid * grid, u[9]), 1.0f);
    variant |= grid == 1 && cells == 1 ? kTileSingle : kTileStill;
  }
  return variant;
}

std::string BoardRenderer::shaderVariantSource(const std::string& source, unsigned variant) {
  static constexpr std::pair<unsigned, const char*> kDefines[] = {
      {kNoLabels, "NO_LABELS"},     {kNoDisplace, "NO_DISPLACE"},
      {kNoSparkle, "NO_SPARKLE"},   {kNoSecret, "NO_SECRET"},
      {kTileStill, "TILE_STILL"},   {kTileTimed, "TILE_TIMED"},
      {kTileOffset, "TILE_OFFSET"}, {kTileSingle, "TILE_SINGLE"},
      {kCellFlat, "CELL_FLAT"},     {kCellLabel, "CELL_LABEL"},
      {kTiledOnly, "TILED_ONLY"},   {kNoDesaturate, "NO_DESATURATE"},
      {kCellPlain, "CELL_PLAIN"},   {kCellInterpolated, "CELL_INTERPOLATED"},
  };
  std::string defines;
  for (const auto& [bit, name] : kDefines)
    if ((variant & bit) != 0) defines += std::string("#define ") + name + "\n";
  // After the first line, which holds the #version the language wants first.
  const auto eol = source.find('\n');
  if (eol == std::string::npos) return source + "\n" + defines;
  return source.substr(0, eol + 1) + defines + source.substr(eol + 1);
}

const std::shared_ptr<platform::gpu::RenderPipelineState>& BoardRenderer::pipelineFor(
    const std::array<float, kUniformFloats>& uniforms, double drawableWidth) {
  return variantPipeline(shaderVariant(uniforms, drawableWidth, model->cols()));
}

const std::shared_ptr<platform::gpu::RenderPipelineState>& BoardRenderer::variantPipeline(unsigned variant) {
  if (const auto it = variants_.find(variant); it != variants_.end()) return it->second;
  // Built once per renderer and variant (the device keeps the program, so later boards link
  // nothing). A variant that cannot be built falls back to the full shader, which draws the same.
  // The tile's rectangles take the vertex function's own variant too (see pixel_unity_vert).
  auto vertex = (variant & kTiledOnly) != 0 ? withDefines(*vertexFunction_, kTiledOnly) : vertexFunction_;
  auto descriptor = boardPipelineDescriptor(std::move(vertex), withDefines(*fragmentFunction_, variant & ~kOpaque));
  if ((variant & kOpaque) != 0) descriptor.blendingEnabled = false;
  std::shared_ptr<platform::gpu::RenderPipelineState> built;
  try {
    built = device_->makeRenderPipelineState(descriptor);
  } catch (const std::exception& e) {
    boardRenderLog().error("board shader variant {} not built, the full shader draws instead: {}", variant, e.what());
  }
  return variants_[variant] = built ? built : pipeline_;
}

bool BoardRenderer::drawsCellQuads(const std::array<float, kUniformFloats>& u, double drawableWidth,
                                   std::int64_t cols) {
  const double cellPixels = 2.0 * u[3] * u[19] * u[24] * drawableWidth /
                            static_cast<double>(std::max<std::int64_t>(cols, 1));
  return cellPixels >= kCellQuadPixels;
}

const std::shared_ptr<platform::gpu::RenderPipelineState>& BoardRenderer::cellPipelineFor(unsigned kind,
                                                                                          unsigned variant) {
  const unsigned key = kind | variant;
  if (const auto it = cellPipelines_.find(key); it != cellPipelines_.end()) return it->second;
  std::shared_ptr<platform::gpu::RenderPipelineState> built;
  try {
    built = device_->makeRenderPipelineState(cellPipelineDescriptor(*cellVertexFunction_, *cellFragmentFunction_, key));
  } catch (const std::exception& e) {
    boardRenderLog().error("board cell shader {} not built, the full-view shader draws instead: {}", key, e.what());
  }
  return cellPipelines_[key] = built;
}

bool BoardRenderer::encodeCellQuads(platform::gpu::CommandBuffer& commands,
                                    const platform::gpu::RenderPassDescriptor& pass,
                                    std::shared_ptr<platform::gpu::RenderCommandEncoder>& encoder,
                                    const std::array<float, kUniformFloats>& uniforms, Size drawable) {
  if (!cellVertexFunction_ || !cellFragmentFunction_) return false;
  const unsigned variant = shaderVariant(uniforms, drawable.width, model->cols());
  const auto& target = pass.colorAttachment.texture;
  const bool canvasOrder = target && target->storesCanvasOrder();
  std::shared_ptr<platform::gpu::RenderPipelineState> quads[std::size(kCellQuadKinds)];
  for (std::size_t i = 0; i < std::size(kCellQuadKinds); ++i) {
    quads[i] = cellPipelineFor(kCellQuadKinds[i].bit, cellQuadVariant(kCellQuadKinds[i], variant, canvasOrder));
    if (!quads[i]) return false;
  }
  // Without the secret overlay a flat cell's pixels are all one colour, known before the frame:
  // each colour's cells go as one draw of that colour, in a pass before the rest. llvmpipe fills
  // such a program's rectangles straight into the target only in a 64-pixel tile where all that
  // was sent with them can be filled so (a label's quad in it and the whole tile is shaded the
  // general way), hence the pass of their own. It does so for B, G, R, A targets alone: into
  // others the one flat draw in the one pass costs less.
  const bool fills = canvasOrder && (variant & kNoSecret) != 0 && paletteWidth_ > 0;
  const auto plain = fills ? cellPipelineFor(kCellFlat | kCellPlain, 0) : nullptr;
  const CellQuadLayout layout(uniforms, model->cols(), model->rows(), drawable);
  const auto cells = layout.visible();
  // Cells are at least kCellQuadPixels wide, so the visible ones are few (thousands at most).
  if (cells.cols * cells.rows == 0) return true;  // the board is off the view: the cleared pass is the frame
  const auto lines = layout.tieLines(cells);
  if (lines.size() > kMaxTieLines) return false;
  const auto tiled = tiledRects(states_, model->cols(), model->rows(), cells, kMaxTiledRects);
  if (tiled.size() > kMaxTiledRects) return false;

  auto rects = flatRects(states_, model->cols(), model->rows(), cells);
  // The plain draws' colours, in the order of their rectangles: those of one colour together.
  std::vector<std::pair<std::array<float, 4>, int>> colours;  // a colour and its rectangles
  if (plain) {
    std::vector<std::pair<std::array<float, 4>, CellRect>> coloured;
    coloured.reserve(rects.size());
    for (const auto& rect : rects) {
      const std::uint8_t* state = states_.bytes().data() +
                                  static_cast<std::size_t>((model->rows() - 1 - rect.row0) * model->cols() +
                                                           rect.col0) *
                                      4;
      coloured.emplace_back(flatCellColour(state, paletteBytes_, paletteWidth_, uniforms[17], uniforms[23]), rect);
    }
    std::stable_sort(coloured.begin(), coloured.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < coloured.size(); ++i) {
      rects[i] = coloured[i].second;
      if (colours.empty() || colours.back().first != coloured[i].first) colours.emplace_back(coloured[i].first, 0);
      ++colours.back().second;
    }
  }
  const auto flatCount = rects.size();
  const auto runs = labelRuns(states_, model->cols(), model->rows(), cells, layout.cellPixels() < kLabelRunPixels);
  rects.insert(rects.end(), runs.begin(), runs.end());
  if (rects.size() > static_cast<std::size_t>(1 << 24)) return false;
  if (!uploadCellRects(cellRectBytes(rects, kCellRectsPerRow))) return false;
  encoder->setFragmentTexture(cellRectTex_, kCellRectTexture);

  // One draw of the cell-quad program over `drawn` rectangles from `first`, keeping `kept`.
  const auto drawRects = [&](int first, int drawn, float kept) {
    const float head[12] = {1,
                            1,
                            1,
                            1,
                            static_cast<float>(first),
                            0,
                            0,
                            kept,
                            static_cast<float>(drawable.width),
                            static_cast<float>(drawable.height),
                            static_cast<float>(1 / drawable.width),
                            static_cast<float>(1 / drawable.height)};
    std::array<float, 12 + kLabelBoxFloats> record{};
    std::copy(std::begin(head), std::end(head), record.begin());
    std::copy(labelBoxes_.begin(), labelBoxes_.end(), record.begin() + 12);
    encoder->setVertexBytes(record.data(), sizeof(float) * record.size(), 0);
    encoder->drawPrimitives(platform::gpu::PrimitiveType::Triangle, 0, 6, drawn);
  };
  if (plain) {
    encoder->setRenderPipelineState(plain);
    int first = 0;
    for (const auto& [colour, count] : colours) {
      encoder->setFragmentBytes(colour.data(), sizeof(float) * colour.size(), 1);
      drawRects(first, count, kKeptFlatRects);
      first += count;
    }
    // The rest in a pass of its own, onto what this one drew.
    if (!colours.empty()) {
      encoder->endEncoding();
      auto next = pass;
      next.colorAttachment.loadAction = platform::gpu::LoadAction::Load;
      encoder = commands.makeRenderCommandEncoder(next);
      if (!encoder) return false;
      bindBoard(*encoder, uniforms);
      encoder->setFragmentTexture(cellRectTex_, kCellRectTexture);
    }
  }
  // Each draw's first rectangle and count.
  const std::pair<int, int> drawnRects[] = {{0, plain ? 0 : static_cast<int>(flatCount)},
                                            {static_cast<int>(flatCount), static_cast<int>(runs.size())}};
  for (std::size_t i = 0; i < std::size(kCellQuadKinds); ++i) {
    const auto [first, drawn] = drawnRects[i];
    if (drawn == 0) continue;
    encoder->setRenderPipelineState(quads[i]);
    drawRects(first, drawn, kCellQuadKinds[i].kept);
  }
  // The tile's cells take the full-view shader, confined to their rectangles: its filtered tile
  // reads at its own positions give exactly its picture (a read a hair's breadth elsewhere can
  // round a step differently through the tile's sharp edges). It leaves out the labels and the
  // unpainted look, which those cells do not show, and the tie lines use it whole.
  const float vertex[4] = {1, 1, 1, 1};
  encoder->setVertexBytes(vertex, sizeof vertex, 0);
  if (!tiled.empty()) {
    encoder->setRenderPipelineState(variantPipeline(variant | kNoLabels | kTiledOnly | kOpaque));
    for (const auto& rect : tiled) {
      const auto scissor = layout.pixels(rect.col0, rect.col1, rect.row0, rect.row1);
      if (scissor.width == 0) continue;
      encoder->setScissorRect(scissor);
      encoder->drawPrimitives(platform::gpu::PrimitiveType::Triangle, 0, 3);
    }
  }
  if (!lines.empty()) {
    encoder->setRenderPipelineState(variantPipeline(variant));
    for (const auto& line : lines) {
      encoder->setScissorRect(line);
      encoder->drawPrimitives(platform::gpu::PrimitiveType::Triangle, 0, 3);
    }
  }
  return true;
}

std::array<float, 4> BoardRenderer::flatCellColour(const std::uint8_t* state, std::span<const std::uint8_t> palette,
                                                   int paletteWidth, float selectedSlot, float saturation) {
  // The look: a narrow palette's position over 64 in red, a wide one's slot in red and 255 - alpha.
  const bool wide = paletteWidth > kPaletteSide;
  const std::int64_t slot = wide ? state[0] + 256 * (255 - state[3])
                                 : static_cast<std::int64_t>(std::floor(state[0] / 255.0f * 64.0f + 0.5f));
  static constexpr std::uint8_t kNone[4] = {0, 0, 0, 0};
  const auto entry = [&](std::int64_t i) {
    return i >= 0 && static_cast<std::size_t>(i + 1) * 4 <= palette.size() ? palette.data() + i * 4 : kNone;
  };
  // Whether the cell is the background's tells only the secret overlay, not shown here.
  const std::uint8_t* colour = entry(wide ? slot : std::min<std::int64_t>(slot, kPaletteEntries - 1));
  const bool paintable = state[1] >= 128, painted = state[2] >= 128;
  static constexpr std::uint8_t kWhite[4] = {255, 255, 255, 255};
  if (!wide && slot > kPaletteEntries - 1) colour = kWhite;
  std::array<float, 3> c{colour[0] / 255.0f, colour[1] / 255.0f, colour[2] / 255.0f};
  const auto luminance = [](const std::array<float, 3>& v) { return v[0] * 0.299f + v[1] * 0.587f + v[2] * 0.114f; };
  // Unpainted: a light grey of the colour's lightness, darker for the selected colour.
  if (paintable && !painted) {
    const float code = static_cast<float>(std::min<std::int64_t>(slot, 229));
    const bool selected = std::abs(code - selectedSlot) < 0.5f;
    c.fill(selected ? 0.62f : 0.80f + 0.18f * luminance(c));
  }
  const float l = luminance(c);
  std::array<float, 4> out{0, 0, 0, 1};  // the board's tint is opaque white
  for (std::size_t i = 0; i < 3; ++i) {
    const float v = std::clamp(l * (1 - saturation) + c[i] * saturation, 0.0f, 1.0f);
    out[i] = std::round(v * 255.0f) / 255.0f;
  }
  return out;
}

bool BoardRenderer::uploadCellRects(std::vector<std::uint8_t> bytes) {
  const int width = 2 * kCellRectsPerRow;
  const int height = static_cast<int>(bytes.size() / (static_cast<std::size_t>(width) * 4));
  if (!cellRectTex_ || cellRectTex_->height() < height) {
    int made = 1;  // a row at least: the quads' vertex function reads the texture in every draw
    while (made < height) made *= 2;
    auto texture = device_->makeTexture({width, made});
    if (!texture) return false;
    cellRectTex_ = std::move(texture);
    cellRectBytes_.clear();
  }
  // A still camera over an unchanged board gives the same rectangles: nothing to upload.
  if (height > 0 && bytes != cellRectBytes_) {
    cellRectTex_->replace({0, 0, width, height}, bytes.data(), static_cast<std::size_t>(width) * 4);
    cellRectBytes_ = std::move(bytes);
  }
  return true;
}

// ---- fallback picture --------------------------------------------------------------------------

namespace {

// Redraws the board on the CPU whenever its revision or selection changes. Main loop.
class BoardFallbackSource final : public platform::ui::GPUContentSource {
 public:
  BoardFallbackSource(std::shared_ptr<BoardModel> model, double cellPixels)
      : model_(std::move(model)), cellPixels_(std::max(1.0, cellPixels)) {}

  std::shared_ptr<const Bitmap> currentFrame() override {
    const auto revision = model_->revision.get();
    if (frame_ && revision == drawnRevision_) return frame_;
    const Size size = pixelSize();
    auto bitmap = std::make_shared<Bitmap>(static_cast<int>(size.width), static_cast<int>(size.height));
    std::vector<std::vector<std::int64_t>> matrix(static_cast<std::size_t>(model_->rows()));
    std::set<std::int64_t> shown;
    for (std::int64_t row = 0; row < model_->rows(); ++row) {
      auto& line = matrix[static_cast<std::size_t>(row)];
      line.resize(static_cast<std::size_t>(model_->cols()));
      for (std::int64_t col = 0; col < model_->cols(); ++col) {
        const std::int64_t v = model_->value(col, row);
        line[static_cast<std::size_t>(col)] = v;
        if (v < 0 || model_->isPainted(col, row)) shown.insert(row * model_->cols() + col);
      }
    }
    std::map<std::int64_t, BoardImageHelpers::RGB8> palette;
    const auto& rgb = model_->paletteRGB();
    for (std::int64_t n = 1; n <= model_->paletteCount() && n <= static_cast<std::int64_t>(rgb.size()); ++n) {
      const auto& c = rgb[static_cast<std::size_t>(n - 1)];
      palette[n] = {channel(c.red), channel(c.green), channel(c.blue)};
    }
    BoardImageHelpers::SnapshotOptions options;
    options.includeNegative = true;
    options.painted = std::move(shown);
    options.cell = cellPixels_;
    BoardImageHelpers::drawGridSnapshot(*bitmap, matrix, model_->cols(), palette, options);
    frame_ = std::move(bitmap);
    drawnRevision_ = revision;
    return frame_;
  }

  Size pixelSize() const override {
    return {static_cast<double>(model_->cols()) * cellPixels_, static_cast<double>(model_->rows()) * cellPixels_};
  }

 private:
  std::shared_ptr<BoardModel> model_;
  double cellPixels_;
  std::shared_ptr<const Bitmap> frame_;
  std::int64_t drawnRevision_ = -1;
};

}  // namespace

std::shared_ptr<platform::ui::GPUContentSource> BoardRenderer::makeFallbackSource(std::shared_ptr<BoardModel> model,
                                                                                  double cellPixels) {
  if (!model) return nullptr;
  return std::make_shared<BoardFallbackSource>(std::move(model), cellPixels);
}

}  // namespace dotwell
