/*
 * Builds and runs the two POST requests that invalidate a token and refresh one. Each body is
 * turned into JSON while the builder is being made, using the coding of the given configuration,
 * and the awaitable functions then execute that builder. Invalidation yields no value, while a
 * refresh returns the decoded connection response to the caller, which has to store it, as nothing
 * is kept here.
 */
#include <AccountKit/REST/APIs/TokenAPI.h>

#include <AccountKit/REST/EndpointSupport.h>
#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::shared_ptr<RequestBuilder<Empty>> TokenAPI::invalidateTokenWithRequestBuilder(
    std::optional<DeletionInvalidateBody> deletionInvalidateBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  // The body is encoded during this call, so the configuration must not be null, and its coders
  // should be set before the builder is made. Authentication is not requested explicitly; the
  // field keeps its default.
  return makeRequestBuilder<Empty>({.method = HTTPMethod::post,
                                    .path = "/invalidate-token",
                                    .hasBodyArgument = true,
                                    .body = jsonBody(deletionInvalidateBody, *apiConfiguration)},
                                   apiConfiguration);
}

platform::Task<void> TokenAPI::invalidateToken(std::optional<DeletionInvalidateBody> deletionInvalidateBody,
                                               std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder = invalidateTokenWithRequestBuilder(std::move(deletionInvalidateBody), std::move(apiConfiguration));
  Response<Empty> response = co_await builder->execute();
  (void)response;
}

std::shared_ptr<RequestBuilder<ResponseConnectionResponse>> TokenAPI::refreshTokenWithRequestBuilder(
    std::optional<TokenRefreshBody> tokenRefreshBody, std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  return makeRequestBuilder<ResponseConnectionResponse>({.method = HTTPMethod::post,
                                                         .path = "/token/refresh",
                                                         .hasBodyArgument = true,
                                                         .body = jsonBody(tokenRefreshBody, *apiConfiguration)},
                                                        apiConfiguration);
}

platform::Task<ResponseConnectionResponse> TokenAPI::refreshToken(
    std::optional<TokenRefreshBody> tokenRefreshBody, std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  // The parameters are taken by value and live in the coroutine's own frame, so moving them into
  // the builder leaves the caller's objects alone.
  auto builder = refreshTokenWithRequestBuilder(std::move(tokenRefreshBody), std::move(apiConfiguration));
  Response<ResponseConnectionResponse> response = co_await builder->execute();
  // Moves the body out of the local response, which is not used afterwards.
  co_return std::move(response.body);
}

}  // namespace orvik::account
