// Handing out a valid stored access token, against awaiting a task that returns a stored value.
//
// Ours: 10,000 awaits of AccountKit::getAccessToken() with a stored token that has ten hours
// left (the in-memory credentials box read, the two-hour check, the token copied out). The peer:
// 10,000 awaits of a task that returns a stored access token. Both in one task on the I/O pool,
// in the same run. Target: ours at most 2x the peer.
#include <AccountKit/AccountKit.h>
#include <AccountKit/AccountKitStorageImpl.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/Task.h>
#include <Platform/Storage/CredentialStore.h>
#include <Platform/Storage/UserDefaults.h>

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using namespace orvik::account;
using namespace std::chrono_literals;

// Both loops run this many awaits per iteration and main divides by the same number, so the
// per-call figures hold only while all three agree.
constexpr int kCalls = 10000;

// The process id keeps runs going on at the same time out of each other's folders; main deletes
// this one at the end.
std::filesystem::path benchDir() {
  return std::filesystem::temp_directory_path() / ("dotwell-bench-account-kit-" + std::to_string(::getpid()));
}

// The kit's options hold plain pointers to defaults and store, so those two are declared before
// kit: members are built in order and destroyed in reverse.
struct Fixture {
  Fixture()
      : defaults("bench", benchDir() / "prefs"),
        store(benchDir() / "credentials"),
        kit(AccountKit::create(AccountKitOptions{.appId = "dotwell-dev",
                                                 .installationId = "install-1",
                                                 .baseURL = "http://127.0.0.1:9",
                                                 .userDefaults = &defaults,
                                                 .credentialStore = &store,
                                                 .languageCode = "en-US"})) {
    // Ten hours less the two-hour check leaves eight hours in which the kit can hand this token
    // out as it is.
    stored = AccessToken{"a-stored-access-token-of-typical-length-0123456789abcdef",
                         platform::Clock::shared().now() + 10h};
    // The kit gets the same token the peer returns, so both sides copy equal contents.
    kit->storage()->setCredentials(Credentials{stored, RefreshToken{"a-refresh-token"}, UserId{"user-1"}});
  }
  platform::UserDefaults defaults;
  platform::CredentialStore store;
  std::shared_ptr<AccountKit> kit;
  AccessToken stored;
};

// Built on first call and never deleted, so the raw pointers given to pool tasks stay good until
// exit.
Fixture& fixture() {
  static Fixture* f = new Fixture();
  return *f;
}

// Taking a pointer leaves the co_return as the one copy of the token made here; the token must
// outlive the task.
platform::Task<AccessToken> storedValue(const AccessToken* token) { co_return *token; }

platform::Task<void> kitCalls(AccountKit* kit, std::atomic<int>& done) {
  for (int i = 0; i < kCalls; ++i) {
    AccessToken token = co_await kit->getAccessToken();
    benchmark::DoNotOptimize(token.token.data());
  }
  done = 1;
  done.notify_one();
}

platform::Task<void> peerCalls(const AccessToken* stored, std::atomic<int>& done) {
  for (int i = 0; i < kCalls; ++i) {
    AccessToken token = co_await storedValue(stored);
    benchmark::DoNotOptimize(token.token.data());
  }
  done = 1;
  done.notify_one();
}

void BM_AccountKitGetAccessToken(benchmark::State& state) {
  for (auto _ : state) {
    std::atomic<int> done{0};
    auto handle = platform::spawn(platform::ioPool(), kitCalls(fixture().kit.get(), done));
    // Returns at once if the task has already stored 1, so a finish before this line is not
    // missed. The flag is never set back, hence a new one for each iteration.
    done.wait(0);
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
}

void BM_AwaitStoredValue(benchmark::State& state) {
  for (auto _ : state) {
    std::atomic<int> done{0};
    auto handle = platform::spawn(platform::ioPool(), peerCalls(&fixture().stored, done));
    done.wait(0);
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
}

}  // namespace

// The work runs on the pool while this thread sleeps in wait, so its CPU time would show next to
// nothing; wall time is measured instead.
BENCHMARK(BM_AccountKitGetAccessToken)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AwaitStoredValue)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  dotwell::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // For example, 2,000,000 ns for an iteration gives 200 ns a call. The text has to match one
  // benchmark's name and not the other's.
  const double kitNs = reporter.containing("GetAccessToken").realNs / kCalls;
  const double peerNs = reporter.containing("StoredValue").realNs / kCalls;
  // A zero on either side skips the line, which also keeps the ratio from dividing by zero.
  if (kitNs > 0 && peerNs > 0) {
    std::printf("per call: getAccessToken %.1f ns, awaiting a stored value %.1f ns, ratio %.2fx (target <= 2)\n", kitNs,
                peerNs, kitNs / peerNs);
  }
  std::filesystem::remove_all(benchDir());
  return reporter.exitCode();
}
