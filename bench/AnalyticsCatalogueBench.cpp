// The app's analytics catalogue beside nlohmann: 10,000 catalogue events of the usual shapes
// (texts, integers, doubles, booleans, an optional key) sent to a recording sender, against
// building the same payloads as nlohmann objects and dumping them compactly. Target: at most 2
// times the nlohmann figure.
#include <Content/Analytics.h>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>
#include "BenchRatio.h"

namespace {

using namespace dotwell;

// Times two ways of producing the same mix of events, both ending in a sink that only adds up
// string sizes, so the cost of building the payloads dominates. One benchmark installs the sink as
// the shared sender and goes through the static Analytics calls; the other builds JSON by hand and
// calls its own sink directly. Both pick the event shape from the loop index, so the two switches
// must stay in step for the ratio to mean anything.
class BenchRecordingSender final : public ActivityReportSender {
 public:
  void sendActivityReport(const std::string& kind, const std::string& content) override {
    bytes += kind.size() + content.size();
  }
  // Grows over all iterations and is never reset; it exists to give the work a visible result, not
  // to be reported.
  std::size_t bytes = 0;
};

// A multiple of 4, so each event shape is sent 2,500 times per iteration. The ratio's label and
// the 10000.0 divisors repeat this number as literals and must change with it.
constexpr int kEvents = 10'000;

void BM_CatalogueEvents(benchmark::State& state) {
  auto sender = std::make_shared<BenchRecordingSender>();
  ActivityReportSender::setShared(sender);
  for (auto _ : state) {
    for (int i = 0; i < kEvents; ++i) {
      switch (i % 4) {
        case 0:
          // Here i is a multiple of 4, so the flag is true each time and the completion runs from
          // 0 to 0.9996.
          Analytics::bonusClicked("bonus_bucket", "drawing-" + std::to_string(i), i % 2 == 0, i / 10000.0);
          break;
        case 1:
          Analytics::spendCoinsSucceeded("op-" + std::to_string(i), "hint", 25, i);
          break;
        case 2:
          Analytics::rewardedVideoDisplayed(Analytics::RewardedVideoOrigin::giftCollected,
                                            "drawing-" + std::to_string(i));
          break;
        default:
          Analytics::aiGenerationCompleted(AIGenerationSource::coins, true, 12.5 + i);
          break;
      }
    }
  }
  benchmark::DoNotOptimize(sender->bytes);
  // Uninstalls the recorder so that it does not stay the shared sender for benchmarks that run
  // later.
  ActivityReportSender::setShared(nullptr);
  state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_CatalogueEvents)->Unit(benchmark::kMillisecond);

void BM_NlohmannSamePayloads(benchmark::State& state) {
  auto sender = std::make_shared<BenchRecordingSender>();
  for (auto _ : state) {
    for (int i = 0; i < kEvents; ++i) {
      // Declared inside the loop, so each event pays for constructing and destroying its own
      // object.
      nlohmann::json payload;
      std::string kind;
      switch (i % 4) {
        case 0:
          kind = "bonus_clicked";
          // nlohmann turns a list of pairs that each start with a string into an object, not an
          // array.
          payload = {{"bonus_id", "bonus_bucket"},
                     {"drawing_id", "drawing-" + std::to_string(i)},
                     {"current_completion", i / 10000.0},
                     {"used_free_bonus", i % 2 == 0}};
          break;
        case 1:
          kind = "spend_coins_succeeded";
          payload = {{"operation_id", "op-" + std::to_string(i)},
                     {"purchase_name", "hint"},
                     {"amount", 25},
                     {"elapsed_milliseconds", i}};
          break;
        case 2:
          kind = "rewarded_video_displayed";
          payload = {{"source", "gift_collected"}, {"drawing_id", "drawing-" + std::to_string(i)}};
          break;
        default:
          kind = "ai_generation_completed";
          payload = {{"source", "coins"}, {"duration", 12.5 + i}, {"success", true}};
          break;
      }
      sender->sendActivityReport(kind, payload.dump());
    }
  }
  benchmark::DoNotOptimize(sender->bytes);
  state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_NlohmannSamePayloads)->Unit(benchmark::kMillisecond);

}  // namespace

// The ratios printed at the end of the run.
DOTWELL_BENCH_RATIO(.what = "10,000 catalogue events / nlohmann payloads", .ours = "BM_CatalogueEvents",
                    .peer = "BM_NlohmannSamePayloads", .target = 2);
