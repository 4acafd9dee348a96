// The account and wallet managers on the real account and ledger kits, against the local
// services over loopback: a fresh install's token, sign-up, the wallet seen, spent until the
// ledger refuses (412), a claim and a claim too soon; sign-out and sign-in; a provider conflict
// settled by the app's resolver. Events carry no secret.
#include "UserServicesTestSupport.h"

#include <OrvikPublishingSDK/AccountErrorCode.h>
#include <OrvikPublishingSDK/AccountManager.h>
#include <OrvikPublishingSDK/WalletManager.h>

#include <AccountKit/AccountKit.h>
#include <AccountKit/REST/URLSessionImplementations.h>
#include <LedgerKit/LedgerKit.h>

#include <Platform/Net/HTTPClient.h>
#include <Platform/Storage/CredentialStore.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Services/ServicesServer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace orvik {
namespace {

using sdktest::Outcome;

/// The ledger's tokens from the account kit, as the SDK wires them.
class AccountKitTokens final : public ledger::LedgerKitCredentialsProvider {
 public:
  explicit AccountKitTokens(std::shared_ptr<account::AccountKit> kit) : kit_(std::move(kit)) {}
  platform::Task<std::string> getAccessToken() override { return tokenOf(kit_->getAccessToken()); }
  platform::Task<std::string> refreshAccessToken() override { return tokenOf(kit_->refreshAccessToken()); }

 private:
  // Takes the request by value so that it lives in this coroutine's frame until the token arrives.
  // Being static, it depends on no provider object while it waits. A failed request throws at the
  // co_await and so reaches the ledger kit as this task's failure.
  static platform::Task<std::string> tokenOf(platform::Task<account::AccessToken> request) {
    const account::AccessToken token = co_await std::move(request);
    co_return token.token;
  }
  std::shared_ptr<account::AccountKit> kit_;
};

class AcceptingResolver final : public OrvikAuthenticationProviderSignInConflictResolver {
 public:
  // Answers at once, on the calling thread, so the conflict is settled before this call returns.
  void resolveConflictWithCompletionHandler(std::function<void(bool)> completionHandler) override {
    completionHandler(true);
  }
};

// Builds the history of one currency's balance. A change whose list lacks that currency adds
// nothing, so the length of the history counts only notices that carried it.
class BalanceObserver final : public OrvikWalletManagerObserver {
 public:
  void onWalletChanged(const std::vector<OrvikInventory::Currency>& currencies) override {
    for (const auto& currency : currencies) {
      if (currency.name() == "dot_well_coin") balances.push_back(currency.balance());
    }
  }
  std::vector<std::int64_t> balances;
};

class UserServicesEndToEndTests : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_.path() / "content");
    // Port 0 lets the system pick a free port, so the base URL is known only once the server has
    // started. Both kits below therefore take it after start().
    server_ = std::make_unique<dotwell::services::ServicesServer>(dotwell::services::ServicesOptions{
        .port = 0, .contentDir = dir_.path() / "content", .stateDir = dir_.path() / "state"});
    server_->start();
    kit_ = account::AccountKit::create(account::AccountKitOptions{
        .appId = "dotwell-dev",
        .installationId = "install-1",
        .baseURL = server_->baseUrl() + "/account",
        .environment = account::AccountKitEnvironment::prod,
        .userDefaults = &defaults_,
        .credentialStore = &store_,
        .requestBuilderFactory = std::make_shared<account::URLSessionRequestBuilderFactory>(client_),
        .languageCode = "en-US",
    });
    // Built after the account kit, because its credentials provider asks that kit for tokens.
    ledger_ = std::make_shared<ledger::LedgerKit>(
        ledger::LedgerKit::Options{.baseURL = server_->baseUrl() + "/ledger",
                                   .environment = ledger::LedgerKitEnvironment::dev,
                                   .orvikAppId = "dotwell-dev",
                                   .credentialsProvider = std::make_shared<AccountKitTokens>(kit_)},
        defaults_);
    // The account manager and the wallet manager share this one facade, so a refresh that follows
    // a sign-up shows up in the wallet under test.
    auto ledgerFacade = std::make_shared<LedgerKitFacadeImpl>(ledger_);
    manager_ = AccountManager::create(std::make_shared<AccountKitFacadeImpl>(kit_), ledgerFacade, events_, log_);
    // Connects the kit's account changes to the manager; this needs the manager to exist already.
    kit_->addAccountInfoObserver(manager_);
    wallet_ = WalletManager::create(ledgerFacade);
  }
  // Lets go of the objects in the reverse of the order they were built, and stops the server last,
  // so that it is still there while its clients are being released.
  void TearDown() override {
    wallet_.reset();
    manager_.reset();
    ledger_.reset();
    kit_.reset();
    server_->stop();
  }

  // Turns a completion-handler call into a blocking one by running the loop until the handler
  // fires. A null result means success. The outcome is shared with the handler, so it stays valid
  // however late the handler is called.
  std::exception_ptr complete(const std::function<void(AccountManager::ErrorCompletion)>& call) {
    auto outcome = std::make_shared<Outcome<std::exception_ptr>>();
    call([outcome](std::exception_ptr error) { outcome->set(error); });
    loop_.runUntil([&] { return outcome->done(); });
    return *outcome->value;
  }
  OrvikPurchaseWithCoinsResult spend(std::int64_t amount) {
    auto outcome = std::make_shared<Outcome<std::pair<OrvikPurchaseWithCoinsResult, std::exception_ptr>>>();
    wallet_->purchaseItemWithCoinsWithItem("booster", "dot_well_coin", amount, [outcome](auto result, auto error) {
      outcome->set({result, error});
    });
    loop_.runUntil([&] { return outcome->done(); });
    // A refusal for lack of coins comes back as a result, not as an error, so the error must be
    // null in both uses.
    EXPECT_EQ(outcome->value->second, nullptr);
    return outcome->value->first;
  }
  // Like a purchase, a claim made too soon is answered with a result object, so the pointer is
  // expected to be set for refusals too.
  OrvikClaimFreeCoinsResult::ResultType claim() {
    auto outcome = std::make_shared<Outcome<std::shared_ptr<const OrvikClaimFreeCoinsResult>>>();
    wallet_->claimFreeCoinsWithCurrency("dot_well_coin", [outcome](auto result, auto) { outcome->set(result); });
    loop_.runUntil([&] { return outcome->done(); });
    EXPECT_NE(*outcome->value, nullptr);
    return (*outcome->value)->type();
  }
  std::int64_t balance() const {
    for (const auto& currency : wallet_->wallet()) {
      if (currency.name() == "dot_well_coin") return currency.balance();
    }
    // Tells a wallet without the currency from one whose balance is zero. Before the first refresh
    // the wait for 100 simply keeps going on this value.
    return -1;
  }

  platform::test::TestLoop loop_;
  platform::test::TempDir dir_;
  // The kits are given these stores by address or reference, so they are declared ahead of the
  // kits and outlive them.
  platform::UserDefaults defaults_{"end-to-end", dir_.path() / "prefs"};
  platform::CredentialStore store_{dir_.path() / "credentials"};
  std::shared_ptr<platform::net::HTTPClient> client_ = std::make_shared<platform::net::HTTPClient>();
  std::unique_ptr<dotwell::services::ServicesServer> server_;
  std::shared_ptr<account::AccountKit> kit_;
  std::shared_ptr<ledger::LedgerKit> ledger_;
  std::shared_ptr<sdktest::RecordingEvents> events_ = std::make_shared<sdktest::RecordingEvents>();
  std::shared_ptr<sdktest::RecordingLog> log_ = std::make_shared<sdktest::RecordingLog>();
  std::shared_ptr<AccountManager> manager_;
  std::shared_ptr<WalletManager> wallet_;
};

