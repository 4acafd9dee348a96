// What the account service's attempt limits and the ad server cost a call as they fill, each pair
// in the same run, the ratio of the medians printed (target: at most 1.5x):
// - signed in: GET /account/state of one user while another client sends wrong one-time codes for
//   new addresses from new installations the whole time (every one a new key of two limit tables),
//   with the tables empty and with them full (filled past their bound before the measure, so every
//   junk key makes room for itself);
// - ad serving: POST /ads/serve (no credentials) with 10 and with 1,000 requests kept.
// Every request is a connection of its own, as the services serve them.
#include <Platform/Core/Log.h>
#include <Platform/Core/Uuid.h>
#include <Platform/TestSupport/TempDir.h>
#include <Services/AdsModule.h>
#include <Services/ServicesServer.h>
#include <Services/StateStore.h>
#include <Services/Throttle.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "BenchRatio.h"
#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using dotwell::services::ServicesServer;
using nlohmann::json;

// A smoke run shows the calls answered beside a few junk keys.
const std::size_t kFullTable = dotwell::bench::isSmokeRun() ? 1000
                                                            : dotwell::services::Throttle::kDefaultMaxKeys + 1000;
constexpr int kFillThreads = 4;

struct Reply {
  int status = 0;
  std::string body;
};

Reply post(std::uint16_t port, const std::string& path, const std::string& body, const std::string& token = "") {
  httplib::Client client("127.0.0.1", port);
  httplib::Headers headers;
  if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
  auto result = client.Post(path, headers, body, "application/json");
  if (!result) return {};
  return {result->status, result->body};
}

Reply get(std::uint16_t port, const std::string& path, const std::string& token) {
  httplib::Client client("127.0.0.1", port);
  auto result = client.Get(path, httplib::Headers{{"Authorization", "Bearer " + token}});
  if (!result) return {};
  return {result->status, result->body};
}

/// A wrong one-time code for a new address from a new installation: a new key of the wrong-code
/// tables of the address and of the client.
Reply junkCode(std::uint16_t port) {
  const std::string id = platform::Uuid::random().lowercased();
  return post(port, "/account/mail/one-time-code/submit",
              json{{"app_key", "dotwell-dev"},
                   {"device_type", "ios"},
                   {"installation_id", id},
                   {"email", id + "@example.com"},
                   {"code", "000000"}}
                  .dump());
}

struct Server {
  Server() {
    static const bool quiet = (platform::setLogLevel(platform::LogLevel::Warning), true);
    (void)quiet;
    std::filesystem::create_directories(dir.path() / "content");
    options.contentDir = dir.path() / "content";
    options.stateDir = dir.path() / "state";
  }
  void start() {
    server = std::make_unique<ServicesServer>(options);
    server->start();
  }
  ~Server() {
    if (server) server->stop();
  }
  std::uint16_t port() const { return server->port(); }

  platform::test::TempDir dir;
  dotwell::services::ServicesOptions options;
  std::unique_ptr<ServicesServer> server;
};

struct SignedIn : Server {
  explicit SignedIn(bool full) {
    start();
    const Reply signedUp = post(port(), "/account/anonymous/register",
                                R"({"app_key":"dotwell-dev","device_type":"ios","installation_id":"bench"})");
    if (signedUp.status != 200) return;
    token = json::parse(signedUp.body).value("access_token", "");
    std::atomic<bool> failed{false};
    std::vector<std::thread> fillers;
    for (int t = 0; full && t < kFillThreads; ++t) {
      fillers.emplace_back([&] {
        for (std::size_t i = 0; i < kFullTable / kFillThreads && !failed; ++i) {
          if (junkCode(port()).status != 404) failed = true;
        }
      });
    }
    for (auto& filler : fillers) filler.join();
    ready = !token.empty() && !failed;
  }
  std::string token;
  bool ready = false;
};

SignedIn& signedIn(bool full) {
  static std::map<bool, std::unique_ptr<SignedIn>> servers;
  auto& slot = servers[full];
  if (!slot) slot = std::make_unique<SignedIn>(full);
  return *slot;
}

void signedInCall(benchmark::State& state, bool full) {
  SignedIn& s = signedIn(full);
  if (!s.ready) {
    state.SkipWithError("the server could not be made ready");
    return;
  }
  std::atomic<bool> stop{false};
  std::atomic<bool> junkFailed{false};
  std::thread junk([&] {
    while (!stop) {
      if (junkCode(s.port()).status != 404) junkFailed = true;
    }
  });
  for (auto _ : state) {
    const Reply reply = get(s.port(), "/account/state", s.token);
    if (reply.status != 200) {
      state.SkipWithError(("answered " + std::to_string(reply.status)).c_str());
      break;
    }
  }
  stop = true;
  junk.join();
  if (junkFailed) state.SkipWithError("a junk code was not answered 404");
}

void BM_SignedInCallBesideJunk_EmptyTables(benchmark::State& state) { signedInCall(state, false); }
void BM_SignedInCallBesideJunk_FullTables(benchmark::State& state) { signedInCall(state, true); }

struct AdServer : Server {
  explicit AdServer(std::size_t kept) : kept(kept) {
    keep();
    start();
  }
  /// The kept requests back to `kept` of another unit, as an earlier run would have left them.
  void keep() {
    std::vector<json> records;
    for (std::size_t i = 0; i < kept; ++i) {
      records.push_back({{"ad_unit_id", "other-unit"},
                         {"format", "banner"},
                         {"status", 200},
                         {"received_at", "2026-01-01T00:00:00Z"}});
    }
    if (server) {
      server->state().write(dotwell::services::AdsModule::kRequestsFile, json(records));
    } else {
      dotwell::services::StateStore store(options.stateDir);
      store.write(dotwell::services::AdsModule::kRequestsFile, json(records));
    }
  }
  std::size_t kept;
};

void adServe(benchmark::State& state, std::size_t kept) {
  AdServer s(kept);
  const std::string body = R"({"ad_unit_id":"bench-unit","format":"banner"})";
  std::size_t served = 0;
  for (auto _ : state) {
    const Reply reply = post(s.port(), "/ads/serve", body);
    if (reply.status != 200) {
      state.SkipWithError(("answered " + std::to_string(reply.status)).c_str());
      break;
    }
    // The requests stay about `kept`: the bound holds 1,000, a few kept are brought back to 10.
    if (++served % 10 == 0 && kept < dotwell::services::AdsModule::kMaxRecords) {
      state.PauseTiming();
      s.keep();
      state.ResumeTiming();
    }
  }
}

void BM_AdServe_10Kept(benchmark::State& state) { adServe(state, 10); }
void BM_AdServe_1000Kept(benchmark::State& state) { adServe(state, dotwell::services::AdsModule::kMaxRecords); }

const int kRepetitions = dotwell::bench::iterations(5);

BENCHMARK(BM_SignedInCallBesideJunk_EmptyTables)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SignedInCallBesideJunk_FullTables)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_AdServe_10Kept)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_AdServe_1000Kept)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

}  // namespace

DOTWELL_BENCH_RATIO(.what = "signed-in call beside junk keys, full limit tables / empty ones",
                    .ours = "BM_SignedInCallBesideJunk_FullTables", .peer = "BM_SignedInCallBesideJunk_EmptyTables",
                    .target = 1.5);
DOTWELL_BENCH_RATIO(.what = "/ads/serve with 1,000 requests kept / with 10", .ours = "BM_AdServe_1000Kept",
                    .peer = "BM_AdServe_10Kept", .target = 1.5);
