// The catalog model over the app's own sources against the in-process local services on
// loopback: the community bridge bootstrapped for real, the content client pointed at the
// services, the For You feed's first page, then a category switched to and its posts loaded.
#include <Catalog/CatalogModel.h>
#include <Catalog/CatalogSources.h>
#include <Community/MurraBridgeImpl.h>
#include <Community/PixelMurraProviders.h>
#include <Content/AccountManager.h>
#include <Content/ContentClient.h>

#include <Platform/Net/HTTPClient.h>
#include <Platform/Net/URL.h>
#include <Platform/Net/URLRequest.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/SourcePath.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Services/ServicesServer.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>

namespace dotwell {
namespace {

using namespace std::chrono_literals;

// Both calls answer before they return, with whatever the field holds at that moment. A refresh
// hands back the same token, so it has to be filled in before anything asks for it.
class LoopbackCatalogTokens final : public AccountManager {
 public:
  std::string token;
  void accessToken(Completion completion) override { completion(token, nullptr); }
  void refreshAccessToken(Completion completion) override { completion(token, nullptr); }
};

class CatalogLoopbackTest : public ::testing::Test {
 protected:
  // Each step feeds the next: the services must run before a token can be registered, and the
  // token must be in place before the bridge and the content client are set up with the services'
  // address.
  void SetUp() override {
    platform::Container::setUp(dir.path() / "container");
    // Port 0 conventionally lets the system pick a free port, so every address below is built from
    // baseUrl(), read after start().
    services = std::make_unique<services::ServicesServer>(services::ServicesOptions{
        .port = 0,
        .contentDir = platform::test::sourceFolder(__FILE__) / ".." / ".." / ".." / "Resources" / "content",
        .stateDir = dir.path() / "services-state"});
    services->start();
    // Registration goes over a bare client because the shared account manager is installed only
    // once a token exists.
    platform::net::HTTPClient plain;
    platform::net::URLRequest signUp(*platform::net::URL::parse(services->baseUrl() + "/account/anonymous/register"),
                                     "POST");
    signUp.headers.set("Content-Type", "application/json");
    signUp.body = R"({"app_key":"dotwell-dev","device_language":"en","device_type":"ios","installation_id":"catalog"})";
    const auto registered = loop.await(plain.data(std::move(signUp)));
    // A fatal failure here makes gtest skip the test body but still run TearDown, which is why
    // TearDown checks the model and the services for null.
    ASSERT_EQ(registered.statusCode(), 200);
    // at() throws when the field is missing, so a changed answer fails here and not later as an
    // empty token.
    tokens->token = nlohmann::json::parse(registered.body).at("access_token").get<std::string>();
    AccountManager::setShared(tokens);

    auto settings = std::make_shared<CommunityServiceSettings>();
    settings->developmentServicesBaseUrl = services->baseUrl();
    MurraBridgeImpl::bootstrap({.documentsPath = std::nullopt, .defaults = &defaults, .services = settings});
    ASSERT_TRUE(MurraBridgeImpl::current());

    ContentClient::Configuration config;
    config.fastly = services->baseUrl() + "/raw_files";
    config.remoteConfigDevelopmentURL = services->baseUrl() + "/remote-config";
    config.remoteConfigProductionURL = "http://127.0.0.1:1/remote-config";
    config.creationBase = services->baseUrl();
    // The same id as in the registration above, so both describe one installation.
    config.installationId = [] { return std::string("catalog"); };
    config.defaults = &defaults;
    ContentClient::setShared(std::make_shared<ContentClient>(std::move(config)));
  }
  // Users go before what they use: the model first, then the content client and the bridge, and
  // the server last. The loop is drained in between so that work already queued runs while the
  // rest still stands.
  void TearDown() override {
    if (model) model->shutdown();
    model.reset();
    loop.runUntilIdle();
    ContentClient::setShared(nullptr);
    MurraBridgeImpl::releaseShared();
    loop.runUntilIdle();
    AccountManager::setShared(nullptr);
    if (services) services->stop();
  }

  /// Runs the loop, the virtual clock paced to real time, until `done` holds: the model's waits
  /// count virtual time, which moves only while the library and the services (working in real
  /// time) wait for something, so a loaded machine cannot run those waits out first.
  bool pacedUntil(const std::function<bool()>& done) {
    // The limit is real time, unlike the model's waits, so a stalled virtual clock cannot hang the
    // test.
    const auto giveUp = std::chrono::steady_clock::now() + 60s;
    while (!done()) {
      loop.loop().waitAndRun(10ms);
      loop.runUntilIdle();
      // Each such round adds 20 ms of virtual time, so a wait of 1 s in the model takes 50 of
      // them.
      if (platform::test::TestLoop::otherThreadsAreBlocked()) loop.advance(20ms);
      if (std::chrono::steady_clock::now() > giveUp) return false;
    }
    return true;
  }

  // Members are destroyed in reverse order, so the loop outlives the rest, and the directory must
  // stand before the defaults that are stored in it.
  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  platform::UserDefaults defaults{"catalog-loopback-tests", dir.path() / "defaults"};
  std::unique_ptr<services::ServicesServer> services;
  std::shared_ptr<LoopbackCatalogTokens> tokens = std::make_shared<LoopbackCatalogTokens>();
  std::shared_ptr<CatalogModel> model;
};

TEST_F(CatalogLoopbackTest, TheFeedAndACategoryLoadFromTheLocalServices) {
  model = CatalogModel::create(std::make_shared<CatalogSourcesImpl>());
  // An error ends the wait too, so a failed feed is reported by the next check at once and not
  // after 60 s.
  ASSERT_TRUE(pacedUntil([&] { return !model->posts.get().empty() || model->error.get(); }));
  EXPECT_FALSE(model->error.get().has_value());
  EXPECT_EQ(model->selected.get(), "__for_you__");
  for (const auto& post : model->posts.get()) {
    EXPECT_FALSE(post.post_id.empty());
    EXPECT_TRUE(post.data.matrix.has_value() || post.data.pages.has_value()) << post.post_id;
  }

  const auto& categories = model->categories.get();
  ASSERT_GE(categories.size(), 2u);
  // Copied, so that the id does not depend on the model's list while the loop runs.
  const std::string category = categories[1];
  model->select(category);
  // Posts alone could still be those of For You, so the load must also have ended.
  ASSERT_TRUE(pacedUntil([&] { return !model->loading.get() && (!model->posts.get().empty() || model->error.get()); }));
  EXPECT_EQ(model->selected.get(), category);
  EXPECT_FALSE(model->posts.get().empty()) << category;
  EXPECT_FALSE(model->error.get().has_value());
}

}  // namespace
}  // namespace dotwell
