#pragma once
// The account service's endpoints for deletion of the signed-in account.
// Each operation has an asynchronous form (the decoded answer, or ErrorResponse) and a builder
// form that returns a new, unstarted request builder. Stateless; any thread.
#include <AccountKit/REST/AccountKitAPIConfiguration.h>
#include <AccountKit/REST/RequestBuilder.h>

#include <Platform/Core/Task.h>

#include <memory>
#include <optional>
#include <string>

namespace orvik::account {

class DeletionAPI {
 public:
  DeletionAPI() = delete;

  /// DELETE "/delete" (needs authentication).
  static platform::Task<void> deleteAccount(std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
  static std::shared_ptr<RequestBuilder<Empty>> deleteAccountWithRequestBuilder(
      std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
};

}  // namespace orvik::account
