// The publishing facade's activity reports against their bare peer, in the same run.
//
// Reports: 10,000 `Orvik::sendActivityReport` calls through the runtime, with an event sender that
// does what the analytics kit does synchronously for each event (asks every payload injector: the
// runtime's own, and the forwarder over three app injectors; then tells every observer: the
// runtime, which builds a payload for each of two app observers), against nlohmann encoding of the
// same 10,000 report values. Target: at most 4x.
#include <OrvikPublishingSDK/Orvik.h>
#include <OrvikPublishingSDK/OrvikApp.h>

#include <AnalyticsKit/AnalyticsKitObserver.h>
#include <AnalyticsKit/AnalyticsKitPayloadInjector.h>
#include <AnalyticsKit/Event.h>
#include <AnalyticsKit/EventSender.h>
#include <AttributionServiceInterface/AttributionService.h>
#include <Logger/EventPayloadInjectorForwarder.h>
#include <Logger/OrvikEventPayloadInjector.h>
#include <TrackingKit/TrackingEventSender.h>
#include <TrackingKit/TrackingKit.h>
#include <TrackingKit/TrackingPermission.h>

#include <Platform/Net/URL.h>
#include <Platform/System/UserActivity.h>

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kReports = 10'000;
std::map<std::string, double> gFacadeNs;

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

class BenchAttribution final : public orvik::AttributionService {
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

BENCHMARK(BM_FacadeActivityReports)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NlohmannReportEncoding)->Unit(benchmark::kMillisecond)->UseRealTime();

class FacadeRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      gFacadeNs[run.benchmark_name()] = run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  FacadeRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double ours = gFacadeNs["BM_FacadeActivityReports/real_time"];
  const double peer = gFacadeNs["BM_NlohmannReportEncoding/real_time"];
  if (ours > 0 && peer > 0) {
    std::printf("%d reports (3 injectors, 2 observers): %.2f ms, nlohmann encoding alone %.2f ms, ratio %.2fx "
                "(target <= 4)\n",
                kReports, ours / 1e6, peer / 1e6, ours / peer);
  }
  return 0;
}
