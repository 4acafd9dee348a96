#pragma once
// The ledger service: the four calls the facade makes (overview, coin purchase, free-coins claim,
// time to the next claim), each with the access token the facade obtained for that call, and
// their answers as typed results or LedgerKitServiceError. A purchase refused for lack of coins
// (412) and a claim made too early are results, not errors; a free-coins call without a rule for
// the app or currency (417) is `unknown(417, …)`.
//
// `Authenticator` is the ledger configuration's interceptor: it puts "Authorization: Bearer
// <token>" on every request that needs authentication, with the token the service gave that very
// request's builder, so concurrent calls never swap tokens. It never asks for a retry.
//
// Any thread; the service has no mutable state. Failures are logged at error level with the
// operation and the error's description (status, body size, cause), never a body, header or
// token.
#include <LedgerKit/Internal.h>
#include <LedgerKit/LedgerKitAPIConfiguration.h>
#include <LedgerKit/LedgerKitServiceError.h>

#include <AccountKit/REST/OpenAPIInterceptor.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Task.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace orvik::account {
class ErrorResponse;
}

namespace orvik::ledger {

/// A granted claim: the next claim's date and the new wallet.
struct ClaimFreeCoinsSuccess {
  platform::WallTime availabilityDate;
  Internal::Wallet wallet;
};
/// A claim refused as too early: when it becomes possible.
struct ClaimFreeCoinsTooSoon {
  platform::WallTime availabilityDate;
};
using LedgerKitServiceClaimFreeCoinsResult = std::variant<ClaimFreeCoinsSuccess, ClaimFreeCoinsTooSoon>;

struct LedgerKitServiceTimeBeforeNextFreeCoinsClaimResult {
  platform::WallTime availabilityDate;
  bool canClaim = false;
  bool operator==(const LedgerKitServiceTimeBeforeNextFreeCoinsClaimResult&) const = default;
};

class LedgerKitService {
 public:
  virtual ~LedgerKitService() = default;

  virtual platform::Task<Internal::Inventory> getOverview(std::string accessToken) = 0;
  /// The balance after the purchase, or none when the user has not enough coins.
  virtual platform::Task<std::optional<Balance>> purchaseProductWithCoins(std::string accessToken, std::string item,
                                                                          std::string currency,
                                                                          std::int64_t amount) = 0;
  virtual platform::Task<LedgerKitServiceClaimFreeCoinsResult> claimFreeCoins(std::string accessToken,
                                                                              std::string currency) = 0;
  virtual platform::Task<LedgerKitServiceTimeBeforeNextFreeCoinsClaimResult> timeBeforeNextFreeCoinsClaim(
      std::string accessToken, std::string currency) = 0;
};

class Authenticator final : public account::OpenAPIInterceptor {
 public:
  platform::Task<platform::net::URLRequest> intercept(platform::net::URLRequest urlRequest,
                                                      const account::RequestBuilderBase& requestBuilder) override;
  platform::Task<account::OpenAPIInterceptorRetry> retry(const platform::net::URLRequest& urlRequest,
                                                         const account::RequestBuilderBase& requestBuilder,
                                                         const account::ErrorResponse& error) override;
};

class LedgerKitServiceImpl final : public LedgerKitService {
 public:
  static constexpr const char* kNoFreeCoinsRule = "no free coins rules configured for this app or currency";
  static constexpr const char* kIncompleteResponse = "incomplete response";

  /// `apiConfiguration`'s interceptor is expected to be `authenticator`.
  LedgerKitServiceImpl(std::shared_ptr<LedgerKitAPIConfiguration> apiConfiguration,
                       std::shared_ptr<Authenticator> authenticator, std::string orvikAppId);

  platform::Task<Internal::Inventory> getOverview(std::string accessToken) override;
  platform::Task<std::optional<Balance>> purchaseProductWithCoins(std::string accessToken, std::string item,
                                                                  std::string currency, std::int64_t amount) override;
  platform::Task<LedgerKitServiceClaimFreeCoinsResult> claimFreeCoins(std::string accessToken,
                                                                      std::string currency) override;
  platform::Task<LedgerKitServiceTimeBeforeNextFreeCoinsClaimResult> timeBeforeNextFreeCoinsClaim(
      std::string accessToken, std::string currency) override;

  /// Logs the failure and chooses its case by status: 400 bad request, 401 and 403 unauthorized,
  /// 500 internal server error; otherwise a lost or missing connection is connectivity and
  /// anything else unknown.
  static LedgerKitServiceError mapNetworkError(const account::ErrorResponse& error, const std::string& operation);

  const std::shared_ptr<LedgerKitAPIConfiguration>& apiConfiguration() const { return apiConfiguration_; }

 private:
  std::shared_ptr<LedgerKitAPIConfiguration> apiConfiguration_;
  std::shared_ptr<Authenticator> authenticator_;
  std::string orvikAppId_;
};

}  // namespace orvik::ledger
