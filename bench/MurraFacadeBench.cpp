// Delivering state changes to the app through the exported stream, against the floor of the main
// run loop itself.
//
// Ours: 1,000 changes of a state flow observed with `MurraKitCStateFlow::observeBlock`, each set
// and then delivered to the block on the main run loop (the collector wakes, maps the value and
// calls the block). The peer: 1,000 bare posts of a counting job to the same loop, each run. Both
// drive the loop from the benchmark thread, one change or post at a time. Target: ours costs at
// most twice the peer per item (compare items_per_second). Two more lines show the platform's own
// ways of following a state flow on the loop: a collecting task (a coroutine woken per change)
// and a watch (one job per change), the one the stream is built on.
#include <v2/ios/MurraKitFlows.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/RunLoop.h>

#include <benchmark/benchmark.h>

#include <memory>
#include "BenchRatio.h"

namespace {

constexpr int kChanges = 1000;

/// A main run loop of the benchmark's own, driven by the benchmark thread.
struct BenchMainLoop {
  platform::RunLoop loop;
  BenchMainLoop() { platform::RunLoop::setMain(&loop); }
  ~BenchMainLoop() { platform::RunLoop::setMain(nullptr); }
};

/// Sets `kChanges` new values per iteration, running the loop after each, with one follower of
/// the state started by `follow` (which counts what it is told into `delivered`) and ended by the
/// returned stop; checks that every change and the first value were told.
template <typename Follow>
void runStateChanges(benchmark::State& state, Follow follow) {
  BenchMainLoop main;
  platform::MutableStateFlow<int> source(0);
  int delivered = 0;
  auto stop = follow(source.asStateFlow(), delivered);
  main.loop.runUntilIdle();  // the current value
  int next = 0;
  for (auto _ : state) {
    for (int i = 0; i < kChanges; ++i) {
      source.setValue(++next);
      main.loop.runUntilIdle();
    }
  }
  stop();
  main.loop.runUntilIdle();
  if (delivered != 1 + next) state.SkipWithError("a change was not delivered");
  state.SetItemsProcessed(state.iterations() * kChanges);
}

void BM_ObserveBlockStateChanges(benchmark::State& state) {
  runStateChanges(state, [](const platform::StateFlow<int>& source, int& delivered) {
    auto stream = murra::v2::ios::unmappedStateFlow<int>(source);
    auto observation = stream->observeBlock([&delivered](const int&) { ++delivered; });
    return [observation] { observation->close(); };
  });
}

// The platform's own share, without the facade's mapping and block: a bare coroutine collector
// on the main loop, and a bare watch.
void BM_BareStateFlowCollect(benchmark::State& state) {
  runStateChanges(state, [](const platform::StateFlow<int>& source, int& delivered) {
    platform::FlowCollector<int> count = [&delivered](int) -> platform::Task<void> {
      ++delivered;
      co_return;
    };
    auto collecting = platform::spawn(platform::mainExecutor(), source.collect(std::move(count)));
    return [collecting] { collecting.cancel(); };
  });
}

void BM_BareStateFlowWatch(benchmark::State& state) {
  runStateChanges(state, [](const platform::StateFlow<int>& source, int& delivered) {
    auto watch = source.watch(platform::mainExecutor(), [&delivered](const int&) { ++delivered; });
    return [watch] { watch.cancel(); };
  });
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
BENCHMARK(BM_BareStateFlowWatch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareMainLoopPosts)->Unit(benchmark::kMicrosecond);

}  // namespace

// The ratios printed at the end of the run.
DOTWELL_BENCH_RATIO(.what = "1,000 state changes through observeBlock / bare main-loop posts",
                    .ours = "BM_ObserveBlockStateChanges", .peer = "BM_BareMainLoopPosts", .target = 2);
