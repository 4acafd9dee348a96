// Cell-animation decoding against its peer: zlib's raw inflate of the same file's payload alone,
// into a buffer already of the right size. The decoder inflates too, so the ratio shows what
// parsing and building the value add on top; the target is at most 1.5x the bare inflate.
//
// Files: a board-sized animation (128 x 128 cells, 120 frames, ~6000 scattered diffs each), a
// small preview-sized one (32 x 32, 40 frames) and a colouring replay (64 x 64, 60 frames of
// runs of uncoloured cells, very compressible).
#include <CellAnimation/CellAnimationFile.h>
#include <CellAnimation/tests/CellAnimationEncoder.h>

#include "BenchRatio.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace dotwell;

struct Fixture {
  std::string file;
  std::size_t payloadSize = 0;
};

Fixture makeFixture(int side, int frames, int diffsPerFrame) {
  PixelCellAnimation a;
  a.width = side;
  a.height = side;
  a.source = "bench";
  for (int k = 1; k <= 24; ++k) a.colorsAdded[k] = "#123456";
  std::uint32_t rng = 12345;
  auto next = [&rng] {
    rng = rng * 1664525u + 1013904223u;
    return rng >> 8;
  };
  const int cells = side * side;
  for (int f = 0; f < frames; ++f) {
    auto& frame = a.frames.emplace_back();
    frame.durationMs = 40;
    // A sweep of cells in order with small gaps, colours from a small palette: what a replay of
    // colouring looks like.
    int index = static_cast<int>(next() % 16);
    for (int i = 0; i < diffsPerFrame && index < cells; ++i) {
      const int color = static_cast<int>(next() % 24) + 1;
      frame.diffs.push_back({index / side, index % side, (next() % 8 == 0) ? -color : color});
      index += 1 + static_cast<int>(next() % 4);
    }
  }
  Fixture fx;
  const std::string payload = test::encodePayload(a);
  fx.payloadSize = payload.size();
  fx.file = test::pxcaFile(payload);
  return fx;
}

// A colouring replay of a 64 x 64 picture in 60 frames: each frame lists the cells not yet
// coloured (key 0) in order, so steps are mostly 1 and the payload compresses very well, which
// makes the inflate cheap per byte and the parse relatively dearer.
Fixture makeReplay() {
  PixelCellAnimation a;
  a.width = 64;
  a.height = 64;
  for (int k = 1; k <= 12; ++k) a.colorsAdded[k] = "#abcdef";
  const int cells = 64 * 64;
  for (int f = 0; f < 60; ++f) {
    auto& frame = a.frames.emplace_back();
    frame.durationMs = 50;
    const int coloured = cells * f / 60;
    for (int index = coloured; index < cells; ++index) frame.diffs.push_back({index / 64, index % 64, 0});
  }
  Fixture fx;
  const std::string payload = test::encodePayload(a);
  fx.payloadSize = payload.size();
  fx.file = test::pxcaFile(payload);
  return fx;
}

const Fixture& replay() {
  static const Fixture fx = makeReplay();
  return fx;
}

const Fixture& board() {
  static const Fixture fx = makeFixture(128, 120, 6000);
  return fx;
}
const Fixture& preview() {
  static const Fixture fx = makeFixture(32, 40, 300);
  return fx;
}

// The peer: one raw inflate of the payload into a buffer of exactly its size.
void inflateOnly(benchmark::State& state, const Fixture& fx) {
  std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[fx.payloadSize]);
  for (auto _ : state) {
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) throw std::runtime_error("inflateInit2");
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(fx.file.data() + 5));
    z.avail_in = static_cast<uInt>(fx.file.size() - 5);
    z.next_out = out.get();
    z.avail_out = static_cast<uInt>(fx.payloadSize);
    if (inflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("inflate");
    inflateEnd(&z);
    benchmark::DoNotOptimize(out.get());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fx.payloadSize));
}

void decode(benchmark::State& state, const Fixture& fx) {
  for (auto _ : state) {
    auto animation = PixelCellAnimationBinary::decode(fx.file);
    benchmark::DoNotOptimize(animation.frames.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fx.payloadSize));
}

void BM_Board_ZlibInflateOnly(benchmark::State& state) { inflateOnly(state, board()); }
void BM_Board_Decode(benchmark::State& state) { decode(state, board()); }
void BM_Preview_ZlibInflateOnly(benchmark::State& state) { inflateOnly(state, preview()); }
void BM_Preview_Decode(benchmark::State& state) { decode(state, preview()); }

void BM_Replay_ZlibInflateOnly(benchmark::State& state) { inflateOnly(state, replay()); }
void BM_Replay_Decode(benchmark::State& state) { decode(state, replay()); }

BENCHMARK(BM_Board_ZlibInflateOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Board_Decode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Preview_ZlibInflateOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Preview_Decode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Replay_ZlibInflateOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Replay_Decode)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Repetitions interleaved: on a shared machine a block of one case's repetitions can meet a
  // busier spell than its peer's.
  dotwell::bench::RatioReporter reporter;
  dotwell::bench::runInterleaved(argc, argv, reporter);
  for (const char* file : {"Board", "Preview", "Replay"}) {
    const std::string name = file;
    const std::string what = name + " decode against a raw inflate of its payload";
    dotwell::bench::printRatio(what.c_str(), reporter.realNs("BM_" + name + "_Decode"),
                               reporter.realNs("BM_" + name + "_ZlibInflateOnly"), 1.5);
  }
  return reporter.exitCode();
}
