// The publishing facade against its bare peers, in the same run.
//
// Cold start: one `Orvik::initialize` in a fresh process state, of a first launch (a fresh store
// each time, so the installation id and first-launch answer are made and written anew) and of a
// later launch (the store of an earlier one), over the packaged data bundle, with the kits built
// for real except the analytics kit's event handling, the network access check (already done)
// and the two adapters the app registers. The events are either handled at once on the start's
// own thread (the synchronous stand-in below) or handed to the pool by the kit's real
// `EventSenderImpl`, as in the app (kit_sender:1), where a stand-in manager does the same work.
// Beside the times, the start's own thread split into user and kernel time and its waits and
// preemptions: on one core the kits' threads run inside the measured time. Every service
// host is a closed loopback port, so the setup flow's requests fail at once. Against: reading and
// decoding the files the facade reads (the data bundle's Info.plist, the SDK's Version.plist, the
// package's Info.plist, the startup parameters and the promotional rules). No target: the start's
// steps on the calling thread are fixed, and it takes well under a millisecond; the figure and
// the ratio are printed for reference.
//
// Reports: 10,000 `Orvik::sendActivityReport` calls through the runtime, with an event sender that
// does what the analytics kit does synchronously for each event (asks every payload injector: the
// runtime's own, and the forwarder over three app injectors; then tells every observer: the
// runtime, which builds a payload for each of two app observers), against nlohmann encoding of the
// same 10,000 report values. Target: at most 4x.
#include <OrvikPublishingSDK/ABTestFacade.h>
#include <OrvikPublishingSDK/DependencyHelper.h>
#include <OrvikPublishingSDK/Orvik.h>
#include <OrvikPublishingSDK/OrvikApp.h>
#include <OrvikPublishingSDK/PublishingDataBundle.h>

#include <AnalyticsKit/AnalyticsKitManager.h>
#include <AnalyticsKit/AnalyticsKitObserver.h>
#include <AnalyticsKit/AnalyticsKitPayloadInjector.h>
#include <AnalyticsKit/Event.h>
#include <AnalyticsKit/EventSender.h>
#include <AnalyticsKit/EventSenderImpl.h>
#include <AttributionServiceInterface/AttributionService.h>
#include <DynamicView/DynamicView.h>
#include <NetworkKit/NetworkAccessChecker.h>
#include <OrvikCore/OrvikCore.h>
#include <UnarchiverInterface/Unarchiver.h>
#include <Logger/EventPayloadInjectorForwarder.h>
#include <Logger/OrvikEventPayloadInjector.h>
#include <TrackingKit/TrackingEventSender.h>
#include <TrackingKit/TrackingKit.h>
#include <TrackingKit/TrackingPermission.h>

#include <Platform/Core/ClassRegistry.h>
#include <Platform/Net/URL.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/PropertyList.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/System/NotificationCenter.h>
#include <Platform/System/UserActivity.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kReports = 10'000;
std::atomic<int> gPendingBenchEvents{0};

/// The analytics kit's per-event work, synchronously.
class BenchEventSender final : public orvik::analytics::EventSender {
 public:
  void setOverrideUrl(platform::net::URL) override {}
  void sendEvent(std::string_view type, std::string_view value) override {
    orvik::analytics::Event event;
    event.eventType = std::string(type);
    event.value = std::string(value);
    event.localEventIndex = ++index_;
    event.osVersion = "17.0";
    nlohmann::json extra = nlohmann::json::object();
    for (const auto& injector : injectors_) extra.update(injector->supplementaryPayload());
    event.supplementaryFields = extra.dump();
    for (const auto& observer : observers_) observer->eventWillBeSent(event);
    sent_ += event.value.size();
  }
  void addPayloadInjector(const std::shared_ptr<orvik::analytics::AnalyticsKitPayloadInjector>& injector) override {
    injectors_.push_back(injector);
  }
  void removePayloadInjector(const std::shared_ptr<orvik::analytics::AnalyticsKitPayloadInjector>&) override {}
  void addObserver(const std::shared_ptr<orvik::analytics::AnalyticsKitObserver>& observer) override {
    observers_.push_back(observer);
  }
  void removeObserver(const std::shared_ptr<orvik::analytics::AnalyticsKitObserver>&) override {}
  std::size_t sent() const { return sent_; }

