// The ledger kit against the local services over loopback, on the virtual clock: an anonymous
// account's wallet refreshed, spent to a refusal, topped up by a claim and refused a second claim
// too soon, kept across a restart of the services, and claimable again a day later.
#include "LedgerTestSupport.h"

#include <LedgerKit/LedgerKit.h>

#include <Platform/Net/HTTPClient.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Services/ServicesServer.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace orvik::ledger {
namespace {

using platform::Task;
using namespace std::chrono_literals;

/// An anonymous account of the local account service: its token, refreshed on demand.
class LocalAccountTokens final : public LedgerKitCredentialsProvider {
 public:
  explicit LocalAccountTokens(std::string accountURL) : accountURL_(std::move(accountURL)) {}

  // Has to finish before the kit makes its first call: until keep has run, access_ and refresh_
  // are empty strings. SetUp awaits it right after the services have started.
  Task<void> registerAnonymous() {
    nlohmann::json body = {{"app_key", "dotwell-dev"}, {"device_type", "ios"}, {"installation_id", "i-1"}};
    const nlohmann::json tokens = co_await post("/anonymous/register", std::move(body));
    keep(tokens);
  }
  // Hands out the stored token with no look at its age. An expired token therefore does reach the
  // ledger, and it is the 401 answer that leads to refreshAccessToken.
  Task<std::string> getAccessToken() override { co_return access_; }
  // Trades the refresh token for a new pair and stores both. When the service refuses, post throws
  // before keep runs, so the old pair stays in place and the exception goes to the caller.
  Task<std::string> refreshAccessToken() override {
    nlohmann::json body = {{"refresh_token", refresh_}};
    const nlohmann::json tokens = co_await post("/token/refresh", std::move(body));
    keep(tokens);
    co_return access_;
  }
  // The provider lives on through a restart of the services while their address is read anew, so
  // startServices passes the current one in each time.
  void setAccountURL(std::string accountURL) { accountURL_ = std::move(accountURL); }
  const std::string& accessToken() const { return access_; }

 private:
  // Path and body are taken by value because this is a coroutine: its frame owns them across the
  // suspension at the request, when the caller's temporaries may be gone.
  Task<nlohmann::json> post(std::string path, nlohmann::json body) {
    platform::net::URLRequest request(*platform::net::URL::parse(accountURL_ + path), "POST");
    request.headers.set("Content-Type", "application/json");
    request.body = body.dump();
    platform::net::Response response = co_await client_.data(std::move(request));
    // This text is also test data: ARevokedSessionEndsInTheProvidersRefreshError expects it word
    // for word in the failed event.
    if (!response.response.isSuccess()) throw std::runtime_error("the account service refused");
    co_return nlohmann::json::parse(response.body);
  }
  // Both members are required: at() throws when one is missing, so an incomplete answer shows up
  // here and not later as an odd refusal.
  void keep(const nlohmann::json& tokens) {
    access_ = tokens.at("access_token").get<std::string>();
    refresh_ = tokens.at("refresh_token").get<std::string>();
  }

  std::string accountURL_;
  platform::net::HTTPClient client_;
  std::string access_;
  std::string refresh_;
};

class LedgerEndToEndTests : public ::testing::Test {
 protected:
  // Serves as first start and as restart. The server is rebuilt over the same state directory and
  // the kit over the same defaults_, so whatever both remember afterwards came from disk or from
  // defaults_; only tokens_, logger_ and events_ carry on as objects.
  void startServices() {
    // Without this reset the assignment below would construct the new server while the old one
    // still had the state directory in use.
    services_.reset();
    services_ = std::make_unique<dotwell::services::ServicesServer>(
        dotwell::services::ServicesOptions{.contentDir = dir_ / "content", .stateDir = dir_ / "state"});
    services_->start();
    tokens_->setAccountURL(services_->baseUrl() + "/account");
    kit_.reset();
    kit_ = std::make_unique<LedgerKit>(LedgerKit::Options{.baseURL = services_->baseUrl() + "/ledger",
                                                          .environment = LedgerKitEnvironment::dev,
                                                          .orvikAppId = "dotwell-dev",
                                                          .logger = logger_,
                                                          .eventSender = events_,
                                                          .credentialsProvider = tokens_},
                                       defaults_);
  }
  // The order matters: the content directory exists before the server is given its path, and
  // registration needs the account URL that startServices sets.
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "content");
    startServices();
    loop_.await(tokens_->registerAnonymous());
  }
  // The kit goes before the services it calls, and both go while the loop and the temporary
  // directory still exist.
  void TearDown() override {
    kit_.reset();
    services_.reset();
  }

  platform::test::TestLoop loop_;
  // Declared before defaults_, whose initializer uses its path; it is also destroyed after
  // defaults_.
  platform::test::TempDir dir_;
  platform::UserDefaults defaults_{"ledger-end-to-end", dir_.path() / "defaults"};
  std::shared_ptr<test::RecordingLedgerLogger> logger_ = std::make_shared<test::RecordingLedgerLogger>();
  std::shared_ptr<test::RecordingLedgerEvents> events_ = std::make_shared<test::RecordingLedgerEvents>();
  // The URL is empty only until startServices fills it in, which happens before the first request.
  std::shared_ptr<LocalAccountTokens> tokens_ = std::make_shared<LocalAccountTokens>("");
  std::unique_ptr<dotwell::services::ServicesServer> services_;
  std::unique_ptr<LedgerKit> kit_;
};

