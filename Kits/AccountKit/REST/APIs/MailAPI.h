#pragma once
// The account service's endpoints for accounts by mail and password: sign-up, sign-in, confirmation, password reset and
// change. Each operation has an asynchronous form (the decoded answer, or ErrorResponse) and a builder form that
// returns a new, unstarted request builder. Stateless; any thread.
#include <AccountKit/REST/AccountKitAPIConfiguration.h>
#include <AccountKit/REST/RequestBuilder.h>
#include <AccountKit/REST/Models/ConfirmationRequestBody.h>
#include <AccountKit/REST/Models/MailLoginBody.h>
#include <AccountKit/REST/Models/MailRegisterBody.h>
#include <AccountKit/REST/Models/MailUpdatePasswordBody.h>
#include <AccountKit/REST/Models/ResetPasswordRequestBody.h>
#include <AccountKit/REST/Models/ResetPasswordSubmitBody.h>
#include <AccountKit/REST/Models/ResponseConnectionResponse.h>

#include <Platform/Core/Task.h>

#include <memory>
#include <optional>
#include <string>

namespace orvik::account {

class MailAPI {
 public:
  MailAPI() = delete;

  /// POST "/mail/login".
  static platform::Task<ResponseConnectionResponse> mailLogin(
      std::optional<MailLoginBody> mailLoginBody, std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
  static std::shared_ptr<RequestBuilder<ResponseConnectionResponse>> mailLoginWithRequestBuilder(
      std::optional<MailLoginBody> mailLoginBody, std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
  /// POST "/mail/register".
  static platform::Task<ResponseConnectionResponse> registerMail(
      std::optional<MailRegisterBody> mailRegisterBody, std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
  static std::shared_ptr<RequestBuilder<ResponseConnectionResponse>> registerMailWithRequestBuilder(
      std::optional<MailRegisterBody> mailRegisterBody, std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
  /// POST "/mail/confirmation/request".
  static platform::Task<void> requestMailConfirmation(std::optional<ConfirmationRequestBody> confirmationRequestBody,
                                                      std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
  static std::shared_ptr<RequestBuilder<Empty>> requestMailConfirmationWithRequestBuilder(
      std::optional<ConfirmationRequestBody> confirmationRequestBody,
      std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
  /// POST "/mail/reset-password/request".
  static platform::Task<void> requestMailResetPassword(std::optional<ResetPasswordRequestBody> resetPasswordRequestBody,
                                                       std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
  static std::shared_ptr<RequestBuilder<Empty>> requestMailResetPasswordWithRequestBuilder(
      std::optional<ResetPasswordRequestBody> resetPasswordRequestBody,
      std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
  /// GET "/mail/confirmation/submit".
  static platform::Task<void> submitMailConfirmation(std::string code, std::optional<std::string> redirect,
                                                     std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
  static std::shared_ptr<RequestBuilder<Empty>> submitMailConfirmationWithRequestBuilder(
      std::string code, std::optional<std::string> redirect,
      std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
  /// POST "/mail/reset-password/submit".
  static platform::Task<ResponseConnectionResponse> submitMailResetPassword(
      std::optional<ResetPasswordSubmitBody> resetPasswordSubmitBody,
      std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
  static std::shared_ptr<RequestBuilder<ResponseConnectionResponse>> submitMailResetPasswordWithRequestBuilder(
      std::optional<ResetPasswordSubmitBody> resetPasswordSubmitBody,
      std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
  /// PUT "/mail/password" (needs authentication).
  static platform::Task<void> updateMailPassword(std::optional<MailUpdatePasswordBody> mailUpdatePasswordBody,
                                                 std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
  static std::shared_ptr<RequestBuilder<Empty>> updateMailPasswordWithRequestBuilder(
      std::optional<MailUpdatePasswordBody> mailUpdatePasswordBody,
      std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
};

}  // namespace orvik::account
