// The SDK's user services against their bare peers, each pair in the same run.
//
// Survey save: saving one survey's answers with 100 surveys stored (read, compare under the lock,
// re-read, rebuild, write) against a bare user-defaults write of the same 100-entry dictionary.
// Every save changes the answers, so both write the file each time. Target: at most 1.3x.
//
// Arbitration: `arbitrate` over a 50-rule table (facts for 50 surveys raced against a time limit,
// the rules evaluated, two events reported) against the same work without the time limit: the
// facts resolved directly, the same evaluation and the same two events. Target: at most 1.5x.
#include <OrvikPublishingSDK/PromotionalPlacementArbitrationEngine.h>
#include <OrvikPublishingSDK/SurveyRepository.h>

#include <AnalyticsKit/EventSender.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/Task.h>
#include <Platform/Storage/UserDefaults.h>

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace {

using platform::DefaultsValue;

constexpr int kSurveys = 100;
constexpr int kRules = 50;
constexpr int kArbitrations = 200;

std::filesystem::path benchDir() {
  return std::filesystem::temp_directory_path() / ("dotwell-bench-user-services-" + std::to_string(::getpid()));
}

// ---- Survey save ----

struct SurveyFixture {
  SurveyFixture()
      : ours("surveys", benchDir() / "ours"),
        peer("surveys", benchDir() / "peer"),
        repository(std::make_shared<orvik::SurveyAnswerStorageImpl>(ours)) {
    for (int i = 0; i < kSurveys; ++i) {
      const std::string id = "survey-" + std::to_string(i);
      repository.saveAnswers({"answer-a", "answer-b"}, id);
      dictionary.emplace(id, DefaultsValue(DefaultsValue::Array{DefaultsValue("answer-a"), DefaultsValue("answer-b")}));
    }
    peer.set(orvik::SurveyAnswerStorageImpl::kKey, DefaultsValue(dictionary));
  }
  platform::UserDefaults ours;
  platform::UserDefaults peer;
  orvik::SurveyRepository repository;
  DefaultsValue::Dictionary dictionary;
};

SurveyFixture*& surveyFixture() {
  static SurveyFixture* fixture = nullptr;
  return fixture;
}

SurveyFixture& surveys() {
  auto*& fixture = surveyFixture();
  if (!fixture) fixture = new SurveyFixture();
  return *fixture;
}

void BM_SurveySave(benchmark::State& state) {
  auto& f = surveys();
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    f.repository.saveAnswers({flip ? "answer-c" : "answer-a", "answer-b"}, "survey-0");
  }
}

void BM_UserDefaultsSetDictionary(benchmark::State& state) {
  auto& f = surveys();
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    f.dictionary.insert_or_assign(
        "survey-0",
        DefaultsValue(DefaultsValue::Array{DefaultsValue(flip ? "answer-c" : "answer-a"), DefaultsValue("answer-b")}));
    f.peer.set(orvik::SurveyAnswerStorageImpl::kKey, DefaultsValue(f.dictionary));
  }
}

// ---- Arbitration ----

class DroppedEvents final : public orvik::analytics::EventSender {
 public:
  void setOverrideUrl(platform::net::URL) override {}
  void sendEvent(std::string_view type, std::string_view value) override {
    benchmark::DoNotOptimize(type.data());
    benchmark::DoNotOptimize(value.data());
  }
  void addPayloadInjector(const std::shared_ptr<orvik::analytics::AnalyticsKitPayloadInjector>&) override {}
  void removePayloadInjector(const std::shared_ptr<orvik::analytics::AnalyticsKitPayloadInjector>&) override {}
  void addObserver(const std::shared_ptr<orvik::analytics::AnalyticsKitObserver>&) override {}
  void removeObserver(const std::shared_ptr<orvik::analytics::AnalyticsKitObserver>&) override {}
};

class StoredAnswers final : public orvik::SurveyAnswersProviding {
 public:
  std::vector<std::string> answers(std::string_view surveyId) const override {
    return {std::string(surveyId) + "-x", "y"};
  }
};