TEST_F(UserServicesEndToEndTests, SignUpSeeTheWalletSpendAndClaim) {
  auto observer = std::make_shared<BalanceObserver>();
  // Registered before the first account exists, so the history checked below starts with the very
  // first balance.
  wallet_->addWalletManagerObserver(observer);

  // A fresh install's first token makes its anonymous account.
  auto token = std::make_shared<Outcome<std::optional<std::string>>>();
  manager_->accessTokenWithCompletionHandler([token](auto t, auto) { token->set(t); });
  loop_.runUntil([&] { return token->done(); });
  ASSERT_TRUE(token->value->has_value());
  // Two layers are unwrapped: the outer optional says the completion ran, the inner one that it
  // brought a token.
  const std::string firstToken = **token->value;
  const auto anonymous = manager_->currentUser();
  ASSERT_TRUE(anonymous.identifier());
  EXPECT_FALSE(anonymous.isRegistered());

  const std::string password = "correct horse battery";
  EXPECT_EQ(complete([&](auto c) { manager_->signUpWithEmail("ada@example.com", password, c); }), nullptr);
  EXPECT_TRUE(manager_->currentUser().isRegistered());
  // Signing up registers the anonymous account in place: the identifier stays the same and only
  // its standing changes.
  EXPECT_EQ(manager_->currentUser().identifier(), anonymous.identifier());
  loop_.runUntil([&] { return balance() == 100; });  // the sign-up refreshed the ledger

  // From 100 coins, 60 are spent and 40 remain. The attempt at 50 exceeds that and leaves the
  // balance alone, the claim adds 10 to make 50, and the second claim changes nothing.
  EXPECT_EQ(spend(60), OrvikPurchaseWithCoinsResult::success);
  EXPECT_EQ(spend(50), OrvikPurchaseWithCoinsResult::notEnoughCoins) << "the ledger answers 412";
  EXPECT_EQ(balance(), 40);
  EXPECT_EQ(claim(), OrvikClaimFreeCoinsResult::ResultType::success);
  EXPECT_EQ(claim(), OrvikClaimFreeCoinsResult::ResultType::tooSoon);
  EXPECT_EQ(balance(), 50) << "the local ledger grants 10 free coins";
  // Waits because the notices may arrive after the balance can already be read. The refused
  // purchase and the early claim add no entries, hence three values.
  loop_.runUntil([&] { return observer->balances.size() >= 3; });
  EXPECT_EQ(observer->balances, (std::vector<std::int64_t>{100, 40, 50}));

  EXPECT_EQ(complete([&](auto c) { manager_->signOutWithCompletionHandler(c); }), nullptr);
  // The ledger refresh after the sign-out asked for a token: a new anonymous account.
  EXPECT_NE(manager_->currentUser().identifier(), anonymous.identifier());
  EXPECT_FALSE(manager_->currentUser().isRegistered());
  const auto wrong = complete([&](auto c) { manager_->signInEmail("ada@example.com", "wrong", c); });
  EXPECT_EQ(accountErrorCode(wrong), AccountErrorCode::invalidCredentials);
  EXPECT_EQ(complete([&](auto c) { manager_->signInEmail("ada@example.com", password, c); }), nullptr);
  // Signing in returns to the account first made anonymously, not to the one created after the
  // sign-out.
  EXPECT_EQ(manager_->currentUser().identifier(), anonymous.identifier());

  // The expected value is compared as text, so the spaces around the colons and the quoted "true"
  // and "false" are part of what is checked.
  const auto outcome = [](const std::string& provider, bool ok) {
    return "{ \"provider\" : \"" + provider + "\", \"success\" : \"" + (ok ? "true" : "false") + "\" }";
  };
  // The list must match exactly. It also shows that anonymous accounts, purchases and claims send
  // nothing through this sender, and that a failed sign-in is reported as well as a successful
  // one.
  EXPECT_EQ(events_->events(),
            (std::vector<std::pair<std::string, std::string>>{{"user_register", outcome("mail", true)},
                                                              {"user_logout", ""},
                                                              {"user_login", outcome("mail", false)},
                                                              {"user_login", outcome("mail", true)}}));
  for (const auto& [type, value] : events_->events()) {
    EXPECT_EQ(value.find(password), std::string::npos);
    EXPECT_EQ(value.find(firstToken), std::string::npos);
  }
}

