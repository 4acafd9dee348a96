// Image-to-grid import: the direct path for small pictures, and for larger ones an edge map
// (blur, colour Sobel, thinning, hysteresis), edge profiles, regularly spaced lines found through
// the profiles' autocorrelation, cell means and a ring-based background, with a uniform grid
// when no regular one shows. Both paths end in the same colour clustering and normalisation.
#include <Editor/Engine/PixelEditorImageImport.h>

#include <Editor/Engine/PixelEditorDraft.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace dotwell::pixel_import {

namespace {

/// Half away from zero.
long roundHalfAway(double v) { return std::lround(v); }

// The stride counts bytes per row and may be larger than width × 4. Row and column are not
// checked, so callers must stay inside the image.
RGBA32 pixelAt(const PremultipliedRGBA& image, int row, int col) {
  const auto* p = image.data + static_cast<std::size_t>(row) * image.stride + static_cast<std::size_t>(col) * 4;
  return {p[0], p[1], p[2], p[3]};
}

/// Quantises the coloured cells of `cells` (none: empty) into at most `maxColors` clusters and
/// writes foreground values; returns the palette.
std::vector<RGBA32> quantizeCells(const std::vector<std::optional<RGBA32>>& cells, int maxColors,
                                  std::vector<std::int64_t>& values) {
  std::vector<RGBA32> colours;
  std::vector<std::size_t> where;
  for (std::size_t i = 0; i < cells.size(); ++i)
    if (cells[i]) {
      // Only coloured cells are clustered. `where` remembers the cell each colour came from, so
      // that the cluster numbers can be written back to the right places while the other cells
      // stay 0.
      colours.push_back(*cells[i]);
      where.push_back(i);
    }
  const auto q = quantize(colours, maxColors);
  values.assign(cells.size(), 0);
  for (std::size_t k = 0; k < where.size(); ++k) values[where[k]] = pixel_cell::foreground(q.indices[k]);
  return q.palette;
}

// Clustering can leave equal palette colours, and the compaction merges them and renumbers the
// cells. It keeps the sign of each value, so background cells stay background.
PixelizedImageResult normalized(PixelRows pixels, const std::vector<RGBA32>& palette) {
  auto compact = PixelEditorDraft::compactPalette(pixels, palette);
  return {std::move(compact.pixels), std::move(compact.colors)};
}

// Takes one cell per pixel from the centred square. A 10 × 7 picture gives m = 7, top 0 and left
// 1, so columns 1 to 7 are kept, with one column lost on the left and two on the right.
std::optional<PixelizedImageResult> direct(const PremultipliedRGBA& image) {
  const int m = std::min(image.width, image.height);
  const int top = (image.height - m) / 2;
  const int left = (image.width - m) / 2;
  std::vector<std::optional<RGBA32>> cells(static_cast<std::size_t>(m) * static_cast<std::size_t>(m));
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < m; ++j) {
      const auto p = pixelAt(image, top + i, left + j);
      // Nearly transparent pixels, with alpha 7 or less, become empty cells and take no part in
      // the clustering.
      if (p.a > 7) cells[static_cast<std::size_t>(i) * static_cast<std::size_t>(m) + static_cast<std::size_t>(j)] = p;
    }
  std::vector<std::int64_t> values;
  const auto palette = quantizeCells(cells, kDirectMaxColors, values);
  PixelRows rows(static_cast<std::size_t>(m));
  for (int i = 0; i < m; ++i)
    rows[static_cast<std::size_t>(i)].assign(values.begin() + static_cast<std::ptrdiff_t>(i) * m,
                                             values.begin() + static_cast<std::ptrdiff_t>(i + 1) * m);
  return normalized(std::move(rows), palette);
}

// ---- Lines ----------------------------------------------------------------------------------------