// The balance runs 100, 40 after spending 60, 50 after a claim of 10, still 50 through the
// refusals and the restart, and 60 after the second claim.
TEST_F(LedgerEndToEndTests, SpendClaimRestartAndClaimAgain) {
  const std::string coin = "dot_well_coin";
  EXPECT_EQ(loop_.await(kit_->refreshInventory(RefreshInventoryOrigin::appStart))->wallet->balance,
            (Balance{{coin, 100}}));

  const auto bought = loop_.await(kit_->purchaseItemWithCoins("pack/gold", coin, 60));
  ASSERT_EQ(bought.kase, LedgerKitPurchaseProductWithCoinsResult::Case::success);
  EXPECT_EQ(bought.wallet->balance, (Balance{{coin, 40}}));
  // 50 is more than the 40 left. The refusal comes back as a result, not an exception, and takes
  // nothing: the claim below ends at 40 + 10 = 50.
  EXPECT_EQ(loop_.await(kit_->purchaseItemWithCoins("pack/gold", coin, 50)).kase,
            LedgerKitPurchaseProductWithCoinsResult::Case::notEnoughCoins);

  const auto claimed = loop_.await(kit_->claimFreeCoins(coin));
  ASSERT_EQ(claimed.kase, LedgerKitClaimFreeCoinsResult::Case::success);
  EXPECT_EQ(claimed.wallet->balance, (Balance{{coin, 50}})) << "the free coins the coin shop shows: 10";
  // Reading the time after the claim still allows an exact comparison, because the loop's clock is
  // virtual and moves by advance, not by the time the calls take.
  const auto now = platform::Clock::shared().now();
  EXPECT_EQ(claimed.availabilityDate, now + 24h);

  loop_.loop().runUntilIdle();
  const auto early = loop_.await(kit_->claimFreeCoins(coin));
  EXPECT_EQ(early.kase, LedgerKitClaimFreeCoinsResult::Case::tooSoon);
  EXPECT_EQ(early.availabilityDate, now + 24h);
  const auto time = loop_.await(kit_->getTimeBeforeNextFreeCoinsClaim(coin));
  EXPECT_FALSE(time.canClaim);
  EXPECT_EQ(kit_->inventory()->wallet->balance, (Balance{{coin, 50}}));

  startServices();
  // Checked before any refresh, so the new kit can have the 50 only from defaults_.
  EXPECT_EQ(kit_->inventory()->wallet->balance, (Balance{{coin, 50}})) << "kept on the device";
  EXPECT_EQ(loop_.await(kit_->refreshInventory(RefreshInventoryOrigin::appStart))->wallet->balance,
            (Balance{{coin, 50}}))
      << "the restarted services know the token and kept the wallet";
  // The time of the last claim has to survive the restart too; otherwise this claim would succeed.
  EXPECT_EQ(loop_.await(kit_->claimFreeCoins(coin)).kase, LedgerKitClaimFreeCoinsResult::Case::tooSoon);

  // Brings the clock to the availability date given above, now + 24h, and the claim has to be
  // accepted from that moment on.
  loop_.clock().advance(24h);
  const auto dayLater = loop_.await(kit_->claimFreeCoins(coin));
  EXPECT_EQ(dayLater.kase, LedgerKitClaimFreeCoinsResult::Case::success);
  EXPECT_EQ(dayLater.wallet->balance, (Balance{{coin, 60}}));

  // The access token must not leak into event payloads or log lines, neither in a message nor in
  // an error text.
  for (const auto& event : events_->events()) {
    EXPECT_EQ(event.value.find(tokens_->accessToken()), std::string::npos) << event.type;
  }
  for (const auto& line : logger_->lines()) {
    EXPECT_EQ(line.message.find(tokens_->accessToken()), std::string::npos);
    EXPECT_EQ(line.errorText.find(tokens_->accessToken()), std::string::npos);
  }
}

TEST_F(LedgerEndToEndTests, AnExpiredTokenIsRefreshedOnceAndTheCallRepeated) {
  const std::string before = tokens_->accessToken();
  loop_.clock().advance(25h);  // past the access token's lifetime: the ledger answers 401
  EXPECT_EQ(loop_.await(kit_->refreshInventory(RefreshInventoryOrigin::appState))->wallet->balance,
            (Balance{{"dot_well_coin", 100}}));
  EXPECT_NE(tokens_->accessToken(), before);
  // One started and one succeeded event: the refused first attempt and the repeated call count as
  // a single operation.
  const auto events = events_->events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].type, "ledger_kit#sdk#refresh_inventory_operation_succeeded_3");
}

TEST_F(LedgerEndToEndTests, ARevokedSessionEndsInTheProvidersRefreshError) {
  // Signing the connection out on the server leaves the kit with a token the ledger refuses (401);
  // the refresh then fails too (423), so the refresh fails with the provider's error, unchanged.
  platform::net::HTTPClient client;
  // The logout goes through a client of its own, so the provider does not learn of it and still
  // hands out its old token.
  platform::net::URLRequest logout(*platform::net::URL::parse(services_->baseUrl() + "/account/logout"), "POST");
  logout.headers.set("Authorization", "Bearer " + tokens_->accessToken());
  ASSERT_EQ(loop_.await(client.data(std::move(logout))).statusCode(), 200);
  EXPECT_THROW(loop_.await(kit_->refreshInventory(RefreshInventoryOrigin::account)), std::runtime_error);
  const auto events = events_->events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].type, "ledger_kit#sdk#refresh_inventory_operation_failed_3");
  // The message is the one thrown by post, which shows that the provider's error is reported and
  // not the ledger's 401.
  EXPECT_EQ(nlohmann::json::parse(events[1].value)["sdk_error_message"], "the account service refused");
}

}  // namespace
}  // namespace orvik::ledger
