// The community library's network and file costs against their floors, in the same run:
//
// - SHA-256 of a 20 MB file through the remote-file hashing (streamed from disk in pieces)
//   against OpenSSL's digest of the same bytes already in one buffer. Target ratio <= 1.2.
// - 200 small GETs through the library's HTTP client (token hook, answer mapping) against the
//   bare platform HTTP client it is built over, both to one loopback server. Target ratio <= 1.5.
#include <v2/network/MurraHttpClientImpl.h>
#include <v2/remote_file/RemoteFileSystem.h>

#include <core/DevTool.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/Task.h>
#include <Platform/Net/HTTPClient.h>
#include <Platform/TestSupport/LoopbackServer.h>
#include <Platform/TestSupport/TempDir.h>

#include "BenchRatio.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

namespace {

using platform::Task;
using platform::test::LoopbackAnswer;
using platform::test::LoopbackServer;

// These are decimal megabytes, so 20 MB is exactly 20,000,000 bytes. Both hash benchmarks report
// this count per iteration, which makes their throughput figures comparable.
constexpr std::size_t kFileBytes = 20 * 1000 * 1000;
constexpr int kGets = 200;

// Members are built in declaration order, so dir must stay above path, which is derived from it.
struct HashFixture {
  HashFixture() : path(dir / "big.bin") {
    bytes.resize(kFileBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    // The stream is a temporary that ends with this statement, so the file is flushed and closed
    // before anything can hash it.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  platform::test::TempDir dir;
  std::filesystem::path path;
  std::string bytes;
};

// Destroyed at exit, so its temporary folder (and the 20 MB file in it) goes with the program.
HashFixture& hashFixture() {
  // Built on the first call. Both hash benchmarks make that call before their timed loop, so
  // filling the buffer and writing the file are not measured.
  static HashFixture fixture;
  return fixture;
}

void BM_OpenSslDigestOfBuffer(benchmark::State& state) {
  const auto& bytes = hashFixture().bytes;
  // EVP_MAX_MD_SIZE is OpenSSL's largest digest size, so the 32 bytes of SHA-256 fit.
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  for (auto _ : state) {
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_RemoteFileHashOfFile(benchmark::State& state) {
  const std::string path = hashFixture().path.string();
  for (auto _ : state) benchmark::DoNotOptimize(murra::v2::remote_file::computeFileSha256(path));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
}

LoopbackServer& server() {
  // Created and given its route once, then never deleted, so both GET benchmarks use the same
  // running server and it takes no part in static destruction at exit.
  static LoopbackServer* s = [] {
    auto* created = new LoopbackServer();
    created->on("GET", "/ping", LoopbackAnswer::text(R"({"pong":true})"));
    return created;
  }();
  return *s;
}

// Answers at once with a constant token, so no token fetch over the network enters the library's
// time. The values match the header that bareBatch sets by hand.
class FixedToken final : public murra::v2::config::MurraConfig::Network::TokenProvider {
 public:
  using AccessToken = murra::v2::config::MurraConfig::Network::AccessToken;
  Task<std::optional<AccessToken>> getToken() override { co_return AccessToken{"bench-token", "Bearer"}; }
  Task<std::optional<AccessToken>> refreshToken() override { co_return std::nullopt; }
};

// Sends the GETs one after another, each awaited before the next. The client and done are held by
// reference, so the caller must keep both alive until done is set; url is copied into the
// coroutine.
Task<void> bareBatch(platform::net::HTTPClient& client, platform::net::URL url, std::atomic<int>& done) {
  for (int i = 0; i < kGets; ++i) {
    // A new request is needed each round because the previous one was moved into the client.
    platform::net::URLRequest request(url);
    request.headers.set("Authorization", "Bearer bench-token");
    auto response = co_await client.data(std::move(request));
    benchmark::DoNotOptimize(response.body.data());
  }
  done = 1;
  done.notify_one();
}

// The same sequence as bareBatch, but without setting a header here: authorization is left to the
// client and its token provider.
Task<void> murraBatch(murra::v2::network::MurraHttpClient& client, std::string url, std::atomic<int>& done) {
  for (int i = 0; i < kGets; ++i) {
    auto response = co_await client.get(url, std::nullopt);
    benchmark::DoNotOptimize(&response);
  }
  done = 1;
  done.notify_one();
}

void BM_PlatformClientGets(benchmark::State& state) {
  platform::net::HTTPClient client;
  const auto url = platform::net::URL::parse(server().baseURL() + "/ping").value();
  for (auto _ : state) {
    std::atomic<int> done{0};
    auto handle = platform::spawn(platform::ioPool(), bareBatch(client, url, done));
    // Blocks only while the value is still 0, so a batch that finishes before this line is not
    // missed. Each iteration has its own flag, starting from 0 again.
    done.wait(0);
  }
  state.SetItemsProcessed(state.iterations() * kGets);
}

void BM_MurraClientGets(benchmark::State& state) {
  murra::v2::config::MurraConfig::App app;
  app.id = "bench";
  app.version = "1";
  murra::v2::network::MurraHttpClientOptions options;
  // The requested url below starts with this same base.
  options.authorizedBaseUrls = {server().baseURL()};
  murra::v2::network::MurraHttpClientImpl client(app, std::make_shared<murra::core::NetworkDevTool>(),
                                                 murra::v2::config::MurraConfig::Network::LogLevel::NONE,
                                                 std::make_shared<FixedToken>(), options);
  const std::string url = server().baseURL() + "/ping";
  for (auto _ : state) {
    std::atomic<int> done{0};
    auto handle = platform::spawn(platform::ioPool(), murraBatch(client, url, done));
    done.wait(0);
  }
  state.SetItemsProcessed(state.iterations() * kGets);
}

}  // namespace

// Real time is needed for the GET benchmarks, whose work runs on the I/O pool while the benchmark
// thread sleeps; that thread's CPU time would leave most of it out. The hash pair uses the same
// clock.
BENCHMARK(BM_OpenSslDigestOfBuffer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RemoteFileHashOfFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlatformClientGets)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MurraClientGets)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  dotwell::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // UseRealTime adds a suffix to the reported names, so results are looked up by a contained part.
  // Times become seconds here and milliseconds when printed: 20,000,000 ns is 0.02 s, shown as
  // 20.0 ms.
  const double openssl = reporter.containing("BM_OpenSslDigestOfBuffer").realNs / 1e9;
  const double fileHash = reporter.containing("BM_RemoteFileHashOfFile").realNs / 1e9;
  const double bare = reporter.containing("BM_PlatformClientGets").realNs / 1e9;
  const double murra = reporter.containing("BM_MurraClientGets").realNs / 1e9;
  // Both times must be above zero, which also keeps the divisor from being zero. With 20 ms for
  // OpenSSL and 24 ms for the file, the line shows 1.20x.
  if (openssl > 0 && fileHash > 0)
    std::printf("SHA-256 of 20 MB: OpenSSL buffer %.1f ms, remote-file hash %.1f ms, ratio %.2fx (target <= 1.2)\n",
                openssl * 1e3, fileHash * 1e3, fileHash / openssl);
  if (bare > 0 && murra > 0)
    std::printf("200 GETs: platform client %.1f ms, library client %.1f ms, ratio %.2fx (target <= 1.5)\n", bare * 1e3,
                murra * 1e3, murra / bare);
  return reporter.exitCode();
}
