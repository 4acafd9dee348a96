// Building and sending account requests, against bare posts of the same bodies.
//
// Ours: 1,000 anonymous registrations through the account REST client (request builder, JSON
// encoding, interceptor, transport, status validation and decoding of the answer) to the local
// account service over loopback. The peer: the same 1,000 bodies posted with the bare platform
// HTTP client to the same endpoint, answers read but not decoded. Both run in the same process
// against the same server, one request at a time.
//
// The server is a loopback server that answers each registration with the account service's own
// answer to one, captured at start. The service itself stores every new account (writing its
// state again each time, longer with every account), which grew to some 180 ms a request: the
// figures were the service's, and a run took over twenty minutes.
#include <AccountKit/REST/APIs/AnonymousAPI.h>
#include <AccountKit/REST/AccountKitAPIConfiguration.h>
#include <AccountKit/REST/CodableHelper.h>
#include <AccountKit/REST/URLSessionImplementations.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/Task.h>
#include <Platform/Net/HTTPClient.h>
#include <Platform/TestSupport/LoopbackServer.h>
#include <Services/ServicesServer.h>

#include "BenchRatio.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using namespace orvik::account;

constexpr int kRequests = 1000;

AnonymousRegisterBody body(int i) { return {"dotwell", "en-US", "ios", "install-" + std::to_string(i)}; }

std::filesystem::path serviceFolder() {
  return std::filesystem::temp_directory_path() / ("dotwell-bench-account-" + std::to_string(::getpid()));
}

platform::Task<void> postOnce(platform::net::URLRequest request, platform::net::Response& answer,
                              std::atomic<int>& done) {
  platform::net::HTTPClient client;
  answer = co_await client.data(std::move(request));
  done = 1;
  done.notify_one();
}

// The account service's answer to one registration.
std::string serviceAnswer() {
  const auto dir = serviceFolder();
  std::filesystem::create_directories(dir / "content");
  dotwell::services::ServicesServer service(
      dotwell::services::ServicesOptions{.port = 0, .contentDir = dir / "content", .stateDir = dir / "state"});
  service.start();
  platform::net::URLRequest request(
      platform::net::URL::parse(service.baseUrl() + "/account/anonymous/register").value(), "POST");
  request.headers.set("Content-Type", "application/json");
  request.body = CodableHelper().encode(nlohmann::json(body(0)));
  platform::net::Response answer;
  std::atomic<int> done{0};
  auto handle = platform::spawn(platform::ioPool(), postOnce(std::move(request), answer, done));
  done.wait(0);
  service.stop();
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  if (answer.statusCode() != 200) {
    std::fprintf(stderr, "the account service answered a registration with %d\n", answer.statusCode());
    std::abort();
  }
  return answer.body;
}

platform::test::LoopbackServer& server() {
  static platform::test::LoopbackServer* s = [] {
    auto* created = new platform::test::LoopbackServer;
    platform::test::LoopbackAnswer answer;
    answer.body = serviceAnswer();
    answer.contentType = "application/json";
    created->on("POST", "/account/anonymous/register", answer);
    return created;
  }();
  return *s;
}

platform::Task<void> registerAll(std::shared_ptr<AccountKitAPIConfiguration> config, std::atomic<int>& done) {
  for (int i = 0; i < kRequests; ++i) {
    auto answer = co_await AnonymousAPI::anonymousRegister(body(i), config);
    benchmark::DoNotOptimize(answer.accessToken);
  }
  done = 1;
  done.notify_one();
}

void BM_AccountClientRequests(benchmark::State& state) {
  auto config = std::make_shared<AccountKitAPIConfiguration>(
      server().baseURL() + "/account", std::map<std::string, std::string>{}, std::nullopt,
      std::make_shared<URLSessionRequestBuilderFactory>(std::make_shared<platform::net::HTTPClient>(),
                                                        std::filesystem::path{}),
      platform::ioPool(), std::make_shared<CodableHelper>(), StatusCodeRange{200, 300}, nullptr);
  for (auto _ : state) {
    std::atomic<int> done{0};
    auto handle = platform::spawn(platform::ioPool(), registerAll(config, done));
    done.wait(0);
  }
  state.SetItemsProcessed(state.iterations() * kRequests);
}

platform::Task<void> postAll(platform::net::HTTPClient& client, const std::vector<std::string>& bodies,
                             platform::net::URL url, std::atomic<int>& done) {
  for (const auto& text : bodies) {
    platform::net::URLRequest request(url, "POST");
    request.headers.set("Content-Type", "application/json");
    request.body = text;
    auto response = co_await client.data(std::move(request));
    benchmark::DoNotOptimize(response.body.data());
  }
  done = 1;
  done.notify_one();
}

void BM_BareNetPosts(benchmark::State& state) {
  const CodableHelper coder;
  std::vector<std::string> bodies;
  for (int i = 0; i < kRequests; ++i) bodies.push_back(coder.encode(nlohmann::json(body(i))));
  platform::net::HTTPClient client;
  const auto url = platform::net::URL::parse(server().baseURL() + "/account/anonymous/register").value();
  for (auto _ : state) {
    std::atomic<int> done{0};
    auto handle = platform::spawn(platform::ioPool(), postAll(client, bodies, url, done));
    done.wait(0);
  }
  state.SetItemsProcessed(state.iterations() * kRequests);
}

}  // namespace

BENCHMARK(BM_AccountClientRequests)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareNetPosts)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  dotwell::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double clientNs = reporter.containing("Client").realNs / kRequests;
  const double bareNs = reporter.containing("Bare").realNs / kRequests;
  if (clientNs > 0 && bareNs > 0) {
    std::printf("per request: account client %.1f us, bare Net post %.1f us, ratio %.2fx\n", clientNs / 1000,
                bareNs / 1000, clientNs / bareNs);
  }
  return reporter.exitCode();
}
