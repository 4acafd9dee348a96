// The action executor's own cost, against the floor of a bare strand.
//
// Ours: 10,000 non-persistable actions whose jobs succeed at once, through the executor (status
// value, pending list, both stage channels, job dispatch, final status), executed in one burst
// and waited for until the last one has finished. The peer: the same number of posts of an empty
// job to a one-at-a-time view of the same pool. The difference is the executor's bookkeeping per
// action. Compare the two lines' times (the ratio is printed at the end).
//
// Both cases share one harness, so that they measure only the burst:
// - the burst is counted down by an atomic and the benchmark's thread sleeps on it once, until
//   the last item wakes it; nothing else is shared between the items and the waiter;
// - set-up (the executor, its loops, the strand, the actions) is outside the timed region, and a
//   warm-up runs first, so the pool's threads, the tables and the allocator's caches have grown;
// - CPU time is the whole process's (every thread the burst runs on), beside the wall time;
// - repetitions run interleaved in random order, so both cases see the same state of the machine
//   (on shared cores its speed changes by 2x from one second to the next, and two cases run one
//   after the other would often be measured in different states).
#include <v2/action/ActionExecutorImpl.h>
#include <v2/action/ActionTest.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/Task.h>

#include "BenchRatio.h"
#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace murra::v2::action;

constexpr int kActions = 10000;
// None in the smoke run, which only looks for a crash.
const double kWarmUpSeconds = dotwell::bench::isSmokeRun() ? 0.0 : 0.2;

/// A burst's items still to finish. Lives for the whole program: the last item may still be
/// returning from its notify when the waiter has seen zero and moved on.
class Burst {
 public:
  void start(int items) { remaining_.store(items, std::memory_order_relaxed); }
  void finishOne() {
    if (remaining_.fetch_sub(1, std::memory_order_acq_rel) == 1) remaining_.notify_one();
  }
  void waitAll() {
    for (int left = remaining_.load(std::memory_order_acquire); left != 0;
         left = remaining_.load(std::memory_order_acquire))
      remaining_.wait(left, std::memory_order_acquire);
  }

 private:
  std::atomic<int> remaining_{0};
};

Burst executorBurst;
Burst strandBurst;

class NoStore final : public ActionRepository {
 public:
  NoStore() : ActionRepository(std::make_shared<murra::core::RepositoryDevToolImpl>()) {}
  void clear() override {}
  void deleteAction(const PersistableAction&) override {}
  std::vector<PersistableActionPtr> readActions() override { return {}; }
  std::vector<PersistableActionPtr> readDecodableActions() override { return {}; }
  void writeAction(const PersistableAction&) override {}
};

class NoOpJobs final : public ActionJobFactory {
 public:
  ActionJob createActionJob(const ActionPtr&) override {
    return []() -> platform::Task<ActionStatus> {
      executorBurst.finishOne();
      co_return ActionStatusSucceeded{};
    };
  }
};

void BM_ExecutorNoOpActions(benchmark::State& state) {
  const auto pool = platform::limitedParallelism(platform::ioPool(), 2, "bench.murra.executor");
  ActionExecutorImpl executor(std::make_shared<NoStore>(), std::make_shared<NoOpJobs>(), nullptr, pool);
  std::vector<ActionPtr> actions;
  for (auto _ : state) {
    state.PauseTiming();
    actions.clear();
    for (int i = 0; i < kActions; ++i) actions.push_back(std::make_shared<ActionTest::Wait>(0, true));
    executorBurst.start(kActions);
    state.ResumeTiming();
    for (const auto& a : actions) executor.execute(a);
    executorBurst.waitAll();
  }
  state.SetItemsProcessed(state.iterations() * kActions);
}

void BM_BareStrandPosts(benchmark::State& state) {
  const auto strand = platform::limitedParallelism(platform::ioPool(), 1, "bench.murra.strand");
  for (auto _ : state) {
    strandBurst.start(kActions);
    for (int i = 0; i < kActions; ++i) platform::post(strand, [] { strandBurst.finishOne(); });
    strandBurst.waitAll();
  }
  state.SetItemsProcessed(state.iterations() * kActions);
}

BENCHMARK(BM_ExecutorNoOpActions)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->MinWarmUpTime(kWarmUpSeconds);
BENCHMARK(BM_BareStrandPosts)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->MinWarmUpTime(kWarmUpSeconds);

}  // namespace

int main(int argc, char** argv) {
  // Interleaved unless asked otherwise (see the top of the file).
  dotwell::bench::RatioReporter reporter;
  dotwell::bench::runInterleaved(argc, argv, reporter);
  const auto ours = reporter.times("BM_ExecutorNoOpActions");
  const auto peer = reporter.times("BM_BareStrandPosts");
  dotwell::bench::printRatio("10,000 no-op actions against bare strand posts, wall", ours.realNs, peer.realNs, 3.0);
  dotwell::bench::printRatio("10,000 no-op actions against bare strand posts, CPU", ours.cpuNs, peer.cpuNs, 3.0);
  return reporter.exitCode();
}
