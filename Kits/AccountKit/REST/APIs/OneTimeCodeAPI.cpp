#include <AccountKit/REST/APIs/OneTimeCodeAPI.h>

#include <AccountKit/REST/EndpointSupport.h>
#include <AccountKit/REST/JSONEncodingHelper.h>
#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::shared_ptr<RequestBuilder<Empty>> OneTimeCodeAPI::postMailOnetimecodeRequestWithRequestBuilder(
    std::optional<OneTimeCodeRequestOneTimeCodeBody> oneTimeCodeRequestOneTimeCodeBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  std::optional<Parameters> parameters;
  if (oneTimeCodeRequestOneTimeCodeBody) {
    const nlohmann::json json = *oneTimeCodeRequestOneTimeCodeBody;
    parameters = JSONEncodingHelper::encodingParameters(&json, *apiConfiguration->codableHelper);
  }
  EndpointParts parts =
      makeEndpointParts(*apiConfiguration, "/mail/one-time-code/request", {}, {}, true, std::move(parameters));
  return std::make_shared<RequestBuilder<Empty>>("POST", std::move(parts.URLString), std::move(parts.parameters),
                                                 std::move(parts.headers), false, std::move(apiConfiguration));
}

platform::Task<void> OneTimeCodeAPI::postMailOnetimecodeRequest(
    std::optional<OneTimeCodeRequestOneTimeCodeBody> oneTimeCodeRequestOneTimeCodeBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder = postMailOnetimecodeRequestWithRequestBuilder(std::move(oneTimeCodeRequestOneTimeCodeBody),
                                                              std::move(apiConfiguration));
  Response<Empty> response = co_await builder->execute();
  (void)response;
}

std::shared_ptr<RequestBuilder<ResponseConnectionResponse>> OneTimeCodeAPI::submitOneTimeCodeWithRequestBuilder(
    std::optional<OneTimeCodeSubmitOneTimeCodeBody> oneTimeCodeSubmitOneTimeCodeBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  std::optional<Parameters> parameters;
  if (oneTimeCodeSubmitOneTimeCodeBody) {
    const nlohmann::json json = *oneTimeCodeSubmitOneTimeCodeBody;
    parameters = JSONEncodingHelper::encodingParameters(&json, *apiConfiguration->codableHelper);
  }
  EndpointParts parts =
      makeEndpointParts(*apiConfiguration, "/mail/one-time-code/submit", {}, {}, true, std::move(parameters));
  return std::make_shared<RequestBuilder<ResponseConnectionResponse>>(
      "POST", std::move(parts.URLString), std::move(parts.parameters), std::move(parts.headers), false,
      std::move(apiConfiguration), &detail::decodeModel<ResponseConnectionResponse>);
}

platform::Task<ResponseConnectionResponse> OneTimeCodeAPI::submitOneTimeCode(
    std::optional<OneTimeCodeSubmitOneTimeCodeBody> oneTimeCodeSubmitOneTimeCodeBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder =
      submitOneTimeCodeWithRequestBuilder(std::move(oneTimeCodeSubmitOneTimeCodeBody), std::move(apiConfiguration));
  Response<ResponseConnectionResponse> response = co_await builder->execute();
  co_return std::move(response.body);
}

}  // namespace orvik::account
