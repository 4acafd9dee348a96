// The facade over the real kits and the local services on loopback, on a port of their own that
// only the local-services setting names: what a fresh install sends (and a user report) reaches the
// analytics endpoint.
#include <OrvikPublishingSDK/ABTestFacade.h>
#include <OrvikPublishingSDK/DependencyHelper.h>
#include <OrvikPublishingSDK/Orvik.h>
#include <OrvikPublishingSDK/OrvikApp.h>

#include <AppsFlyerAttributionAdapter/AppsFlyerAdapter.h>
#include <DynamicView/DynamicView.h>
#include <Logger/OrvikLogsDelegate.h>
#include <NetworkKit/NetworkAccessCheckerImpl.h>
#include <OrvikCore/OrvikCore.h>
#include <ZipArchiveAdapter/ZipArchiveAdapter.h>

#include <Platform/Core/ClassRegistry.h>
#include <Platform/Core/LocalServices.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/System/NotificationCenter.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Services/ServicesServer.h>
#include <Services/StateStore.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <set>

namespace orvik {
namespace {

std::set<std::string> receivedEventTypes(const nlohmann::json& json) {
  std::set<std::string> types;
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& node) {
    if (node.is_object()) {
      if (auto type = node.find("event_type"); type != node.end() && type->is_string())
        types.insert(type->get<std::string>());
      for (const auto& item : node.items()) walk(item.value());
    } else if (node.is_array()) {
      for (const auto& item : node) walk(item);
    }
  };
  walk(json);
  return types;
}

/// The scenario, in a process of its own: the real kits keep working after it (uploads, retries),
/// so nothing of them may outlive it into another test. Exits 0 when every event arrived.
[[noreturn]] void deliverFirstEventsAndExit() {
  platform::test::TempDir dir;
  platform::Container::setUp(dir.path() / "container");
  std::filesystem::create_directories(dir.path() / "content");
  dotwell::services::ServicesServer server(dotwell::services::ServicesOptions{
      .port = 0, .contentDir = dir.path() / "content", .stateDir = dir.path() / "state"});
  server.start();
  platform::test::TestLoop loop;
  AppsFlyerAdapter::registerClass();
  ZipArchiveAdapter::registerClass();
  auto store = std::make_shared<platform::UserDefaults>("facade.services", dir.path() / "defaults");
  // The one-time network probe is not a loopback exchange: it counts as done.
  store->setBool(NetworkAccessCheckerImpl::kRequestDoneKey, true);
  platform::system::NotificationCenter center;

  // The kits' built-in development hosts, moved to this server's free port.
  const platform::ScopedLocalServices local(server.baseUrl());
  OrvikKitFactories factories;
  factories.userDefaults = store;
  factories.notificationCenter = &center;
  Orvik::initialize(OrvikInitializeArguments{}, std::move(factories));
  Orvik::sendActivityReport("app_opened", R"({"screen":"catalog"})");
  // A customer-support report goes the same way: its id is the one inside the delivered event.
  const std::string reportId = loop.await(Orvik::getUserReportId());

  const auto records = [&] { return server.state().records("analytics_events.json"); };
  const std::set<std::string> expected = {"application_start", "device_info", "activity_report",
                                          "event_kit#customer_support#user_report"};
  loop.runUntil(
      [&] {
        auto types = receivedEventTypes(records());
        return std::includes(types.begin(), types.end(), expected.begin(), expected.end());
      },
      /*advanceTime=*/true, std::chrono::seconds(30));
  auto types = receivedEventTypes(records());
  bool delivered = true;
  for (const auto& type : expected) {
    if (!types.count(type)) {
      std::fprintf(stderr, "not delivered: %s\n", type.c_str());
      delivered = false;
    }
  }
  if (records().dump().find(reportId) == std::string::npos) {
    std::fprintf(stderr, "the delivered report does not carry the id %s\n", reportId.c_str());
    delivered = false;
  }
  std::fflush(stderr);
  std::_Exit(delivered ? 0 : 1);
}

TEST(FacadeLocalServicesTests, AFreshInstallDeliversItsFirstEventsToTheAnalyticsEndpoint) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(deliverFirstEventsAndExit(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace orvik
