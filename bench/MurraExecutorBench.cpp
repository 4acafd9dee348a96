// The action executor's own cost, against the floor of a bare strand.
//
// Ours: 10,000 non-persistable actions whose jobs succeed at once, through the executor (status
// value, pending list, both stage channels, job dispatch, final status), executed in one burst
// and waited for until the last one has finished. The peer: the same number of posts of an empty
// job to a one-at-a-time view of the same pool. The difference is the executor's bookkeeping per
// action. Compare the two lines' items_per_second (actions or posts per second).
#include <v2/action/ActionExecutorImpl.h>
#include <v2/action/ActionTest.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/Task.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using namespace murra::v2::action;

constexpr int kActions = 10000;

class NoStore final : public ActionRepository {
 public:
  NoStore() : ActionRepository(std::make_shared<murra::core::RepositoryDevToolImpl>()) {}
  void clear() override {}
  void deleteAction(const PersistableAction&) override {}
  std::vector<PersistableActionPtr> readActions() override { return {}; }
  std::vector<PersistableActionPtr> readDecodableActions() override { return {}; }
  void writeAction(const PersistableAction&) override {}
};

/// Counts finished jobs and wakes the benchmark thread after the last one.
class NoOpJobs final : public ActionJobFactory {
 public:
  std::mutex mutex;
  std::condition_variable done;
  int remaining = 0;

  ActionJob createActionJob(const ActionPtr&) override {
    return [this]() -> platform::Task<ActionStatus> {
      finishOne();
      co_return ActionStatusSucceeded{};
    };
  }
  void finishOne() {
    std::lock_guard lock(mutex);
    if (--remaining == 0) done.notify_all();
  }
  void waitAll() {
    std::unique_lock lock(mutex);
    done.wait(lock, [this] { return remaining == 0; });
  }
};

void BM_ExecutorNoOpActions(benchmark::State& state) {
  auto jobs = std::make_shared<NoOpJobs>();
  const auto pool = platform::limitedParallelism(platform::ioPool(), 2, "bench.murra.executor");
  ActionExecutorImpl executor(std::make_shared<NoStore>(), jobs, nullptr, pool);
  std::vector<ActionPtr> actions;
  for (auto _ : state) {
    state.PauseTiming();
    actions.clear();
    for (int i = 0; i < kActions; ++i) actions.push_back(std::make_shared<ActionTest::Wait>(0, true));
    jobs->remaining = kActions;
    state.ResumeTiming();
    for (const auto& a : actions) executor.execute(a);
    jobs->waitAll();
  }
  state.SetItemsProcessed(state.iterations() * kActions);
}

void BM_BareStrandPosts(benchmark::State& state) {
  const auto strand = platform::limitedParallelism(platform::ioPool(), 1, "bench.murra.strand");
  for (auto _ : state) {
    std::mutex mutex;
    std::condition_variable done;
    int remaining = kActions;
    for (int i = 0; i < kActions; ++i) {
      platform::post(strand, [&] {
        std::lock_guard lock(mutex);
        if (--remaining == 0) done.notify_all();
      });
    }
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return remaining == 0; });
  }
  state.SetItemsProcessed(state.iterations() * kActions);
}

BENCHMARK(BM_ExecutorNoOpActions)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareStrandPosts)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
