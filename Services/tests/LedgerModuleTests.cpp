// The local ledger service: wallets per user behind the account module's tokens, purchases, and
// free-coins claims on the shared clock.
#include "LedgerAccountTestRig.h"

#include <chrono>
#include <string>

namespace dotwell::services::test {
namespace {

using nlohmann::json;

// Drives the ledger's routes through the in-process router: anonymous sign-up gives a token, and
// the helpers here turn a token and a few values into a wallet request. They return the whole
// response, so a test can check a refusal's status as well as a balance. Time moves only when a
// test advances the shared virtual clock, which makes waits between claims exact. Expected
// balances build on one another within a test, so the order of calls matters.
class LedgerModuleTests : public LedgerAccountTestRig {
 protected:
  Response purchase(const json& body, const std::string& token) {
    return send("POST", "/ledger/wallet/purchase", body, token);
  }
  // The defaults name the app and currency that the built-in rule covers; passing another of
  // either asks for a claim without a rule.
  Response claim(const std::string& token, const std::string& appKey = "dotwell-dev",
                 const std::string& currency = "dot_well_coin") {
    return send("POST", "/ledger/wallet/rules/" + appKey + "/free-coins/claim", {{"currency", currency}}, token);
  }
  Response timeRemaining(const std::string& token) {
    return send("POST", "/ledger/wallet/rules/dotwell-dev/free-coins/time-remaining", {{"currency", "dot_well_coin"}},
                token);
  }
};

TEST_F(LedgerModuleTests, EveryCallNeedsALiveBearerToken) {
  const std::string token = anonymousToken();
  // An empty token makes send() leave out the Authorization header, so the two rounds cover a
  // missing header and an unknown token.
  for (const std::string& bad : {std::string(), std::string("not-a-token")}) {
    EXPECT_EQ(send("GET", "/ledger/overview", nullptr, bad).status, 401);
    // The body is well formed, so the 401 can only come from the token.
    EXPECT_EQ(purchase({{"amount", 1}, {"currency", "c"}, {"purchase_name", "p"}}, bad).status, 401);
    EXPECT_EQ(claim(bad).status, 401);
  }
  EXPECT_EQ(send("POST", "/account/logout", nullptr, token).status, 200);
  EXPECT_EQ(send("GET", "/ledger/wallet/balance", nullptr, token).status, 401) << "signed out";
}

TEST_F(LedgerModuleTests, NewWalletHoldsTheStartingBalanceAndPurchasesSpendIt) {
  const std::string token = anonymousToken();
  EXPECT_EQ(parsed(send("GET", "/ledger/overview", nullptr, token)), (json{{"wallet", {{"dot_well_coin", 100}}}}));
  const Response spent = purchase({{"amount", 60}, {"currency", "dot_well_coin"}, {"purchase_name", "hat"}}, token);
  ASSERT_EQ(spent.status, 200) << spent.body;
  EXPECT_EQ(parsed(spent), (json{{"dot_well_coin", 40}}));
  // One coin more than the 40 left is refused, and so is a currency the wallet does not hold; both
  // answer 412, not the 400 of a malformed body.
  EXPECT_EQ(purchase({{"amount", 41}, {"currency", "dot_well_coin"}, {"purchase_name", "hat"}}, token).status, 412);
  EXPECT_EQ(purchase({{"amount", 1}, {"currency", "gems"}, {"purchase_name", "hat"}}, token).status, 412);
  EXPECT_EQ(parsed(send("GET", "/ledger/wallet/balance", nullptr, token)), (json{{"dot_well_coin", 40}}))
      << "a refused purchase spends nothing";

  // Registering again with the same installation id still makes a new user, whose wallet starts at
  // 100 rather than 40.
  const std::string other = anonymousToken();
  EXPECT_EQ(parsed(send("GET", "/ledger/wallet/balance", nullptr, other)), (json{{"dot_well_coin", 100}}))
      << "one wallet per user";
}

TEST_F(LedgerModuleTests, MalformedPurchasesAre400) {
  const std::string token = anonymousToken();
  // Apart from the closing array, each body departs from a valid purchase in one point, so a 400
  // shows that this point alone is enough.
  const json bodies[] = {
      {{"amount", 0}, {"currency", "c"}, {"purchase_name", "p"}},
      {{"amount", -5}, {"currency", "c"}, {"purchase_name", "p"}},
      {{"amount", 1.5}, {"currency", "c"}, {"purchase_name", "p"}},
      {{"amount", "5"}, {"currency", "c"}, {"purchase_name", "p"}},
      {{"currency", "c"}, {"purchase_name", "p"}},
      {{"amount", 5}, {"purchase_name", "p"}},
      {{"amount", 5}, {"currency", "c"}},
      {{"amount", 5}, {"currency", ""}, {"purchase_name", "p"}},
      {{"amount", 5}, {"currency", "c"}, {"purchase_name", "p"}, {"extra", 1}},
      json::array(),
  };
  for (const auto& body : bodies) EXPECT_EQ(purchase(body, token).status, 400) << body.dump();

  // Built by hand because send() serializes a json value and so could not produce this cut-off
  // text.
  Request broken;
  broken.method = "POST";
  broken.path = "/ledger/wallet/purchase";
  broken.headers = {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + token}};
  broken.body = R"({"amount": 5,)";
  EXPECT_EQ(router_->dispatch(broken).status, 400);
}

TEST_F(LedgerModuleTests, ClaimCreditsThenAnswersTheWaitUntilTheNextOne) {
  using namespace std::chrono_literals;
  const std::string token = anonymousToken();
  // Asking for the wait neither claims nor needs an earlier claim: a new user may claim at once.
  EXPECT_EQ(parsed(timeRemaining(token)), (json{{"can_claim", true}, {"sec_to_wait_before_next_claim", 0}}));

  EXPECT_EQ(parsed(claim(token)), (json{{"claim_succeed", true},
                                        {"sec_to_wait_before_next_claim", LedgerModule::kDefaultIntervalSeconds},
                                        {"balance", {{"dot_well_coin", 110}}}}));
  clock_->advance(1h);
  const json early = parsed(claim(token));
  EXPECT_EQ(early["claim_succeed"], false);
  // The refused claim tells what is left of the interval, an hour less than after the first claim.
  EXPECT_EQ(early["sec_to_wait_before_next_claim"], LedgerModule::kDefaultIntervalSeconds - 3600);
  EXPECT_EQ(parsed(timeRemaining(token))["can_claim"], false);

  clock_->advance(23h);
  // The access token has lived its day by now: the same user signs in again by refreshing.
  const Response refreshed = send("POST", "/account/token/refresh", {{"refresh_token", refreshToken_}});
  ASSERT_EQ(refreshed.status, 200);
  // Refreshing keeps the user, so the balance goes on from 110. It ends at 120, two credits of 10
  // on the starting 100: the early claim added nothing.
  EXPECT_EQ(parsed(claim(parsed(refreshed)["access_token"].get<std::string>()))["balance"],
            (json{{"dot_well_coin", 120}}))
      << "due again after the interval";
}

TEST_F(LedgerModuleTests, FreeCoinsWithoutARuleAre417) {
  const std::string token = anonymousToken();
  // An app without rules and a known app without a rule for the currency are answered alike.
  EXPECT_EQ(claim(token, "another-app").status, 417);
  EXPECT_EQ(claim(token, "dotwell-dev", "gems").status, 417);
}

TEST_F(LedgerModuleTests, RulesFileSetsStartingBalanceAndRules) {
  // Written after the modules were built and without a restart, so this also needs the running
  // module to take up the file.
  store_->write(LedgerModule::kRulesFile,
                {{"starting_balance", {{"gems", 5}}},
                 {"free_coins", {{"puzzle-app", {{"gems", {{"amount", 3}, {"interval_seconds", 60}}}}}}}});
  const std::string token = anonymousToken();
  // The file's starting 5 gems plus its credit of 3.
  EXPECT_EQ(parsed(claim(token, "puzzle-app", "gems"))["balance"], (json{{"gems", 8}}));
  EXPECT_EQ(claim(token).status, 417) << "the built-in rule is replaced";

  store_->write(LedgerModule::kRulesFile, {{"starting_balance", {{"gems", 1.5}}}});
  // Half a gem is no valid balance. The fault lies in the server's own file, not in the request,
  // hence 500 rather than 400.
  EXPECT_EQ(send("GET", "/ledger/overview", nullptr, token).status, 500);
}

TEST_F(LedgerModuleTests, WalletsSurviveARestart) {
  const std::string token = anonymousToken();
  ASSERT_EQ(purchase({{"amount", 30}, {"currency", "dot_well_coin"}, {"purchase_name", "hat"}}, token).status, 200);
  ASSERT_EQ(parsed(claim(token))["claim_succeed"], true);
  restart();
  // 100 less the purchase of 30 plus the claim's 10.
  EXPECT_EQ(parsed(send("GET", "/ledger/wallet/balance", nullptr, token)), (json{{"dot_well_coin", 80}}))
      << "the restarted account service still knows the token, and the wallet is kept";
  // The clock has not moved since the first claim, so only a forgotten claim time could let this
  // one succeed.
  EXPECT_EQ(parsed(claim(token))["claim_succeed"], false) << "the last claim is kept too";
}

}  // namespace
}  // namespace dotwell::services::test
