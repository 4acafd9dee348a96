// The project data format beside bare nlohmann, on an eight-page book of 128 × 128 drawings with
// a progression matrix and a completion per page (about 300 KB of text):
// - decodeProjectData (parse with the size and depth bounds, lenient reads into drawings and
//   saves) against a bare nlohmann parse of the same text into a JSON value;
// - DotwellProject::encodeData (drawings and saves to the book's text) against a bare nlohmann
//   dump of the same document already held as a JSON value.
// Target for both: at most 1.5 times the peer.
#include <Content/MurraBridge.h>
#include <Content/ProjectData.h>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>
#include "BenchRatio.h"

namespace {

using namespace dotwell;

constexpr int kProjectDataSide = 128;
constexpr int kProjectDataPages = 8;

struct ProjectDataBook {
  std::vector<DrawingRaw> drawings;
  std::vector<MurraSave> saves;
  std::string text;
  nlohmann::json document;
};

const ProjectDataBook& projectDataBook() {
  static const ProjectDataBook book = [] {
    ProjectDataBook b;
    for (int p = 0; p < kProjectDataPages; ++p) {
      DrawingRaw drawing;
      drawing.id = "page-" + std::to_string(p);
      for (int c = 1; c <= 24; ++c) drawing.colors[std::to_string(c)] = "#" + std::to_string(100000 + c * 3719 + p);
      CellMatrix progression;
      for (int r = 0; r < kProjectDataSide; ++r) {
        std::vector<std::int64_t> row;
        std::vector<std::int64_t> painted;
        for (int c = 0; c < kProjectDataSide; ++c) {
          const std::int64_t v = ((r / 7) * 5 + (c / 9) + p) % 24 + 1;
          row.push_back(v);
          painted.push_back((r + c) % 3 == 0 ? v : -2);
        }
        drawing.matrix.push_back(std::move(row));
        progression.push_back(std::move(painted));
      }
      b.saves.push_back(MurraSave{std::move(progression), 0.33, "in_progress"});
      b.drawings.push_back(std::move(drawing));
    }
    b.text = *DotwellProject::encodeData(b.drawings, "A book", "user", b.saves);
    b.document = nlohmann::json::parse(b.text);
    return b;
  }();
  return book;
}

void BM_DecodeProjectData(benchmark::State& state) {
  const std::string& text = projectDataBook().text;
  for (auto _ : state) {
    ProjectDataContent content = decodeProjectData(text, "book");
    benchmark::DoNotOptimize(content.drawings.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DecodeProjectData)->Unit(benchmark::kMicrosecond);

void BM_BareParseProjectDataPeer(benchmark::State& state) {
  const std::string& text = projectDataBook().text;
  for (auto _ : state) {
    nlohmann::json value = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_BareParseProjectDataPeer)->Unit(benchmark::kMicrosecond);

void BM_EncodeProjectData(benchmark::State& state) {
  const ProjectDataBook& book = projectDataBook();
  for (auto _ : state) {
    auto text = DotwellProject::encodeData(book.drawings, "A book", "user", book.saves);
    benchmark::DoNotOptimize(text->data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * book.text.size()));
}
BENCHMARK(BM_EncodeProjectData)->Unit(benchmark::kMicrosecond);

void BM_BareDumpProjectDataPeer(benchmark::State& state) {
  const ProjectDataBook& book = projectDataBook();
  for (auto _ : state) {
    std::string text = book.document.dump();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * book.text.size()));
}
BENCHMARK(BM_BareDumpProjectDataPeer)->Unit(benchmark::kMicrosecond);

}  // namespace

// The ratios printed at the end of the run.
DOTWELL_BENCH_RATIO(.what = "project data decode / nlohmann parse", .ours = "BM_DecodeProjectData",
                    .peer = "BM_BareParseProjectDataPeer", .target = 1.5);
DOTWELL_BENCH_RATIO(.what = "project data encode / nlohmann dump", .ours = "BM_EncodeProjectData",
                    .peer = "BM_BareDumpProjectDataPeer", .target = 1.5);
