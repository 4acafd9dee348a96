// The account kit against the local account service, in process, on the virtual clock: a fresh
// install's anonymous account, sign-up, sign-out, sign-in, a signed-out device signing back in
// to its own account unasked, a provider conflict (the device holding a picture) cancelled and then
// confirmed, the next launch on the same container, and an expired token answered 401 that one
// refresh and one retry get past. No secret reaches a log line or an event.
#include "AccountKitFixture.h"

#include <Platform/Core/Log.h>
#include <Platform/Net/HTTPClient.h>
#include <Platform/Net/URL.h>
#include <Platform/Net/URLRequest.h>
#include <Services/ServicesServer.h>

#include <filesystem>

namespace orvik::account::test {
namespace {

using namespace std::chrono_literals;

class AccountKitEndToEndTests : public AccountKitFixture {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_.path() / "content");
    platform::setLogSink([this](const platform::LogRecord& record) {
      std::lock_guard lock(logMutex_);
      platformLog_.push_back(record.message);
    });
    server_ = std::make_unique<dotwell::services::ServicesServer>(dotwell::services::ServicesOptions{
        .port = 0, .contentDir = dir_.path() / "content", .stateDir = dir_.path() / "state"});
    server_->start();
  }
  void TearDown() override {
    server_->stop();
    platform::setLogSink({});
    AccountKitFixture::TearDown();
  }

  std::string accountURL() const { return server_->baseUrl() + "/account"; }

  /// The sign-in events of one operation, in order, without the prefix.
  std::vector<std::string> signInEventsSince(std::size_t first) const {
    std::vector<std::string> out;
    const auto names = events_->names();
    for (std::size_t i = first; i < names.size(); ++i) {
      if (names[i].rfind("sign_in", 0) == 0) out.push_back(names[i]);
    }
    return out;
  }

  void expectNoSecret(const std::vector<std::string>& secrets) {
    std::vector<std::string> texts;
    {
      std::lock_guard lock(logMutex_);
      texts = platformLog_;
    }
    for (const auto& line : logger_->lines()) texts.push_back(line.message);
    for (const auto& event : events_->events()) texts.push_back(event.payload.dump());
    for (const auto& text : texts) {
      for (const auto& secret : secrets) {
        if (!secret.empty()) {
          EXPECT_EQ(text.find(secret), std::string::npos) << text;
        }
      }
    }
  }

  std::unique_ptr<dotwell::services::ServicesServer> server_;
  std::mutex logMutex_;
  std::vector<std::string> platformLog_;
};

