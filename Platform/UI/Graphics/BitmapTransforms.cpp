// Every transform here is a mapping of whole pixels: for each output pixel, the source pixel it
// copies (turns, mirrors, nearest scaling) or the source area it averages (box scaling).
#include <Platform/UI/Graphics/BitmapTransforms.h>

#include <algorithm>
#include <cstring>

namespace platform::ui {
namespace {

// For output pixel (x, y) of a picture `w` × `h` (the stored picture's size), the stored pixel
// it shows. Out of the eight orientations, 5 to 8 are seen `h` wide and `w` tall.
struct SourcePixel {
  int x, y;
};

SourcePixel storedPixelFor(PhotoOrientation orientation, int x, int y, int w, int h) {
  switch (orientation) {
    case PhotoOrientation::Up: return {x, y};
    case PhotoOrientation::UpMirrored: return {w - 1 - x, y};
    case PhotoOrientation::Down: return {w - 1 - x, h - 1 - y};
    case PhotoOrientation::DownMirrored: return {x, h - 1 - y};
    case PhotoOrientation::LeftMirrored: return {y, x};                   // transposed
    case PhotoOrientation::Right: return {y, h - 1 - x};                  // a clockwise turn
    case PhotoOrientation::RightMirrored: return {w - 1 - y, h - 1 - x};  // transposed across the other diagonal
    case PhotoOrientation::Left: return {w - 1 - y, x};                   // a counter-clockwise turn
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
    columns[static_cast<std::size_t>(x)] = static_cast<int>((std::int64_t{2} * x + 1) * source.width() / (std::int64_t{2} * width));
  for (int y = 0; y < height; ++y) {
    const int sy = static_cast<int>((std::int64_t{2} * y + 1) * source.height() / (std::int64_t{2} * height));
    for (int x = 0; x < width; ++x) copyPixel(source, columns[static_cast<std::size_t>(x)], sy, out, x, y);
  }
  return out;
}

Bitmap scaledDownByArea(const Bitmap& source, int width, int height) {
  if (source.isEmpty() || width <= 0 || height <= 0) return {};
  width = std::min(width, source.width());
  height = std::min(height, source.height());
  if (width == source.width() && height == source.height()) return source;
  const int sw = source.width(), sh = source.height();
  // Each output pixel covers sw/width × sh/height source pixels; edges shared between two output
  // pixels are split by weight. Weights are in units of 1/width (across) and 1/height (down), so
  // the sums stay integers: a source pixel fully inside an output pixel weighs width · height.
  struct Span {
    int first, last;            // source pixels touched
    int firstWeight, lastWeight;  // their share in units of 1/out
  };
  auto spans = [](int in, int out) {
    std::vector<Span> result(static_cast<std::size_t>(out));
    for (int o = 0; o < out; ++o) {
      const std::int64_t start = std::int64_t{o} * in, end = std::int64_t{o + 1} * in;  // in units of 1/out
      Span s{};
      s.first = static_cast<int>(start / out);
      s.last = static_cast<int>((end - 1) / out);
      s.firstWeight = static_cast<int>(std::min<std::int64_t>((s.first + 1) * std::int64_t{out}, end) - start);
      s.lastWeight = static_cast<int>(end - std::max<std::int64_t>(std::int64_t{s.last} * out, start));
      result[static_cast<std::size_t>(o)] = s;
    }
    return result;
  };
  const auto across = spans(sw, width), down = spans(sh, height);
  auto weightOf = [](const Span& s, int i, int out) {
    if (s.first == s.last) return s.firstWeight;
    if (i == s.first) return s.firstWeight;
    if (i == s.last) return s.lastWeight;
    return out;
  };
  Bitmap out(width, height);
  std::vector<std::uint64_t> row(static_cast<std::size_t>(width) * 4);
  const std::uint64_t total = static_cast<std::uint64_t>(sw) * static_cast<std::uint64_t>(sh);
  for (int oy = 0; oy < height; ++oy) {
    std::fill(row.begin(), row.end(), 0);
    const Span& dy = down[static_cast<std::size_t>(oy)];
    for (int sy = dy.first; sy <= dy.last; ++sy) {
      const std::uint64_t wy = static_cast<std::uint64_t>(weightOf(dy, sy, height));
      const std::uint8_t* src = source.data() + static_cast<std::size_t>(sy) * source.stride();
      for (int ox = 0; ox < width; ++ox) {
        const Span& dx = across[static_cast<std::size_t>(ox)];
        std::uint64_t* acc = row.data() + static_cast<std::size_t>(ox) * 4;
        for (int sx = dx.first; sx <= dx.last; ++sx) {
          const std::uint64_t w = wy * static_cast<std::uint64_t>(weightOf(dx, sx, width));
          const std::uint8_t* p = src + static_cast<std::size_t>(sx) * 4;
          acc[0] += p[0] * w;
          acc[1] += p[1] * w;
          acc[2] += p[2] * w;
          acc[3] += p[3] * w;
        }
      }
    }
    std::uint8_t* dst = out.data() + static_cast<std::size_t>(oy) * out.stride();
    for (std::size_t i = 0; i < row.size(); ++i) dst[i] = static_cast<std::uint8_t>((row[i] + total / 2) / total);
  }
  return out;
}

Bitmap uprightBitmap(const Bitmap& stored, PhotoOrientation orientation) {
  if (orientation == PhotoOrientation::Up || stored.isEmpty()) return stored;
  const int w = stored.width(), h = stored.height();
  Bitmap out = swapsSides(orientation) ? Bitmap(h, w) : Bitmap(w, h);
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) {
      const SourcePixel s = storedPixelFor(orientation, x, y, w, h);
      copyPixel(stored, s.x, s.y, out, x, y);
    }
  return out;
}

Bitmap rotatedClockwise(const Bitmap& source) { return uprightBitmap(source, PhotoOrientation::Right); }
Bitmap rotatedHalfTurn(const Bitmap& source) { return uprightBitmap(source, PhotoOrientation::Down); }
Bitmap rotatedCounterClockwise(const Bitmap& source) { return uprightBitmap(source, PhotoOrientation::Left); }
Bitmap mirroredHorizontally(const Bitmap& source) { return uprightBitmap(source, PhotoOrientation::UpMirrored); }

}  // namespace platform::ui
