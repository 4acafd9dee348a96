// Every transform here is a mapping of whole pixels: for each output pixel, the source pixel it
// copies (turns, mirrors, nearest scaling) or the source area it averages (box scaling).
#include <Platform/UI/Graphics/BitmapTransforms.h>

#include <algorithm>
#include <limits>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace platform::ui {
namespace {

// For output pixel (x, y) of a picture `w` × `h` (the stored picture's size), the stored pixel
// it shows. Out of the eight orientations, 5 to 8 are seen `h` wide and `w` tall.
struct SourcePixel {
  int x, y;
};

SourcePixel storedPixelFor(PhotoOrientation orientation, int x, int y, int w, int h) {
  switch (orientation) {
    case PhotoOrientation::Up:
      return {x, y};
    case PhotoOrientation::UpMirrored:
      return {w - 1 - x, y};
    case PhotoOrientation::Down:
      return {w - 1 - x, h - 1 - y};
    case PhotoOrientation::DownMirrored:
      return {x, h - 1 - y};
    case PhotoOrientation::LeftMirrored:
      return {y, x};  // transposed
    case PhotoOrientation::Right:
      return {y, h - 1 - x};  // a clockwise turn
    case PhotoOrientation::RightMirrored:
      return {w - 1 - y, h - 1 - x};  // transposed across the other diagonal
    case PhotoOrientation::Left:
      return {w - 1 - y, x};  // a counter-clockwise turn
  }
  return {x, y};
}

bool swapsSides(PhotoOrientation orientation) { return static_cast<int>(orientation) >= 5; }

void copyPixel(const Bitmap& from, int fx, int fy, Bitmap& to, int tx, int ty) {
  std::memcpy(to.data() + static_cast<std::size_t>(ty) * to.stride() + static_cast<std::size_t>(tx) * 4,
              from.data() + static_cast<std::size_t>(fy) * from.stride() + static_cast<std::size_t>(fx) * 4, 4);
}

}  // namespace

std::optional<Bitmap> croppedBitmap(const Bitmap& source, int x, int y, int width, int height) {
  if (width <= 0 || height <= 0 || x < 0 || y < 0) return std::nullopt;
  if (x > source.width() - width || y > source.height() - height) return std::nullopt;
  Bitmap out(width, height);
  for (int row = 0; row < height; ++row)
    std::memcpy(out.data() + static_cast<std::size_t>(row) * out.stride(),
                source.data() + static_cast<std::size_t>(y + row) * source.stride() + static_cast<std::size_t>(x) * 4,
                out.stride());
  return out;
}

Bitmap scaledNearest(const Bitmap& source, int width, int height) {
  if (source.isEmpty() || width <= 0 || height <= 0) return {};
  Bitmap out(width, height);
  std::vector<int> columns(static_cast<std::size_t>(width));
  // The source pixel under each output pixel's centre, in integers: (2x + 1) · sw / (2 · w).
  for (int x = 0; x < width; ++x)
    columns[static_cast<std::size_t>(x)] = static_cast<int>((std::int64_t{2} * x + 1) * source.width() /
                                                            (std::int64_t{2} * width));
  for (int y = 0; y < height; ++y) {
    const int sy = static_cast<int>((std::int64_t{2} * y + 1) * source.height() / (std::int64_t{2} * height));
    for (int x = 0; x < width; ++x) copyPixel(source, columns[static_cast<std::size_t>(x)], sy, out, x, y);
  }
  return out;
}