TEST_F(AccountKitEndToEndTests, AccountLifeOnTheLocalService) {
  std::vector<std::string> secrets;
  auto kit = makeKit(accountURL());
  EXPECT_EQ(kit->accountInfo().authenticationLevel(), AuthenticationLevel::anonymous);
  EXPECT_FALSE(kit->accountInfo().userId());

  // A fresh install gets an anonymous account with its first token.
  const AccessToken first = loop_.await(kit->getAccessToken());
  secrets.push_back(first.token);
  const std::string anonymousUser = *kit->accountInfo().userId();
  EXPECT_EQ(kit->accountInfo().authenticationLevel(), AuthenticationLevel::anonymous);
  EXPECT_EQ(events_->names().front(), "refresh_access_token_operation_started");
  EXPECT_EQ(events_->events().front().payload.at("orvik_user_id"), "no-user-id");

  // Sign-up keeps the anonymous account's user.
  const std::string password = "correct horse battery";
  secrets.push_back(password);
  loop_.await(kit->signUp("ada@example.com", password));
  EXPECT_EQ(kit->accountInfo().userId(), anonymousUser);
  EXPECT_EQ(kit->accountInfo().authenticationLevel(), AuthenticationLevel::authentified);
  EXPECT_EQ(kit->accountInfo().email(), "ada@example.com");
  secrets.push_back(kit->storage()->credentials()->accessToken.token);
  secrets.push_back(kit->storage()->credentials()->refreshToken.rawValue);

  // Sign-out clears the device; sign-in finds the same user again.
  loop_.await(kit->signOut());
  EXPECT_FALSE(kit->accountInfo().userId());
  EXPECT_FALSE(kit->storage()->accountState());
  loop_.await(kit->signIn("ada@example.com", password));
  EXPECT_EQ(kit->accountInfo().userId(), anonymousUser);
  EXPECT_EQ(kit->accountInfo().authenticationLevel(), AuthenticationLevel::authentified);

  // A provider identity that another account owns: sign out, let a new anonymous account take it.
  loop_.await(kit->signOut());
  const std::string appleIdentity = "apple-identity-token-of-ada";
  secrets.push_back(appleIdentity);
  EXPECT_FALSE(loop_.await(kit->signInWithAuthenticationProvider(AuthenticationProvider::apple, appleIdentity)));
  const std::string appleUser = *kit->accountInfo().userId();
  EXPECT_NE(appleUser, anonymousUser);
  EXPECT_EQ(kit->accountInfo().authenticationLevel(), AuthenticationLevel::verified);

  // Signed out, the person signs back in to their own account: the device's new anonymous
  // account holds nothing to lose, so there is nothing to ask.
  loop_.await(kit->signOut());
  std::size_t mark = events_->names().size();
  EXPECT_FALSE(loop_.await(kit->signInWithAuthenticationProvider(AuthenticationProvider::apple, appleIdentity)));
  EXPECT_EQ(kit->accountInfo().userId(), appleUser);
  EXPECT_EQ(signInEventsSince(mark),
            (std::vector<std::string>{"sign_in_operation_started", "sign_in_operation_succeeded"}));

  // On a device signed out again, the kit's new anonymous account draws a picture of its own and
  // then meets the identity that the Apple account owns: the service answers a conflict, and the
  // user chooses.
  loop_.await(kit->signOut());
  const AccessToken deviceToken = loop_.await(kit->getAccessToken());
  secrets.push_back(deviceToken.token);
  platform::net::URLRequest drawing(*platform::net::URL::parse(server_->baseUrl() + "/projects"), "POST");
  drawing.headers.set("Content-Type", "application/json");
  drawing.headers.set("Authorization", "Bearer " + deviceToken.token);
  drawing.body = R"({"type":"pixel_drawing","data":{"pixel_drawing_id":"own-drawing"}})";
  platform::net::HTTPClient plain;
  ASSERT_EQ(loop_.await(plain.data(std::move(drawing))).statusCode(), 200);
  mark = events_->names().size();
  auto handler = loop_.await(kit->signInWithAuthenticationProvider(AuthenticationProvider::apple, appleIdentity));
  ASSERT_TRUE(handler);
  const std::string deviceUser = *kit->accountInfo().userId();
  EXPECT_NE(deviceUser, appleUser);
  EXPECT_EQ(kit->accountInfo().authenticationLevel(), AuthenticationLevel::anonymous);
  handler->onCancel();
  EXPECT_EQ(signInEventsSince(mark),
            (std::vector<std::string>{"sign_in_operation_started", "sign_in_operation_conflict_raised",
                                      "sign_in_operation_conflict_resolved", "sign_in_operation_failed"}));
  EXPECT_EQ(kit->accountInfo().userId(), deviceUser) << "a cancelled conflict keeps the account";

  mark = events_->names().size();
  handler = loop_.await(kit->signInWithAuthenticationProvider(AuthenticationProvider::apple, appleIdentity));
  ASSERT_TRUE(handler);
  loop_.await(handler->onConfirmation());
  EXPECT_EQ(signInEventsSince(mark),
            (std::vector<std::string>{"sign_in_operation_started", "sign_in_operation_conflict_raised",
                                      "sign_in_operation_conflict_resolved", "sign_in_operation_succeeded"}));
  EXPECT_EQ(kit->accountInfo().userId(), appleUser);
  EXPECT_EQ(events_->events().back().payload.at("orvik_user_id"), appleUser);
  secrets.push_back(kit->storage()->credentials()->accessToken.token);
  secrets.push_back(kit->storage()->credentials()->refreshToken.rawValue);

  // The next launch on the same container starts where this one ended, without a request.
  kit.reset();
  events_->clear();
  kit = makeKit(accountURL());
  EXPECT_EQ(kit->accountInfo().userId(), appleUser);
  EXPECT_EQ(kit->accountInfo().authenticationLevel(), AuthenticationLevel::verified);
  const AccessToken kept = loop_.await(kit->getAccessToken());
  EXPECT_TRUE(events_->events().empty());

  // The service no longer takes the token, though the kit still believes it valid: the state
  // request is answered 401, one forced refresh follows and the retry succeeds.
  loop_.clock().advance(25h);
  Credentials believed = *kit->storage()->credentials();
  believed.accessToken.expirationDate = platform::Clock::shared().now() + 48h;
  kit->storage()->setCredentials(believed);
  const AccountInfo refreshed = loop_.await(kit->refreshAccountInfo());
  EXPECT_EQ(refreshed.userId(), appleUser);
  EXPECT_EQ(events_->count("refresh_access_token_operation_started"), 1u);
  EXPECT_EQ(events_->count("refresh_access_token_operation_succeeded"), 1u);
  EXPECT_EQ(events_->count("refresh_user_state_operation_succeeded"), 1u);
  EXPECT_NE(kit->storage()->credentials()->accessToken.token, kept.token);
  secrets.push_back(kit->storage()->credentials()->accessToken.token);
  secrets.push_back(kit->storage()->credentials()->refreshToken.rawValue);

  expectNoSecret(secrets);
}

}  // namespace
}  // namespace orvik::account::test