struct ArbitrationFixture {
  ArbitrationFixture() {
    orvik::PromotionalPlacementArbitrationTable table{"1.0", {}};
    for (int i = 0; i + 1 < kRules; ++i) {
      const std::string survey = "survey-" + std::to_string(i);
      table.rules.push_back({"rule-" + std::to_string(i),
                             {{orvik::SurveyAnswerIsCondition{survey, {"never"}}}},
                             orvik::PromotionalPlacementOutcome::placement("promo-" + std::to_string(i))});
    }
    table.rules.push_back({"catch-all", {}, orvik::PromotionalPlacementOutcome::noPlacement()});
    resolver = std::make_shared<orvik::PromotionalPlacementFactsResolver>(std::make_shared<StoredAnswers>());
    engine = std::make_unique<orvik::PromotionalPlacementArbitrationEngine>(table, resolver, events, nullptr);
    this->table = table;
  }
  orvik::PromotionalPlacementArbitrationTable table;
  std::shared_ptr<DroppedEvents> events = std::make_shared<DroppedEvents>();
  std::shared_ptr<orvik::PromotionalPlacementFactsResolver> resolver;
  std::unique_ptr<orvik::PromotionalPlacementArbitrationEngine> engine;
};

ArbitrationFixture& arbitration() {
  static auto* fixture = new ArbitrationFixture();
  return *fixture;
}

platform::Task<void> arbitrateAll(std::atomic<int>& done) {
  auto& f = arbitration();
  for (int i = 0; i < kArbitrations; ++i) {
    auto rule = co_await f.engine->arbitrate(5.0, platform::Clock::shared().now());
    benchmark::DoNotOptimize(rule);
  }
  done = 1;
  done.notify_one();
}

platform::Task<void> evaluateAll(std::atomic<int>& done) {
  using Event = orvik::PromotionalPlacementEvent;
  auto& f = arbitration();
  for (int i = 0; i < kArbitrations; ++i) {
    f.engine->report({Event::ArbitrationStarted{}});
    auto facts = co_await f.resolver->resolve(f.table, platform::Clock::shared().now());
    auto rule = orvik::firstMatchingRule(f.table, facts);
    f.engine->report({Event::ArbitrationCompleted{rule ? std::optional(rule->id) : std::nullopt, std::nullopt}});
    benchmark::DoNotOptimize(rule);
  }
  done = 1;
  done.notify_one();
}

void BM_Arbitrate(benchmark::State& state) {
  for (auto _ : state) {
    std::atomic<int> done{0};
    auto handle = platform::spawn(platform::ioPool(), arbitrateAll(done));
    done.wait(0);
  }
  state.SetItemsProcessed(state.iterations() * kArbitrations);
}

void BM_EvaluateWithoutTimeLimit(benchmark::State& state) {
  for (auto _ : state) {
    std::atomic<int> done{0};
    auto handle = platform::spawn(platform::ioPool(), evaluateAll(done));
    done.wait(0);
  }
  state.SetItemsProcessed(state.iterations() * kArbitrations);
}

}  // namespace

// File writes end in fsync, whose time varies from one write to the next on a shared disk: each
// figure is the median of five runs. Every run is reported, not the aggregates alone: a run that
// fails reaches the reporter only as itself, and the program must then end non-zero.
BENCHMARK(BM_SurveySave)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_UserDefaultsSetDictionary)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_Arbitrate)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_EvaluateWithoutTimeLimit)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

int main(int argc, char** argv) {
  // Repetitions interleaved: on a shared machine a block of one case's repetitions can meet a
  // busier spell (or a slower disk) than its peer's.
  dotwell::bench::RatioReporter reporter;
  dotwell::bench::runInterleaved(argc, argv, reporter);
  const double save = reporter.containing("BM_SurveySave").realNs;
  const double set = reporter.containing("BM_UserDefaultsSetDictionary").realNs;
  if (save > 0 && set > 0) {
    std::printf("survey save with %d stored: %.1f us, bare user-defaults write %.1f us, ratio %.2fx (target <= 1.3)\n",
                kSurveys, save / 1e3, set / 1e3, save / set);
  }
  const double arbitrate = reporter.containing("BM_Arbitrate").realNs;
  const double evaluate = reporter.containing("BM_EvaluateWithoutTimeLimit").realNs;
  if (arbitrate > 0 && evaluate > 0) {
    std::printf("arbitration over %d rules: %.2f us, without the time limit %.2f us, ratio %.2fx (target <= 1.5)\n",
                kRules, arbitrate / kArbitrations / 1e3, evaluate / kArbitrations / 1e3, arbitrate / evaluate);
  }
  // The stores write on their own threads: a write still pending would put a file in the folder
  // while it is being removed (the removal then throws and the program aborts).
  if (auto* f = surveyFixture()) {
    f->ours.flush();
    f->peer.flush();
  }
  std::filesystem::remove_all(benchDir());
  return reporter.exitCode();
}
