#include <AccountKit/REST/APIs/OneTimeCodeAPI.h>

#include <AccountKit/REST/EndpointSupport.h>
#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::shared_ptr<RequestBuilder<Empty>> OneTimeCodeAPI::postMailOnetimecodeRequestWithRequestBuilder(
    std::optional<OneTimeCodeRequestOneTimeCodeBody> oneTimeCodeRequestOneTimeCodeBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  return makeRequestBuilder<Empty>({.method = HTTPMethod::post,
                                    .path = "/mail/one-time-code/request",
                                    .hasBodyArgument = true,
                                    .body = jsonBody(oneTimeCodeRequestOneTimeCodeBody, *apiConfiguration)},
                                   apiConfiguration);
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
  return makeRequestBuilder<ResponseConnectionResponse>(
      {.method = HTTPMethod::post,
       .path = "/mail/one-time-code/submit",
       .hasBodyArgument = true,
       .body = jsonBody(oneTimeCodeSubmitOneTimeCodeBody, *apiConfiguration)},
      apiConfiguration);
}

platform::Task<ResponseConnectionResponse> OneTimeCodeAPI::submitOneTimeCode(
    std::optional<OneTimeCodeSubmitOneTimeCodeBody> oneTimeCodeSubmitOneTimeCodeBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder = submitOneTimeCodeWithRequestBuilder(std::move(oneTimeCodeSubmitOneTimeCodeBody),
                                                     std::move(apiConfiguration));
  Response<ResponseConnectionResponse> response = co_await builder->execute();
  co_return std::move(response.body);
}

}  // namespace orvik::account
