#include <AccountKit/REST/APIs/DeletionAPI.h>

#include <AccountKit/REST/EndpointSupport.h>
#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::shared_ptr<RequestBuilder<Empty>> DeletionAPI::deleteAccountWithRequestBuilder(
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  return makeRequestBuilder<Empty>({.method = HTTPMethod::delete_, .path = "/delete", .requiresAuthentication = true},
                                   apiConfiguration);
}

platform::Task<void> DeletionAPI::deleteAccount(std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder = deleteAccountWithRequestBuilder(std::move(apiConfiguration));
  Response<Empty> response = co_await builder->execute();
  (void)response;
}

}  // namespace orvik::account
