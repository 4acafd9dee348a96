// The local services under load, each figure beside its peer in the same run:
// - slow clients: 200 concurrent small GETs to /health while eight connections sit silent on the
//   server, against the same 200 with none held (target: at most 1.5x);
// - a batch of 300 analytics events (parsed, checked and stored: one transaction of appends)
//   against 300 bare prepared SQLite inserts in one transaction (target: at most 2x);
// - the p99 latency of 200 concurrent small GETs over loopback, beside a bare cpp-httplib
//   server's handler.
#include <Platform/SQL/Database.h>
#include <Platform/TestSupport/TempDir.h>
#include <Services/AnalyticsModule.h>
#include <Services/Router.h>
#include <Services/ServicesServer.h>
#include <Services/StateStore.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kRequests = 200;
constexpr int kClientThreads = 20;
constexpr int kSilent = 8;

int connectLoopback(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// One GET on a connection of its own, answer read to the end; false when it did not come.
bool getHealth(std::uint16_t port) {
  const int fd = connectLoopback(port);
  if (fd < 0) return false;
  // No run can hang on a server that never answers: an answer not read within 10 s is a failure.
  timeval limit{10, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  static constexpr std::string_view kRequest = "GET /health HTTP/1.1\r\nHost: bench\r\nConnection: close\r\n\r\n";
  bool ok = ::send(fd, kRequest.data(), kRequest.size(), MSG_NOSIGNAL) == ssize_t(kRequest.size());
  std::string answer;
  char buffer[1024];
  for (ssize_t n; ok && (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, std::size_t(n));
  ::close(fd);
  return answer.rfind("HTTP/1.1 200", 0) == 0;
}

void concurrentGets(benchmark::State& state, bool holdSilent) {
  platform::test::TempDir dir;
  std::filesystem::create_directories(dir.path() / "content");
  dotwell::services::ServicesOptions options;
  options.contentDir = dir.path() / "content";
  options.stateDir = dir.path() / "state";
  // The silent connections must stay held for the whole run.
  options.silence = std::chrono::minutes(5);
  options.requestDeadline = std::chrono::minutes(5);
  dotwell::services::ServicesServer server(options);
  server.start();

  std::vector<int> silent;
  for (int i = 0; holdSilent && i < kSilent; ++i) {
    const int fd = connectLoopback(server.port());
    ::send(fd, "GET /hea", 8, MSG_NOSIGNAL);
    silent.push_back(fd);
  }
  std::atomic<int> failed{0};
  for (auto _ : state) {
    std::vector<std::thread> clients;
    for (int t = 0; t < kClientThreads; ++t) {
      clients.emplace_back([&] {
        for (int i = 0; i < kRequests / kClientThreads; ++i) {
          if (!getHealth(server.port())) ++failed;
        }
      });
    }
    for (auto& client : clients) client.join();
  }
  for (int fd : silent) ::close(fd);
  if (failed > 0) state.SkipWithError("some requests were not answered");
  state.SetItemsProcessed(state.iterations() * kRequests);
  server.stop();
}

void BM_HealthWithSilentClientsHeld(benchmark::State& state) { concurrentGets(state, true); }
void BM_HealthWithNoneHeld(benchmark::State& state) { concurrentGets(state, false); }

constexpr int kBatchEvents = 300;

std::string analyticsBatch(int round) {
  nlohmann::json events = nlohmann::json::array();
  for (int i = 0; i < kBatchEvents; ++i) {
    events.push_back({{"event_type", "screen_view"},
                      {"value", R"({"screen":"catalog","round":)" + std::to_string(round) + "}"},
                      {"local_event_index", i},
                      {"local_ts_millis", 1700000000000 + i},
                      {"online", true}});
  }
  return nlohmann::json{{"events", events}}.dump();
}

void BM_AnalyticsBatchOf300(benchmark::State& state) {
  platform::test::TempDir dir;
  dotwell::services::StateStore store(dir.path() / "state");
  dotwell::services::AnalyticsModule module(store);
  dotwell::services::Router router;
  module.registerRoutes(router);
  const std::string body = analyticsBatch(0);
  for (auto _ : state) {
    dotwell::services::Request request;
    request.method = "POST";
    request.path = "/analytics/bench/ios/insert";
    request.headers = {
        {"Content-Type", "application/json"}, {"X-Device-Type", "ios"}, {"X-App-Version", "1"}, {"X-App-Key", "k"}};
    request.body = body;
    if (router.dispatch(request).status != 200) state.SkipWithError("the batch was refused");
  }
  state.SetItemsProcessed(state.iterations() * kBatchEvents);
}

// The store's part alone: the batch's records appended in one transaction, the newest bound kept.
void BM_StoreBatchOf300(benchmark::State& state) {
  platform::test::TempDir dir;
  dotwell::services::StateStore store(dir.path() / "state");
  std::vector<nlohmann::json> records;
  const auto batch = nlohmann::json::parse(analyticsBatch(0));
  for (const auto& event : batch["events"]) {
    records.push_back({{"project", "bench"}, {"event", event}});
  }
  for (auto _ : state) store.appendRecords(dotwell::services::AnalyticsModule::kRecordsFile, records, 5000);
  state.SetItemsProcessed(state.iterations() * kBatchEvents);
}

// The store's part as the analytics batch hands it over: each event's stored text, wrapped in the
// batch's envelope.
void BM_StoreWrappedTextsOf300(benchmark::State& state) {
  platform::test::TempDir dir;
  dotwell::services::StateStore store(dir.path() / "state");
  std::vector<std::string> written;
  const auto batch = nlohmann::json::parse(analyticsBatch(0));
  for (const auto& event : batch["events"]) written.push_back(event.dump());
  const std::vector<std::string_view> texts(written.begin(), written.end());
  const nlohmann::json envelope = {
      {"project", "bench"}, {"app_version", "1"}, {"received_at", "2026-01-01T00:00:00.000Z"}};
  for (auto _ : state) {
    store.appendWrappedTexts(dotwell::services::AnalyticsModule::kRecordsFile, envelope, "event", texts,
                             dotwell::services::AnalyticsModule::kMaxRecords);
  }
  state.SetItemsProcessed(state.iterations() * kBatchEvents);
}

void BM_Bare300PreparedInserts(benchmark::State& state) {
  platform::test::TempDir dir;
  platform::sql::Database db(dir.path() / "bare.sqlite3");
  db.executeScript(
      "PRAGMA synchronous=FULL; CREATE TABLE records (seq INTEGER PRIMARY KEY AUTOINCREMENT, key TEXT, body TEXT NOT NULL)");
  const auto events = nlohmann::json::parse(analyticsBatch(0))["events"];
  std::vector<std::string> rows;
  for (const auto& event : events) rows.push_back(nlohmann::json{{"project", "bench"}, {"event", event}}.dump());
  for (auto _ : state) {
    db.transaction([&] {
      auto insert = db.prepare("INSERT INTO records (key, body) VALUES (NULL, ?)");
      for (const auto& row : rows) {
        insert.bindAll(row);
        insert.run();
        insert.reset();
      }
    });
  }
  state.SetItemsProcessed(state.iterations() * kBatchEvents);
}

constexpr int kConcurrentGets = 200;

// 200 GETs at once, each on a thread and connection of its own; the p99 of every latency seen.
void concurrentLatency(benchmark::State& state, std::uint16_t port) {
  std::vector<double> latencies;
  std::mutex mutex;
  std::atomic<int> failed{0};
  for (auto _ : state) {
    std::vector<std::thread> clients;
    std::atomic<bool> go{false};
    for (int i = 0; i < kConcurrentGets; ++i) {
      clients.emplace_back([&] {
        while (!go) std::this_thread::yield();
        const auto start = std::chrono::steady_clock::now();
        const bool ok = getHealth(port);
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        if (!ok) ++failed;
        std::lock_guard lock(mutex);
        latencies.push_back(us);
      });
    }
    go = true;
    for (auto& client : clients) client.join();
  }
  if (failed > 0) state.SkipWithError("some requests were not answered");
  std::sort(latencies.begin(), latencies.end());
  state.counters["p99_us"] = latencies.empty() ? 0 : latencies[latencies.size() * 99 / 100];
}

void BM_ServicesConcurrentGetsP99(benchmark::State& state) {
  platform::test::TempDir dir;
  std::filesystem::create_directories(dir.path() / "content");
  dotwell::services::ServicesServer server(
      {.port = 0, .contentDir = dir.path() / "content", .stateDir = dir.path() / "state"});
  server.start();
  concurrentLatency(state, server.port());
  server.stop();
}

// cpp-httplib's server as it comes, but listening with the backlog the services listen with:
// httplib's own (5) refuses most of 200 connections made at once, which then wait out the
// client's SYN retries (1 s, 3 s, ...) and fail the run instead of measuring the handler.
class BarePeerServer : public httplib::Server {
 public:
  bool widenBacklog() { return ::listen(svr_sock_, SOMAXCONN) == 0; }
};

void BM_BareHttplibConcurrentGetsP99(benchmark::State& state) {
  BarePeerServer bare;
  // As many workers as the services may start, so the peer is not held up by a queue ours lacks.
  bare.new_task_queue = [] { return new httplib::ThreadPool(dotwell::services::ServicesOptions{}.workers); };
  bare.Get("/health", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(R"({"status":"ok"})", "application/json");
  });
  const int port = bare.bind_to_any_port("127.0.0.1");
  if (port > 0 && !bare.widenBacklog()) {
    state.SkipWithError("the bare server's backlog could not be widened");
    return;
  }
  std::thread listener([&] { bare.listen_after_bind(); });
  for (int i = 0; i < 2000 && !bare.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (port <= 0 || !bare.is_running()) {
    state.SkipWithError("the bare server did not start");
    bare.stop();
    listener.join();
    return;
  }
  concurrentLatency(state, static_cast<std::uint16_t>(port));
  bare.stop();
  listener.join();
}

}  // namespace

BENCHMARK(BM_HealthWithSilentClientsHeld)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HealthWithNoneHeld)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AnalyticsBatchOf300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StoreBatchOf300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StoreWrappedTextsOf300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Bare300PreparedInserts)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ServicesConcurrentGetsP99)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_BareHttplibConcurrentGetsP99)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  dotwell::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double heldNs = reporter.containing("SilentClientsHeld").realNs;
  const double freeNs = reporter.containing("NoneHeld").realNs;
  const double batchNs = reporter.containing("AnalyticsBatchOf300").realNs;
  const double bareInsertsNs = reporter.containing("Bare300PreparedInserts").realNs;
  const double storeBatchNs = reporter.containing("StoreBatchOf300").realNs;
  const double storeTextsNs = reporter.containing("StoreWrappedTextsOf300").realNs;
  if (heldNs > 0 && freeNs > 0) {
    std::printf(
        "200 concurrent GETs: %.1f ms with %d silent connections held, %.1f ms with none, ratio %.2fx "
        "(target at most 1.5)\n",
        heldNs / 1e6, kSilent, freeNs / 1e6, heldNs / freeNs);
  }
  if (batchNs > 0 && bareInsertsNs > 0) {
    std::printf(
        "a batch of %d analytics events: %.2f ms, %d bare prepared inserts in one transaction: %.2f ms, "
        "ratio %.2fx (target at most 2)\n",
        kBatchEvents, batchNs / 1e6, kBatchEvents, bareInsertsNs / 1e6, batchNs / bareInsertsNs);
  }
  if (storeBatchNs > 0 && bareInsertsNs > 0) {
    std::printf("the store's part of it (records appended, bound kept): %.2f ms, ratio %.2fx\n", storeBatchNs / 1e6,
                storeBatchNs / bareInsertsNs);
  }
  if (storeTextsNs > 0 && bareInsertsNs > 0) {
    std::printf("the store's part as the batch hands it over (wrapped texts): %.2f ms, ratio %.2fx\n",
                storeTextsNs / 1e6, storeTextsNs / bareInsertsNs);
  }
  // The p99 of each side's median repetition (a counter of the run the reporter kept).
  auto p99Of = [&reporter](const char* part) {
    const auto counters = reporter.containing(part).counters;
    const auto found = counters.find("p99_us");
    return found == counters.end() ? 0.0 : found->second;
  };
  const double servicesP99Us = p99Of("ServicesConcurrentGetsP99");
  const double bareP99Us = p99Of("BareHttplibConcurrentGetsP99");
  if (servicesP99Us > 0 && bareP99Us > 0) {
    std::printf("%d concurrent GETs, p99: services %.0f us, bare cpp-httplib %.0f us, ratio %.2fx\n", kConcurrentGets,
                servicesP99Us, bareP99Us, servicesP99Us / bareP99Us);
  }
  return reporter.exitCode();
}
