// Pixel editor engine costs, each beside the bare mechanism it is built on:
// - the bucket tool's fill of a 100 × 100 grid whose empty area is a one-cell-wide spiral (the
//   region found breadth first, then written through the session's cell writer) against a bare
//   scanline flood fill of the same grid (limit: at most 3×);
// - a stroke's undo step with 64 snapshots held (the snapshot pushed, then an undo and a redo)
//   against doing the same three steps with bare copies of the same pixels, palette and
//   selection (limit: at most 1.5×);
// - the image-to-grid import of a 3000 × 3000 picture of pixel art (the detected path: working
//   square, edge map, profiles, lines, cells, colours) against a bare 5-tap blur and colour Sobel
//   pass over its 1000 × 1000 working square (limit: at most 3×).
#include <Editor/Engine/BucketTool.h>
#include <Editor/Engine/PixelEditorImageImport.h>
#include <Editor/Engine/PixelEditorSession.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <vector>
#include "BenchRatio.h"

namespace {

using namespace dotwell;

constexpr std::int64_t kSide = 100;

/// Walls of background colour 0 around a one-cell-wide empty corridor that spirals inwards from
/// the top-left corner: carved forward while the next cell touches no other corridor cell,
/// turning right when it would.
PixelRows spiralGrid() {
  PixelRows grid(kSide, std::vector<std::int64_t>(kSide, pixel_cell::background(0)));
  const auto inside = [](std::int64_t r, std::int64_t c) { return r >= 0 && r < kSide && c >= 0 && c < kSide; };
  const auto open = [&grid, &inside](std::int64_t r, std::int64_t c) {
    return inside(r, c) && grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] == 0;
  };
  const std::int64_t dirs[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
  std::int64_t r = 0, c = 0, dir = 0;
  grid[0][0] = 0;
  const auto carvable = [&](std::int64_t d) {
    const std::int64_t nr = r + dirs[d][0], nc = c + dirs[d][1];
    if (!inside(nr, nc) || open(nr, nc)) return false;
    for (const auto& step : dirs) {
      const std::int64_t ar = nr + step[0], ac = nc + step[1];
      if ((ar != r || ac != c) && open(ar, ac)) return false;
    }
    return true;
  };
  for (;;) {
    if (!carvable(dir)) {
      dir = (dir + 1) % 4;
      if (!carvable(dir)) break;
    }
    r += dirs[dir][0];
    c += dirs[dir][1];
    grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = 0;
  }
  return grid;
}

std::int64_t countValue(const PixelRows& grid, std::int64_t value) {
  std::int64_t count = 0;
  for (const auto& row : grid)
    for (const auto v : row) count += v == value;
  return count;
}

void BM_BucketFillSpiral(benchmark::State& state) {
  PixelEditorSession session(spiralGrid(), {RGBA32{255, 255, 255, 255}, RGBA32{0, 0, 0, 255}, RGBA32{255, 0, 0, 255}});
  BucketTool bucket;
  std::int64_t colour = 1;
  for (auto _ : state) {
    // Alternating colours keep the corridor one region of a new value every time.
    session.selectedColorIndex = colour;
    bucket.tap(session, 0, 0);
    colour = colour == 1 ? 2 : 1;
    benchmark::DoNotOptimize(session.grid.pixels.data());
  }
  state.counters["cells"] = static_cast<double>(countValue(session.grid.pixels, pixel_cell::foreground(3 - colour)));
}
BENCHMARK(BM_BucketFillSpiral)->Unit(benchmark::kMicrosecond);

/// The classic scanline fill: a stack of seeds, each widened to its span and its rows above and
/// below scanned for new seeds.
void scanlineFill(PixelRows& grid, std::int64_t row, std::int64_t col, std::int64_t value) {
  const std::int64_t target = grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
  if (target == value) return;
  std::vector<std::pair<std::int64_t, std::int64_t>> stack{{row, col}};
  const auto at = [&grid](std::int64_t r, std::int64_t c) -> std::int64_t& {
    return grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
  };
  while (!stack.empty()) {
    auto [r, c] = stack.back();
    stack.pop_back();
    if (at(r, c) != target) continue;
    std::int64_t left = c, right = c;
    while (left > 0 && at(r, left - 1) == target) --left;
    while (right < kSide - 1 && at(r, right + 1) == target) ++right;
    for (std::int64_t x = left; x <= right; ++x) at(r, x) = value;
    for (const std::int64_t next : {r - 1, r + 1}) {
      if (next < 0 || next >= kSide) continue;
      bool inSpan = false;
      for (std::int64_t x = left; x <= right; ++x) {
        const bool match = at(next, x) == target;
        if (match && !inSpan) stack.emplace_back(next, x);
        inSpan = match;
      }
    }
  }
}

void BM_PeerScanlineFillSpiral(benchmark::State& state) {
  PixelRows grid = spiralGrid();
  std::int64_t value = 2;
  for (auto _ : state) {
    scanlineFill(grid, 0, 0, value);
    value = value == 2 ? 3 : 2;
    benchmark::DoNotOptimize(grid.data());
  }
  state.counters["cells"] = static_cast<double>(countValue(grid, 5 - value));
}
BENCHMARK(BM_PeerScanlineFillSpiral)->Unit(benchmark::kMicrosecond);

PixelRows patternGrid() {
  PixelRows grid(kSide, std::vector<std::int64_t>(kSide, 0));
  for (std::int64_t r = 0; r < kSide; ++r)
    for (std::int64_t c = 0; c < kSide; ++c)
      grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = (r * 7 + c) % 5 - 2;
  return grid;
}

std::vector<RGBA32> benchPalette() {
  std::vector<RGBA32> colours;
  for (int i = 0; i < 32; ++i) colours.push_back(RGBA32{static_cast<std::uint8_t>(i * 8), 0, 0, 255});
  return colours;
}

SelectionIndices benchSelection() {
  SelectionIndices selection;
  for (std::int64_t i = 0; i < kSide * kSide; i += 5) selection.insert(i);
  return selection;
}

void BM_StrokeUndoRedoWith64Held(benchmark::State& state) {
  PixelEditorSession session(patternGrid(), benchPalette());
  session.selection.indices = benchSelection();
  for (std::size_t i = 0; i < PixelEditorHistory::kMaxSnapshots; ++i) session.history.push(session.snapshot());
  for (auto _ : state) {
    session.history.push(session.snapshot());
    session.undo();
    session.redo();
    benchmark::DoNotOptimize(session.grid.pixels.data());
  }
  state.counters["held"] = static_cast<double>(session.history.undoStack().size() + session.history.redoStack().size());
}
BENCHMARK(BM_StrokeUndoRedoWith64Held)->Unit(benchmark::kMicrosecond);

void BM_PeerBareCopiesPushUndoRedo(benchmark::State& state) {
  struct Bare {
    PixelRows pixels;
    std::vector<RGBA32> colours;
    SelectionIndices selection;
  };
  Bare current{patternGrid(), benchPalette(), benchSelection()};
  std::deque<Bare> undo(PixelEditorHistory::kMaxSnapshots, current);
  std::deque<Bare> redo;
  for (auto _ : state) {
    // Push: a copy of the state, the oldest dropped.
    undo.pop_front();
    undo.push_back(current);
    // Undo: the current state copied aside, the last one copied back; redo the mirror image.
    redo.push_back(current);
    current = undo.back();
    undo.pop_back();
    undo.push_back(current);
    current = redo.back();
    redo.pop_back();
    benchmark::DoNotOptimize(current.pixels.data());
  }
}
BENCHMARK(BM_PeerBareCopiesPushUndoRedo)->Unit(benchmark::kMicrosecond);

/// 3000 × 3000: 50 × 50 cells of 60 pixels in three colours, no two neighbours alike.
const std::vector<std::uint8_t>& importPicture() {
  static const std::vector<std::uint8_t> bytes = [] {
    constexpr int kPictureSide = 3000;
    const std::array<std::array<std::uint8_t, 4>, 3> colours{
        {{230, 40, 40, 255}, {40, 200, 60, 255}, {40, 60, 220, 255}}};
    std::vector<std::uint8_t> out(static_cast<std::size_t>(kPictureSide) * kPictureSide * 4);
    for (int y = 0; y < kPictureSide; ++y)
      for (int x = 0; x < kPictureSide; ++x) {
        const auto& c = colours[static_cast<std::size_t>((y / 60 + 2 * (x / 60)) % 3)];
        std::copy(c.begin(), c.end(), out.begin() + (static_cast<std::ptrdiff_t>(y) * kPictureSide + x) * 4);
      }
    return out;
  }();
  return bytes;
}

void BM_DetectedImportOf3000Square(benchmark::State& state) {
  const auto& bytes = importPicture();
  std::size_t side = 0;
  for (auto _ : state) {
    const auto result = pixel_import::pixelize({bytes.data(), 3000, 3000, 3000 * 4}, 30);
    side = result ? result->pixels.size() : 0;
    benchmark::DoNotOptimize(result);
  }
  state.counters["cells_a_side"] = static_cast<double>(side);
}
BENCHMARK(BM_DetectedImportOf3000Square)->Unit(benchmark::kMillisecond);

void BM_PeerBareBlurAndSobelOf1000Square(benchmark::State& state) {
  const auto& bytes = importPicture();
  constexpr int c = 1000;
  const auto n = static_cast<std::size_t>(c) * c;
  for (auto _ : state) {
    // The working square (every third pixel), then blur rows and columns and a Sobel per channel.
    std::array<std::vector<float>, 3> planes;
    for (std::size_t ch = 0; ch < 3; ++ch) {
      planes[ch].resize(n);
      for (int y = 0; y < c; ++y)
        for (int x = 0; x < c; ++x)
          planes[ch][static_cast<std::size_t>(y) * c + static_cast<std::size_t>(x)] =
              bytes[(static_cast<std::size_t>(3 * y) * 3000 + static_cast<std::size_t>(3 * x)) * 4 + ch] / 255.f;
    }
    const float k[5] = {1.f / 16, 1.f / 4, 3.f / 8, 1.f / 4, 1.f / 16};
    std::vector<float> tmp(n);
    for (auto& p : planes) {
      for (int y = 0; y < c; ++y)
        for (int x = 0; x < c; ++x) {
          float sum = 0;
          for (int d = -2; d <= 2; ++d)
            sum += k[d + 2] *
                   p[static_cast<std::size_t>(y) * c + static_cast<std::size_t>(std::clamp(x + d, 0, c - 1))];
          tmp[static_cast<std::size_t>(y) * c + static_cast<std::size_t>(x)] = sum;
        }
      for (int y = 0; y < c; ++y)
        for (int x = 0; x < c; ++x) {
          float sum = 0;
          for (int d = -2; d <= 2; ++d)
            sum += k[d + 2] *
                   tmp[static_cast<std::size_t>(std::clamp(y + d, 0, c - 1)) * c + static_cast<std::size_t>(x)];
          p[static_cast<std::size_t>(y) * c + static_cast<std::size_t>(x)] = sum;
        }
    }
    std::vector<double> magnitude(n, 0.0);
    for (int y = 1; y < c - 1; ++y)
      for (int x = 1; x < c - 1; ++x) {
        double best = 0;
        for (const auto& p : planes) {
          const auto at = [&](int yy, int xx) {
            return static_cast<double>(p[static_cast<std::size_t>(yy) * c + static_cast<std::size_t>(xx)]);
          };
          const double gx = (at(y - 1, x + 1) + 2 * at(y, x + 1) + at(y + 1, x + 1)) -
                            (at(y - 1, x - 1) + 2 * at(y, x - 1) + at(y + 1, x - 1));
          const double gy = (at(y + 1, x - 1) + 2 * at(y + 1, x) + at(y + 1, x + 1)) -
                            (at(y - 1, x - 1) + 2 * at(y - 1, x) + at(y - 1, x + 1));
          best = std::max(best, gx * gx + gy * gy);
        }
        magnitude[static_cast<std::size_t>(y) * c + static_cast<std::size_t>(x)] = std::sqrt(best);
      }
    benchmark::DoNotOptimize(magnitude.data());
  }
}
BENCHMARK(BM_PeerBareBlurAndSobelOf1000Square)->Unit(benchmark::kMillisecond);

}  // namespace

// The ratios printed at the end of the run.
DOTWELL_BENCH_RATIO(.what = "bucket fill of a spiral / scanline fill", .ours = "BM_BucketFillSpiral",
                    .peer = "BM_PeerScanlineFillSpiral", .target = 3);
DOTWELL_BENCH_RATIO(.what = "stroke undo step with 64 held / bare copies", .ours = "BM_StrokeUndoRedoWith64Held",
                    .peer = "BM_PeerBareCopiesPushUndoRedo", .target = 1.5);
DOTWELL_BENCH_RATIO(.what = "detected import of 3000 x 3000 / bare blur and Sobel",
                    .ours = "BM_DetectedImportOf3000Square", .peer = "BM_PeerBareBlurAndSobelOf1000Square",
                    .target = 3);