double regularity(int lag, const std::vector<int>& peaks, int n) {
  // Share of the expected inner lines that have a peak nearby. With n = 300 and lag 29, k is 10, g
  // is 30 and t is 7.5, so 9 inner lines are tested; 7 hits give 0.78, which passes the 0.75 asked
  // for in period, and 6 give 0.67, which does not.
  const long k = roundHalfAway(static_cast<double>(n) / lag);
  // One cell has no inner line, and k − 1 would be a zero divisor.
  if (k < 2) return 0;
  const double g = static_cast<double>(n) / static_cast<double>(k);
  const double t = std::max(g / 4, 2.0);
  long hits = 0;
  for (long j = 1; j < k; ++j) {
    const double at = g * static_cast<double>(j);
    if (std::any_of(peaks.begin(), peaks.end(), [&](int q) { return std::abs(q - at) <= t; })) ++hits;
  }
  return static_cast<double>(hits) / static_cast<double>(k - 1);
}

// Finds the spacing at which the profile best repeats itself, or 0 for none. Lags run from 4 to n
// / 4, so a profile shorter than 16 has no lag to try.
int period(const std::vector<double>& u, const std::vector<int>& peaks) {
  const int n = static_cast<int>(u.size());
  if (n < 16) return 0;
  double mean = 0;
  for (const double v : u) mean += v;
  mean /= n;
  std::vector<double> x(u.size());
  for (std::size_t k = 0; k < u.size(); ++k) x[k] = u[k] - mean;
  const int maxLag = n / 4;
  std::vector<double> a(static_cast<std::size_t>(maxLag) + 2, 0.0);
  double best = 0;
  for (int lag = 4; lag <= maxLag; ++lag) {
    double sum = 0;
    for (int k = 0; k + lag < n; ++k) sum += x[static_cast<std::size_t>(k)] * x[static_cast<std::size_t>(k + lag)];
    // Dividing by the number of products keeps long lags, which have fewer of them, comparable
    // with short ones.
    a[static_cast<std::size_t>(lag)] = sum / (n - lag);
    best = std::max(best, a[static_cast<std::size_t>(lag)]);
  }
  if (best <= 0) return 0;
  std::vector<int> candidates;
  for (int lag = 4; lag <= maxLag; ++lag) {
    const double v = a[static_cast<std::size_t>(lag)];
    // A candidate is a local maximum of at least half the best value. The first and last lags are
    // compared with their one neighbour inside the range, since the entries beyond it are not
    // computed.
    if (v < best / 2) continue;
    if (lag > 4 && v < a[static_cast<std::size_t>(lag - 1)]) continue;
    if (lag < maxLag && v < a[static_cast<std::size_t>(lag + 1)]) continue;
    candidates.push_back(lag);
  }
  for (const int lag : candidates)
    if (regularity(lag, peaks, n) >= 0.75) return lag;
  // When no candidate matches the peaks, the shortest lag that is practically the best one wins.
  // The lag that holds the best value is itself a candidate, so this loop finds one.
  for (const int lag : candidates)
    if (a[static_cast<std::size_t>(lag)] >= 0.999 * best) return lag;
  return 0;
}

std::vector<int> uniformLines(int side, int cells) {
  std::vector<int> lines;
  // Gives cells + 1 lines, both borders included. A side of 100 with 4 cells gives 0, 25, 50, 74,
  // 99, so cell widths may differ by a pixel.
  for (int i = 0; i <= cells; ++i)
    lines.push_back(static_cast<int>(roundHalfAway(static_cast<double>(side - 1) * i / cells)));
  return lines;
}

// ---- Edges ----------------------------------------------------------------------------------------

