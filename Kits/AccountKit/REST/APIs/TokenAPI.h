#pragma once
// The account service's endpoints for token refresh and invalidation.
// Each operation has an asynchronous form (the decoded answer, or ErrorResponse) and a builder
// form that returns a new, unstarted request builder. Stateless; any thread.
#include <AccountKit/REST/AccountKitAPIConfiguration.h>
#include <AccountKit/REST/RequestBuilder.h>
#include <AccountKit/REST/Models/DeletionInvalidateBody.h>
#include <AccountKit/REST/Models/ResponseConnectionResponse.h>
#include <AccountKit/REST/Models/TokenRefreshBody.h>

#include <Platform/Core/Task.h>

#include <memory>
#include <optional>
#include <string>

namespace orvik::account {

class TokenAPI {
 public:
  TokenAPI() = delete;

  /// POST "/invalidate-token".
  static platform::Task<void> invalidateToken(std::optional<DeletionInvalidateBody> deletionInvalidateBody,
                                              std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
  static std::shared_ptr<RequestBuilder<Empty>> invalidateTokenWithRequestBuilder(
      std::optional<DeletionInvalidateBody> deletionInvalidateBody,
      std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
  /// POST "/token/refresh".
  static platform::Task<ResponseConnectionResponse> refreshToken(
      std::optional<TokenRefreshBody> tokenRefreshBody, std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
  static std::shared_ptr<RequestBuilder<ResponseConnectionResponse>> refreshTokenWithRequestBuilder(
      std::optional<TokenRefreshBody> tokenRefreshBody, std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
};

}  // namespace orvik::account
