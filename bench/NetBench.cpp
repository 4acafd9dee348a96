// The cost of a small GET through HTTPClient over one pooled connection, against the bare peer it
// is built over: one libcurl easy handle reused in a loop (so it keeps one connection too). Both
// talk to the same loopback server in the same run; each batch is 1,000 sequential GETs. The
// difference is what the client adds: the coroutine that awaits, header parsing into HTTPHeaders,
// the per-request setup of a pooled handle and its multi handle. A caller on the I/O pool drives its
// own small request while nothing else is in flight, so neither side hands the exchange to another
// thread: the hops to the client's thread and back would otherwise be most of the difference, each
// a context switch the bare loop does not make. Target: at most 1.5x the bare loop.
//
// The answer is sent as bytes ("application/octet-stream"), which the loopback server never
// compresses: as text it would compress even a four-byte body for the client, which asks for every
// encoding curl decodes, and not for the bare peer, which asks for none; that compression costs the
// server more than the whole exchange and would be charged to the client.
#include <Platform/Core/Executor.h>
#include <Platform/Core/Task.h>
#include <Platform/Net/HTTPClient.h>
#include <Platform/TestSupport/LoopbackServer.h>

#include "BenchRatio.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <atomic>
#include <cstdio>
#include <string>

namespace {

using platform::Task;
using platform::net::HTTPClient;
using platform::net::URL;
using platform::net::URLRequest;
using platform::test::LoopbackAnswer;
using platform::test::LoopbackServer;

constexpr int kBatch = 1000;

LoopbackServer& server() {
  static LoopbackServer* s = [] {
    auto* created = new LoopbackServer();
    LoopbackAnswer pong = LoopbackAnswer::text("pong");
    pong.contentType = "application/octet-stream";
    created->on("GET", "/ping", pong);
    return created;
  }();
  return *s;
}

std::size_t discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

void BM_CurlEasyHandleGets(benchmark::State& state) {
  const std::string url = server().baseURL() + "/ping";
  CURL* easy = curl_easy_init();
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &discard);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) {
      if (curl_easy_perform(easy) != CURLE_OK) state.SkipWithError("curl_easy_perform failed");
    }
  }
  curl_easy_cleanup(easy);
  state.SetItemsProcessed(state.iterations() * kBatch);
}

Task<void> fetchBatch(HTTPClient& client, URL url, std::atomic<int>& done) {
  for (int i = 0; i < kBatch; ++i) {
    URLRequest request(url);
    auto response = co_await client.data(std::move(request));
    benchmark::DoNotOptimize(response.body.data());
  }
  done = 1;
  done.notify_one();
}

void BM_HTTPClientGets(benchmark::State& state) {
  HTTPClient client;
  const auto url = URL::parse(server().baseURL() + "/ping").value();
  for (auto _ : state) {
    std::atomic<int> done{0};
    auto handle = platform::spawn(platform::ioPool(), fetchBatch(client, url, done));
    done.wait(0);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

}  // namespace

BENCHMARK(BM_CurlEasyHandleGets)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HTTPClientGets)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  dotwell::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double curlNsPerGet = reporter.containing("Curl").realNs / kBatch;
  const double clientNsPerGet = reporter.containing("HTTPClient").realNs / kBatch;
  if (curlNsPerGet > 0 && clientNsPerGet > 0)
    std::printf("per GET: bare libcurl easy handle %.1f us, HTTPClient %.1f us\n", curlNsPerGet / 1000,
                clientNsPerGet / 1000);
  dotwell::bench::printRatio("1,000 GETs, HTTPClient / bare libcurl easy handle",
                             reporter.containing("HTTPClient").realNs, reporter.containing("Curl").realNs, 1.5);
  return reporter.exitCode();
}
