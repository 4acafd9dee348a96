// The unlock and secret rules over 100,000 catalog ids, as the catalog evaluates them for every
// cell it renders: `isSecretDrawing` of a post plus `isDrawingUnlocked` of its id, with realistic
// lists loaded (rewarded-locked, shortlist, daily months, short events, community, forced secrets,
// gifts). The peer, in the same run, does the bare work the rules cannot avoid over the same ids:
// the same membership tests on plain sets plus an FNV-1a pass over each id.
// Target: at most 3 times the peer.
#include <Progress/ProgressServices.h>
#include <Progress/SecretDrawings.h>
#include <Progress/UnlockedDrawings.h>

#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>
#include "BenchRatio.h"

namespace {

using namespace dotwell;

constexpr std::size_t kProgressBenchIds = 100000;

std::string progressBenchId(std::size_t i) {
  // UUID-shaped, as the catalog's post ids are.
  char text[40];
  std::snprintf(text, sizeof text, "%08zx-4b1c-4d2e-9f3a-%012zx", i * 2654435761u % 0xFFFFFFFFu, i);
  return text;
}

std::vector<std::string> progressBenchSlice(std::size_t from, std::size_t count, std::size_t step) {
  std::vector<std::string> ids;
  for (std::size_t i = 0; i < count; ++i) ids.push_back(progressBenchId(from + i * step));
  return ids;
}

class ProgressBenchContent final : public ProgressContent {
 public:
  platform::Task<std::vector<std::string>> giftIds() override { co_return progressBenchSlice(11, 50, 97); }
  platform::Task<std::vector<std::string>> secretDrawingIds() override { co_return progressBenchSlice(13, 100, 89); }
  platform::Task<std::vector<std::string>> rewardedLockedDrawingIds() override {
    co_return progressBenchSlice(3, 2000, 41);
  }
  platform::Task<std::vector<std::string>> shortlist() override { co_return progressBenchSlice(5, 200, 53); }
  platform::Task<std::vector<DailyMonth>> dailyMonths() override {
    std::vector<DailyMonth> months(12);
    for (std::size_t m = 0; m < 12; ++m) months[m].postIds = progressBenchSlice(7 + m, 31, 113);
    co_return months;
  }
  platform::Task<std::vector<ShortEvent>> shortEvents() override {
    std::vector<ShortEvent> events(5);
    for (std::size_t e = 0; e < 5; ++e) events[e].postIds = progressBenchSlice(17 + e, 20, 211);
    co_return events;
  }
  platform::Task<std::vector<CatalogPost>> postsByIds(std::vector<std::string>, double) override {
    co_return std::vector<CatalogPost>{};
  }
};

struct ProgressBenchWorld {
  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  platform::UserDefaults defaults{"progress-bench", dir / "prefs"};
  UnlockedDrawings unlocked{defaults, false};
  std::vector<CatalogPost> posts;
  std::vector<std::string> community = progressBenchSlice(19, 5000, 19);

  ~ProgressBenchWorld() {
    SecretDrawings::resetShared();
    SecretDrawingsSignal::resetShared();
    UnlockedDrawingsSignal::resetShared();
    ProgressContent::setShared(nullptr);
  }
  ProgressBenchWorld() {
    ProgressContent::setShared(std::make_shared<ProgressBenchContent>());
    loop.await(SecretDrawings::loadIfNeeded());
    loop.await(unlocked.loadDrawingUnlockLists());
    unlocked.addCommunityDrawingIds(community);
    posts.reserve(kProgressBenchIds);
    for (std::size_t i = 0; i < kProgressBenchIds; ++i) {
      CatalogPost post;
      post.post_id = progressBenchId(i);
      post.data.matrix = std::vector<std::vector<std::int64_t>>(i % 2 == 0 ? 32 : 20, std::vector<std::int64_t>{1});
      posts.push_back(std::move(post));
    }
  }
};

void BM_SecretAndUnlockRules(benchmark::State& state) {
  ProgressBenchWorld world;
  for (auto _ : state) {
    std::int64_t hits = 0;
    for (const auto& post : world.posts) {
      hits += isSecretDrawing(post) ? 1 : 0;
      hits += world.unlocked.isDrawingUnlocked(post.post_id, false) == DrawingUnlockState::rewardedLocked ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kProgressBenchIds));
}
BENCHMARK(BM_SecretAndUnlockRules)->Unit(benchmark::kMillisecond);

std::uint32_t progressBenchFnv(const std::string& text) {
  std::uint32_t h = 2166136261u;
  for (const unsigned char c : text) h = (h ^ c) * 16777619u;
  return h;
}

// The same membership tests on plain sets (secret: forced, shortlist, daily, events, gifts;
// unlocked: stored unlocks, events, daily, rewarded-locked, shortlist, community) and one hash pass
// per id.
void BM_BareSetLookupsAndFnv(benchmark::State& state) {
  ProgressBenchWorld world;
  using Set = std::unordered_set<std::string>;
  const auto toSet = [](const std::vector<std::string>& v) { return Set(v.begin(), v.end()); };
  ProgressBenchContent content;
  const Set forced = toSet(world.loop.await(content.secretDrawingIds()));
  const Set shortlist = toSet(world.loop.await(content.shortlist()));
  const Set gifts = toSet(world.loop.await(content.giftIds()));
  const Set locked = toSet(world.loop.await(content.rewardedLockedDrawingIds()));
  const Set community = toSet(world.community);
  Set daily, events;
  for (const auto& m : world.loop.await(content.dailyMonths())) daily.insert(m.postIds.begin(), m.postIds.end());
  for (const auto& e : world.loop.await(content.shortEvents())) events.insert(e.postIds.begin(), e.postIds.end());
  const Set unlocked;
  for (auto _ : state) {
    std::int64_t hits = 0;
    for (const auto& post : world.posts) {
      const auto& id = post.post_id;
      hits += forced.contains(id) + shortlist.contains(id) + daily.contains(id) + events.contains(id) +
              gifts.contains(id);
      hits += unlocked.contains(id) + events.contains(id) + daily.contains(id) + locked.contains(id) +
              shortlist.contains(id) + community.contains(id);
      hits += progressBenchFnv(id) % 3 == 0 ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kProgressBenchIds));
}
BENCHMARK(BM_BareSetLookupsAndFnv)->Unit(benchmark::kMillisecond);

}  // namespace

// The ratios printed at the end of the run.
DOTWELL_BENCH_RATIO(.what = "unlock and secret rules over 100,000 ids / bare lookups",
                    .ours = "BM_SecretAndUnlockRules", .peer = "BM_BareSetLookupsAndFnv", .target = 3);
