#pragma once
// The account service's endpoints for the account state and sign-out.
// Each operation has an asynchronous form (the decoded answer, or ErrorResponse) and a builder
// form that returns a new, unstarted request builder. Stateless; any thread.
#include <AccountKit/REST/AccountKitAPIConfiguration.h>
#include <AccountKit/REST/RequestBuilder.h>
#include <AccountKit/REST/Models/StateResponse.h>

#include <Platform/Core/Task.h>

#include <memory>
#include <optional>
#include <string>

namespace orvik::account {

class StateAPI {
 public:
  StateAPI() = delete;

  /// GET "/state" (needs authentication).
  static platform::Task<StateResponse> getState(std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
  static std::shared_ptr<RequestBuilder<StateResponse>> getStateWithRequestBuilder(
      std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
  /// POST "/logout" (needs authentication).
  static platform::Task<void> logout(std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
  static std::shared_ptr<RequestBuilder<Empty>> logoutWithRequestBuilder(
      std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
};

}  // namespace orvik::account
