// Colouring-board model costs, each beside the bare mechanism it is built on:
// - building a board from a 256 × 256 drawing with 60 colours (renumbering, palette, cell bytes,
//   counts, a copy of the record kept on the board) against a plain copy of the record's cells
//   (target: under 5 ms per board);
// - the bucket's waves over a 256 × 256 board (every cell searched once, waves by distance)
//   against a scanline flood fill that only collects the same connected region;
// - decoding a 256 × 256 drawing from JSON text (strict types, every cell checked) against a bare
//   nlohmann parse of the same text into a JSON value.
#include "BenchBoards.h"

#include <BoardModel/BoardModel.h>
#include <BoardModel/DrawingRaw.h>

#include <Platform/Storage/UserDefaults.h>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>
#include "BenchRatio.h"

namespace {

using namespace dotwell;

constexpr int kSide = 256;
constexpr int kColours = 60;

// Patches of 8 × 8 cells in 60 colours, a pre-coloured border and a little background, as an
// exported picture looks.
DrawingRaw picture() {
  DrawingRaw d;
  d.id = "bench";
  for (int c = 1; c <= kColours; ++c) {
    std::string hex = "#";
    hex += std::to_string(100000 + c * 1111);
    d.colors[std::to_string(c)] = std::move(hex);
  }
  d.matrix.assign(kSide, std::vector<std::int64_t>(kSide, 0));
  for (int r = 0; r < kSide; ++r) {
    for (int c = 0; c < kSide; ++c) {
      const int colour = ((r / 8) * 7 + (c / 8) * 13) % kColours + 1;
      if (r == 0 || c == 0 || r == kSide - 1 || c == kSide - 1) {
        d.matrix[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = -colour;
      } else if ((r * 31 + c * 17) % 97 == 0) {
        d.matrix[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = 0;
      } else {
        d.matrix[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = colour;
      }
    }
  }
  return d;
}

// One connected region of colour 1 (a comb whose teeth reach across the board) around islands of
// colour 2, so the flood fill has real spans to follow.
DrawingRaw comb() {
  DrawingRaw d;
  d.id = "comb";
  d.colors = {{"1", "#ff0000"}, {"2", "#00ff00"}};
  d.matrix.assign(kSide, std::vector<std::int64_t>(kSide, 1));
  for (int r = 0; r < kSide; ++r) {
    for (int c = 0; c < kSide; ++c) {
      const bool tooth = (c % 4 == 2) && ((c % 8 == 2) ? r > 0 : r < kSide - 1);
      if (tooth) d.matrix[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = 2;
    }
  }
  return d;
}

platform::UserDefaults& benchDefaults() {
  static platform::UserDefaults defaults("bench.board", dotwell::bench::scratchFolder() / "board");
  return defaults;
}

void BM_BoardBuild256(benchmark::State& state) {
  const DrawingRaw d = picture();
  for (auto _ : state) {
    BoardModel board(d, false, nullptr, benchDefaults());
    benchmark::DoNotOptimize(board.bytes().data());
  }
}
BENCHMARK(BM_BoardBuild256)->Unit(benchmark::kMicrosecond);

void BM_PeerCopyCells256(benchmark::State& state) {
  const DrawingRaw d = picture();
  for (auto _ : state) {
    auto copy = d.matrix;
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_PeerCopyCells256)->Unit(benchmark::kMicrosecond);

void BM_BucketWaves256(benchmark::State& state) {
  const BoardModel board(comb(), false, nullptr, benchDefaults());
  std::size_t cells = 0;
  std::size_t waveCount = 0;
  for (auto _ : state) {
    const auto waves = board.bucketWaves(0, 0);
    cells = 0;
    for (const auto& w : waves) cells += w.size();
    waveCount = waves.size();
    benchmark::DoNotOptimize(cells);
  }
  state.counters["cells"] = static_cast<double>(cells);
  state.counters["waves"] = static_cast<double>(waveCount);
}
BENCHMARK(BM_BucketWaves256)->Unit(benchmark::kMicrosecond);

// The peer: a classic scanline fill of the tapped cell's 4-connected region on the board's own
// cell values, collecting the cells it fills.
std::vector<BoardCell> scanlineFill(const BoardModel& board, std::int64_t col, std::int64_t row) {
  const std::int64_t cols = board.cols();
  const std::int64_t rows = board.rows();
  const auto& m = board.matrix();
  const std::int32_t target = m[static_cast<std::size_t>(row * cols + col)];
  std::vector<bool> seen(m.size(), false);
  std::vector<BoardCell> out;
  std::vector<BoardCell> stack{{col, row}};
  const auto fillable = [&](std::int64_t x, std::int64_t y) {
    const auto f = static_cast<std::size_t>(y * cols + x);
    return !seen[f] && m[f] == target;
  };
  while (!stack.empty()) {
    BoardCell s = stack.back();
    stack.pop_back();
    if (!fillable(s.col, s.row)) continue;
    std::int64_t left = s.col;
    while (left > 0 && fillable(left - 1, s.row)) --left;
    std::int64_t right = s.col;
    while (right + 1 < cols && fillable(right + 1, s.row)) ++right;
    for (std::int64_t x = left; x <= right; ++x) {
      seen[static_cast<std::size_t>(s.row * cols + x)] = true;
      out.push_back({x, s.row});
    }
    for (const std::int64_t y : {s.row - 1, s.row + 1}) {
      if (y < 0 || y >= rows) continue;
      bool inSpan = false;
      for (std::int64_t x = left; x <= right; ++x) {
        const bool f = fillable(x, y);
        if (f && !inSpan) stack.push_back({x, y});
        inSpan = f;
      }
    }
  }
  return out;
}

void BM_PeerScanlineFill256(benchmark::State& state) {
  const BoardModel board(comb(), false, nullptr, benchDefaults());
  std::size_t cells = 0;
  for (auto _ : state) {
    const auto filled = scanlineFill(board, 0, 0);
    cells = filled.size();
    benchmark::DoNotOptimize(cells);
  }
  state.counters["cells"] = static_cast<double>(cells);
}
BENCHMARK(BM_PeerScanlineFill256)->Unit(benchmark::kMicrosecond);

void BM_DrawingRawDecode256(benchmark::State& state) {
  const std::string text = picture().toJsonText();
  for (auto _ : state) {
    const DrawingRaw d = DrawingRaw::fromJsonText(text);
    benchmark::DoNotOptimize(d.matrix.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_DrawingRawDecode256)->Unit(benchmark::kMicrosecond);

void BM_PeerNlohmannParse256(benchmark::State& state) {
  const std::string text = picture().toJsonText();
  for (auto _ : state) {
    const nlohmann::json j = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(&j);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_PeerNlohmannParse256)->Unit(benchmark::kMicrosecond);

}  // namespace

// The ratios printed at the end of the run.
DOTWELL_BENCH_RATIO(.what = "board build 256 x 256 / plain copy of the cells", .ours = "BM_BoardBuild256",
                    .peer = "BM_PeerCopyCells256", .target = 0);
DOTWELL_BENCH_RATIO(.what = "board build 256 x 256 against its limit", .ours = "BM_BoardBuild256", .peer = nullptr,
                    .target = 0, .cpu = false, .limitMs = 5);
DOTWELL_BENCH_RATIO(.what = "bucket waves 256 x 256 / scanline fill", .ours = "BM_BucketWaves256",
                    .peer = "BM_PeerScanlineFill256", .target = 0);
DOTWELL_BENCH_RATIO(.what = "drawing decode 256 x 256 / nlohmann parse", .ours = "BM_DrawingRawDecode256",
                    .peer = "BM_PeerNlohmannParse256", .target = 0);