void blurRowsThenColumns(std::vector<float>& plane, int c) {
  // The weights sum to 1, so flat areas keep their value. Indices past the border are clamped,
  // which repeats the outermost pixel instead of darkening the rim.
  static constexpr std::array<float, 5> kKernel{1.f / 16, 1.f / 4, 3.f / 8, 1.f / 4, 1.f / 16};
  // The second pass needs the finished row results of neighbouring rows, so the two passes cannot
  // share one buffer.
  std::vector<float> tmp(plane.size());
  const auto clampIndex = [c](int v) { return std::clamp(v, 0, c - 1); };
  for (int y = 0; y < c; ++y) {
    const float* row = plane.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(c);
    float* out = tmp.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(c);
    for (int x = 0; x < c; ++x) {
      float sum = 0;
      for (int k = -2; k <= 2; ++k) sum += kKernel[static_cast<std::size_t>(k + 2)] * row[clampIndex(x + k)];
      out[x] = sum;
    }
  }
  for (int y = 0; y < c; ++y) {
    float* out = plane.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(c);
    for (int x = 0; x < c; ++x) {
      float sum = 0;
      for (int k = -2; k <= 2; ++k)
        sum += kKernel[static_cast<std::size_t>(k + 2)] *
               tmp[static_cast<std::size_t>(clampIndex(y + k)) * static_cast<std::size_t>(c) +
                   static_cast<std::size_t>(x)];
      out[x] = sum;
    }
  }
}

}  // namespace

// ---- Public steps -------------------------------------------------------------------------------------

Quantized quantize(const std::vector<RGBA32>& colors, int maxColors) {
  maxColors = std::max(maxColors, 1);
  // Retries with a wider tolerance until the colours fit into maxColors clusters. It must end: a
  // tolerance of 256 covers every 8-bit difference, so one cluster takes everything. Without
  // colours the first round returns an empty palette.
  for (int tolerance = 10;; tolerance += 6) {
    std::vector<RGBA32> seeds;
    std::vector<int> indices(colors.size(), 0);
    bool fits = true;
    for (std::size_t i = 0; i < colors.size() && fits; ++i) {
      const auto& c = colors[i];
      int found = -1;
      for (std::size_t k = 0; k < seeds.size(); ++k) {
        const auto& s = seeds[k];
        // A colour joins the first seed within tolerance on all four channels, not the nearest, so
        // the result depends on input order.
        if (std::abs(c.r - s.r) <= tolerance && std::abs(c.g - s.g) <= tolerance && std::abs(c.b - s.b) <= tolerance &&
            std::abs(c.a - s.a) <= tolerance) {
          found = static_cast<int>(k);
          break;
        }
      }
      if (found < 0) {
        if (static_cast<int>(seeds.size()) >= maxColors) {
          fits = false;
          break;
        }
        found = static_cast<int>(seeds.size());
        seeds.push_back(c);
      }
      indices[i] = found;
    }
    if (!fits) continue;
    // Each palette colour is the mean of its members, rounded down. The seed belongs to its own
    // cluster, so the count in s[4] is at least 1 and the division is defined.
    std::vector<std::array<std::uint64_t, 5>> sums(seeds.size(), {0, 0, 0, 0, 0});
    for (std::size_t i = 0; i < colors.size(); ++i) {
      auto& s = sums[static_cast<std::size_t>(indices[i])];
      s[0] += colors[i].r;
      s[1] += colors[i].g;
      s[2] += colors[i].b;
      s[3] += colors[i].a;
      s[4] += 1;
    }
    Quantized out;
    out.indices = std::move(indices);
    for (const auto& s : sums)
      out.palette.push_back({static_cast<std::uint8_t>(s[0] / s[4]), static_cast<std::uint8_t>(s[1] / s[4]),
                             static_cast<std::uint8_t>(s[2] / s[4]), static_cast<std::uint8_t>(s[3] / s[4])});
    return out;
  }
}

