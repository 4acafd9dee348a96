/*
 * Completes Sign in with Apple requests from one process-wide configuration, guarded by a mutex
 * together with a call counter. AuthorizationController::performRequests copies that
 * configuration, merges what its requests ask for and posts a task to the I/O pool, which gives
 * the delegate a credential or an error. AppleAuthorization sets, reads and resets the same state,
 * so a configuration must be set before the request it is meant for.
 */
#include <Platform/Vendors/AppleAuthorization.h>

#include <Platform/Core/Executor.h>

#include <mutex>

namespace platform::vendors {

namespace {

struct AppleState {
  std::mutex mutex;
  SignInStandInConfiguration configuration;
  std::size_t performed = 0;
};

AppleState& appleState() {
  static AppleState state;
  return state;
}

}  // namespace

std::shared_ptr<AuthorizationController> AuthorizationController::make(std::vector<AppleIDRequest> requests) {
  // The constructor is private, so std::make_shared could not reach it. The shared_ptr made here
  // is what lets performRequests call shared_from_this.
  return std::shared_ptr<AuthorizationController>(new AuthorizationController(std::move(requests)));
}

void AuthorizationController::performRequests() {
  SignInStandInConfiguration configuration;
  {
    std::lock_guard lock(appleState().mutex);
    configuration = appleState().configuration;
    // Counts calls, not requests: a controller holding two requests adds one, even if its delegate
    // is gone by the time of the answer.
    ++appleState().performed;
  }
  // One answer serves all the requests: the email is given if any of them has the "email" scope,
  // and the last nonce present wins. With nonces "a", none and "b", the token gets "b".
  bool wantsEmail = false;
  std::optional<std::string> nonce;
  for (const auto& request : requests_) {
    for (const auto& scope : request.requestedScopes) wantsEmail = wantsEmail || scope == "email";
    if (request.nonce) nonce = request.nonce;
  }
  // The task owns the controller and its copy of the configuration, so a later setConfiguration or
  // reset does not change an answer already posted.
  platform::post(platform::ioPool(), [self = shared_from_this(), configuration = std::move(configuration), wantsEmail,
                                      nonce = std::move(nonce)] {
    auto delegate = self->delegate_.lock();
    if (!delegate) return;
    switch (configuration.outcome) {
      case SignInOutcome::token: {
        // The identity token carries the request's nonce, as Apple's does; a configured token is
        // handed out as it stands (tests of tokens that do not echo it).
        const std::string token = configuration.identityToken || !nonce
                                      ? identityTokenOf(configuration, "apple")
                                      : identityTokenWithNonce(identityTokenOf(configuration, "apple"), *nonce);
        AppleIDCredential credential{configuration.subject, wantsEmail ? configuration.email : std::nullopt,
                                     std::vector<std::uint8_t>(token.begin(), token.end())};
        delegate->didCompleteWithAuthorization(*self, Authorization{std::move(credential)});
        break;
      }
      case SignInOutcome::cancelled:
        delegate->didCompleteWithError(
            *self, std::make_exception_ptr(AuthorizationError(AuthorizationError::kCanceled, "The user canceled.")));
        break;
      case SignInOutcome::failed:
        delegate->didCompleteWithError(*self, std::make_exception_ptr(AuthorizationError(
                                                  AuthorizationError::kFailed, configuration.errorDescription)));
        break;
    }
  });
}

void AppleAuthorization::setConfiguration(SignInStandInConfiguration configuration) {
  std::lock_guard lock(appleState().mutex);
  appleState().configuration = std::move(configuration);
}

SignInStandInConfiguration AppleAuthorization::configuration() {
  std::lock_guard lock(appleState().mutex);
  return appleState().configuration;
}

std::size_t AppleAuthorization::performedCount() {
  std::lock_guard lock(appleState().mutex);
  return appleState().performed;
}

void AppleAuthorization::reset() {
  std::lock_guard lock(appleState().mutex);
  appleState().configuration = {};
  appleState().performed = 0;
}

}  // namespace platform::vendors
