#pragma once
// A whole object graph over a temporary folder: its database file, its storage root, and every
// library dispatcher on the test loop, so nothing the graph starts runs until the test drives
// the loop. Service URLs point at `servicesBaseUrl` (an unreachable loopback port unless a test
// starts the local services).
#include "MurraNetTestSupport.h"
#include "PostTestSupport.h"

#include <core/Dispatchers.h>
#include <v2/MurraGraph.h>
#include <v2/action/ActionExecutor.h>

#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace murra::v2::test {

class LoopDispatchers final : public core::DispatcherProvider {
 public:
  explicit LoopDispatchers(platform::Executor executor) : executor_(std::move(executor)) {}
  platform::Executor actionExecutor() const override { return executor_; }
  platform::Executor actionPerformance() const override { return executor_; }
  platform::Executor io() const override { return executor_; }
  platform::Executor remoteFileDownloading(std::int32_t) const override { return executor_; }

 private:
  platform::Executor executor_;
};

/// Counts its questions per service: each base URL is asked once per graph.
class ServiceUrls final : public config::MurraConfig::Network::UrlProvider {
 public:
  explicit ServiceUrls(std::string base) : base_(std::move(base)) {}
  std::string getCreationBaseUrl(config::MurraConfig::App::Environment) override { return answer("creation"); }
  std::string getFeedbacksBaseUrl(config::MurraConfig::App::Environment) override { return answer("feedbacks"); }
  std::string getPerformanceTrackingBaseUrl(config::MurraConfig::App::Environment) override {
    return answer("performance");
  }
  std::string getRecommendationBaseUrl(config::MurraConfig::App::Environment) override {
    return answer("recommendation");
  }
  std::string getSocialBaseUrl(config::MurraConfig::App::Environment) override { return answer("social"); }

  std::map<std::string, int> asked() const {
    std::lock_guard lock(mutex_);
    return asked_;
  }

 private:
  std::string answer(const std::string& service) {
    std::lock_guard lock(mutex_);
    ++asked_[service];
    return base_ + "/" + service;
  }
  std::string base_;
  mutable std::mutex mutex_;
  std::map<std::string, int> asked_;
};

class GraphTest : public ::testing::Test {
 protected:
  platform::test::TestLoop t;
  platform::test::TempDir dir;
  std::filesystem::path root = dir / "murra-kit";
  std::filesystem::path databaseFile = dir / "databases" / "murra_database.db";
  std::string servicesBaseUrl = "http://127.0.0.1:9";
  std::shared_ptr<murra::test::FakeTokenProvider> tokens = std::make_shared<murra::test::FakeTokenProvider>();
  std::shared_ptr<MurraGraph> graph;

  void SetUp() override { core::MurraDispatchers::shared().install(std::make_shared<LoopDispatchers>(t.executor())); }
  void TearDown() override {
    graph.reset();
    t.runUntilIdle();
    core::MurraDispatchers::shared().reset();
  }

  config::MurraConfig makeConfig(bool collectGarbage = true) const {
    config::MurraConfig c;
    c.app.environment = config::MurraConfig::App::Environment::DEVELOPMENT;
    c.app.id = "dotwell-dev";
    c.app.version = "1.0.0";
    c.data.remoteFileConfigurator = std::make_shared<DrawingFilesConfigurator>();
    c.data.autoCollectGarbageRemoteFiles = collectGarbage;
    c.network.tokenProvider = tokens;
    c.network.urlProvider = std::make_shared<ServiceUrls>(servicesBaseUrl);
    c.network.nbMaxDownloadInParallel = 1;
    c.storage.rootDirPath = root.string();
    return c;
  }

  std::shared_ptr<MurraGraph> create(config::MurraConfig c) {
    return MurraGraph::Companion::current().create(std::move(c), std::make_shared<DriverFactory>(databaseFile));
  }

  /// The serialized types of the executor's pending actions, in order.
  static std::vector<std::string> pendingTypes(MurraManager& manager) {
    std::vector<std::string> types;
    for (const auto& action : manager.actionExecutor()->observePendingActions().value()) {
      types.push_back(action->getSerializedType());
    }
    return types;
  }
};

}  // namespace murra::v2::test
