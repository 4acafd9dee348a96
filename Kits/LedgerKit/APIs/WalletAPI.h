#pragma once
// The ledger service's wallet endpoints: the balance, spending coins, and the free-coins claim and
// the time to the next one. Each operation has an asynchronous form (the decoded answer, or
// ErrorResponse) and a builder form returning a new, unstarted request builder. Every endpoint
// needs authentication; `appKey` goes into the path as one encoded segment. Stateless; any
// thread.
#include <LedgerKit/LedgerKitAPIConfiguration.h>
#include <LedgerKit/Models/FreeCoinsModels.h>
#include <LedgerKit/Models/LedgerModels.h>

#include <AccountKit/REST/RequestBuilder.h>

#include <Platform/Core/Task.h>

#include <memory>
#include <optional>
#include <string>

namespace orvik::ledger {

class WalletAPI {
 public:
  WalletAPI() = delete;
  using Configuration = std::shared_ptr<LedgerKitAPIConfiguration>;
  template <typename T>
  using Builder = std::shared_ptr<account::RequestBuilder<T>>;

  /// GET "/wallet/balance".
  static platform::Task<Balance> getWalletBalance(Configuration apiConfiguration);
  static Builder<Balance> getWalletBalanceWithRequestBuilder(Configuration apiConfiguration);

  /// POST "/wallet/purchase": the balance after the purchase.
  static platform::Task<Balance> postWalletPurchase(
      std::optional<WalletPurchaseWithCoinsBody> walletPurchaseWithCoinsBody, Configuration apiConfiguration);
  static Builder<Balance> postWalletPurchaseWithRequestBuilder(
      std::optional<WalletPurchaseWithCoinsBody> walletPurchaseWithCoinsBody, Configuration apiConfiguration);

  /// POST "/wallet/rules/{appKey}/free-coins/claim".
  static platform::Task<AppSpecificClaimFreeCoinsResponse> postWalletRulesFreecoinsClaim(
      std::string appKey, std::optional<AppSpecificClaimFreeCoinsBody> appSpecificClaimFreeCoinsBody,
      Configuration apiConfiguration);
  static Builder<AppSpecificClaimFreeCoinsResponse> postWalletRulesFreecoinsClaimWithRequestBuilder(
      std::string appKey, std::optional<AppSpecificClaimFreeCoinsBody> appSpecificClaimFreeCoinsBody,
      Configuration apiConfiguration);

  /// POST "/wallet/rules/{appKey}/free-coins/time-remaining".
  static platform::Task<AppSpecificRemainingTimeClaimResponse> postWalletRulesFreecoinsTimeremaining(
      std::string appKey, std::optional<AppSpecificRemainingTimeClaimBody> appSpecificRemainingTimeClaimBody,
      Configuration apiConfiguration);
  static Builder<AppSpecificRemainingTimeClaimResponse> postWalletRulesFreecoinsTimeremainingWithRequestBuilder(
      std::string appKey, std::optional<AppSpecificRemainingTimeClaimBody> appSpecificRemainingTimeClaimBody,
      Configuration apiConfiguration);
};

}  // namespace orvik::ledger