namespace {
using PixelSums = std::uint32_t __attribute__((vector_size(16)));
using PixelMeans = double __attribute__((vector_size(32)));
using PixelLevels = std::int32_t __attribute__((vector_size(16)));
using PixelLanes = std::uint8_t __attribute__((vector_size(16)));

struct Taps {
  std::vector<int> first, count, weights;  // per output pixel: first source pixel, how many, then their weights
  std::vector<std::size_t> offset;
};

#if defined(__x86_64__)
// Sixteen bytes as sixteen 16-bit lanes.
__attribute__((target("avx2"), always_inline)) inline __m256i widenedBytes(const std::uint8_t* p) {
  return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// Checked once, before any AVX2 code runs.
bool hasAVX2() {
  static const bool available = __builtin_cpu_supports("avx2");
  return available;
}

// Output row `y`'s rows weighed down into `column` (the row's 32-bit sums, a lane per channel)
// with 16-bit multiply-adds in place of whole 32-bit multiplies. Every row between the first and
// the last lies wholly inside the output row, so its weight is the output height: those rows are
// summed in 16-bit lanes and weighed once, paired with the first row, and the last row is weighed
// on its own. False, with nothing written, where 16-bit lanes would not hold the inner sums or
// the weights; the sums are the same integers as the plain loop's. Only called with AVX2 present.
__attribute__((target("avx2"))) bool weighRowsWithAVX2(const Bitmap& source, const Taps& down, std::size_t y,
                                                       int outHeight, std::uint32_t* column) {
  const int count = down.count[y];
  if (count < 2 || count - 2 > 32767 / 255 || outHeight > 32767) return false;
  const std::size_t stride = source.stride(), lanes = static_cast<std::size_t>(source.width()) * 4;
  const std::uint8_t* firstRow = source.data() + static_cast<std::size_t>(down.first[y]) * stride;
  const std::uint8_t* lastRow = firstRow + static_cast<std::size_t>(count - 1) * stride;
  const int* w = down.weights.data() + down.offset[y];
  // Pairs of 16-bit lanes (inner sum, first row) and (last row, nothing) times their weights.
  const __m256i innerAndFirst = _mm256_set1_epi32(
      static_cast<int>((static_cast<unsigned>(w[0]) << 16) | static_cast<unsigned>(outHeight)));
  const __m256i lastOnly = _mm256_set1_epi32(w[count - 1]);
  const __m256i zero = _mm256_setzero_si256();
  std::size_t i = 0;
  for (; i + 16 <= lanes; i += 16) {
    __m256i inner = zero;
    for (int k = 1; k < count - 1; ++k)
      inner = _mm256_add_epi16(inner, widenedBytes(firstRow + static_cast<std::size_t>(k) * stride + i));
    const __m256i first = widenedBytes(firstRow + i), last = widenedBytes(lastRow + i);
    // Unpacking works within each 128-bit half: `low` holds lanes 0-3 and 8-11, `high` 4-7 and 12-15.
    const __m256i low = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(inner, first), innerAndFirst),
                                         _mm256_madd_epi16(_mm256_unpacklo_epi16(last, zero), lastOnly));
    const __m256i high = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(inner, first), innerAndFirst),
                                          _mm256_madd_epi16(_mm256_unpackhi_epi16(last, zero), lastOnly));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(column + i), _mm256_permute2x128_si256(low, high, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(column + i + 8), _mm256_permute2x128_si256(low, high, 0x31));
  }
  for (; i < lanes; ++i) {
    std::uint32_t inner = 0;
    for (int k = 1; k < count - 1; ++k) inner += firstRow[static_cast<std::size_t>(k) * stride + i];
    column[i] = inner * static_cast<std::uint32_t>(outHeight) + firstRow[i] * static_cast<std::uint32_t>(w[0]) +
                lastRow[i] * static_cast<std::uint32_t>(w[count - 1]);
  }
  return true;
}
#endif
}  // namespace

