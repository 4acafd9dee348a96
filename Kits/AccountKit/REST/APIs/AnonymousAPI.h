#pragma once
// The account service's endpoints for registration of an anonymous account.
// Each operation has an asynchronous form (the decoded answer, or ErrorResponse) and a builder
// form that returns a new, unstarted request builder. Stateless; any thread.
#include <AccountKit/REST/AccountKitAPIConfiguration.h>
#include <AccountKit/REST/RequestBuilder.h>
#include <AccountKit/REST/Models/AnonymousRegisterBody.h>
#include <AccountKit/REST/Models/ResponseConnectionResponse.h>

#include <Platform/Core/Task.h>

#include <memory>
#include <optional>
#include <string>

namespace orvik::account {

class AnonymousAPI {
 public:
  AnonymousAPI() = delete;

  /// POST "/anonymous/register".
  static platform::Task<ResponseConnectionResponse> anonymousRegister(
      std::optional<AnonymousRegisterBody> anonymousRegisterBody,
      std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
  static std::shared_ptr<RequestBuilder<ResponseConnectionResponse>> anonymousRegisterWithRequestBuilder(
      std::optional<AnonymousRegisterBody> anonymousRegisterBody,
      std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
};

}  // namespace orvik::account