TEST_F(UserServicesEndToEndTests, AProviderConflictSettledByTheAppsResolver) {
  const std::string password = "correct horse battery";
  EXPECT_EQ(complete([&](auto c) { manager_->signUpWithEmail("ada@example.com", password, c); }), nullptr);
  const auto mailUser = manager_->currentUser().identifier();

  // Another account takes the Apple identity.
  EXPECT_EQ(complete([&](auto c) { manager_->signOutWithCompletionHandler(c); }), nullptr);
  const std::string appleIdentity = "apple-identity-token-of-ada";
  EXPECT_EQ(loop_.await(manager_->signIn(OrvikAuthenticationProvider::apple, appleIdentity)), nullptr);
  const auto appleUser = manager_->currentUser().identifier();
  // Stops here if the two identities share an account, since the conflict below needs two
  // different ones.
  ASSERT_NE(appleUser, mailUser);

  // Back on the mail account, whose cached state reads anonymous, the Apple sign-in meets the
  // other account; the app's resolver accepts and the sign-in lands there.
  EXPECT_EQ(complete([&](auto c) { manager_->signOutWithCompletionHandler(c); }), nullptr);
  EXPECT_EQ(complete([&](auto c) { manager_->signInEmail("ada@example.com", password, c); }), nullptr);
  // Edits a copy of the cached state and writes it back. Without the email the signed-in mail
  // account looks anonymous, although its credentials are unchanged. The dereference relies on the
  // sign-in above having stored a state.
  auto stale = *kit_->storage()->accountState();
  stale.email.reset();
  kit_->storage()->setAccountState(stale);
  // Must be in place before the sign-in that meets the conflict, because the manager consults it
  // during that call.
  manager_->setAuthenticationProviderSignInConflictResolver(std::make_shared<AcceptingResolver>());
  EXPECT_EQ(loop_.await(manager_->signIn(OrvikAuthenticationProvider::apple, appleIdentity)), nullptr);
  // Accepting the conflict switches accounts: the user is now the one made with the Apple
  // identity, not the mail user.
  EXPECT_EQ(manager_->currentUser().identifier(), appleUser);
  EXPECT_EQ(manager_->conflictResolutionState(), OrvikConflictResolutionState::resolved);
  const auto lines = log_->messages();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "[3rdPartySignIn] conflict INTERNAL resolution completion"),
            lines.end());
  // The identity token passed through the conflict path as well, so the log is searched line by
  // line for it.
  for (const auto& line : lines) EXPECT_EQ(line.find(appleIdentity), std::string::npos);
}

}  // namespace
}  // namespace orvik
