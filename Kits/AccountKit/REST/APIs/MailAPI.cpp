#include <AccountKit/REST/APIs/MailAPI.h>

#include <AccountKit/REST/EndpointSupport.h>
#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::shared_ptr<RequestBuilder<ResponseConnectionResponse>> MailAPI::mailLoginWithRequestBuilder(
    std::optional<MailLoginBody> mailLoginBody, std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  return makeRequestBuilder<ResponseConnectionResponse>({.method = HTTPMethod::post,
                                                         .path = "/mail/login",
                                                         .hasBodyArgument = true,
                                                         .body = jsonBody(mailLoginBody, *apiConfiguration)},
                                                        apiConfiguration);
}

platform::Task<ResponseConnectionResponse> MailAPI::mailLogin(
    std::optional<MailLoginBody> mailLoginBody, std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder = mailLoginWithRequestBuilder(std::move(mailLoginBody), std::move(apiConfiguration));
  Response<ResponseConnectionResponse> response = co_await builder->execute();
  co_return std::move(response.body);
}

std::shared_ptr<RequestBuilder<ResponseConnectionResponse>> MailAPI::registerMailWithRequestBuilder(
    std::optional<MailRegisterBody> mailRegisterBody, std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  return makeRequestBuilder<ResponseConnectionResponse>({.method = HTTPMethod::post,
                                                         .path = "/mail/register",
                                                         .hasBodyArgument = true,
                                                         .body = jsonBody(mailRegisterBody, *apiConfiguration)},
                                                        apiConfiguration);
}

platform::Task<ResponseConnectionResponse> MailAPI::registerMail(
    std::optional<MailRegisterBody> mailRegisterBody, std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder = registerMailWithRequestBuilder(std::move(mailRegisterBody), std::move(apiConfiguration));
  Response<ResponseConnectionResponse> response = co_await builder->execute();
  co_return std::move(response.body);
}

std::shared_ptr<RequestBuilder<Empty>> MailAPI::requestMailConfirmationWithRequestBuilder(
    std::optional<ConfirmationRequestBody> confirmationRequestBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  return makeRequestBuilder<Empty>({.method = HTTPMethod::post,
                                    .path = "/mail/confirmation/request",
                                    .hasBodyArgument = true,
                                    .body = jsonBody(confirmationRequestBody, *apiConfiguration)},
                                   apiConfiguration);
}

platform::Task<void> MailAPI::requestMailConfirmation(std::optional<ConfirmationRequestBody> confirmationRequestBody,
                                                      std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder = requestMailConfirmationWithRequestBuilder(std::move(confirmationRequestBody),
                                                           std::move(apiConfiguration));
  Response<Empty> response = co_await builder->execute();
  (void)response;
}

std::shared_ptr<RequestBuilder<Empty>> MailAPI::requestMailResetPasswordWithRequestBuilder(
    std::optional<ResetPasswordRequestBody> resetPasswordRequestBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  return makeRequestBuilder<Empty>({.method = HTTPMethod::post,
                                    .path = "/mail/reset-password/request",
                                    .hasBodyArgument = true,
                                    .body = jsonBody(resetPasswordRequestBody, *apiConfiguration)},
                                   apiConfiguration);
}

platform::Task<void> MailAPI::requestMailResetPassword(std::optional<ResetPasswordRequestBody> resetPasswordRequestBody,
                                                       std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder = requestMailResetPasswordWithRequestBuilder(std::move(resetPasswordRequestBody),
                                                            std::move(apiConfiguration));
  Response<Empty> response = co_await builder->execute();
  (void)response;
}

std::shared_ptr<RequestBuilder<Empty>> MailAPI::submitMailConfirmationWithRequestBuilder(
    std::string code, std::optional<std::string> redirect,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  return makeRequestBuilder<Empty>(
      {.method = HTTPMethod::get,
       .path = "/mail/confirmation/submit",
       .query = {{"code", QueryParameter{ParameterValue(ParameterScalar(code)), true}},
                 {"redirect",
                  QueryParameter{redirect ? std::optional<ParameterValue>(ParameterScalar(*redirect)) : std::nullopt,
                                 true}}}},
      apiConfiguration);
}

platform::Task<void> MailAPI::submitMailConfirmation(std::string code, std::optional<std::string> redirect,
                                                     std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder = submitMailConfirmationWithRequestBuilder(std::move(code), std::move(redirect),
                                                          std::move(apiConfiguration));
  Response<Empty> response = co_await builder->execute();
  (void)response;
}

std::shared_ptr<RequestBuilder<ResponseConnectionResponse>> MailAPI::submitMailResetPasswordWithRequestBuilder(
    std::optional<ResetPasswordSubmitBody> resetPasswordSubmitBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  return makeRequestBuilder<ResponseConnectionResponse>({.method = HTTPMethod::post,
                                                         .path = "/mail/reset-password/submit",
                                                         .hasBodyArgument = true,
                                                         .body = jsonBody(resetPasswordSubmitBody, *apiConfiguration)},
                                                        apiConfiguration);
}

platform::Task<ResponseConnectionResponse> MailAPI::submitMailResetPassword(
    std::optional<ResetPasswordSubmitBody> resetPasswordSubmitBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder = submitMailResetPasswordWithRequestBuilder(std::move(resetPasswordSubmitBody),
                                                           std::move(apiConfiguration));
  Response<ResponseConnectionResponse> response = co_await builder->execute();
  co_return std::move(response.body);
}

std::shared_ptr<RequestBuilder<Empty>> MailAPI::updateMailPasswordWithRequestBuilder(
    std::optional<MailUpdatePasswordBody> mailUpdatePasswordBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  return makeRequestBuilder<Empty>({.method = HTTPMethod::put,
                                    .path = "/mail/password",
                                    .hasBodyArgument = true,
                                    .body = jsonBody(mailUpdatePasswordBody, *apiConfiguration),
                                    .requiresAuthentication = true},
                                   apiConfiguration);
}

platform::Task<void> MailAPI::updateMailPassword(std::optional<MailUpdatePasswordBody> mailUpdatePasswordBody,
                                                 std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder = updateMailPasswordWithRequestBuilder(std::move(mailUpdatePasswordBody), std::move(apiConfiguration));
  Response<Empty> response = co_await builder->execute();
  (void)response;
}

}  // namespace orvik::account
