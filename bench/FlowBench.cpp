// The cost of a state flow hand-off: setting a MutableStateFlow and waiting until its collector,
// running on a serial queue, has seen the value. The peer is the bare hand-off the flow is built
// over: posting a job to the same serial queue and waiting until it has run. The difference is
// what the flow adds (equality check, waking the collector's event, resuming its coroutine).
#include <Platform/Core/SerialQueue.h>
#include <Platform/Core/StateFlow.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include "BenchRatio.h"

namespace {

using platform::MutableStateFlow;
using platform::SerialQueue;
using platform::Task;

void waitFor(const std::atomic<std::int64_t>& seen, std::int64_t target) {
  for (std::int64_t v = seen.load(std::memory_order_acquire); v != target; v = seen.load(std::memory_order_acquire))
    seen.wait(v, std::memory_order_acquire);
}

// Peer: the bare post to a serial queue (a strand over the I/O pool).
void BM_SerialQueuePost(benchmark::State& state) {
  SerialQueue queue("com.velloro.dotwell.bench.flow");
  auto seen = std::make_shared<std::atomic<std::int64_t>>(0);
  std::int64_t i = 0;
  for (auto _ : state) {
    ++i;
    queue.post([seen, i] {
      seen->store(i, std::memory_order_release);
      seen->notify_one();
    });
    waitFor(*seen, i);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SerialQueuePost)->UseRealTime();

// Ours: setValue on a MutableStateFlow collected on the same kind of serial queue.
void BM_StateFlowEmitToCollector(benchmark::State& state) {
  SerialQueue queue("com.velloro.dotwell.bench.flow");
  MutableStateFlow<std::int64_t> flow(0);
  auto seen = std::make_shared<std::atomic<std::int64_t>>(-1);
  auto collector = platform::spawn(queue.executor(), flow.collect([seen](std::int64_t v) -> Task<void> {
    seen->store(v, std::memory_order_release);
    seen->notify_one();
    co_return;
  }));
  waitFor(*seen, 0);  // subscribed and given the initial value
  std::int64_t i = 0;
  for (auto _ : state) {
    ++i;
    flow.setValue(i);
    waitFor(*seen, i);
  }
  state.SetItemsProcessed(state.iterations());
  collector.cancel();
  while (!collector.isDone()) std::this_thread::yield();
}
BENCHMARK(BM_StateFlowEmitToCollector)->UseRealTime();

}  // namespace

// The ratios printed at the end of the run.
DOTWELL_BENCH_RATIO(.what = "state flow hand-off / bare serial-queue post",
                    .ours = "BM_StateFlowEmitToCollector/real_time", .peer = "BM_SerialQueuePost/real_time",
                    .target = 0);
