/*
 * Builds the overview request and, in the asynchronous form, executes it and unwraps the answer:
 * `getOverview` goes through the builder form, so the endpoint is described once.
 */
#include <LedgerKit/APIs/UserAPI.h>

#include <AccountKit/REST/EndpointSupport.h>

namespace orvik::ledger {

using account::HTTPMethod;
using account::makeRequestBuilder;

std::shared_ptr<account::RequestBuilder<ModelsLedgerOverview>> UserAPI::getOverviewWithRequestBuilder(
    std::shared_ptr<LedgerKitAPIConfiguration> apiConfiguration) {
  return makeRequestBuilder<ModelsLedgerOverview>(
      {.method = HTTPMethod::get, .path = "/overview", .requiresAuthentication = true}, apiConfiguration);
}

platform::Task<ModelsLedgerOverview> UserAPI::getOverview(std::shared_ptr<LedgerKitAPIConfiguration> apiConfiguration) {
  auto builder = getOverviewWithRequestBuilder(std::move(apiConfiguration));
  account::Response<ModelsLedgerOverview> response = co_await builder->execute();
  // A member is not moved implicitly by co_return, so without std::move the body would be copied.
  co_return std::move(response.body);
}

}  // namespace orvik::ledger
