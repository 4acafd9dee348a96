#include <AccountKit/REST/APIs/DeletionAPI.h>

#include <AccountKit/REST/EndpointSupport.h>
#include <AccountKit/REST/JSONEncodingHelper.h>
#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::shared_ptr<RequestBuilder<Empty>> DeletionAPI::deleteAccountWithRequestBuilder(
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  EndpointParts parts = makeEndpointParts(*apiConfiguration, "/delete", {}, {}, false, std::nullopt);
  return std::make_shared<RequestBuilder<Empty>>("DELETE", std::move(parts.URLString), std::move(parts.parameters),
                                                 std::move(parts.headers), true, std::move(apiConfiguration));
}

platform::Task<void> DeletionAPI::deleteAccount(std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder = deleteAccountWithRequestBuilder(std::move(apiConfiguration));
  Response<Empty> response = co_await builder->execute();
  (void)response;
}

}  // namespace orvik::account