// Built twice, for AVX2 (whole 32-bit multiplies, eight lanes) and for the baseline, and chosen
// when the program loads; with AVX2 the rows are weighed down by `weighRowsWithAVX2` wherever its
// 16-bit lanes hold them. The sums are integers either way, so every path gives the same pixels.
__attribute__((target_clones("avx2", "default"))) Bitmap scaledDownByArea(const Bitmap& source, int width, int height) {
  if (source.isEmpty() || width <= 0 || height <= 0) return {};
  width = std::min(width, source.width());
  height = std::min(height, source.height());
  if (width == source.width() && height == source.height()) return source;
  const int sw = source.width(), sh = source.height();
  // Output pixel o covers source pixels [o · in / out, (o + 1) · in / out). Measured in units of
  // 1/out, each source pixel is `out` wide and each output pixel `in`, so every overlap is a whole
  // number: the weights of one output pixel add up to `in` across and down. Separable: each source
  // row is first reduced across, then the rows are weighed down.
  auto taps = [](int in, int out) {
    Taps t;
    for (int o = 0; o < out; ++o) {
      const std::int64_t start = std::int64_t{o} * in, end = std::int64_t{o + 1} * in;
      const int first = static_cast<int>(start / out), last = static_cast<int>((end - 1) / out);
      t.first.push_back(first);
      t.count.push_back(last - first + 1);
      t.offset.push_back(t.weights.size());
      for (int i = first; i <= last; ++i)
        t.weights.push_back(static_cast<int>(std::min<std::int64_t>((i + 1) * std::int64_t{out}, end) -
                                             std::max<std::int64_t>(std::int64_t{i} * out, start)));
    }
    return t;
  };
  const Taps across = taps(sw, width), down = taps(sh, height);
  const std::uint64_t total = static_cast<std::uint64_t>(sw) * static_cast<std::uint64_t>(sh);
  const std::uint64_t scale = ((std::uint64_t{1} << 40) + total / 2) / total;
  // A full sum is at most 255 · sw · sh: while that fits 32 bits (sources up to about 16
  // megapixels, a thumbnail's DCT-scaled decode always) the rows are weighed down first, over
  // whole rows of contiguous 32-bit lanes the compiler vectorises, and each output row is then
  // reduced across once, with the taps padded to one count so the inner loop has a fixed length.
  // The sums are the same integers as below; the means are rounded in double lanes, so only a
  // mean lying exactly half-way between two levels may round the other way.
  if (total * 255 <= std::numeric_limits<std::uint32_t>::max()) {
    int maxTaps = 0;
    for (const int n : across.count) maxTaps = std::max(maxTaps, n);
    std::vector<int> padded(static_cast<std::size_t>(width) * static_cast<std::size_t>(maxTaps), 0);
    std::vector<int> firsts(static_cast<std::size_t>(width));
    for (int ox = 0; ox < width; ++ox) {
      const std::size_t o = static_cast<std::size_t>(ox);
      // The padded taps must stay inside the row: start them early enough at the right edge.
      const int first = std::min(across.first[o], sw - maxTaps);
      firsts[o] = first;
      for (int i = 0; i < across.count[o]; ++i)
        padded[o * static_cast<std::size_t>(maxTaps) + static_cast<std::size_t>(across.first[o] - first + i)] =
            across.weights[across.offset[o] + static_cast<std::size_t>(i)];
    }
    Bitmap out(width, height, Bitmap::Uncleared{});  // every byte of every row is written below
    const double inverseTotal = 1.0 / static_cast<double>(total);
    std::vector<std::uint32_t> column(static_cast<std::size_t>(sw) * 4);
    const std::size_t lanes = column.size();
    for (int oy = 0; oy < height; ++oy) {
      const std::size_t y = static_cast<std::size_t>(oy);
      std::uint32_t* col = column.data();
#if defined(__x86_64__)
      const bool weighed = hasAVX2() && weighRowsWithAVX2(source, down, y, height, col);
#else
      const bool weighed = false;
#endif
      for (int k = 0; !weighed && k < down.count[y]; ++k) {
        const std::uint8_t* row = source.data() + static_cast<std::size_t>(down.first[y] + k) * source.stride();
        const std::uint32_t wy = static_cast<std::uint32_t>(down.weights[down.offset[y] + static_cast<std::size_t>(k)]);
        if (k == 0) {
          for (std::size_t i = 0; i < lanes; ++i) col[i] = row[i] * wy;
        } else {
          for (std::size_t i = 0; i < lanes; ++i) col[i] += row[i] * wy;
        }
      }
      std::uint8_t* dst = out.data() + y * out.stride();
      for (int ox = 0; ox < width; ++ox) {
        const std::size_t o = static_cast<std::size_t>(ox);
        // The four channels of a pixel side by side in one vector register.
        const std::uint32_t* p = col + static_cast<std::size_t>(firsts[o]) * 4;
        const int* w = padded.data() + o * static_cast<std::size_t>(maxTaps);
        PixelSums sum = {0, 0, 0, 0};
        for (int i = 0; i < maxTaps; ++i, p += 4) {
          PixelSums v;
          std::memcpy(&v, p, sizeof v);
          sum += v * static_cast<std::uint32_t>(w[i]);
        }
        // The mean rounded to the nearest level, in double lanes (a sum below 2^32 is exact there).
        // A sum may pass 2^31, and doubles from unsigned lanes cost several steps without
        // AVX-512: the sum less 2^31 is read as a signed lane and 2^31 added back, exactly.
        const PixelLevels offsetSum = reinterpret_cast<PixelLevels>(sum ^ 0x80000000u);
        const PixelMeans mean = (__builtin_convertvector(offsetSum, PixelMeans) + 2147483648.0) * inverseTotal + 0.5;
        // Each level is below 256: the low byte of every lane, gathered by one byte shuffle.
        const PixelLevels level = __builtin_convertvector(mean, PixelLevels);
        PixelLanes levelBytes;
        std::memcpy(&levelBytes, &level, sizeof levelBytes);
        const PixelLanes packed = __builtin_shuffle(levelBytes,
                                                    PixelLanes{0, 4, 8, 12, 0, 4, 8, 12, 0, 4, 8, 12, 0, 4, 8, 12});
        std::memcpy(dst + o * 4, &packed, 4);
      }
    }
    return out;
  }
  Bitmap out(width, height, Bitmap::Uncleared{});  // every byte of every row is written below
  std::vector<std::uint64_t> sums(static_cast<std::size_t>(width) * 4);
  std::vector<std::uint32_t> reduced(static_cast<std::size_t>(width) * 4);
  int reducedRow = -1;
  auto reduceRow = [&](int sy) {
    const std::uint8_t* row = source.data() + static_cast<std::size_t>(sy) * source.stride();
    for (int ox = 0; ox < width; ++ox) {
      const std::size_t o = static_cast<std::size_t>(ox);
      const std::uint8_t* p = row + static_cast<std::size_t>(across.first[o]) * 4;
      const int* w = across.weights.data() + across.offset[o];
      std::uint32_t r = 0, g = 0, b = 0, a = 0;
      for (int i = 0, n = across.count[o]; i < n; ++i, p += 4) {
        r += p[0] * static_cast<std::uint32_t>(w[i]);
        g += p[1] * static_cast<std::uint32_t>(w[i]);
        b += p[2] * static_cast<std::uint32_t>(w[i]);
        a += p[3] * static_cast<std::uint32_t>(w[i]);
      }
      std::uint32_t* to = reduced.data() + o * 4;
      to[0] = r;
      to[1] = g;
      to[2] = b;
      to[3] = a;
    }
  };
  for (int oy = 0; oy < height; ++oy) {
    std::fill(sums.begin(), sums.end(), 0);
    for (int k = 0; k < down.count[static_cast<std::size_t>(oy)]; ++k) {
      const int sy = down.first[static_cast<std::size_t>(oy)] + k;
      const std::uint64_t wy = static_cast<std::uint64_t>(
          down.weights[down.offset[static_cast<std::size_t>(oy)] + static_cast<std::size_t>(k)]);
      // A source row on the boundary of two output rows is reduced once, for both.
      if (sy != reducedRow) {
        reduceRow(sy);
        reducedRow = sy;
      }
      const std::uint32_t* in = reduced.data();
      std::uint64_t* acc = sums.data();
      for (std::size_t i = 0, n = sums.size(); i < n; ++i) acc[i] += in[i] * wy;
    }
    std::uint8_t* dst = out.data() + static_cast<std::size_t>(oy) * out.stride();
    // A fixed-point multiply rather than a 64-bit division per channel: a sum is at most 255 times
    // the total, so sum · 2^40 / total fits in 64 bits, and the rounding of the factor moves no
    // result by a hundredth.
    for (std::size_t i = 0; i < sums.size(); ++i)
      dst[i] = static_cast<std::uint8_t>(
          std::min<std::uint64_t>(255, (sums[i] * scale + (std::uint64_t{1} << 39)) >> 40));
  }
  return out;
}

