#include <AccountKit/REST/APIs/ConnectionCodeAPI.h>

#include <AccountKit/REST/EndpointSupport.h>
#include <AccountKit/REST/JSONEncodingHelper.h>
#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::shared_ptr<RequestBuilder<ResponseConnectionResponse>> ConnectionCodeAPI::submitConnectionCodeWithRequestBuilder(
    std::optional<ConnectionCodeSubmitConnectionCodeBody> connectionCodeSubmitConnectionCodeBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  std::optional<Parameters> parameters;
  if (connectionCodeSubmitConnectionCodeBody) {
    const nlohmann::json json = *connectionCodeSubmitConnectionCodeBody;
    parameters = JSONEncodingHelper::encodingParameters(&json, *apiConfiguration->codableHelper);
  }
  EndpointParts parts =
      makeEndpointParts(*apiConfiguration, "/connection-code/submit", {}, {}, true, std::move(parameters));
  return std::make_shared<RequestBuilder<ResponseConnectionResponse>>(
      "POST", std::move(parts.URLString), std::move(parts.parameters), std::move(parts.headers), false,
      std::move(apiConfiguration), &detail::decodeModel<ResponseConnectionResponse>);
}

platform::Task<ResponseConnectionResponse> ConnectionCodeAPI::submitConnectionCode(
    std::optional<ConnectionCodeSubmitConnectionCodeBody> connectionCodeSubmitConnectionCodeBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder = submitConnectionCodeWithRequestBuilder(std::move(connectionCodeSubmitConnectionCodeBody),
                                                        std::move(apiConfiguration));
  Response<ResponseConnectionResponse> response = co_await builder->execute();
  co_return std::move(response.body);
}

}  // namespace orvik::account
