#pragma once
// The account service's endpoints for sign-in with a one-time code sent by mail.
// Each operation has an asynchronous form (the decoded answer, or ErrorResponse) and a builder
// form that returns a new, unstarted request builder. Stateless; any thread.
#include <AccountKit/REST/AccountKitAPIConfiguration.h>
#include <AccountKit/REST/RequestBuilder.h>
#include <AccountKit/REST/Models/OneTimeCodeRequestOneTimeCodeBody.h>
#include <AccountKit/REST/Models/OneTimeCodeSubmitOneTimeCodeBody.h>
#include <AccountKit/REST/Models/ResponseConnectionResponse.h>

#include <Platform/Core/Task.h>

#include <memory>
#include <optional>
#include <string>

namespace orvik::account {

class OneTimeCodeAPI {
 public:
  OneTimeCodeAPI() = delete;

  /// POST "/mail/one-time-code/request".
  static platform::Task<void> postMailOnetimecodeRequest(
      std::optional<OneTimeCodeRequestOneTimeCodeBody> oneTimeCodeRequestOneTimeCodeBody,
      std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
  static std::shared_ptr<RequestBuilder<Empty>> postMailOnetimecodeRequestWithRequestBuilder(
      std::optional<OneTimeCodeRequestOneTimeCodeBody> oneTimeCodeRequestOneTimeCodeBody,
      std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
  /// POST "/mail/one-time-code/submit".
  static platform::Task<ResponseConnectionResponse> submitOneTimeCode(
      std::optional<OneTimeCodeSubmitOneTimeCodeBody> oneTimeCodeSubmitOneTimeCodeBody,
      std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
  static std::shared_ptr<RequestBuilder<ResponseConnectionResponse>> submitOneTimeCodeWithRequestBuilder(
      std::optional<OneTimeCodeSubmitOneTimeCodeBody> oneTimeCodeSubmitOneTimeCodeBody,
      std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
};

}  // namespace orvik::account
