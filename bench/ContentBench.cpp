// Content record decoding beside a bare parse:
// - decoding a catalog file of about 5 MB (many posts, each with a 100 × 100 matrix, a palette and
//   a few pages, plus the catalog's lists, events and months) into the content records, with every
//   strict type rule checked, against a bare nlohmann parse of the same text into a JSON value
//   (target: at most 1.5 times the bare parse). MB/s is reported for both.
#include <Content/CatalogPost.h>
#include <Content/ContentWire.h>

#include <Platform/Core/Json.h>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

using namespace dotwell;

constexpr int kSide = 100;

// {"posts": [...], "recommended_drawings": ..., "short_events": ..., "daily_drawings": ...}
const std::string& catalogText() {
  static const std::string text = [] {
    nlohmann::json posts = nlohmann::json::array();
    std::size_t bytes = 0;
    for (int p = 0; bytes < 5'000'000; ++p) {
      nlohmann::json colors = nlohmann::json::object();
      for (int c = 1; c <= 24; ++c) colors[std::to_string(c)] = "#" + std::to_string(100000 + c * 3719 + p);
      nlohmann::json matrix = nlohmann::json::array();
      for (int r = 0; r < kSide; ++r) {
        nlohmann::json row = nlohmann::json::array();
        for (int c = 0; c < kSide; ++c) row.push_back(((r / 7) * 5 + (c / 9) + p) % 24 + 1);
        matrix.push_back(std::move(row));
      }
      nlohmann::json post = {{"post_id", "post-" + std::to_string(p)},
                             {"local_id", "local-" + std::to_string(p)},
                             {"authorId", "author"},
                             {"reported", false},
                             {"data", {{"colors", colors}, {"matrix", matrix}, {"title", "Picture"},
                                       {"animation_file_id", "anim"}}}};
      bytes += post.dump().size();
      posts.push_back(std::move(post));
    }
    nlohmann::json file = {
        {"recommended_drawings", {{"categories", {"animals", "food"}}, {"post_ids", {"post-1", "post-2"}}}},
        {"gifts", {"post-3"}},
        {"short_events", {{{"event_id", "e"}, {"event_title", "E"}, {"post_ids", {"post-4"}},
                           {"foreground_thumbnail_post_id", "post-4"}, {"background_color", "#fff"},
                           {"inclusive_start_date", {{"year", 2026}, {"month", 12}, {"day", 1}}},
                           {"exclusive_end_date", {{"year", 2027}, {"month", 1}, {"day", 1}}}}}},
        {"daily_drawings", {{"months", {{{"year", 2026}, {"month", 12}, {"post_ids", {"post-5"}}}}}}},
        {"posts", std::move(posts)}};
    return file.dump();
  }();
  return text;
}

void BM_DecodeCatalogRecords(benchmark::State& state) {
  const std::string& text = catalogText();
  for (auto _ : state) {
    const nlohmann::json root = platform::json::parse(text);
    std::vector<CatalogPost> posts;
    posts.reserve(root["posts"].size());
    for (const auto& post : root["posts"]) posts.push_back(post.get<CatalogPost>());
    benchmark::DoNotOptimize(posts.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DecodeCatalogRecords)->Unit(benchmark::kMillisecond);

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

BENCHMARK_MAIN();