Bitmap uprightBitmap(const Bitmap& stored, PhotoOrientation orientation) {
  if (orientation == PhotoOrientation::Up || stored.isEmpty()) return stored;
  const int w = stored.width(), h = stored.height();
  Bitmap out = swapsSides(orientation) ? Bitmap(h, w) : Bitmap(w, h);
  // Every orientation is an affine map of whole pixels: the stored pixel under output (x, y) is
  // the one under (0, 0) plus x steps along one axis and y along another. The picture is walked
  // in blocks, so a turn, which reads the stored picture down its columns, stays within the cache.
  const SourcePixel origin = storedPixelFor(orientation, 0, 0, w, h);
  const SourcePixel alongX = storedPixelFor(orientation, 1, 0, w, h);
  const SourcePixel alongY = storedPixelFor(orientation, 0, 1, w, h);
  const auto stride = static_cast<std::ptrdiff_t>(stored.stride());
  const std::ptrdiff_t stepX = (alongX.x - origin.x) * std::ptrdiff_t{4} + (alongX.y - origin.y) * stride;
  const std::ptrdiff_t stepY = (alongY.x - origin.x) * std::ptrdiff_t{4} + (alongY.y - origin.y) * stride;
  const std::ptrdiff_t first = origin.y * stride + origin.x * std::ptrdiff_t{4};
  constexpr int kBlock = 64;
  for (int by = 0; by < out.height(); by += kBlock)
    for (int bx = 0; bx < out.width(); bx += kBlock) {
      const int endY = std::min(by + kBlock, out.height()), endX = std::min(bx + kBlock, out.width());
      for (int y = by; y < endY; ++y) {
        // Offsets, not pointers: the step past a row's last pixel may point outside the picture.
        std::ptrdiff_t from = first + y * stepY + bx * stepX;
        std::uint8_t* to = out.data() + static_cast<std::size_t>(y) * out.stride() + static_cast<std::size_t>(bx) * 4;
        for (int x = bx; x < endX; ++x, from += stepX, to += 4) std::memcpy(to, stored.data() + from, 4);
      }
    }
  return out;
}

Bitmap rotatedClockwise(const Bitmap& source) { return uprightBitmap(source, PhotoOrientation::Right); }
Bitmap rotatedHalfTurn(const Bitmap& source) { return uprightBitmap(source, PhotoOrientation::Down); }
Bitmap rotatedCounterClockwise(const Bitmap& source) { return uprightBitmap(source, PhotoOrientation::Left); }
Bitmap mirroredHorizontally(const Bitmap& source) { return uprightBitmap(source, PhotoOrientation::UpMirrored); }

}  // namespace platform::ui
