#pragma once
// The coin ledger service: one wallet per user (currency id to balance), spending coins on a named
// item, and the free coins an app grants per currency at intervals.
//
//   base URL  <services>/ledger   (the client appends "/overview", "/wallet/purchase", ...)
//   GET  /overview                                     {"wallet": {"<currency>": n}}
//   GET  /wallet/balance                               {"<currency>": n}
//   POST /wallet/purchase                              {"amount", "currency", "purchase_name"} -> balance;
//                                                      412 when the balance is short
//   POST /wallet/rules/:appKey/free-coins/claim        {"currency"} -> {"claim_succeed", "balance",
//                                                      "sec_to_wait_before_next_claim"}
//   POST /wallet/rules/:appKey/free-coins/time-remaining  {"currency"} -> {"can_claim",
//                                                      "sec_to_wait_before_next_claim"}
//
// Every call needs the bearer token of a signed-in account (the account module's; 401 otherwise).
// A free-coins call without a rule for the app key and currency is 417. Wallets live in
// `ledger_wallets.json`; the starting balance and the free-coins rules in `ledger_rules.json`
// (built-in defaults when it is missing). Time is the shared clock's, so tests step it.
#include <Services/BearerUsers.h>
#include <Services/ServiceModule.h>

#include <cstdint>
#include <string>

namespace dotwell::services {

class StateStore;

/// Handlers run on any worker thread; every wallet change is one StateStore update.
class LedgerModule final : public ServiceModule {
 public:
  static constexpr const char* kPrefix = "/ledger";
  static constexpr const char* kWalletsFile = "ledger_wallets.json";
  static constexpr const char* kRulesFile = "ledger_rules.json";
  /// The rules used while `ledger_rules.json` does not exist.
  static constexpr const char* kDefaultAppKey = "dotwell-dev";
  static constexpr const char* kDefaultCurrency = "dot_well_coin";
  static constexpr std::int64_t kDefaultStartingBalance = 100;
  // The coin shop's free-coins tile shows this amount, and its overlay celebrates it.
  static constexpr std::int64_t kDefaultFreeCoins = 10;
  static constexpr std::int64_t kDefaultIntervalSeconds = 24 * 3600;

  LedgerModule(StateStore& state, BearerUserLookup users);

  std::string name() const override { return "ledger"; }
  void registerRoutes(Router& router) override;

 private:
  StateStore& state_;
  BearerUserLookup users_;
};

}  // namespace dotwell::services