double positiveQuantile(const std::vector<double>& values, double q) {
  const std::size_t length = values.size();
  std::size_t step = 1;
  // Long inputs are sampled instead of sorted whole: 40000 values give 40000 / 16384 = 2, made odd
  // as 3. An odd step does not keep hitting the same columns of a grid whose width is a power of
  // two.
  if (length > 16383) step = (length / 16384) | 1u;
  std::vector<double> positive;
  for (std::size_t i = 0; i < length; i += step)
    if (values[i] > 0) positive.push_back(values[i]);
  if (positive.empty()) return 0;
  std::sort(positive.begin(), positive.end());
  // With 10 positive values and q = 0.9 this is 8.1, rounded to 8, the second largest.
  const long at = roundHalfAway(q * static_cast<double>(positive.size() - 1));
  return positive[static_cast<std::size_t>(std::clamp<long>(at, 0, static_cast<long>(positive.size()) - 1))];
}

// Copies the centred square, taking every stride-th pixel without averaging. The stride is rounded
// up so that the side never exceeds kMaxWorkingSide; one pixel over the limit already gives stride
// 2. Width and height must be positive, or the stride would be 0 and the division below would
// fail; pixelize checks this first.
WorkingSquare workingSquare(const PremultipliedRGBA& image) {
  const int m = std::min(image.width, image.height);
  WorkingSquare square;
  square.stride = (m + kMaxWorkingSide - 1) / kMaxWorkingSide;
  square.side = m / square.stride;
  const int top = (image.height - m) / 2;
  const int left = (image.width - m) / 2;
  const auto c = static_cast<std::size_t>(square.side);
  square.pixels.resize(c * c * 4);
  for (int i = 0; i < square.side; ++i) {
    const auto* row = image.data + static_cast<std::size_t>(top + square.stride * i) * image.stride;
    auto* out = square.pixels.data() + static_cast<std::size_t>(i) * c * 4;
    for (int j = 0; j < square.side; ++j) {
      const auto* p = row + static_cast<std::size_t>(left + square.stride * j) * 4;
      std::copy(p, p + 4, out + static_cast<std::size_t>(j) * 4);
    }
  }
  return square;
}

