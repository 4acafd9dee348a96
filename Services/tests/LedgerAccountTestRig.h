#pragma once
// The account and ledger modules on one router over a state folder, with the shared clock made
// virtual: requests go straight to the router, and a restart builds the modules anew on the same
// folder, as a restarted server would.
#include <Services/AccountModule.h>
#include <Services/LedgerModule.h>
#include <Services/Mailbox.h>
#include <Services/Request.h>
#include <Services/Response.h>
#include <Services/Router.h>
#include <Services/StateStore.h>

#include <Platform/Core/Clock.h>
#include <Platform/TestSupport/TempDir.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace dotwell::services::test {

class LedgerAccountTestRig : public ::testing::Test {
 protected:
  LedgerAccountTestRig() {
    platform::Clock::setShared(clock_);
    start();
  }
  ~LedgerAccountTestRig() override { platform::Clock::setShared(nullptr); }

  void start() {
    router_ = std::make_unique<Router>();
    store_ = std::make_unique<StateStore>(dir_ / "state");
    account_ = std::make_unique<AccountModule>(mailbox_, store_.get());
    ledger_ = std::make_unique<LedgerModule>(*store_, account_->bearerUsers());
    account_->registerRoutes(*router_);
    ledger_->registerRoutes(*router_);
  }
  void restart() {
    ledger_.reset();
    account_.reset();
    store_.reset();
    start();
  }

  /// `from` is the network address the request comes from.
  Response send(const std::string& method, const std::string& path, const nlohmann::json& body,
                const std::string& token = {}, const std::string& from = {}) {
    Request request;
    request.method = method;
    request.path = path;
    request.remoteAddress = from;
    request.headers = {{"Content-Type", "application/json"}};
    if (!token.empty()) request.headers.emplace_back("Authorization", "Bearer " + token);
    if (!body.is_null()) request.body = body.dump();
    return router_->dispatch(request);
  }
  static nlohmann::json parsed(const Response& response) { return nlohmann::json::parse(response.body); }

  /// A new anonymous account's access token (its refresh token goes to `refreshToken_`).
  std::string anonymousToken() {
    const Response answer = send("POST", "/account/anonymous/register",
                                 {{"app_key", "dotwell-dev"}, {"device_type", "ios"}, {"installation_id", "i-1"}});
    EXPECT_EQ(answer.status, 200) << answer.body;
    refreshToken_ = parsed(answer).at("refresh_token").get<std::string>();
    return parsed(answer).at("access_token").get<std::string>();
  }

  std::shared_ptr<platform::VirtualClock> clock_ = std::make_shared<platform::VirtualClock>();
  platform::test::TempDir dir_;
  std::shared_ptr<Mailbox> mailbox_ = std::make_shared<Mailbox>();
  std::unique_ptr<Router> router_;
  std::unique_ptr<StateStore> store_;
  std::unique_ptr<AccountModule> account_;
  std::unique_ptr<LedgerModule> ledger_;
  /// The refresh token of the last anonymous account made.
  std::string refreshToken_;
};

}  // namespace dotwell::services::test
