/*
 * Describes each wallet call by method, path and, for the POSTs, a JSON body, and turns it into a
 * request builder. The asynchronous forms call their builder counterpart and pass the result to
 * `bodyOf`, which executes it and keeps just the decoded body. They are ordinary functions, not
 * coroutines, so the request is put together during the call itself, and an exception from
 * building it leaves the call, not the task.
 */
#include <LedgerKit/APIs/WalletAPI.h>

#include <AccountKit/REST/EndpointSupport.h>

namespace orvik::ledger {

using account::HTTPMethod;
using account::jsonBody;
using account::makeRequestBuilder;

namespace {

// Takes the builder by value so that the coroutine frame owns it while the request runs; the
// callers have returned by then and hold no reference of their own.
template <typename T>
platform::Task<T> bodyOf(WalletAPI::Builder<T> builder) {
  account::Response<T> response = co_await builder->execute();
  co_return std::move(response.body);
}

}  // namespace

WalletAPI::Builder<Balance> WalletAPI::getWalletBalanceWithRequestBuilder(Configuration apiConfiguration) {
  return makeRequestBuilder<Balance>(
      {.method = HTTPMethod::get, .path = "/wallet/balance", .requiresAuthentication = true}, apiConfiguration);
}

platform::Task<Balance> WalletAPI::getWalletBalance(Configuration apiConfiguration) {
  return bodyOf(getWalletBalanceWithRequestBuilder(std::move(apiConfiguration)));
}

// A missing body does not change the shape of the request: `hasBodyArgument` stays true for
// nullopt, and `jsonBody` decides what that turns into.
WalletAPI::Builder<Balance> WalletAPI::postWalletPurchaseWithRequestBuilder(
    std::optional<WalletPurchaseWithCoinsBody> walletPurchaseWithCoinsBody, Configuration apiConfiguration) {
  // `apiConfiguration` is dereferenced for the body, so it must not be null. It is passed on
  // without std::move because function arguments have no fixed evaluation order: a move could
  // empty the pointer before the dereference.
  return makeRequestBuilder<Balance>({.method = HTTPMethod::post,
                                      .path = "/wallet/purchase",
                                      .hasBodyArgument = true,
                                      .body = jsonBody(walletPurchaseWithCoinsBody, *apiConfiguration),
                                      .requiresAuthentication = true},
                                     apiConfiguration);
}

platform::Task<Balance> WalletAPI::postWalletPurchase(
    std::optional<WalletPurchaseWithCoinsBody> walletPurchaseWithCoinsBody, Configuration apiConfiguration) {
  return bodyOf(
      postWalletPurchaseWithRequestBuilder(std::move(walletPurchaseWithCoinsBody), std::move(apiConfiguration)));
}

WalletAPI::Builder<AppSpecificClaimFreeCoinsResponse> WalletAPI::postWalletRulesFreecoinsClaimWithRequestBuilder(
    std::string appKey, std::optional<AppSpecificClaimFreeCoinsBody> appSpecificClaimFreeCoinsBody,
    Configuration apiConfiguration) {
  // The key in `pathValues` repeats the placeholder in `path`, braces included, so the two must
  // change together. An `appKey` of "abc" gives "/wallet/rules/abc/free-coins/claim".
  return makeRequestBuilder<AppSpecificClaimFreeCoinsResponse>(
      {.method = HTTPMethod::post,
       .path = "/wallet/rules/{appKey}/free-coins/claim",
       .pathValues = {{"{appKey}", std::move(appKey)}},
       .hasBodyArgument = true,
       .body = jsonBody(appSpecificClaimFreeCoinsBody, *apiConfiguration),
       .requiresAuthentication = true},
      apiConfiguration);
}

platform::Task<AppSpecificClaimFreeCoinsResponse> WalletAPI::postWalletRulesFreecoinsClaim(
    std::string appKey, std::optional<AppSpecificClaimFreeCoinsBody> appSpecificClaimFreeCoinsBody,
    Configuration apiConfiguration) {
  return bodyOf(postWalletRulesFreecoinsClaimWithRequestBuilder(
      std::move(appKey), std::move(appSpecificClaimFreeCoinsBody), std::move(apiConfiguration)));
}

WalletAPI::Builder<AppSpecificRemainingTimeClaimResponse>
WalletAPI::postWalletRulesFreecoinsTimeremainingWithRequestBuilder(
    std::string appKey, std::optional<AppSpecificRemainingTimeClaimBody> appSpecificRemainingTimeClaimBody,
    Configuration apiConfiguration) {
  // Follows the claim builder in its placeholder and its non-null configuration; the last path
  // segment and the body and answer types differ.
  return makeRequestBuilder<AppSpecificRemainingTimeClaimResponse>(
      {.method = HTTPMethod::post,
       .path = "/wallet/rules/{appKey}/free-coins/time-remaining",
       .pathValues = {{"{appKey}", std::move(appKey)}},
       .hasBodyArgument = true,
       .body = jsonBody(appSpecificRemainingTimeClaimBody, *apiConfiguration),
       .requiresAuthentication = true},
      apiConfiguration);
}

platform::Task<AppSpecificRemainingTimeClaimResponse> WalletAPI::postWalletRulesFreecoinsTimeremaining(
    std::string appKey, std::optional<AppSpecificRemainingTimeClaimBody> appSpecificRemainingTimeClaimBody,
    Configuration apiConfiguration) {
  return bodyOf(postWalletRulesFreecoinsTimeremainingWithRequestBuilder(
      std::move(appKey), std::move(appSpecificRemainingTimeClaimBody), std::move(apiConfiguration)));
}

}  // namespace orvik::ledger
