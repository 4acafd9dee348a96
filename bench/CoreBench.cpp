// Platform core costs, each beside the bare mechanism it is built on:
// - a task hop to the main loop and back (`runOn`) against a bare asio::post round trip between the
//   same two executors;
// - a user-defaults write of one key against the bare atomic-write helper writing a file of the same
//   size (the write is what dominates; the ratio shows what the store adds on top). The store
//   writes on its own thread, so each set is flushed: one file written per iteration, as the peer.
#include <Platform/Core/RunLoop.h>
#include <Platform/Core/SerialQueue.h>
#include <Platform/Core/Task.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/UserDefaults.h>

#include <asio/post.hpp>
#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include <unistd.h>
#include "BenchRatio.h"

namespace {

using namespace platform;

constexpr int kHopsPerBatch = 1000;

// The main loop runs on its own thread for the whole program, as it would in the app.
struct MainLoopThread {
  RunLoop loop;
  std::thread thread;
  MainLoopThread() {
    RunLoop::setMain(&loop);
    std::promise<void> started;
    thread = std::thread([&] {
      loop.post([&] { started.set_value(); });
      loop.run();
    });
    started.get_future().wait();
  }
  ~MainLoopThread() {
    loop.stop();
    thread.join();
    RunLoop::setMain(nullptr);
  }
};

MainLoopThread& mainThread() {
  static MainLoopThread m;
  return m;
}

Task<void> nothing() { co_return; }

Task<void> hopBatch(Executor main) {
  for (int i = 0; i < kHopsPerBatch; ++i) co_await runOn(main, nothing());
}

void BM_TaskHopToMainAndBack(benchmark::State& state) {
  auto main = mainThread().loop.executor();
  SerialQueue queue("com.velloro.dotwell.bench");
  for (auto _ : state) {
    auto handle = spawn(queue.executor(), hopBatch(main));
    while (!handle.isDone()) std::this_thread::yield();
  }
  state.SetItemsProcessed(state.iterations() * kHopsPerBatch);
}
BENCHMARK(BM_TaskHopToMainAndBack)->UseRealTime();

// The peer: a job on the queue posts to the main loop, which posts back to the queue, 1,000 times.
struct PingPong {
  Executor main;
  Executor queue;
  int left = 0;
  std::atomic<bool> done{false};
  void fromQueue() {
    if (left-- == 0) {
      done = true;
      return;
    }
    asio::post(main, [this] { asio::post(queue, [this] { fromQueue(); }); });
  }
};

void BM_BarePostRoundTrip(benchmark::State& state) {
  SerialQueue queue("com.velloro.dotwell.bench");
  PingPong p{mainThread().loop.executor(), queue.executor()};
  for (auto _ : state) {
    p.left = kHopsPerBatch;
    p.done = false;
    asio::post(p.queue, [&] { p.fromQueue(); });
    while (!p.done) std::this_thread::yield();
  }
  state.SetItemsProcessed(state.iterations() * kHopsPerBatch);
}
BENCHMARK(BM_BarePostRoundTrip)->UseRealTime();

// In the temporary folder, one per process (never the folder the program is started in).
std::filesystem::path benchFolder() {
  auto dir = std::filesystem::temp_directory_path() / ("dotwell-bench-storage-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

void BM_UserDefaultsWriteOneKey(benchmark::State& state) {
  const auto dir = benchFolder();
  UserDefaults defaults("bench.suite", dir);
  std::int64_t i = 0;
  for (auto _ : state) {
    defaults.setInteger("launch_count", ++i);
    defaults.flush();
  }
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(defaults.filePath()));
  defaults.removeDomain();
  defaults.flush();
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_UserDefaultsWriteOneKey);

void BM_BareAtomicWrite(benchmark::State& state) {
  const auto dir = benchFolder();
  // The same number of bytes as the one-key suite file.
  std::size_t size = 0;
  {
    UserDefaults defaults("bench.size", dir);
    defaults.setInteger("launch_count", 1);
    defaults.flush();
    size = std::filesystem::file_size(defaults.filePath());
    defaults.removeDomain();
    defaults.flush();
  }
  const std::string bytes(size, 'x');
  const auto path = dir / "bare.bin";
  for (auto _ : state) writeFileAtomically(path, bytes);
  state.counters["file_bytes"] = static_cast<double>(size);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BareAtomicWrite);

}  // namespace

// The ratios printed at the end of the run.
DOTWELL_BENCH_RATIO(.what = "task hop to the main loop and back / bare post round trip",
                    .ours = "BM_TaskHopToMainAndBack/real_time", .peer = "BM_BarePostRoundTrip/real_time", .target = 0);
DOTWELL_BENCH_RATIO(.what = "user-defaults write of one key / bare atomic write", .ours = "BM_UserDefaultsWriteOneKey",
                    .peer = "BM_BareAtomicWrite", .target = 0);
