// The facade's operations on an existing account: sign-out and deletion (both ending in the local
// sign-out), push-token forwarding, the password change and the two mail requests.
#include <AccountKit/AccountKit.h>

#include <AccountKit/AccountKitError.h>
#include <AccountKit/AccountKitService.h>

#include <functional>
#include <utility>

namespace orvik::account {

namespace {
using EC = AccountKitServiceError::Case;
using Ev = AccountKitEvent::Case;
}  // namespace

void AccountKit::signedInCheck() const {
  if (std::holds_alternative<SignInState::SignedOut>(signInState().value)) throw AccountKitError::userNotSignedIn();
}

platform::Task<void> AccountKit::signOut() {
  auto self = shared_from_this();
  signedInCheck();
  auto service = service_;
  // Named: GCC 12 mishandles a temporary bound inside a co_await expression.
  std::function<platform::Task<void>(Credentials)> logout = [service](Credentials credentials) {
    return service->logout(std::move(credentials));
  };
  try {
    co_await authorizedCall(std::move(logout));
  } catch (...) {
    // Signing out locally does not depend on the service hearing of it.
  }
  localSignOut();
}

platform::Task<void> AccountKit::deleteAccount() {
  auto self = shared_from_this();
  signedInCheck();
  auto service = service_;
  std::exception_ptr error;
  std::function<platform::Task<void>(Credentials)> deletion = [service](Credentials credentials) {
    return service->deleteAccount(std::move(credentials));
  };
  try {
    co_await authorizedCall(std::move(deletion));
  } catch (...) {
    error = std::current_exception();
  }
  // An account the service reports deleted is gone already.
  if (error && serviceErrorCase(error) != EC::userDeleted) std::rethrow_exception(error);
  localSignOut();
}

platform::Task<void> AccountKit::forwardPushToken(std::string firebaseCloudMessagingToken) {
  auto self = shared_from_this();
  const platform::Uuid operationId = platform::Uuid::random();
  const std::optional<UserId> user = signInState().userId();
  send({.kase = Ev::attachPushTokenStarted, .operationId = operationId, .user = user});
  std::exception_ptr error;
  try {
    signedInCheck();
    Credentials credentials = co_await getValidCredentials(true);
    co_await service_->postPushtoken(firebaseCloudMessagingToken, std::move(credentials));
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    logFailure("Forward push token failed. Error: ", error, "forwardPushToken(firebaseCloudMessagingToken:)");
    send({.kase = Ev::attachPushTokenFailed, .operationId = operationId, .user = user, .error = error});
    std::rethrow_exception(error);
  }
  send({.kase = Ev::attachPushTokenSucceeded, .operationId = operationId, .user = user});
}

platform::Task<void> AccountKit::updateMailPassword(std::string oldPassword, std::string newPassword) {
  auto self = shared_from_this();
  signedInCheck();
  auto service = service_;
  std::function<platform::Task<void>(Credentials)> change =
      [service, oldPassword = std::move(oldPassword), newPassword = std::move(newPassword)](Credentials credentials) {
        return service->updateMailPassword(oldPassword, newPassword, std::move(credentials));
      };
  co_await authorizedCall(std::move(change));
}

platform::Task<void> AccountKit::requestMailResetPassword(std::string email) {
  auto self = shared_from_this();
  co_await service_->requestMailResetPassword(std::move(email));
}

platform::Task<void> AccountKit::requestMailConfirmation(std::string email) {
  auto self = shared_from_this();
  co_await service_->requestMailConfirmation(std::move(email));
}

}  // namespace orvik::account
