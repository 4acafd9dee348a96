#pragma once
// The account service's endpoints for sign-in with a connection code.
// Each operation has an asynchronous form (the decoded answer, or ErrorResponse) and a builder
// form that returns a new, unstarted request builder. Stateless; any thread.
#include <AccountKit/REST/AccountKitAPIConfiguration.h>
#include <AccountKit/REST/RequestBuilder.h>
#include <AccountKit/REST/Models/ConnectionCodeSubmitConnectionCodeBody.h>
#include <AccountKit/REST/Models/ResponseConnectionResponse.h>

#include <Platform/Core/Task.h>

#include <memory>
#include <optional>
#include <string>

namespace orvik::account {

class ConnectionCodeAPI {
 public:
  ConnectionCodeAPI() = delete;

  /// POST "/connection-code/submit".
  static platform::Task<ResponseConnectionResponse> submitConnectionCode(
      std::optional<ConnectionCodeSubmitConnectionCodeBody> connectionCodeSubmitConnectionCodeBody,
      std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
  static std::shared_ptr<RequestBuilder<ResponseConnectionResponse>> submitConnectionCodeWithRequestBuilder(
      std::optional<ConnectionCodeSubmitConnectionCodeBody> connectionCodeSubmitConnectionCodeBody,
      std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
};

}  // namespace orvik::account
