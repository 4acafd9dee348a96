#include <AccountKit/REST/APIs/CrossAuthAPI.h>

#include <AccountKit/REST/EndpointSupport.h>
#include <AccountKit/REST/JSONEncodingHelper.h>
#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::shared_ptr<RequestBuilder<ResponseConnectionResponse>> CrossAuthAPI::crossAuthWithRequestBuilder(
    std::optional<CrossAuthConnectBody> crossAuthConnectBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  std::optional<Parameters> parameters;
  if (crossAuthConnectBody) {
    const nlohmann::json json = *crossAuthConnectBody;
    parameters = JSONEncodingHelper::encodingParameters(&json, *apiConfiguration->codableHelper);
  }
  EndpointParts parts =
      makeEndpointParts(*apiConfiguration, "/cross-auth/connect", {}, {}, true, std::move(parameters));
  return std::make_shared<RequestBuilder<ResponseConnectionResponse>>(
      "POST", std::move(parts.URLString), std::move(parts.parameters), std::move(parts.headers), false,
      std::move(apiConfiguration), &detail::decodeModel<ResponseConnectionResponse>);
}

platform::Task<ResponseConnectionResponse> CrossAuthAPI::crossAuth(
    std::optional<CrossAuthConnectBody> crossAuthConnectBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder = crossAuthWithRequestBuilder(std::move(crossAuthConnectBody), std::move(apiConfiguration));
  Response<ResponseConnectionResponse> response = co_await builder->execute();
  co_return std::move(response.body);
}

}  // namespace orvik::account
