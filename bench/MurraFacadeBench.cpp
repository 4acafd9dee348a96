// Delivering state changes to the app through the exported stream, against the floor of the main
// run loop itself.
//
// Ours: 1,000 changes of a state flow observed with `MurraKitCStateFlow::observeBlock`, each set
// and then delivered to the block on the main run loop (the collector wakes, maps the value and
// calls the block). The peer: 1,000 bare posts of a counting job to the same loop, each run. Both
// drive the loop from the benchmark thread, one change or post at a time. Target: ours costs at
// most twice the peer per item (compare items_per_second). A third line shows the platform's
// state-flow collection alone, the floor under any observer of a state flow.
#include <v2/ios/MurraKitFlows.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/RunLoop.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kChanges = 1000;

/// A main run loop of the benchmark's own, driven by the benchmark thread.
struct BenchMainLoop {
  platform::RunLoop loop;
  BenchMainLoop() { platform::RunLoop::setMain(&loop); }
  ~BenchMainLoop() { platform::RunLoop::setMain(nullptr); }
};

void BM_ObserveBlockStateChanges(benchmark::State& state) {
  BenchMainLoop main;
  platform::MutableStateFlow<int> source(0);
  auto stream = murra::v2::ios::unmappedStateFlow<int>(source.asStateFlow());
  int delivered = 0;
  auto observation = stream->observeBlock([&delivered](const int&) { ++delivered; });
  main.loop.runUntilIdle();  // the current value
  int next = 0;
  for (auto _ : state) {
    for (int i = 0; i < kChanges; ++i) {
      source.setValue(++next);
      main.loop.runUntilIdle();
    }
  }
  observation->close();
  main.loop.runUntilIdle();
  if (delivered != 1 + next) state.SkipWithError("a change was not delivered");
  state.SetItemsProcessed(state.iterations() * kChanges);
}

// The platform's own share: the same changes collected on the main loop by a bare coroutine
// collector, without the facade's mapping, close check and block.
void BM_BareStateFlowCollect(benchmark::State& state) {
  BenchMainLoop main;
  platform::MutableStateFlow<int> source(0);
  int delivered = 0;
  platform::FlowCollector<int> count = [&delivered](int) -> platform::Task<void> {
    ++delivered;
    co_return;
  };
  auto collecting = platform::spawn(platform::mainExecutor(), source.asStateFlow().collect(std::move(count)));
  main.loop.runUntilIdle();
  int next = 0;
  for (auto _ : state) {
    for (int i = 0; i < kChanges; ++i) {
      source.setValue(++next);
      main.loop.runUntilIdle();
    }
  }
  collecting.cancel();
  main.loop.runUntilIdle();
  if (delivered != 1 + next) state.SkipWithError("a change was not delivered");
  state.SetItemsProcessed(state.iterations() * kChanges);
}

void BM_BareMainLoopPosts(benchmark::State& state) {
  BenchMainLoop main;
  int ran = 0;
  for (auto _ : state) {
    for (int i = 0; i < kChanges; ++i) {
      main.loop.post([&ran] { ++ran; });
      main.loop.runUntilIdle();
    }
  }
  benchmark::DoNotOptimize(ran);
  state.SetItemsProcessed(state.iterations() * kChanges);
}

BENCHMARK(BM_ObserveBlockStateChanges)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareStateFlowCollect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareMainLoopPosts)->Unit(benchmark::kMicrosecond);

}  // namespace