 private:
  std::vector<std::shared_ptr<orvik::analytics::AnalyticsKitPayloadInjector>> injectors_;
  std::vector<std::shared_ptr<orvik::analytics::AnalyticsKitObserver>> observers_;
  std::int64_t index_ = 0;
  std::size_t sent_ = 0;
};

/// The same per-event work behind the analytics kit's real event sender: `EventSenderImpl` hands
/// every call to the I/O pool as a task, as it does in the app, so a start pays on its own
/// thread only for handing the events over.
class BenchAnalyticsManager final : public orvik::analytics::AnalyticsKitManager {
 public:
  platform::Task<void> setOverrideUrl(platform::net::URL) override { co_return; }
  // Counted from the hand-over, so the next start can wait for the last one's events: their
  // injectors read the A/B wrapper that the next start resets.
  platform::Task<void> sendEvent(std::string type, std::string value) override {
    gPendingBenchEvents.fetch_add(1);
    return handle(std::move(type), std::move(value));
  }
  platform::Task<void> addPayloadInjector(
      std::weak_ptr<orvik::analytics::AnalyticsKitPayloadInjector> injector) override {
    std::lock_guard lock(mutex_);
    if (auto strong = injector.lock()) sender_.addPayloadInjector(strong);
    co_return;
  }
  platform::Task<void> removePayloadInjector(std::weak_ptr<orvik::analytics::AnalyticsKitPayloadInjector>) override {
    co_return;
  }
  platform::Task<void> addObserver(std::weak_ptr<orvik::analytics::AnalyticsKitObserver> observer) override {
    std::lock_guard lock(mutex_);
    if (auto strong = observer.lock()) sender_.addObserver(strong);
    co_return;
  }
  platform::Task<void> removeObserver(std::weak_ptr<orvik::analytics::AnalyticsKitObserver>) override { co_return; }

 private:
  platform::Task<void> handle(std::string type, std::string value) {
    {
      std::lock_guard lock(mutex_);
      sender_.sendEvent(type, value);
    }
    gPendingBenchEvents.fetch_sub(1);
    co_return;
  }

  std::mutex mutex_;
  BenchEventSender sender_;  // guarded by mutex_
};

class BenchAttribution final : public platform::RegisteredClass, public orvik::AttributionService {
 public:
  void configure(const orvik::AttributionServiceConfiguration&) override {}
  void start() override {}
  std::string attributionUserId() const override { return "1700000000000-1234567"; }
  void logAdRevenue(const orvik::AttributionServiceAdRevenueEvent&) override {}
  bool handleOpenURL(const std::string&, const nlohmann::json&) override { return false; }
  bool continueUserActivity(const platform::UserActivity&) override { return false; }
};

class BenchPermission final : public orvik::TrackingPermission {
 public:
  bool isDetermined() const override { return true; }
  bool isAuthorized() const override { return false; }
  std::string authorizationStatusName() const override { return "denied"; }
  StatusStream statusStream() const override { return subject_.stream(); }
  platform::Task<bool> requestAuthorization() const override { co_return false; }

 private:
  mutable orvik::AsyncSubject<orvik::TrackingPermissionStatus> subject_{orvik::TrackingPermissionStatus::denied};
};

class BenchTrackingSender final : public orvik::TrackingEventSender {
 public:
  void sendDeviceInfo(AdvertisingIdProvider) const override {}
};

class BenchTrackingKit final : public orvik::TrackingKit {
 public:
  const orvik::TrackingPermission& permission() const override { return permission_; }
  const orvik::TrackingEventSender& eventSender() const override { return sender_; }

