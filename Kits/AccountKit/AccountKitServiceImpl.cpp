#include <AccountKit/AccountKitServiceImpl.h>

#include <AccountKit/AccountKitError.h>
#include <AccountKit/AccountKitLogger.h>

#include <AccountKit/REST/APIs/AnonymousAPI.h>
#include <AccountKit/REST/APIs/ConnectionCodeAPI.h>
#include <AccountKit/REST/APIs/CrossAuthAPI.h>
#include <AccountKit/REST/APIs/DeletionAPI.h>
#include <AccountKit/REST/APIs/MagicLinkAPI.h>
#include <AccountKit/REST/APIs/MailAPI.h>
#include <AccountKit/REST/APIs/MigrationAPI.h>
#include <AccountKit/REST/APIs/OneTimeCodeAPI.h>
#include <AccountKit/REST/APIs/ProviderAPI.h>
#include <AccountKit/REST/APIs/PushTokenAPI.h>
#include <AccountKit/REST/APIs/StateAPI.h>
#include <AccountKit/REST/APIs/TokenAPI.h>
#include <AccountKit/REST/ErrorResponse.h>
#include <AccountKit/REST/RequestBuilderBase.h>
#include <AccountKit/REST/Models/ErrorsHttpError.h>

#include <nlohmann/json.hpp>

#include <utility>

