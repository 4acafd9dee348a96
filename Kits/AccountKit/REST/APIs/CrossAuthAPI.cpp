#include <AccountKit/REST/APIs/CrossAuthAPI.h>

#include <AccountKit/REST/EndpointSupport.h>
#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::shared_ptr<RequestBuilder<ResponseConnectionResponse>> CrossAuthAPI::crossAuthWithRequestBuilder(
    std::optional<CrossAuthConnectBody> crossAuthConnectBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  return makeRequestBuilder<ResponseConnectionResponse>({.method = HTTPMethod::post,
                                                         .path = "/cross-auth/connect",
                                                         .hasBodyArgument = true,
                                                         .body = jsonBody(crossAuthConnectBody, *apiConfiguration)},
                                                        apiConfiguration);
}

platform::Task<ResponseConnectionResponse> CrossAuthAPI::crossAuth(
    std::optional<CrossAuthConnectBody> crossAuthConnectBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder = crossAuthWithRequestBuilder(std::move(crossAuthConnectBody), std::move(apiConfiguration));
  Response<ResponseConnectionResponse> response = co_await builder->execute();
  co_return std::move(response.body);
}

}  // namespace orvik::account