 private:
  BenchPermission permission_;
  BenchTrackingSender sender_;
};

class BenchInjector final : public orvik::OrvikEventPayloadInjector {
 public:
  explicit BenchInjector(int n) : n_(n) {}
  bool getAdditionalEventPayload(nlohmann::json& payload) override {
    payload = {{"app_field_" + std::to_string(n_), n_}};
    return true;
  }

 private:
  int n_;
};

class BenchObserver final : public orvik::OrvikEventObserver {
 public:
  void onEventWillBeSent(const orvik::OrvikEventPayload& payload) override { seen += payload.value().size(); }
  std::size_t seen = 0;
};

std::string benchContent(int i) {
  return R"({"picture_id":"picture-)" + std::to_string(i) + R"(","screen":"catalog","note":"a \"quoted\"\nline"})";
}

void BM_FacadeActivityReports(benchmark::State& state) {
  auto sender = std::make_shared<BenchEventSender>();
  auto forwarder = std::make_shared<orvik::EventPayloadInjectorForwarder>(nullptr);
  std::vector<std::shared_ptr<BenchInjector>> injectors;
  for (int i = 0; i < 3; ++i) {
    injectors.push_back(std::make_shared<BenchInjector>(i));
    forwarder->add(injectors.back());
  }
  orvik::OrvikApp::Fields fields;
  fields.appsFlyerDelegate = std::make_shared<BenchAttribution>();
  fields.eventSender = sender;
  fields.eventPayloadInjectorForwarder = forwarder;
  fields.installationId = "0b6b2a1e-6f1c-4c4e-9d8e-1f2a3b4c5d6e";
  fields.environment = orvik::OrvikCoreEnvironment::prod;
  fields.trackingKit = std::make_shared<BenchTrackingKit>();
  auto app = orvik::OrvikApp::make(std::move(fields));
  app->configureEventSender();
  auto first = std::make_shared<BenchObserver>();
  auto second = std::make_shared<BenchObserver>();
  app->eventObservers().add(first);
  app->eventObservers().add(second);
  orvik::OrvikApp::setShared(app);
  std::vector<std::string> contents;
  for (int i = 0; i < kReports; ++i) contents.push_back(benchContent(i));
  for (auto _ : state) {
    for (int i = 0; i < kReports; ++i) orvik::Orvik::sendActivityReport("picture_opened", contents[i]);
  }
  benchmark::DoNotOptimize(sender->sent() + first->seen + second->seen);
  orvik::OrvikApp::resetSharedForTesting();
  state.SetItemsProcessed(state.iterations() * kReports);
}

void BM_NlohmannReportEncoding(benchmark::State& state) {
  std::vector<std::string> contents;
  for (int i = 0; i < kReports; ++i) contents.push_back(benchContent(i));
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (int i = 0; i < kReports; ++i) {
      bytes += nlohmann::json{{"activity_report_kind", "picture_opened"}, {"activity_report_content", contents[i]}}
                   .dump()
                   .size();
    }
  }
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(state.iterations() * kReports);
}

class BenchUnarchiver final : public platform::RegisteredClass, public orvik::Unarchiver {
 public:
  platform::Task<void> unzip(std::filesystem::path, std::filesystem::path) override { co_return; }
};

class BenchNetworkChecked final : public orvik::NetworkAccessChecker {
 public:
  bool isNetworkAccessRequestDone() const override { return true; }
  platform::Task<void> checkNetworkAccess() override { co_return; }
};

double microseconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) * 1e6 + static_cast<double>(time.tv_usec);
}