namespace orvik::account {

namespace {

constexpr std::string_view kDeviceType = "ios";
constexpr std::string_view kIncompleteResponse = "incomplete response";
// Beyond this many seconds from 1970 an expiry does not fit a nanosecond clock.
constexpr std::int64_t kMaxExpirySeconds = 9'000'000'000;

struct ErrorBody {
  std::string kind;
  std::string message;
};

/// The service's error body when it is readable: present, an ErrorsHttpError, kind and message set.
std::optional<ErrorBody> readableBody(const ErrorResponse& error) {
  if (!error.data() || error.data()->empty()) return std::nullopt;
  const nlohmann::json json = nlohmann::json::parse(*error.data(), nullptr, false);
  if (json.is_discarded()) return std::nullopt;
  try {
    ErrorsHttpError body;
    from_json(json, body);
    if (!body.kind || !body.message) return std::nullopt;
    return ErrorBody{*body.kind, *body.message};
  } catch (...) {
    return std::nullopt;
  }
}

using Rules = std::optional<AccountKitServiceError> (*)(const ErrorResponse& error);
using E = AccountKitServiceError;
using EC = AccountKitServiceError::Case;

std::optional<E> badPasswordFormat(const ErrorResponse& error) {
  auto body = readableBody(error);
  return body ? E::badPasswordFormat(body->kind, body->message) : E::badPasswordFormat("unknown", "unknown");
}

std::optional<E> registerMailRules(const ErrorResponse& error) {
  switch (error.code()) {
    case 409:
      return E(EC::accountAlreadyExists);
    case 406:
      return badPasswordFormat(error);
    case 400:
      return E(EC::badEmailFormat);
    default:
      return std::nullopt;
  }
}

std::optional<E> mailLoginRules(const ErrorResponse& error) {
  if (error.code() != 401) return std::nullopt;
  auto body = readableBody(error);
  return body && body->kind == "email_not_verified" ? E(EC::emailNotVerified) : E(EC::invalidCredentials);
}

std::optional<E> refreshTokenRules(const ErrorResponse& error) {
  if (error.code() == 423 || error.code() == 404) return E(EC::invalidRefreshToken);
  return std::nullopt;
}

std::optional<E> submitProviderTokenRules(const ErrorResponse& error) {
  constexpr const char* op = "submitProviderToken";
  switch (error.code()) {
    case 400: {
      auto body = readableBody(error);
      return E::unknown(400, op, body ? body->kind : "bad_request");
    }
    case 412:
      return E::unknown(412, op, "app_not_configured");
    case 422:
      return E::unknown(422, op, "invalid_id_token");
    case 501:
      return E::unknown(501, op, "unsupported_provider");
    default:
      return std::nullopt;
  }
}

std::optional<E> crossAuthRules(const ErrorResponse& error) {
  if (error.code() == 501) return E(EC::crossAuthNotSupported);
  if (error.code() == 417) {
    auto body = readableBody(error);
    return body ? E::partnerTokenValidationFailure(body->kind, body->message)
                : E::partnerTokenValidationFailure("unknown", "unknown");
  }
  return std::nullopt;
}

std::optional<E> submitConnectionCodeRules(const ErrorResponse& error) {
  if (error.code() == 404) return E(EC::invalidCode);
  return std::nullopt;
}

std::optional<E> updateMailPasswordRules(const ErrorResponse& error) {
  if (error.code() == 406) return badPasswordFormat(error);
  if (error.code() == 401) {
    auto body = readableBody(error);
    return body && body->kind == "access_forbidden" ? E(EC::unauthorized) : E(EC::invalidCredentials);
  }
  return std::nullopt;
}

std::optional<E> resetPasswordRules(const ErrorResponse& error) {
  if (error.code() == 404) return E(EC::userNotFound);
  if (error.code() == 400) return E(EC::badEmailFormat);
  return std::nullopt;
}

std::optional<E> mailRequestRules(const ErrorResponse& error) {
  if (error.code() == 400) return E(EC::badEmailFormat);
  return std::nullopt;
}

std::optional<E> submitOneTimeCodeRules(const ErrorResponse& error) {
  if (error.code() == 400) return E(EC::badEmailFormat);
  if (error.code() == 404 || error.code() == 406) return E(EC::invalidCode);
  return std::nullopt;
}

/// Executes the builder; a failure goes through the operation's rules, then the fallback.
/// `operation` names a string literal.
template <typename T>
platform::Task<T> execute(std::shared_ptr<RequestBuilder<T>> builder, std::string_view operation, Rules rules) {
  std::optional<E> failure;
  try {
    Response<T> response = co_await builder->execute();
    co_return std::move(response.body);
  } catch (const ErrorResponse& error) {
    if (rules) failure = rules(error);
    if (!failure) failure = AccountKitServiceImpl::mapNetworkError(error, operation);
  }
  throw *failure;
}

template <typename Answer>
Credentials credentialsFrom(const Answer& answer) {
  if (!answer.accessToken || !answer.expiry || !answer.refreshToken || !answer.userId) {
    throw E::internalServerError(std::string(kIncompleteResponse));
  }
  if (*answer.expiry > kMaxExpirySeconds || *answer.expiry < -kMaxExpirySeconds) {
    throw E::internalServerError(std::string(kIncompleteResponse));
  }
  const Date expiration = Date(std::chrono::duration_cast<Date::duration>(std::chrono::seconds(*answer.expiry)));
  return Credentials{AccessToken{*answer.accessToken, expiration}, RefreshToken{*answer.refreshToken},
                     UserId{*answer.userId}};
}

AccountState stateFrom(const StateResponse& answer) {
  AccountState state;
  state.isVerified = answer.email && answer.email->isVerified.value_or(false);
  state.hasProvider = answer.providers && !answer.providers->empty();
  if (answer.email) state.email = answer.email->email;
  state.isDeleted = answer.status == "pending_deletion" || answer.status == "archived";
  state.userId = UserId{answer.userId};
  return state;
}

}  // namespace

AccountKitServiceImpl::AccountKitServiceImpl(std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration,
                                             std::shared_ptr<Authenticator> authenticator, std::string appId,
                                             std::string languageCode, std::string installationId)
    : apiConfiguration_(std::move(apiConfiguration)),
      authenticator_(std::move(authenticator)),
      appId_(std::move(appId)),
      languageCode_(std::move(languageCode)),
      installationId_(std::move(installationId)) {}

AccountKitServiceError AccountKitServiceImpl::mapNetworkError(const ErrorResponse& error, std::string_view operation) {
  AccountKitLogger::log(LogLevel::error,
                        "Request failed (operation: " + std::string(operation) + ", cause: " + error.what() + ")",
                        kAccountKitLogCategory, "mapNetworkError(_:operation:)", std::make_exception_ptr(error));
  switch (error.code()) {
    case 401:
      return E(EC::unauthorized);
    case 410:
      return E(EC::userDeleted);
    case 423:
      return E(EC::userSignedOut);
    case 500:
      return E::internalServerError(std::nullopt);
    default:
      break;
  }
  if (auto code = error.urlErrorCode(); code && (*code == -1005 || *code == -1009)) return E(EC::connectivity);
  return E::unknown(error.code(), std::string(operation), error.errorDescription());
}

void AccountKitServiceImpl::authorize(RequestBuilderBase& builder, const Credentials& credentials) const {
  authenticator_->setAccessToken(credentials.accessToken);
  builder.setBearerToken(credentials.accessToken.token);
}

platform::Task<AccountState> AccountKitServiceImpl::getState(Credentials credentials) {
  auto builder = StateAPI::getStateWithRequestBuilder(apiConfiguration_);
  authorize(*builder, credentials);
  StateResponse answer = co_await execute(builder, "getState", nullptr);
  if (answer.userId != credentials.userId.rawValue) {
    AccountKitLogger::log(
        LogLevel::critical,
        "GET /state requested for user " + credentials.userId.rawValue + " returned data for user " + answer.userId,
        kAccountKitLogCategory, "getState(credentials:)");
    throw E::unknown(200, "getState", "client/server inconsistency");
  }
  co_return stateFrom(answer);
}

platform::Task<Credentials> AccountKitServiceImpl::anonymousRegister() {
  AnonymousRegisterBody body{appId_, languageCode_.empty() ? std::nullopt : std::optional(languageCode_),
                             std::string(kDeviceType), installationId_};
  auto answer = co_await execute(AnonymousAPI::anonymousRegisterWithRequestBuilder(body, apiConfiguration_),
                                 "anonymousRegister", nullptr);
  co_return credentialsFrom(answer);
}

platform::Task<Credentials> AccountKitServiceImpl::registerMail(std::string email, std::string password,
                                                                std::optional<AccessToken> accessToken) {
  MailRegisterBody body{accessToken ? std::optional(accessToken->token) : std::nullopt,
                        appId_,
                        languageCode_.empty() ? std::nullopt : std::optional(languageCode_),
                        std::string(kDeviceType),
                        std::move(email),
                        installationId_,
                        std::move(password),
                        std::nullopt};
  auto answer = co_await execute(MailAPI::registerMailWithRequestBuilder(body, apiConfiguration_), "registerMail",
                                 registerMailRules);
  co_return credentialsFrom(answer);
}

platform::Task<Credentials> AccountKitServiceImpl::mailLogin(std::string email, std::string password) {
  MailLoginBody body{appId_,
                     languageCode_.empty() ? std::nullopt : std::optional(languageCode_),
                     std::string(kDeviceType),
                     std::move(email),
                     installationId_,
                     std::move(password)};
  auto answer = co_await execute(MailAPI::mailLoginWithRequestBuilder(body, apiConfiguration_), "mailLogin",
                                 mailLoginRules);
  co_return credentialsFrom(answer);
}

platform::Task<Credentials> AccountKitServiceImpl::refreshToken(RefreshToken refreshToken) {
  TokenRefreshBody body{refreshToken.rawValue};
  auto answer = co_await execute(TokenAPI::refreshTokenWithRequestBuilder(body, apiConfiguration_), "refreshToken",
                                 refreshTokenRules);
  co_return credentialsFrom(answer);
}

platform::Task<AuthenticationProviderSignInResult> AccountKitServiceImpl::submitProviderToken(
    AuthenticationProvider provider, std::string token, std::optional<AccessToken> accessToken) {
  ProviderTokenProviderBody body{accessToken ? std::optional(accessToken->token) : std::nullopt,
                                 appId_,
                                 languageCode_.empty() ? std::nullopt : std::optional(languageCode_),
                                 std::string(kDeviceType),
                                 installationId_,
                                 std::move(token)};
  auto answer = co_await execute(
      ProviderAPI::submitProviderTokenWithRequestBuilder(std::string(toString(provider)), body, apiConfiguration_),
      "submitProviderToken", submitProviderTokenRules);
  if (answer.conflict.value_or(false)) {
    // A conflict is confirmed with its code; an answer without one cannot be resolved.
    if (!answer.connectionCode) throw E::internalServerError(std::string(kIncompleteResponse));
    co_return AuthenticationProviderSignInResult{AuthenticationProviderSignInResult::Conflict{*answer.connectionCode}};
  }
  co_return AuthenticationProviderSignInResult{AuthenticationProviderSignInResult::LoggedIn{credentialsFrom(answer)}};
}

platform::Task<Credentials> AccountKitServiceImpl::crossAuth(std::string partnerToken) {
  CrossAuthConnectBody body{appId_, languageCode_.empty() ? std::nullopt : std::optional(languageCode_),
                            std::string(kDeviceType), installationId_, std::move(partnerToken)};
  auto answer = co_await execute(CrossAuthAPI::crossAuthWithRequestBuilder(body, apiConfiguration_), "crossAuth",
                                 crossAuthRules);
  co_return credentialsFrom(answer);
}

platform::Task<Credentials> AccountKitServiceImpl::submitConnectionCode(std::string code) {
  ConnectionCodeSubmitConnectionCodeBody body{appId_, std::move(code),
                                              languageCode_.empty() ? std::nullopt : std::optional(languageCode_),
                                              std::string(kDeviceType), installationId_};
  auto answer = co_await execute(ConnectionCodeAPI::submitConnectionCodeWithRequestBuilder(body, apiConfiguration_),
                                 "submitConnectionCode", submitConnectionCodeRules);
  co_return credentialsFrom(answer);
}

platform::Task<Credentials> AccountKitServiceImpl::postMigrate(V1Tokens v1Tokens) {
  MigrationMigrationBody body{v1Tokens.refreshToken};
  auto answer = co_await execute(MigrationAPI::postMigrateWithRequestBuilder(body, apiConfiguration_), "postMigrate",
                                 nullptr);
  co_return credentialsFrom(answer);
}

platform::Task<void> AccountKitServiceImpl::updateMailPassword(std::string oldPassword, std::string newPassword,
                                                               Credentials credentials) {
  MailUpdatePasswordBody body{appId_,
                              languageCode_.empty() ? std::nullopt : std::optional(languageCode_),
                              std::string(kDeviceType),
                              installationId_,
                              std::move(oldPassword),
                              std::move(newPassword)};
  auto builder = MailAPI::updateMailPasswordWithRequestBuilder(body, apiConfiguration_);
  authorize(*builder, credentials);
  co_await execute(builder, "updateMailPassword", updateMailPasswordRules);
}

platform::Task<void> AccountKitServiceImpl::requestMailResetPassword(std::string email) {
  ResetPasswordRequestBody body{appId_, std::move(email), std::nullopt};
  co_await execute(MailAPI::requestMailResetPasswordWithRequestBuilder(body, apiConfiguration_),
                   "requestMailResetPassword", resetPasswordRules);
}

platform::Task<void> AccountKitServiceImpl::requestMailConfirmation(std::string email) {
  ConfirmationRequestBody body{appId_, std::move(email), std::nullopt};
  co_await execute(MailAPI::requestMailConfirmationWithRequestBuilder(body, apiConfiguration_),
                   "requestMailConfirmation", mailRequestRules);
}

platform::Task<void> AccountKitServiceImpl::requestMagicLink(std::string destinationUrl, std::string email) {
  MagicLinkRequestMagicLinkBody body{appId_, std::move(destinationUrl), std::move(email)};
  co_await execute(MagicLinkAPI::requestMagicLinkWithRequestBuilder(body, apiConfiguration_), "requestMagicLink",
                   mailRequestRules);
}

platform::Task<void> AccountKitServiceImpl::postMailOnetimecodeRequest(std::string email) {
  OneTimeCodeRequestOneTimeCodeBody body{appId_, std::move(email)};
  co_await execute(OneTimeCodeAPI::postMailOnetimecodeRequestWithRequestBuilder(body, apiConfiguration_),
                   "postMailOnetimecodeRequest", mailRequestRules);
}

platform::Task<Credentials> AccountKitServiceImpl::submitOneTimeCode(std::string code, std::string email) {
  // The one body that never carries "device_language".
  OneTimeCodeSubmitOneTimeCodeBody body{appId_,           std::move(code), std::nullopt, std::string(kDeviceType),
                                        std::move(email), installationId_};
  auto answer = co_await execute(OneTimeCodeAPI::submitOneTimeCodeWithRequestBuilder(body, apiConfiguration_),
                                 "submitOneTimeCode", submitOneTimeCodeRules);
  co_return credentialsFrom(answer);
}

platform::Task<void> AccountKitServiceImpl::postPushtoken(std::string pushToken, Credentials credentials) {
  PushTokenPushTokenBody body{std::move(pushToken)};
  auto builder = PushTokenAPI::postPushtokenWithRequestBuilder(body, apiConfiguration_);
  authorize(*builder, credentials);
  co_await execute(builder, "postPushtoken", nullptr);
}

platform::Task<void> AccountKitServiceImpl::logout(Credentials credentials) {
  auto builder = StateAPI::logoutWithRequestBuilder(apiConfiguration_);
  authorize(*builder, credentials);
  co_await execute(builder, "logout", nullptr);
}

platform::Task<void> AccountKitServiceImpl::deleteAccount(Credentials credentials) {
  auto builder = DeletionAPI::deleteAccountWithRequestBuilder(apiConfiguration_);
  authorize(*builder, credentials);
  co_await execute(builder, "deleteAccount", nullptr);
}

}  // namespace orvik::account
