#include <AccountKit/REST/APIs/ConnectionCodeAPI.h>

#include <AccountKit/REST/EndpointSupport.h>
#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::shared_ptr<RequestBuilder<ResponseConnectionResponse>> ConnectionCodeAPI::submitConnectionCodeWithRequestBuilder(
    std::optional<ConnectionCodeSubmitConnectionCodeBody> connectionCodeSubmitConnectionCodeBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  return makeRequestBuilder<ResponseConnectionResponse>(
      {.method = HTTPMethod::post,
       .path = "/connection-code/submit",
       .hasBodyArgument = true,
       .body = jsonBody(connectionCodeSubmitConnectionCodeBody, *apiConfiguration)},
      apiConfiguration);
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
