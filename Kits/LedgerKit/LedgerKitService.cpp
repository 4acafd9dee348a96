/*
 * Carries out the ledger's four calls, each in the same steps: build a request, run it with the
 * caller's token, then turn the answer into a typed result or a thrown service error. The shared
 * run function returns HTTP failures as values, so each call can pick out the status that has a
 * special meaning for it before the general mapping sees the rest. The token travels on the
 * request's builder, where the interceptor reads it. Waits given in seconds leave here as dates.
 */
#include <LedgerKit/LedgerKitService.h>

#include <LedgerKit/APIs/UserAPI.h>
#include <LedgerKit/APIs/WalletAPI.h>
#include <LedgerKit/LedgerKitLogger.h>

#include <AccountKit/REST/ErrorResponse.h>
#include <AccountKit/REST/RequestBuilder.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace orvik::ledger {

using account::ErrorResponse;

namespace {

// Operation names for the log line and for unknown errors; they play no part in building the
// request.
constexpr const char* kGetOverview = "getOverview";
constexpr const char* kPostWalletPurchase = "postWalletPurchase";
constexpr const char* kClaim = "postWalletRulesFreecoinsClaim";
constexpr const char* kTimeRemaining = "postWalletRulesFreecoinsTimeremaining";

// Both statuses are tested before mapNetworkError, which has no case for them and would not tell
// them from other unknown failures.
constexpr int kPreconditionFailed = 412;
constexpr int kExpectationFailed = 417;

/// Runs a builder that carries its call's token; the answer, or the ErrorResponse it failed with.
template <typename T>
platform::Task<std::variant<account::Response<T>, ErrorResponse>> run(
    std::shared_ptr<account::RequestBuilder<T>> builder, std::string accessToken) {
  builder->setBearerToken(std::move(accessToken));
  // Holds a copy of the error, so the result is produced after the handler has ended. Exceptions
  // of other types are not caught and reach the awaiting caller as they are.
  std::optional<ErrorResponse> failure;
  try {
    account::Response<T> response = co_await builder->execute();
    co_return std::move(response);
  } catch (const ErrorResponse& error) {
    failure.emplace(error);
  }
  co_return std::move(*failure);
}

/// Now plus a wait the service gave, bounded so that no answer can overflow the clock's range.
platform::WallTime inSeconds(std::int64_t seconds) {
  // A hundred years of 365 days, 3,153,600,000 seconds. That is more than a 32-bit int holds,
  // hence the 64-bit first factor.
  constexpr std::int64_t kLimit = std::int64_t{100} * 365 * 24 * 3600;
  // The clamp has to come before the addition. A wait of 60 gives a date one minute ahead, and a
  // negative wait gives one in the past.
  return platform::Clock::shared().now() + std::chrono::seconds(std::clamp(seconds, -kLimit, kLimit));
}

}  // namespace

platform::Task<platform::net::URLRequest> Authenticator::intercept(platform::net::URLRequest urlRequest,
                                                                   const account::RequestBuilderBase& requestBuilder) {
  // An empty token still counts as one: the header then reads "Bearer ".
  if (requestBuilder.requiresAuthentication() && requestBuilder.bearerToken()) {
    urlRequest.headers.set("Authorization", "Bearer " + *requestBuilder.bearerToken());
  }
  co_return urlRequest;
}

platform::Task<account::OpenAPIInterceptorRetry> Authenticator::retry(const platform::net::URLRequest&,
                                                                      const account::RequestBuilderBase&,
                                                                      const ErrorResponse&) {
  // A refused token is refreshed by the facade, which repeats the call once.
  co_return account::OpenAPIInterceptorRetry::dontRetry;
}

LedgerKitServiceImpl::LedgerKitServiceImpl(std::shared_ptr<LedgerKitAPIConfiguration> apiConfiguration,
                                           std::shared_ptr<Authenticator> authenticator, std::string orvikAppId)
    : apiConfiguration_(std::move(apiConfiguration)),
      authenticator_(std::move(authenticator)),
      orvikAppId_(std::move(orvikAppId)) {}

// Returns the error rather than throwing it, so the call sites throw. The status is looked at
// first and the connection codes only when no status case matched.
LedgerKitServiceError LedgerKitServiceImpl::mapNetworkError(const ErrorResponse& error, const std::string& operation) {
  // ErrorResponse's text is its code, the body's size and the cause: never the body or a header.
  LedgerKitLogger::log(LogLevel::error, "Request failed (operation: " + operation + ", cause: " + error.what() + ")",
                       std::make_exception_ptr(error), "mapNetworkError(_:operation:)");
  switch (error.code()) {
    case 400:
      return LedgerKitServiceError::badRequest();
    case 401:
    // Treated like 401, so a 403 also leads the facade to refresh the token and repeat the call
    // once.
    case 403:
      return LedgerKitServiceError::unauthorized();
    case 500:
      return LedgerKitServiceError::internalServerError();
    default:
      break;
  }
  // -1005 is a connection lost midway and -1009 is no internet connection. Other transport codes,
  // such as a timeout, fall through to unknown.
  if (auto code = error.urlErrorCode(); code && (*code == -1005 || *code == -1009)) {
    return LedgerKitServiceError::connectivity();
  }
  return LedgerKitServiceError::unknown(error.code(), operation, error.errorDescription());
}

