#include <AccountKit/REST/APIs/MailAPI.h>

#include <AccountKit/REST/EndpointSupport.h>
#include <AccountKit/REST/JSONEncodingHelper.h>
#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::shared_ptr<RequestBuilder<ResponseConnectionResponse>> MailAPI::mailLoginWithRequestBuilder(
    std::optional<MailLoginBody> mailLoginBody, std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  std::optional<Parameters> parameters;
  if (mailLoginBody) {
    const nlohmann::json json = *mailLoginBody;
    parameters = JSONEncodingHelper::encodingParameters(&json, *apiConfiguration->codableHelper);
  }
  EndpointParts parts = makeEndpointParts(*apiConfiguration, "/mail/login", {}, {}, true, std::move(parameters));
  return std::make_shared<RequestBuilder<ResponseConnectionResponse>>(
      "POST", std::move(parts.URLString), std::move(parts.parameters), std::move(parts.headers), false,
      std::move(apiConfiguration), &detail::decodeModel<ResponseConnectionResponse>);
}

platform::Task<ResponseConnectionResponse> MailAPI::mailLogin(
    std::optional<MailLoginBody> mailLoginBody, std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder = mailLoginWithRequestBuilder(std::move(mailLoginBody), std::move(apiConfiguration));
  Response<ResponseConnectionResponse> response = co_await builder->execute();
  co_return std::move(response.body);
}

std::shared_ptr<RequestBuilder<ResponseConnectionResponse>> MailAPI::registerMailWithRequestBuilder(
    std::optional<MailRegisterBody> mailRegisterBody, std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  std::optional<Parameters> parameters;
  if (mailRegisterBody) {
    const nlohmann::json json = *mailRegisterBody;
    parameters = JSONEncodingHelper::encodingParameters(&json, *apiConfiguration->codableHelper);
  }
  EndpointParts parts = makeEndpointParts(*apiConfiguration, "/mail/register", {}, {}, true, std::move(parameters));
  return std::make_shared<RequestBuilder<ResponseConnectionResponse>>(
      "POST", std::move(parts.URLString), std::move(parts.parameters), std::move(parts.headers), false,
      std::move(apiConfiguration), &detail::decodeModel<ResponseConnectionResponse>);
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
  std::optional<Parameters> parameters;
  if (confirmationRequestBody) {
    const nlohmann::json json = *confirmationRequestBody;
    parameters = JSONEncodingHelper::encodingParameters(&json, *apiConfiguration->codableHelper);
  }
  EndpointParts parts =
      makeEndpointParts(*apiConfiguration, "/mail/confirmation/request", {}, {}, true, std::move(parameters));
  return std::make_shared<RequestBuilder<Empty>>("POST", std::move(parts.URLString), std::move(parts.parameters),
                                                 std::move(parts.headers), false, std::move(apiConfiguration));
}

platform::Task<void> MailAPI::requestMailConfirmation(std::optional<ConfirmationRequestBody> confirmationRequestBody,
                                                      std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder =
      requestMailConfirmationWithRequestBuilder(std::move(confirmationRequestBody), std::move(apiConfiguration));
  Response<Empty> response = co_await builder->execute();
  (void)response;
}

std::shared_ptr<RequestBuilder<Empty>> MailAPI::requestMailResetPasswordWithRequestBuilder(
    std::optional<ResetPasswordRequestBody> resetPasswordRequestBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  std::optional<Parameters> parameters;
  if (resetPasswordRequestBody) {
    const nlohmann::json json = *resetPasswordRequestBody;
    parameters = JSONEncodingHelper::encodingParameters(&json, *apiConfiguration->codableHelper);
  }
  EndpointParts parts =
      makeEndpointParts(*apiConfiguration, "/mail/reset-password/request", {}, {}, true, std::move(parameters));
  return std::make_shared<RequestBuilder<Empty>>("POST", std::move(parts.URLString), std::move(parts.parameters),
                                                 std::move(parts.headers), false, std::move(apiConfiguration));
}

