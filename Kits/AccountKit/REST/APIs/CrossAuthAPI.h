#pragma once
// The account service's endpoints for sign-in with a partner app's connection token.
// Each operation has an asynchronous form (the decoded answer, or ErrorResponse) and a builder
// form that returns a new, unstarted request builder. Stateless; any thread.
#include <AccountKit/REST/AccountKitAPIConfiguration.h>
#include <AccountKit/REST/RequestBuilder.h>
#include <AccountKit/REST/Models/CrossAuthConnectBody.h>
#include <AccountKit/REST/Models/ResponseConnectionResponse.h>

#include <Platform/Core/Task.h>

#include <memory>
#include <optional>
#include <string>

namespace orvik::account {

class CrossAuthAPI {
 public:
  CrossAuthAPI() = delete;

  /// POST "/cross-auth/connect".
  static platform::Task<ResponseConnectionResponse> crossAuth(
      std::optional<CrossAuthConnectBody> crossAuthConnectBody,
      std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
  static std::shared_ptr<RequestBuilder<ResponseConnectionResponse>> crossAuthWithRequestBuilder(
      std::optional<CrossAuthConnectBody> crossAuthConnectBody,
      std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
};

}  // namespace orvik::account
