/*
 * Describes two push-token requests, a GET for the tokens of one user and app key and a POST that
 * sends a body, and hands each description to makeRequestBuilder. The awaitable functions go
 * through their builder twin, await execute() on what it returns, then hand back the decoded body
 * or drop the empty one. No state is kept here between calls.
 */
#include <AccountKit/REST/APIs/PushTokenAPI.h>

#include <AccountKit/REST/EndpointSupport.h>
#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

// Both path arguments are plain strings, user first, although the path has the app key first.
// Swapped arguments would still compile, so check the order at call sites.
std::shared_ptr<RequestBuilder<std::vector<ModelsPushToken>>> PushTokenAPI::getPushtokenAppkeyUseridWithRequestBuilder(
    std::string userID, std::string appKey, std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  return makeRequestBuilder<std::vector<ModelsPushToken>>(
      {.method = HTTPMethod::get,
       .path = "/push-token/app-key/{appKey}/user-id/{userID}",
       .pathValues = {{"{userID}", APIHelper::mapValueToPathItem(ParameterScalar(userID))},
                      {"{appKey}", APIHelper::mapValueToPathItem(ParameterScalar(appKey))}},
       .requiresAuthentication = true},
      apiConfiguration);
}

platform::Task<std::vector<ModelsPushToken>> PushTokenAPI::getPushtokenAppkeyUserid(
    std::string userID, std::string appKey, std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder = getPushtokenAppkeyUseridWithRequestBuilder(std::move(userID), std::move(appKey),
                                                            std::move(apiConfiguration));
  Response<std::vector<ModelsPushToken>> response = co_await builder->execute();
  // A member of a local is not moved implicitly on return, so without std::move the vector would
  // be copied.
  co_return std::move(response.body);
}

std::shared_ptr<RequestBuilder<Empty>> PushTokenAPI::postPushtokenWithRequestBuilder(
    std::optional<PushTokenPushTokenBody> pushTokenPushTokenBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  // The configuration is dereferenced for the body, so it must not be null. It is passed on
  // without std::move because arguments have no fixed evaluation order, and a move could empty it
  // before jsonBody reads it.
  return makeRequestBuilder<Empty>({.method = HTTPMethod::post,
                                    .path = "/push-token",
                                    .hasBodyArgument = true,
                                    .body = jsonBody(pushTokenPushTokenBody, *apiConfiguration),
                                    .requiresAuthentication = true},
                                   apiConfiguration);
}

platform::Task<void> PushTokenAPI::postPushtoken(std::optional<PushTokenPushTokenBody> pushTokenPushTokenBody,
                                                 std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder = postPushtokenWithRequestBuilder(std::move(pushTokenPushTokenBody), std::move(apiConfiguration));
  Response<Empty> response = co_await builder->execute();
  (void)response;
}

}  // namespace orvik::account
