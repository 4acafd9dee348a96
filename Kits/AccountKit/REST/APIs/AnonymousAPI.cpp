#include <AccountKit/REST/APIs/AnonymousAPI.h>

#include <AccountKit/REST/EndpointSupport.h>
#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::shared_ptr<RequestBuilder<ResponseConnectionResponse>> AnonymousAPI::anonymousRegisterWithRequestBuilder(
    std::optional<AnonymousRegisterBody> anonymousRegisterBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  return makeRequestBuilder<ResponseConnectionResponse>({.method = HTTPMethod::post,
                                                         .path = "/anonymous/register",
                                                         .hasBodyArgument = true,
                                                         .body = jsonBody(anonymousRegisterBody, *apiConfiguration)},
                                                        apiConfiguration);
}

platform::Task<ResponseConnectionResponse> AnonymousAPI::anonymousRegister(
    std::optional<AnonymousRegisterBody> anonymousRegisterBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder = anonymousRegisterWithRequestBuilder(std::move(anonymousRegisterBody), std::move(apiConfiguration));
  Response<ResponseConnectionResponse> response = co_await builder->execute();
  co_return std::move(response.body);
}

}  // namespace orvik::account