platform::Task<void> MailAPI::requestMailResetPassword(std::optional<ResetPasswordRequestBody> resetPasswordRequestBody,
                                                       std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder =
      requestMailResetPasswordWithRequestBuilder(std::move(resetPasswordRequestBody), std::move(apiConfiguration));
  Response<Empty> response = co_await builder->execute();
  (void)response;
}

std::shared_ptr<RequestBuilder<Empty>> MailAPI::submitMailConfirmationWithRequestBuilder(
    std::string code, std::optional<std::string> redirect,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  EndpointParts parts = makeEndpointParts(
      *apiConfiguration, "/mail/confirmation/submit", {},
      {{"code", QueryParameter{ParameterValue(ParameterScalar(code)), true}},
       {"redirect",
        QueryParameter{redirect ? std::optional<ParameterValue>(ParameterScalar(*redirect)) : std::nullopt, true}}},
      false, std::nullopt);
  return std::make_shared<RequestBuilder<Empty>>("GET", std::move(parts.URLString), std::move(parts.parameters),
                                                 std::move(parts.headers), false, std::move(apiConfiguration));
}

platform::Task<void> MailAPI::submitMailConfirmation(std::string code, std::optional<std::string> redirect,
                                                     std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder =
      submitMailConfirmationWithRequestBuilder(std::move(code), std::move(redirect), std::move(apiConfiguration));
  Response<Empty> response = co_await builder->execute();
  (void)response;
}

std::shared_ptr<RequestBuilder<ResponseConnectionResponse>> MailAPI::submitMailResetPasswordWithRequestBuilder(
    std::optional<ResetPasswordSubmitBody> resetPasswordSubmitBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  std::optional<Parameters> parameters;
  if (resetPasswordSubmitBody) {
    const nlohmann::json json = *resetPasswordSubmitBody;
    parameters = JSONEncodingHelper::encodingParameters(&json, *apiConfiguration->codableHelper);
  }
  EndpointParts parts =
      makeEndpointParts(*apiConfiguration, "/mail/reset-password/submit", {}, {}, true, std::move(parameters));
  return std::make_shared<RequestBuilder<ResponseConnectionResponse>>(
      "POST", std::move(parts.URLString), std::move(parts.parameters), std::move(parts.headers), false,
      std::move(apiConfiguration), &detail::decodeModel<ResponseConnectionResponse>);
}

platform::Task<ResponseConnectionResponse> MailAPI::submitMailResetPassword(
    std::optional<ResetPasswordSubmitBody> resetPasswordSubmitBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder =
      submitMailResetPasswordWithRequestBuilder(std::move(resetPasswordSubmitBody), std::move(apiConfiguration));
  Response<ResponseConnectionResponse> response = co_await builder->execute();
  co_return std::move(response.body);
}

std::shared_ptr<RequestBuilder<Empty>> MailAPI::updateMailPasswordWithRequestBuilder(
    std::optional<MailUpdatePasswordBody> mailUpdatePasswordBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  std::optional<Parameters> parameters;
  if (mailUpdatePasswordBody) {
    const nlohmann::json json = *mailUpdatePasswordBody;
    parameters = JSONEncodingHelper::encodingParameters(&json, *apiConfiguration->codableHelper);
  }
  EndpointParts parts = makeEndpointParts(*apiConfiguration, "/mail/password", {}, {}, true, std::move(parameters));
  return std::make_shared<RequestBuilder<Empty>>("PUT", std::move(parts.URLString), std::move(parts.parameters),
                                                 std::move(parts.headers), true, std::move(apiConfiguration));
}

platform::Task<void> MailAPI::updateMailPassword(std::optional<MailUpdatePasswordBody> mailUpdatePasswordBody,
                                                 std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder = updateMailPasswordWithRequestBuilder(std::move(mailUpdatePasswordBody), std::move(apiConfiguration));
  Response<Empty> response = co_await builder->execute();
  (void)response;
}

}  // namespace orvik::account
