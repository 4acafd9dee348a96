#include <AccountKit/REST/APIs/MagicLinkAPI.h>

#include <AccountKit/REST/EndpointSupport.h>
#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::shared_ptr<RequestBuilder<Empty>> MagicLinkAPI::requestMagicLinkWithRequestBuilder(
    std::optional<MagicLinkRequestMagicLinkBody> magicLinkRequestMagicLinkBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  return makeRequestBuilder<Empty>({.method = HTTPMethod::post,
                                    .path = "/mail/magic-link/request",
                                    .hasBodyArgument = true,
                                    .body = jsonBody(magicLinkRequestMagicLinkBody, *apiConfiguration)},
                                   apiConfiguration);
}

platform::Task<void> MagicLinkAPI::requestMagicLink(
    std::optional<MagicLinkRequestMagicLinkBody> magicLinkRequestMagicLinkBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder = requestMagicLinkWithRequestBuilder(std::move(magicLinkRequestMagicLinkBody),
                                                    std::move(apiConfiguration));
  Response<Empty> response = co_await builder->execute();
  (void)response;
}

std::shared_ptr<RequestBuilder<ResponseConnectionResponse>> MagicLinkAPI::submitConnectionCodeWithRequestBuilder(
    std::optional<ConnectionCodeSubmitConnectionCodeBody> connectionCodeSubmitConnectionCodeBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  return makeRequestBuilder<ResponseConnectionResponse>(
      {.method = HTTPMethod::post,
       .path = "/connection-code/submit",
       .hasBodyArgument = true,
       .body = jsonBody(connectionCodeSubmitConnectionCodeBody, *apiConfiguration)},
      apiConfiguration);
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
