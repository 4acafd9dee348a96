#include <AccountKit/REST/APIs/MagicLinkAPI.h>

#include <AccountKit/REST/EndpointSupport.h>
#include <AccountKit/REST/JSONEncodingHelper.h>
#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::shared_ptr<RequestBuilder<Empty>> MagicLinkAPI::requestMagicLinkWithRequestBuilder(
    std::optional<MagicLinkRequestMagicLinkBody> magicLinkRequestMagicLinkBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  std::optional<Parameters> parameters;
  if (magicLinkRequestMagicLinkBody) {
    const nlohmann::json json = *magicLinkRequestMagicLinkBody;
    parameters = JSONEncodingHelper::encodingParameters(&json, *apiConfiguration->codableHelper);
  }
  EndpointParts parts =
      makeEndpointParts(*apiConfiguration, "/mail/magic-link/request", {}, {}, true, std::move(parameters));
  return std::make_shared<RequestBuilder<Empty>>("POST", std::move(parts.URLString), std::move(parts.parameters),
                                                 std::move(parts.headers), false, std::move(apiConfiguration));
}

platform::Task<void> MagicLinkAPI::requestMagicLink(
    std::optional<MagicLinkRequestMagicLinkBody> magicLinkRequestMagicLinkBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder =
      requestMagicLinkWithRequestBuilder(std::move(magicLinkRequestMagicLinkBody), std::move(apiConfiguration));
  Response<Empty> response = co_await builder->execute();
  (void)response;
}

std::shared_ptr<RequestBuilder<ResponseConnectionResponse>> MagicLinkAPI::submitConnectionCodeWithRequestBuilder(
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

platform::Task<ResponseConnectionResponse> MagicLinkAPI::submitConnectionCode(
    std::optional<ConnectionCodeSubmitConnectionCodeBody> connectionCodeSubmitConnectionCodeBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder = submitConnectionCodeWithRequestBuilder(std::move(connectionCodeSubmitConnectionCodeBody),
                                                        std::move(apiConfiguration));
  Response<ResponseConnectionResponse> response = co_await builder->execute();
  co_return std::move(response.body);
}

}  // namespace orvik::account
