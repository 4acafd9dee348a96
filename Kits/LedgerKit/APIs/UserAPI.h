#pragma once
// The ledger service's user endpoint. Each operation has an asynchronous form (the decoded
// answer, or ErrorResponse) and a builder form returning a new, unstarted request builder.
// Stateless; any thread.
#include <LedgerKit/LedgerKitAPIConfiguration.h>
#include <LedgerKit/Models/LedgerModels.h>

#include <AccountKit/REST/RequestBuilder.h>

#include <Platform/Core/Task.h>

#include <memory>

namespace orvik::ledger {

class UserAPI {
 public:
  UserAPI() = delete;

  /// GET "/overview" (needs authentication).
  static platform::Task<ModelsLedgerOverview> getOverview(std::shared_ptr<LedgerKitAPIConfiguration> apiConfiguration);
  static std::shared_ptr<account::RequestBuilder<ModelsLedgerOverview>> getOverviewWithRequestBuilder(
      std::shared_ptr<LedgerKitAPIConfiguration> apiConfiguration);
};

}  // namespace orvik::ledger