std::vector<std::uint8_t> edgeMap(const WorkingSquare& square) {
  const int c = square.side;
  const auto count = static_cast<std::size_t>(c) * static_cast<std::size_t>(c);
  std::vector<std::uint8_t> edges(count, 0);
  // The gradient needs a neighbour on every side, so the outermost pixels are never measured and a
  // square under 3 has no edges.
  if (c < 3) return edges;
  std::array<std::vector<float>, 3> planes;
  for (std::size_t ch = 0; ch < 3; ++ch) {
    planes[ch].resize(count);
    for (std::size_t i = 0; i < count; ++i) planes[ch][i] = square.pixels[i * 4 + ch] / 255.f;
    blurRowsThenColumns(planes[ch], c);
  }
  std::vector<double> magnitude(count, 0.0);
  std::vector<std::uint8_t> bin(count, 0);
  const auto idx = [c](int y, int x) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(c) + static_cast<std::size_t>(x);
  };
  for (int y = 1; y < c - 1; ++y)
    for (int x = 1; x < c - 1; ++x) {
      double bestSq = 0, bestGx = 0, bestGy = 0;
      for (const auto& p : planes) {
        const double tl = p[idx(y - 1, x - 1)], t = p[idx(y - 1, x)], tr = p[idx(y - 1, x + 1)];
        const double l = p[idx(y, x - 1)], r = p[idx(y, x + 1)];
        const double bl = p[idx(y + 1, x - 1)], b = p[idx(y + 1, x)], br = p[idx(y + 1, x + 1)];
        const double gx = (tr + 2 * r + br) - (tl + 2 * l + bl);
        const double gy = (bl + 2 * b + br) - (tl + 2 * t + tr);
        const double sq = gx * gx + gy * gy;
        // The strongest of the three colour channels decides, so an edge between two hues of equal
        // brightness still counts. Alpha is not looked at.
        if (sq > bestSq) {
          bestSq = sq;
          bestGx = gx;
          bestGy = gy;
        }
      }
      if (bestSq <= 0) continue;
      magnitude[idx(y, x)] = std::sqrt(bestSq);
      double angle = std::atan2(bestGy, bestGx) * 180.0 / M_PI;
      // Opposite gradients, light to dark and dark to light, describe the same edge direction and
      // so share a bin: −90° becomes 90° and falls in bin 2.
      if (angle < 0) angle += 180;
      bin[idx(y, x)] = angle < 22.5 || angle >= 157.5 ? 0 : angle < 67.5 ? 1 : angle < 112.5 ? 2 : 3;
    }
  std::vector<double> thinned(count, 0.0);
  static constexpr int kOffsets[4][2][2] = {
      {{0, -1}, {0, 1}}, {{-1, 1}, {1, -1}}, {{-1, 0}, {1, 0}}, {{-1, -1}, {1, 1}}};
  for (int y = 1; y < c - 1; ++y)
    for (int x = 1; x < c - 1; ++x) {
      const double d = magnitude[idx(y, x)];
      if (d <= 0) continue;
      const auto& o = kOffsets[bin[idx(y, x)]];
      if (d >= magnitude[idx(y + o[0][0], x + o[0][1])] && d >= magnitude[idx(y + o[1][0], x + o[1][1])])
        thinned[idx(y, x)] = d;
    }
  // The threshold follows the picture's own contrast. If the 0.9 quantile is 2.0, pixels from 2.0
  // up start an edge and those from 0.8 up may only extend one.
  const double high = positiveQuantile(thinned, 0.9);
  if (high <= 0) return edges;
  const double low = 0.4 * high;
  std::vector<std::size_t> work;
  for (std::size_t i = 0; i < count; ++i)
    if (thinned[i] >= high) {
      edges[i] = 1;
      work.push_back(i);
    }
  // The list grows while it is walked, so it is read by index; iterators could be invalidated by
  // push_back. Marking a pixel before queuing it keeps it from being queued twice.
  for (std::size_t w = 0; w < work.size(); ++w) {
    const int y = static_cast<int>(work[w] / static_cast<std::size_t>(c));
    const int x = static_cast<int>(work[w] % static_cast<std::size_t>(c));
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int ny = y + dy, nx = x + dx;
        if ((dy == 0 && dx == 0) || ny < 0 || nx < 0 || ny >= c || nx >= c) continue;
        const auto i = idx(ny, nx);
        if (!edges[i] && thinned[i] >= low) {
          edges[i] = 1;
          work.push_back(i);
        }
      }
  }
  return edges;
}

// Turns edge counts per column or row into cell borders. The profile is smoothed over three
// entries, peaks are picked, their spacing is estimated, and each expected line is moved to a
// nearby peak. An empty result means no regular grid was found, and the caller then uses a uniform
// one.
std::vector<int> detectLines(const std::vector<double>& profile) {
  const int n = static_cast<int>(profile.size());
  if (n < 3) return {};
  std::vector<double> u(profile.size());
  for (int k = 0; k < n; ++k) {
    double sum = 0;
    int terms = 0;
    for (int d = -1; d <= 1; ++d)
      if (k + d >= 0 && k + d < n) {
        sum += profile[static_cast<std::size_t>(k + d)];
        ++terms;
      }
    u[static_cast<std::size_t>(k)] = sum / terms;
  }
  double mean = 0;
  for (const double v : u) mean += v;
  mean /= n;
  double variance = 0;
  for (const double v : u) variance += (v - mean) * (v - mean);
  const double sigma = std::sqrt(variance / n);
  std::vector<int> peaks;
  for (int k = 1; k < n - 1; ++k) {
    const double v = u[static_cast<std::size_t>(k)];
    // Peaks closer than 4 to the last accepted one are skipped, so the first of a close group is
    // kept even if a later one is higher.
    if (v >= mean + 0.5 * sigma && v >= u[static_cast<std::size_t>(k - 1)] && v >= u[static_cast<std::size_t>(k + 1)] &&
        (peaks.empty() || k - peaks.back() >= 4))
      peaks.push_back(k);
  }
  if (peaks.size() < 4) return {};
  const int p = period(u, peaks);
  if (p < 4 || p > n / 4.0) return {};
  // The spacing is adjusted to fit a whole number of cells. With n = 300 and p = 29, k is 10 and g
  // is 30; for the line expected at 60 a peak at 58 lies within g / 3 = 10 and is used, and
  // without such a peak 60 itself is.
  const long k = roundHalfAway(static_cast<double>(n) / p);
  if (k < 2) return {};
  const double g = static_cast<double>(n) / static_cast<double>(k);
  std::vector<int> lines{0};
  for (long j = 1; j < k; ++j) {
    const double e = g * static_cast<double>(j);
    int chosen = -1;
    double nearest = g / 3;
    for (const int q : peaks) {
      const double d = std::abs(q - e);
      if (d < g / 3 && (chosen < 0 || d < nearest)) {
        chosen = q;
        nearest = d;
      }
    }
    lines.push_back(chosen >= 0 ? chosen : static_cast<int>(roundHalfAway(e)));
  }
  lines.push_back(n - 1);
  // Lines must strictly increase, since every neighbouring pair bounds a cell that needs some
  // width.
  for (std::size_t i = 1; i < lines.size(); ++i)
    if (lines[i] <= lines[i - 1]) return {};
  return lines;
}

