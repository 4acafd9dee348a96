/*
 * Builds and runs two requests that take no parameters and no body, a GET for the account state
 * and a POST for signing out. Each awaitable function gets its request from the matching builder
 * function, so path, method and authentication are set in one place.
 */
#include <AccountKit/REST/APIs/StateAPI.h>

#include <AccountKit/REST/EndpointSupport.h>
#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::shared_ptr<RequestBuilder<StateResponse>> StateAPI::getStateWithRequestBuilder(
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  // Designated initializers must follow the order in which the fields are declared, so keep that
  // order when adding one.
  return makeRequestBuilder<StateResponse>(
      {.method = HTTPMethod::get, .path = "/state", .requiresAuthentication = true}, apiConfiguration);
}

platform::Task<StateResponse> StateAPI::getState(std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder = getStateWithRequestBuilder(std::move(apiConfiguration));
  Response<StateResponse> response = co_await builder->execute();
  co_return std::move(response.body);
}

std::shared_ptr<RequestBuilder<Empty>> StateAPI::logoutWithRequestBuilder(
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  return makeRequestBuilder<Empty>({.method = HTTPMethod::post, .path = "/logout", .requiresAuthentication = true},
                                   apiConfiguration);
}

platform::Task<void> StateAPI::logout(std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder = logoutWithRequestBuilder(std::move(apiConfiguration));
  // Awaiting makes the task finish only after the request has; the empty answer itself carries
  // nothing to return.
  Response<Empty> response = co_await builder->execute();
  (void)response;
}

}  // namespace orvik::account
