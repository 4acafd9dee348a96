#include <AccountKit/REST/APIs/PushTokenAPI.h>

#include <AccountKit/REST/EndpointSupport.h>
#include <AccountKit/REST/JSONEncodingHelper.h>
#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::shared_ptr<RequestBuilder<std::vector<ModelsPushToken>>> PushTokenAPI::getPushtokenAppkeyUseridWithRequestBuilder(
    std::string userID, std::string appKey, std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  EndpointParts parts = makeEndpointParts(*apiConfiguration, "/push-token/app-key/{appKey}/user-id/{userID}",
                                          {{"{userID}", APIHelper::mapValueToPathItem(ParameterScalar(userID))},
                                           {"{appKey}", APIHelper::mapValueToPathItem(ParameterScalar(appKey))}},
                                          {}, false, std::nullopt);
  return std::make_shared<RequestBuilder<std::vector<ModelsPushToken>>>(
      "GET", std::move(parts.URLString), std::move(parts.parameters), std::move(parts.headers), true,
      std::move(apiConfiguration), &detail::decodeModel<std::vector<ModelsPushToken>>);
}

platform::Task<std::vector<ModelsPushToken>> PushTokenAPI::getPushtokenAppkeyUserid(
    std::string userID, std::string appKey, std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder =
      getPushtokenAppkeyUseridWithRequestBuilder(std::move(userID), std::move(appKey), std::move(apiConfiguration));
  Response<std::vector<ModelsPushToken>> response = co_await builder->execute();
  co_return std::move(response.body);
}

std::shared_ptr<RequestBuilder<Empty>> PushTokenAPI::postPushtokenWithRequestBuilder(
    std::optional<PushTokenPushTokenBody> pushTokenPushTokenBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  std::optional<Parameters> parameters;
  if (pushTokenPushTokenBody) {
    const nlohmann::json json = *pushTokenPushTokenBody;
    parameters = JSONEncodingHelper::encodingParameters(&json, *apiConfiguration->codableHelper);
  }
  EndpointParts parts = makeEndpointParts(*apiConfiguration, "/push-token", {}, {}, true, std::move(parameters));
  return std::make_shared<RequestBuilder<Empty>>("POST", std::move(parts.URLString), std::move(parts.parameters),
                                                 std::move(parts.headers), true, std::move(apiConfiguration));
}

platform::Task<void> PushTokenAPI::postPushtoken(std::optional<PushTokenPushTokenBody> pushTokenPushTokenBody,
                                                 std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder = postPushtokenWithRequestBuilder(std::move(pushTokenPushTokenBody), std::move(apiConfiguration));
  Response<Empty> response = co_await builder->execute();
  (void)response;
}

}  // namespace orvik::account