namespace {

// Works on the reduced square: edges are counted per column and row, lines are sought in both
// counts, and the pixels between them are averaged into cells. Clustering comes before the
// background choice, because the ring is counted by palette index.
std::optional<PixelizedImageResult> detected(const PremultipliedRGBA& image, int fallbackCells) {
  const auto square = workingSquare(image);
  const int c = square.side;
  const auto edges = edgeMap(square);
  std::vector<double> colCount(static_cast<std::size_t>(c), 0), rowCount(static_cast<std::size_t>(c), 0);
  std::size_t total = 0;
  for (int y = 0; y < c; ++y)
    for (int x = 0; x < c; ++x)
      if (edges[static_cast<std::size_t>(y) * static_cast<std::size_t>(c) + static_cast<std::size_t>(x)]) {
        colCount[static_cast<std::size_t>(x)] += 1;
        rowCount[static_cast<std::size_t>(y)] += 1;
        ++total;
      }
  const double density = static_cast<double>(total) / (static_cast<double>(c) * c);
  std::vector<int> xs, ys;
  // Too few edges show no grid and too many are texture or noise. For a side of 200, detection
  // runs between 200 and 20000 edge pixels; outside that both line lists stay empty and the
  // uniform grid is used.
  if (density >= 0.005 && density <= 0.5) {
    xs = detectLines(colCount);
    ys = detectLines(rowCount);
  }
  // Lines found in both directions span the whole working square, so a grid of square cells
  // has as many columns as rows. Counts that differ come from edges that only happen to repeat
  // (ordinary photos do this often: 100 columns over 14 rows, 12 over 7) and would fill only a
  // band of the n × n result, the rest left empty; such a grid is taken for no grid at all.
  if (xs.empty() || ys.empty() || xs.size() > 101 || ys.size() > 101 || xs.size() != ys.size()) {
    const int f = std::clamp(fallbackCells, kMinFallbackCells, kMaxFallbackCells);
    xs = uniformLines(c, f);
    ys = uniformLines(c, f);
  }
  const int nx = static_cast<int>(xs.size()) - 1;
  const int ny = static_cast<int>(ys.size()) - 1;
  const int n = std::max(nx, ny);
  std::vector<std::optional<RGBA32>> cells(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
  for (int i = 0; i < ny; ++i)
    for (int j = 0; j < nx; ++j) {
      const int x0 = xs[static_cast<std::size_t>(j)], x1 = xs[static_cast<std::size_t>(j + 1)];
      const int y0 = ys[static_cast<std::size_t>(i)], y1 = ys[static_cast<std::size_t>(i + 1)];
      // A fifth of the cell is left out on each side, at least one pixel, to keep border lines and
      // blended edges out of the mean. A cell from 30 to 60 is sampled from 36 up to but not
      // including 54. The limits below still leave one pixel for a cell one pixel wide.
      const int ix = std::max(1, static_cast<int>(roundHalfAway(0.2 * (x1 - x0))));
      const int iy = std::max(1, static_cast<int>(roundHalfAway(0.2 * (y1 - y0))));
      const int xStart = std::min(x1 - 1, x0 + ix), xEnd = std::max(xStart + 1, x1 - ix);
      const int yStart = std::min(y1 - 1, y0 + iy), yEnd = std::max(yStart + 1, y1 - iy);
      std::array<std::uint64_t, 4> sum{0, 0, 0, 0};
      std::uint64_t members = 0;
      for (int y = yStart; y < yEnd; ++y)
        for (int x = xStart; x < xEnd; ++x) {
          const auto* p = square.pixels.data() +
                          (static_cast<std::size_t>(y) * static_cast<std::size_t>(c) + static_cast<std::size_t>(x)) * 4;
          for (std::size_t ch = 0; ch < 4; ++ch) sum[ch] += p[ch];
          ++members;
        }
      if (members == 0) continue;
      const RGBA32 mean{static_cast<std::uint8_t>(sum[0] / members), static_cast<std::uint8_t>(sum[1] / members),
                        static_cast<std::uint8_t>(sum[2] / members), static_cast<std::uint8_t>(sum[3] / members)};
      if (mean.a > 7)
        cells[static_cast<std::size_t>(i) * static_cast<std::size_t>(n) + static_cast<std::size_t>(j)] = mean;
    }
  std::vector<std::int64_t> values;
  const auto palette = quantizeCells(cells, kDetectedMaxColors, values);
  // The colour most common on the outer ring is the background.
  std::vector<std::size_t> ringCounts(palette.size(), 0);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      if (i != 0 && i != n - 1 && j != 0 && j != n - 1) continue;
      const auto v = values[static_cast<std::size_t>(i) * static_cast<std::size_t>(n) + static_cast<std::size_t>(j)];
      if (v != 0) ++ringCounts[static_cast<std::size_t>(pixel_cell::paletteIndex(v))];
    }
  std::int64_t background = -1;
  std::size_t most = 0;
  // On a tie the lower palette index wins. If the whole ring is empty, the background stays −1,
  // which matches no cell, and everything remains foreground.
  for (std::size_t k = 0; k < ringCounts.size(); ++k)
    if (ringCounts[k] > most) {
      most = ringCounts[k];
      background = static_cast<std::int64_t>(k);
    }
  PixelRows rows(static_cast<std::size_t>(n), std::vector<std::int64_t>(static_cast<std::size_t>(n), 0));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const auto v = values[static_cast<std::size_t>(i) * static_cast<std::size_t>(n) + static_cast<std::size_t>(j)];
      if (v == 0) continue;
      const auto k = pixel_cell::paletteIndex(v);
      // Applies to every cell of that colour, inside the picture as well as on the ring. With
      // background 2, a cell of 3 becomes −3: same colour, other layer.
      rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = k == background ? pixel_cell::background(k) : v;
    }
  return normalized(std::move(rows), palette);
}

}  // namespace

std::optional<PixelizedImageResult> pixelize(const PremultipliedRGBA& image, int fallbackCells) {
  if (!image.data || image.width <= 0 || image.height <= 0) return std::nullopt;
  // The stride is in bytes; a shorter one would make rows overlap and the last row read past the
  // data.
  if (image.stride < static_cast<std::size_t>(image.width) * 4) return std::nullopt;
  // The shorter side decides, as both paths crop to a centred square. A long, narrow strip
  // therefore also goes the direct way, where fallbackCells has no effect.
  if (std::min(image.width, image.height) <= kDirectMaxSide) return direct(image);
  return detected(image, fallbackCells);
}

}  // namespace dotwell::pixel_import
