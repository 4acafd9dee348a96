#include <AccountKit/REST/APIs/TokenAPI.h>

#include <AccountKit/REST/EndpointSupport.h>
#include <AccountKit/REST/JSONEncodingHelper.h>
#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::shared_ptr<RequestBuilder<Empty>> TokenAPI::invalidateTokenWithRequestBuilder(
    std::optional<DeletionInvalidateBody> deletionInvalidateBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  std::optional<Parameters> parameters;
  if (deletionInvalidateBody) {
    const nlohmann::json json = *deletionInvalidateBody;
    parameters = JSONEncodingHelper::encodingParameters(&json, *apiConfiguration->codableHelper);
  }
  EndpointParts parts = makeEndpointParts(*apiConfiguration, "/invalidate-token", {}, {}, true, std::move(parameters));
  return std::make_shared<RequestBuilder<Empty>>("POST", std::move(parts.URLString), std::move(parts.parameters),
                                                 std::move(parts.headers), false, std::move(apiConfiguration));
}

platform::Task<void> TokenAPI::invalidateToken(std::optional<DeletionInvalidateBody> deletionInvalidateBody,
                                               std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder = invalidateTokenWithRequestBuilder(std::move(deletionInvalidateBody), std::move(apiConfiguration));
  Response<Empty> response = co_await builder->execute();
  (void)response;
}

std::shared_ptr<RequestBuilder<ResponseConnectionResponse>> TokenAPI::refreshTokenWithRequestBuilder(
    std::optional<TokenRefreshBody> tokenRefreshBody, std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  std::optional<Parameters> parameters;
  if (tokenRefreshBody) {
    const nlohmann::json json = *tokenRefreshBody;
    parameters = JSONEncodingHelper::encodingParameters(&json, *apiConfiguration->codableHelper);
  }
  EndpointParts parts = makeEndpointParts(*apiConfiguration, "/token/refresh", {}, {}, true, std::move(parameters));
  return std::make_shared<RequestBuilder<ResponseConnectionResponse>>(
      "POST", std::move(parts.URLString), std::move(parts.parameters), std::move(parts.headers), false,
      std::move(apiConfiguration), &detail::decodeModel<ResponseConnectionResponse>);
}

platform::Task<ResponseConnectionResponse> TokenAPI::refreshToken(
    std::optional<TokenRefreshBody> tokenRefreshBody, std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder = refreshTokenWithRequestBuilder(std::move(tokenRefreshBody), std::move(apiConfiguration));
  Response<ResponseConnectionResponse> response = co_await builder->execute();
  co_return std::move(response.body);
}

}  // namespace orvik::account
