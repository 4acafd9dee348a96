// Slow clients against the local services: 200 concurrent small GETs to /health while eight
// connections sit silent on the server, against the same 200 with none held, in the same run.
// The ratio shows whether a handful of slow clients can starve the rest (target: at most 1.5).
#include <Platform/TestSupport/TempDir.h>
#include <Services/ServicesServer.h>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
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

double gHeldNs = 0;
double gFreeNs = 0;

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
  static constexpr std::string_view kRequest = "GET /health HTTP/1.1\r\nHost: bench\r\n\r\n";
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

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      const double ns = run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      if (run.benchmark_name().find("SilentClientsHeld") != std::string::npos) gHeldNs = ns;
      if (run.benchmark_name().find("NoneHeld") != std::string::npos) gFreeNs = ns;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

BENCHMARK(BM_HealthWithSilentClientsHeld)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HealthWithNoneHeld)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (gHeldNs > 0 && gFreeNs > 0) {
    std::printf("200 concurrent GETs: %.1f ms with %d silent connections held, %.1f ms with none, ratio %.2fx "
                "(target at most 1.5)\n",
                gHeldNs / 1e6, kSilent, gFreeNs / 1e6, gHeldNs / gFreeNs);
  }
  return 0;
}