/// Every host a closed port on this machine: requests fail at once and nothing leaves it.
orvik::OrvikServiceHosts closedHosts() {
  const std::string closed = "http://127.0.0.1:1";
  orvik::OrvikServiceHosts hosts;
  hosts.eventsProduction = hosts.eventsDevelopment = closed + "/analytics";
  hosts.metricsProduction = hosts.metricsDevelopment = closed + "/metrics";
  hosts.accountProduction = hosts.accountDevelopment = closed + "/account";
  hosts.ledgerProduction = hosts.ledgerDevelopment = closed + "/ledger";
  hosts.abTestProductionPattern = hosts.abTestDevelopmentPattern = closed + "/abtest";
  hosts.dynamicScreenProduction = hosts.dynamicScreenDevelopment = closed + "/dynamic-screen";
  hosts.attributionTokenProduction = hosts.attributionTokenDevelopment = closed + "/attribution/token";
  hosts.appTransactionProduction = hosts.appTransactionDevelopment = closed + "/store-attribution";
  return hosts;
}

/// The process as it was before the facade's first start, but for the runtime: the previous
/// start's first configuration request runs on in a task of its own and reads the runtime, so the
/// runtime stays published until the next start replaces it (nothing in a start reads it before).
void forgetColdFacade() {
  if (orvik::OrvikApp::isInitialized()) orvik::OrvikApp::shared().setupTask().join(std::chrono::seconds(10));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (gPendingBenchEvents.load() > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  orvik::OrvikCore::resetSharedForTesting();
  orvik::sdk::ABTestEngine::resetForTesting();
  orvik::DynamicView::resetForTesting();
}

void BM_FacadeColdInitialize(benchmark::State& state) {
  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  // The kits' own files (credentials, the installation id, the A/B values) go to a container of
  // the bench's own, never the user's.
  platform::Container::setUp(dir.path() / "container");
  auto& registry = platform::ClassRegistry::shared();
  registry.registerClass(orvik::kAttributionAdapterClassName, [] { return std::make_shared<BenchAttribution>(); });
  registry.registerClass(orvik::kUnarchiverClassName, [] { return std::make_shared<BenchUnarchiver>(); });
  registry.unregisterClass(orvik::kRemoteImageLoaderClassName);
  platform::system::NotificationCenter center;
  const bool firstLaunch = state.range(0) == 0;
  const bool kitSender = state.range(1) == 1;
  int launch = 0;
  // The start's own thread, split: user and kernel time, and how often it gave the core away
  // (waits) or had it taken (preemptions by the kits' threads, which share the core here).
  double userUs = 0, kernelUs = 0, waits = 0, preemptions = 0;
  for (auto _ : state) {
    state.PauseTiming();
    forgetColdFacade();
    auto store = std::make_shared<platform::UserDefaults>(firstLaunch ? "cold" + std::to_string(++launch) : "returning",
                                                          dir.path() / "defaults");
    orvik::OrvikKitFactories factories;
    factories.userDefaults = store;
    factories.notificationCenter = &center;
    factories.hosts = closedHosts();
    if (kitSender) {
      factories.eventSender = [](auto, auto, auto) {
        return std::make_shared<orvik::analytics::EventSenderImpl>(std::make_shared<BenchAnalyticsManager>());
      };
    } else {
      factories.eventSender = [](auto, auto, auto) { return std::make_shared<BenchEventSender>(); };
    }
    factories.networkAccessChecker = [](auto, auto, auto) { return std::make_shared<BenchNetworkChecked>(); };
    orvik::OrvikInitializeArguments arguments{
        .placements = {orvik::PlacementRequest("onboarding", orvik::PlacementOrientation::portrait, {}, {})}};
    rusage before{};
    ::getrusage(RUSAGE_THREAD, &before);
    state.ResumeTiming();
    orvik::Orvik::initialize(std::move(arguments), std::move(factories));
    state.PauseTiming();
    rusage after{};
    ::getrusage(RUSAGE_THREAD, &after);
    userUs += microseconds(after.ru_utime) - microseconds(before.ru_utime);
    kernelUs += microseconds(after.ru_stime) - microseconds(before.ru_stime);
    waits += static_cast<double>(after.ru_nvcsw - before.ru_nvcsw);
    preemptions += static_cast<double>(after.ru_nivcsw - before.ru_nivcsw);
    state.ResumeTiming();
  }
  const auto perStart = [&](double total) {
    return benchmark::Counter(total / static_cast<double>(state.iterations()));
  };
  state.counters["main_user_us"] = perStart(userUs);
  state.counters["main_kernel_us"] = perStart(kernelUs);
  state.counters["main_waits"] = perStart(waits);
  state.counters["main_preempted"] = perStart(preemptions);
  // After the timed loop: the last start's setup flow ends before the loop and the folder go.
  forgetColdFacade();
  loop.runUntilIdle();
  registry.unregisterClass(orvik::kAttributionAdapterClassName);
  registry.unregisterClass(orvik::kUnarchiverClassName);
}

void BM_BareStartupFileDecodes(benchmark::State& state) {
  const auto& data = orvik::PublishingDataBundle::shared().dataBundle();
  const auto sdkBundle = platform::Bundle::main().directory("OrvikPublishingSDK_OrvikPublishingSDK", "bundle");
  std::vector<std::filesystem::path> plists{*data.url("Info", "plist"), *platform::Bundle::main().url("Info", "plist"),
                                            *sdkBundle / "Version.plist"};
  std::vector<std::filesystem::path> jsons{*data.url("OrvikStartupParameter", "json"),
                                           *data.url("OrvikPromotionalPlacementArbitration", "json")};
  std::size_t decoded = 0;
  for (auto _ : state) {
    for (const auto& file : plists) {
      const auto bytes = platform::readFile(file, 1 << 20);
      decoded += platform::PropertyList::parse(std::string_view(*bytes)).dictionaryValue() ? 1 : 0;
    }
    for (const auto& file : jsons) {
      const auto bytes = platform::readFile(file, 1 << 20);
      decoded += nlohmann::json::parse(*bytes).size();
    }
  }
  benchmark::DoNotOptimize(decoded);
}

BENCHMARK(BM_FacadeActivityReports)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NlohmannReportEncoding)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FacadeColdInitialize)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"later_launch", "kit_sender"})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_BareStartupFileDecodes)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  dotwell::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double ours = reporter.realNs("BM_FacadeActivityReports/real_time");
  const double peer = reporter.realNs("BM_NlohmannReportEncoding/real_time");
  if (ours > 0 && peer > 0) {
    std::printf(
        "%d reports (3 injectors, 2 observers): %.2f ms, nlohmann encoding alone %.2f ms, ratio %.2fx "
        "(target <= 4)\n",
        kReports, ours / 1e6, peer / 1e6, ours / peer);
  }
  const double decodes = reporter.realNs("BM_BareStartupFileDecodes/real_time");
  const double decodesCpu = reporter.cpuNs("BM_BareStartupFileDecodes/real_time");
  for (const char* launch : {"later_launch:0", "later_launch:1"}) {
    for (const char* sender : {"kit_sender:0", "kit_sender:1"}) {
      const std::string name = std::string("BM_FacadeColdInitialize/") + launch + "/" + sender + "/real_time";
      const double cold = reporter.realNs(name);
      const double coldCpu = reporter.cpuNs(name);
      if (cold > 0 && decodes > 0 && decodesCpu > 0) {
        std::printf(
            "cold initialize (%s, %s): %.1f us, decoding its files alone %.1f us, ratio %.2fx; "
            "its thread's CPU %.1f us against %.1f us, %.2fx\n",
            launch[13] == '0' ? "first launch" : "later launch",
            sender[11] == '0' ? "events handled at once" : "events handed to the pool", cold / 1e3, decodes / 1e3,
            cold / decodes, coldCpu / 1e3, decodesCpu / 1e3, coldCpu / decodesCpu);
      }
    }
  }
  return reporter.exitCode();
}
