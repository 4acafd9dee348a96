// The facade's sign-up and sign-in operations: each draws an operation id and sends its started
// event, checks that no e-mail or provider account is signed in where it signs a user in, makes
// its one service call, stores the answered credentials and refreshes the account information,
// then sends its succeeded event; any failure is logged once (no address, password, code or
// token), reported by its failed event and thrown unchanged.
#include <AccountKit/AccountKit.h>

#include <AccountKit/AccountKitError.h>
#include <AccountKit/AccountKitService.h>

#include <atomic>
#include <utility>

namespace orvik::account {

namespace {

using EC = AccountKitServiceError::Case;
using Ev = AccountKitEvent::Case;

}  // namespace

platform::Task<void> AccountKit::signedOutCheck() {
  const AuthenticationLevel level = accountInfo().authenticationLevel();
  if (level == AuthenticationLevel::authentified || level == AuthenticationLevel::verified) {
    throw AccountKitError::userNotSignedOut();
  }
  if (level == AuthenticationLevel::unknown) {
    AccountInfo refreshed = co_await refreshAccountInfo();
    if (refreshed.authenticationLevel() != AuthenticationLevel::anonymous) throw AccountKitError::userNotSignedOut();
  }
}

platform::Task<std::optional<AccessToken>> AccountKit::currentAccessToken() {
  std::optional<AccessToken> token;
  try {
    Credentials credentials = co_await getValidCredentials(true);
    token = std::move(credentials.accessToken);
  } catch (...) {
    // The request then goes without a token.
  }
  co_return token;
}

platform::Task<void> AccountKit::completeCredentials(Credentials credentials) {
  storage_->setCredentials(credentials);
  bool refreshed = true;
  try {
    co_await refreshAccountInfo();
  } catch (...) {
    refreshed = false;
  }
  if (!refreshed) storage_->setAccountState(std::nullopt);
}

platform::Task<void> AccountKit::runCredentialOperation(const CredentialOperation& op, CredentialCall call,
                                                        FailureReport report) {
  auto self = shared_from_this();
  const platform::Uuid operationId = platform::Uuid::random();
  send({.kase = op.started, .operationId = operationId, .providerId = op.providerId});
  std::optional<Credentials> answered;
  std::exception_ptr error;
  try {
    if (op.checkSignedOut) co_await signedOutCheck();
    std::optional<AccessToken> accessToken;
    if (op.sendsAccessToken) accessToken = co_await currentAccessToken();
    answered.emplace(co_await call(std::move(accessToken)));
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    logFailure(op.logText, error, op.function);
    send({.kase = op.failed,
          .operationId = operationId,
          .providerId = op.providerId,
          .error = report ? report(error) : error});
    std::rethrow_exception(error);
  }
  co_await completeCredentials(*answered);
  send({.kase = op.succeeded, .operationId = operationId, .providerId = op.providerId, .user = answered->userId});
}

platform::Task<void> AccountKit::signUp(std::string email, std::string password) {
  static constexpr CredentialOperation op{Ev::signUpOperationStarted,
                                          Ev::signUpOperationSucceeded,
                                          Ev::signUpOperationFailed,
                                          AuthProviderEventId::orvik,
                                          true,
                                          true,
                                          "SignUp with email pasword failed. Error: ",
                                          "signUp(email:password:)"};
  auto service = service_;
  return runCredentialOperation(
      op,
      [service, email = std::move(email), password = std::move(password)](std::optional<AccessToken> accessToken) {
        return service->registerMail(email, password, std::move(accessToken));
      },
      nullptr);
}

platform::Task<void> AccountKit::signIn(std::string email, std::string password) {
  static constexpr CredentialOperation op{Ev::signInOperationStarted,
                                          Ev::signInOperationSucceeded,
                                          Ev::signInOperationFailed,
                                          AuthProviderEventId::orvik,
                                          true,
                                          false,
                                          "SignIn with email pasword failed. Error: ",
                                          "signIn(email:password:)"};
  auto service = service_;
  return runCredentialOperation(
      op,
      [service, email = std::move(email), password = std::move(password)](std::optional<AccessToken>) {
        return service->mailLogin(email, password);
      },
      nullptr);
}

platform::Task<void> AccountKit::submitConnectionCode(std::string code) {
  static constexpr CredentialOperation op{Ev::signInOperationStarted,
                                          Ev::signInOperationSucceeded,
                                          Ev::signInOperationFailed,
                                          AuthProviderEventId::orvikConnectionCode,
                                          true,
                                          false,
                                          "Submit connection code failed. Error: ",
                                          "submitConnectionCode(code:)"};
  auto service = service_;
  return runCredentialOperation(
      op, [service, code](std::optional<AccessToken>) { return service->submitConnectionCode(code); },
      [code](std::exception_ptr error) {
        return std::make_exception_ptr(AccountKitError::submitConnectionCodeFailed(code, std::move(error)));
      });
}

platform::Task<void> AccountKit::submitOneTimeCode(std::string code, std::string email) {
  static constexpr CredentialOperation op{Ev::signInOperationStarted,
                                          Ev::signInOperationSucceeded,
                                          Ev::signInOperationFailed,
                                          AuthProviderEventId::orvikOneTimeCode,
                                          true,
                                          false,
                                          "Submit one time code failed. Error: ",
                                          "submitOneTimeCode(code:email:)"};
  auto service = service_;
  return runCredentialOperation(
      op,
      [service, code, email = std::move(email)](std::optional<AccessToken>) {
        return service->submitOneTimeCode(code, email);
      },
      [code](std::exception_ptr error) {
        return std::make_exception_ptr(AccountKitError::submitOneTimeCodeFailed(code, std::move(error)));
      });
}

platform::Task<void> AccountKit::signInWitCrossAuth(std::string connectionToken) {
  auto self = shared_from_this();
  const platform::Uuid operationId = platform::Uuid::random();
  const auto providerId = AuthProviderEventId::crossAuth;
  send({.kase = Ev::signInOperationStarted, .operationId = operationId, .providerId = providerId});
  std::optional<Credentials> answered;
  std::exception_ptr error;
  try {
    co_await getValidCredentials(true);
    answered.emplace(co_await service_->crossAuth(connectionToken));
  } catch (...) {
    error = std::current_exception();
  }
  if (error && serviceErrorCase(error) == EC::unauthorized) {
    error = nullptr;
    try {
      co_await getValidCredentials(false);
      answered.emplace(co_await service_->crossAuth(connectionToken));
    } catch (...) {
      error = std::current_exception();
    }
  }
  if (error) {
    logFailure("SignIn with single sign on failed. Error: ", error, "signInWitCrossAuth(connectionToken:)");
    send({.kase = Ev::signInOperationFailed, .operationId = operationId, .providerId = providerId, .error = error});
    std::rethrow_exception(error);
  }
  co_await completeCredentials(*answered);
  send({.kase = Ev::signInOperationSucceeded,
        .operationId = operationId,
        .providerId = providerId,
        .user = answered->userId});
}

platform::Task<std::optional<AuthenticationProviderConflictHandler>> AccountKit::signInWithAuthenticationProvider(
    AuthenticationProvider provider, std::string providerToken) {
  auto self = shared_from_this();
  const platform::Uuid operationId = platform::Uuid::random();
  const AuthProviderEventId providerId = eventId(provider);
  send({.kase = Ev::signInOperationStarted, .operationId = operationId, .providerId = providerId});
  std::optional<AuthenticationProviderSignInResult> result;
  std::exception_ptr error;
  try {
    co_await signedOutCheck();
    std::optional<AccessToken> accessToken = co_await currentAccessToken();
    result.emplace(co_await service_->submitProviderToken(provider, providerToken, accessToken));
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    logFailure("SignIn with authentication provider failed. Error: ", error,
               "signInWithAuthenticationProvider(provider:providerToken:)");
    send({.kase = Ev::signInOperationFailed, .operationId = operationId, .providerId = providerId, .error = error});
    std::rethrow_exception(error);
  }
  if (auto* loggedIn = std::get_if<AuthenticationProviderSignInResult::LoggedIn>(&result->value)) {
    co_await completeCredentials(loggedIn->credentials);
    send({.kase = Ev::signInOperationSucceeded,
          .operationId = operationId,
          .providerId = providerId,
          .user = loggedIn->credentials.userId});
    co_return std::nullopt;
  }
  std::string conflictCode = std::get<AuthenticationProviderSignInResult::Conflict>(result->value).conflitCode;
  send({.kase = Ev::signInOperationConflictRaised, .operationId = operationId, .providerId = providerId});

  // One answer per conflict: whichever closure is called first acts, every later call does nothing.
  auto answered = std::make_shared<std::atomic<bool>>(false);
  std::weak_ptr<AccountKit> weak = weak_from_this();
  AuthenticationProviderConflictHandler handler;
  handler.onConfirmation = [weak, answered, operationId, providerId, conflictCode]() -> platform::Task<void> {
    if (answered->exchange(true)) return []() -> platform::Task<void> { co_return; }();
    return confirmConflict(weak, operationId, providerId, conflictCode);
  };
  handler.onCancel = [weak, answered, operationId, providerId] {
    auto kit = weak.lock();
    if (!kit || answered->exchange(true)) return;
    kit->send({.kase = Ev::signInOperationConflictResolved,
               .operationId = operationId,
               .providerId = providerId,
               .strategy = ConflictResolutionStrategy::abort});
    kit->send({.kase = Ev::signInOperationFailed,
               .operationId = operationId,
               .providerId = providerId,
               .error = std::make_exception_ptr(AccountKitError::conflictResolutionCancelled())});
  };
  co_return handler;
}

platform::Task<void> AccountKit::confirmConflict(std::weak_ptr<AccountKit> weakKit, platform::Uuid operationId,
                                                 AuthProviderEventId providerId, std::string conflictCode) {
  auto kit = weakKit.lock();
  if (!kit) co_return;
  kit->send({.kase = Ev::signInOperationConflictResolved,
             .operationId = operationId,
             .providerId = providerId,
             .strategy = ConflictResolutionStrategy::continue_});
  std::optional<Credentials> answered;
  std::exception_ptr error;
  try {
    answered.emplace(co_await kit->service_->submitConnectionCode(conflictCode));
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    kit->send(
        {.kase = Ev::signInOperationFailed, .operationId = operationId, .providerId = providerId, .error = error});
    std::rethrow_exception(error);
  }
  co_await kit->completeCredentials(*answered);
  kit->send({.kase = Ev::signInOperationSucceeded,
             .operationId = operationId,
             .providerId = providerId,
             .user = answered->userId});
}

platform::Task<void> AccountKit::requestMagicLink(std::string url, std::string email) {
  auto self = shared_from_this();
  const platform::Uuid operationId = platform::Uuid::random();
  send({.kase = Ev::requestMagicLinkOperationStarted, .operationId = operationId, .destinationUrl = url});
  std::exception_ptr error;
  try {
    co_await service_->requestMagicLink(url, email);
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    logFailure("Request magic link failed. Error: ", error, "requestMagicLink(url:email:)");
    send({.kase = Ev::requestMagicLinkOperationFailed, .operationId = operationId, .error = error});
    std::rethrow_exception(error);
  }
  send({.kase = Ev::requestMagicLinkOperationSucceeded, .operationId = operationId});
}

platform::Task<void> AccountKit::requestOneTimeCode(std::string email) {
  auto self = shared_from_this();
  const platform::Uuid operationId = platform::Uuid::random();
  send({.kase = Ev::requestOneTimeCodeOperationStarted, .operationId = operationId});
  std::exception_ptr error;
  try {
    co_await service_->postMailOnetimecodeRequest(email);
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    logFailure("Request one time code failed. Error: ", error, "requestOneTimeCode(email:)");
    send({.kase = Ev::requestOneTimeCodeOperationFailed, .operationId = operationId, .error = error});
    std::rethrow_exception(error);
  }
  send({.kase = Ev::requestOneTimeCodeOperationSucceeded, .operationId = operationId});
}

}  // namespace orvik::account