platform::Task<Internal::Inventory> LedgerKitServiceImpl::getOverview(std::string accessToken) {
  // Each request is named before it is awaited (GCC 12 and temporaries in co_await expressions).
  auto request = run(UserAPI::getOverviewWithRequestBuilder(apiConfiguration_), std::move(accessToken));
  auto outcome = co_await std::move(request);
  if (auto* error = std::get_if<ErrorResponse>(&outcome)) throw mapNetworkError(*error, kGetOverview);
  auto& overview = std::get<0>(outcome).body;
  // An overview without a wallet is not an error: it becomes a default balance.
  co_return Internal::Inventory{Internal::Wallet{overview.wallet.value_or(Balance{})}};
}

platform::Task<std::optional<Balance>> LedgerKitServiceImpl::purchaseProductWithCoins(std::string accessToken,
                                                                                      std::string item,
                                                                                      std::string currency,
                                                                                      std::int64_t amount) {
  WalletPurchaseWithCoinsBody body{.amount = amount, .currency = std::move(currency), .purchaseName = std::move(item)};
  auto request = run(WalletAPI::postWalletPurchaseWithRequestBuilder(std::move(body), apiConfiguration_),
                     std::move(accessToken));
  auto outcome = co_await std::move(request);
  if (auto* error = std::get_if<ErrorResponse>(&outcome)) {
    // Lack of coins is an expected outcome, so it is returned as none and does not reach the throw
    // below.
    if (error->code() == kPreconditionFailed) {
      LedgerKitLogger::log(LogLevel::error, "❌ not enough coins (precondition failed)", nullptr,
                           "purchaseProductWithCoins(accessToken:item:currency:amount:)");
      co_return std::nullopt;
    }
    throw mapNetworkError(*error, kPostWalletPurchase);
  }
  // The answer's balance always fills the optional, even if the balance itself is empty, so none
  // can only mean a refused purchase.
  co_return std::move(std::get<0>(outcome).body);
}

platform::Task<LedgerKitServiceClaimFreeCoinsResult> LedgerKitServiceImpl::claimFreeCoins(std::string accessToken,
                                                                                          std::string currency) {
  auto request = run(WalletAPI::postWalletRulesFreecoinsClaimWithRequestBuilder(
                         orvikAppId_, AppSpecificClaimFreeCoinsBody{std::move(currency)}, apiConfiguration_),
                     std::move(accessToken));
  auto outcome = co_await std::move(request);
  if (auto* error = std::get_if<ErrorResponse>(&outcome)) {
    // Thrown here with its own text; the general mapping would carry the response's description
    // instead.
    if (error->code() == kExpectationFailed)
      throw LedgerKitServiceError::unknown(kExpectationFailed, kClaim, kNoFreeCoinsRule);
    throw mapNetworkError(*error, kClaim);
  }
  const auto& response = std::get<0>(outcome);
  const auto& answer = response.body;
  // A granted claim needs its new balance; every answer needs the verdict and the wait.
  if (!answer.claimSucceed || !answer.secToWaitBeforeNextClaim || (*answer.claimSucceed && !answer.balance)) {
    throw LedgerKitServiceError::unknown(response.statusCode, kClaim, kIncompleteResponse);
  }
  // Counted from the moment the answer is handled, not from when the request was sent. With a wait
  // of 3600 the date lies one hour after that moment.
  const platform::WallTime availabilityDate = inSeconds(*answer.secToWaitBeforeNextClaim);
  // The balance can be read without another check because a granted claim without one has already
  // thrown.
  if (*answer.claimSucceed) co_return ClaimFreeCoinsSuccess{availabilityDate, Internal::Wallet{*answer.balance}};
  co_return ClaimFreeCoinsTooSoon{availabilityDate};
}

platform::Task<LedgerKitServiceTimeBeforeNextFreeCoinsClaimResult> LedgerKitServiceImpl::timeBeforeNextFreeCoinsClaim(
    std::string accessToken, std::string currency) {
  auto request = run(WalletAPI::postWalletRulesFreecoinsTimeremainingWithRequestBuilder(
                         orvikAppId_, AppSpecificRemainingTimeClaimBody{std::move(currency)}, apiConfiguration_),
                     std::move(accessToken));
  auto outcome = co_await std::move(request);
  if (auto* error = std::get_if<ErrorResponse>(&outcome)) {
    if (error->code() == kExpectationFailed) {
      throw LedgerKitServiceError::unknown(kExpectationFailed, kTimeRemaining, kNoFreeCoinsRule);
    }
    throw mapNetworkError(*error, kTimeRemaining);
  }
  const auto& response = std::get<0>(outcome);
  // Only presence is tested: an answer of false with a wait of 30 is complete and gives a date
  // half a minute ahead. A wait of 0 is also valid and gives the current time.
  if (!response.body.canClaim || !response.body.secToWaitBeforeNextClaim) {
    throw LedgerKitServiceError::unknown(response.statusCode, kTimeRemaining, kIncompleteResponse);
  }
  co_return LedgerKitServiceTimeBeforeNextFreeCoinsClaimResult{inSeconds(*response.body.secToWaitBeforeNextClaim),
                                                               *response.body.canClaim};
}

}  // namespace orvik::ledger
