// Content record decoding beside a bare parse:
// - decoding a catalog of about 5 MB (a JSON array of posts, each with a 100 × 100 matrix, a
//   palette and its strings) into `CatalogPost` records from the text, with every strict type rule
//   checked, against a bare nlohmann parse of the same text into a JSON value (target: at most 1.5
//   times the bare parse);
// - for reference, the same records decoded from a parsed value (the parse plus `from_json`).
// MB/s is reported for each, and the ratios are printed at the end.
#include <Content/CatalogPost.h>

#include <Platform/Core/Json.h>

#include "BenchRatio.h"
#include "BenchSmoke.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace dotwell;

constexpr int kSide = 100;

// [post, post, ...]
const std::string& catalogText() {
  static const std::string text = [] {
    nlohmann::json posts = nlohmann::json::array();
    std::size_t bytes = 0;
    // A smoke run decodes a catalog of a few posts: it shows every rule passes as well.
    const std::size_t size = dotwell::bench::isSmokeRun() ? 250'000 : 5'000'000;
    for (int p = 0; bytes < size; ++p) {
      nlohmann::json colors = nlohmann::json::object();
      for (int c = 1; c <= 24; ++c) colors[std::to_string(c)] = "#" + std::to_string(100000 + c * 3719 + p);
      nlohmann::json matrix = nlohmann::json::array();
      for (int r = 0; r < kSide; ++r) {
        nlohmann::json row = nlohmann::json::array();
        for (int c = 0; c < kSide; ++c) row.push_back(((r / 7) * 5 + (c / 9) + p) % 24 + 1);
        matrix.push_back(std::move(row));
      }
      nlohmann::json post = {
          {"post_id", "post-" + std::to_string(p)},
          {"local_id", "local-" + std::to_string(p)},
          {"authorId", "author"},
          {"reported", false},
          {"data", {{"colors", colors}, {"matrix", matrix}, {"title", "Picture"}, {"animation_file_id", "anim"}}}};
      bytes += post.dump().size();
      posts.push_back(std::move(post));
    }
    return posts.dump();
  }();
  return text;
}

void BM_DecodeCatalogRecords(benchmark::State& state) {
  const std::string& text = catalogText();
  for (auto _ : state) {
    const std::vector<CatalogPost> posts = CatalogPost::listFromJsonText(text);
    benchmark::DoNotOptimize(posts.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DecodeCatalogRecords)->Unit(benchmark::kMillisecond);

void BM_DecodeCatalogRecordsFromValue(benchmark::State& state) {
  const std::string& text = catalogText();
  for (auto _ : state) {
    const nlohmann::json root = platform::json::parse(text);
    std::vector<CatalogPost> posts;
    posts.reserve(root.size());
    for (const auto& post : root) posts.push_back(post.get<CatalogPost>());
    benchmark::DoNotOptimize(posts.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DecodeCatalogRecordsFromValue)->Unit(benchmark::kMillisecond);

void BM_BareParsePeer(benchmark::State& state) {
  const std::string& text = catalogText();
  for (auto _ : state) {
    nlohmann::json value = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_BareParsePeer)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  dotwell::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double textNs = reporter.realNs("BM_DecodeCatalogRecords");
  const double valueNs = reporter.realNs("BM_DecodeCatalogRecordsFromValue");
  const double bareNs = reporter.realNs("BM_BareParsePeer");
  std::printf("catalog of %.1f MB\n", static_cast<double>(catalogText().size()) / 1e6);
  dotwell::bench::printRatio("records from text / bare parse", textNs, bareNs, 1.5);
  dotwell::bench::printRatio("records from a parsed value / bare parse", valueNs, bareNs, 0);
  return reporter.exitCode();
}
