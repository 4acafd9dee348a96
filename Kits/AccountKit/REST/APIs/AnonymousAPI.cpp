#include <AccountKit/REST/APIs/AnonymousAPI.h>

#include <AccountKit/REST/EndpointSupport.h>
#include <AccountKit/REST/JSONEncodingHelper.h>
#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::shared_ptr<RequestBuilder<ResponseConnectionResponse>> AnonymousAPI::anonymousRegisterWithRequestBuilder(
    std::optional<AnonymousRegisterBody> anonymousRegisterBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  std::optional<Parameters> parameters;
  if (anonymousRegisterBody) {
    const nlohmann::json json = *anonymousRegisterBody;
    parameters = JSONEncodingHelper::encodingParameters(&json, *apiConfiguration->codableHelper);
  }
  EndpointParts parts =
      makeEndpointParts(*apiConfiguration, "/anonymous/register", {}, {}, true, std::move(parameters));
  return std::make_shared<RequestBuilder<ResponseConnectionResponse>>(
      "POST", std::move(parts.URLString), std::move(parts.parameters), std::move(parts.headers), false,
      std::move(apiConfiguration), &detail::decodeModel<ResponseConnectionResponse>);
}

platform::Task<ResponseConnectionResponse> AnonymousAPI::anonymousRegister(
    std::optional<AnonymousRegisterBody> anonymousRegisterBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder = anonymousRegisterWithRequestBuilder(std::move(anonymousRegisterBody), std::move(apiConfiguration));
  Response<ResponseConnectionResponse> response = co_await builder->execute();
  co_return std::move(response.body);
}

}  // namespace orvik::account
