// Queuing and persisting analytics events, against the floor of writing the same bytes.
//
// Ours: 10,000 events through the analytics manager, each stamped, appended to the event file
// (the whole file replaced atomically, as the kit keeps its queue) and sent in batches to an
// endpoint double that accepts at once, so accepted batches leave the file as they do in the app.
// The peer: the stored form of the same 10,000 events appended to one file, with one fsync per
// batch of 21 (the kit's burst size). The difference is what the kit pays for never losing an
// event: one durable rewrite per event instead of one flush per batch.
#include <AnalyticsKit/AnalyticsKitManagerImpl.h>
#include <AnalyticsKit/AnalyticsKitRequestHandler.h>
#include <AnalyticsKit/AnalyticsKitStorageImpl.h>
#include <AnalyticsKit/ReachabilityProvider.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/Task.h>
#include <Platform/Storage/UserDefaults.h>

#include "BenchRatio.h"
#include "BenchSmoke.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace orvik::analytics;

// A smoke run sends a few batches' worth: it goes through every step as well.
const int kEvents = dotwell::bench::isSmokeRun() ? 200 : 10000;
constexpr int kBatch = 21;

std::filesystem::path scratchDir(const char* name) {
  auto dir = std::filesystem::temp_directory_path() / ("dotwell-bench-analytics-" + std::to_string(::getpid())) / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

class AcceptingEndpoint final : public AnalyticsKitRequestHandler {
 public:
  std::optional<platform::net::URL> overrideUrl() const override { return std::nullopt; }
  void setOverrideUrl(std::optional<platform::net::URL>) override {}
  platform::Task<void> sendRequest(std::vector<Event> events) override {
    benchmark::DoNotOptimize(events.data());
    co_return;
  }
};

class AlwaysOnline final : public ReachabilityProvider {
 public:
  bool isReachable() const override { return true; }
};

platform::Task<DeviceFields> fixedFields() {
  co_return DeviceFields{"0a1b2c3d-0000-4000-8000-00000000abcd", "17.2", "iOS", 3};
}

std::string eventValue(int i) {
  return R"({"screen":"catalog","cell":)" + std::to_string(i) + R"(,"category":"animals"})";
}

platform::Task<void> sendAll(std::shared_ptr<AnalyticsKitManagerImpl> manager, std::atomic<int>& done) {
  for (int i = 0; i < kEvents; ++i) co_await manager->sendEvent("catalog_cell_shown", eventValue(i));
  done = 1;
  done.notify_one();
}

void BM_AnalyticsManagerEvents(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const auto dir = scratchDir("manager");
    platform::UserDefaults defaults("analytics-bench", dir / "Preferences");
    AnalyticsKitManagerImpl::Dependencies d;
    d.eventStorage = std::make_unique<AnalyticsKitStorageImpl>(dir / "Library" / "Events.archive");
    d.userDefaults = &defaults;
    d.reachabilityProvider = std::make_shared<AlwaysOnline>();
    d.requestHandler = std::make_unique<AcceptingEndpoint>();
    d.configuration = AnalyticsKitConfiguration{"2.4.0", "app-token-1",
                                                *platform::net::URL::parse("http://127.0.0.1:9/p/ios/"), std::nullopt};
    d.deviceFields = fixedFields;
    auto manager = AnalyticsKitManagerImpl::make(std::move(d));
    std::atomic<int> done{0};
    state.ResumeTiming();
    auto handle = platform::spawn(platform::ioPool(), sendAll(manager, done));
    done.wait(0);
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
}

void BM_BareAppendsFsyncPerBatch(benchmark::State& state) {
  // The same stored bytes the kit writes for each event.
  std::vector<std::string> lines;
  lines.reserve(kEvents);
  for (int i = 0; i < kEvents; ++i) {
    Event event;
    event.eventType = "catalog_cell_shown";
    event.value = eventValue(i);
    event.localEventIndex = i;
    event.localTsMillis = 1'780'000'000'000 + i;
    event.vendorId = "0a1b2c3d-0000-4000-8000-00000000abcd";
    event.osVersion = "17.2";
    event.osName = "iOS";
    event.screenDensity = formatScreenDensity(3);
    event.emittingAppVersion = "2.4.0";
    lines.push_back(nlohmann::json(event).dump() + ",\n");
  }
  for (auto _ : state) {
    state.PauseTiming();
    const auto file = scratchDir("bare") / "events.log";
    state.ResumeTiming();
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0) {
      state.SkipWithError("open failed");
      break;
    }
    for (int i = 0; i < kEvents; ++i) {
      if (::write(fd, lines[i].data(), lines[i].size()) != static_cast<ssize_t>(lines[i].size())) {
        state.SkipWithError("write failed");
      }
      if ((i + 1) % kBatch == 0) ::fsync(fd);
    }
    ::fsync(fd);
    ::close(fd);
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
}

}  // namespace

BENCHMARK(BM_AnalyticsManagerEvents)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(dotwell::bench::iterations(2));
BENCHMARK(BM_BareAppendsFsyncPerBatch)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(dotwell::bench::iterations(3));

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  dotwell::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double oursNsPerEvent = reporter.containing("Manager").realNs / kEvents;
  const double bareNsPerEvent = reporter.containing("Bare").realNs / kEvents;
  if (oursNsPerEvent > 0 && bareNsPerEvent > 0) {
    std::printf(
        "per event: analytics manager %.1f us (%.0f events/s), bare appends %.1f us (%.0f events/s), ratio %.1fx\n",
        oursNsPerEvent / 1000, 1e9 / oursNsPerEvent, bareNsPerEvent / 1000, 1e9 / bareNsPerEvent,
        oursNsPerEvent / bareNsPerEvent);
  }
  std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                              ("dotwell-bench-analytics-" + std::to_string(::getpid())));
  return reporter.exitCode();
}
