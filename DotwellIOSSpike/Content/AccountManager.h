#pragma once
// What the content client needs of the publishing SDK's account manager (not built yet): the
// current access token, and a forced refresh. The account kit's facade implements it; tests use
// a fake. Tokens are secrets: whoever holds one never logs or stores it.
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace dotwell {

/// The handle of a provider sign-in whose identity belongs to another account: answering true
/// moves the session into that account, false refuses it. The completion is called once, on any
/// thread, with the failure of the answer or none.
class SignInConflictHandler {
 public:
  virtual ~SignInConflictHandler() = default;
  virtual void answerConflictWith(bool accept, std::function<void(std::exception_ptr error)> completion) = 0;
};

/// Told on the main run loop when the account's current user changed identity.
class CurrentUserObserver {
 public:
  virtual ~CurrentUserObserver() = default;
  virtual void onCurrentUserDidChange() = 0;
};

/// Any thread may call; each completion is called exactly once, on any thread, with a token and
/// no error, or with no token and the account kit's error (for example: nobody is signed in).
class AccountManager {
 public:
  using Completion = std::function<void(std::optional<std::string> token, std::exception_ptr error)>;
  /// Signed in (no handler, no error), a conflict to answer (a handler), or an error.
  using SignInCompletion =
      std::function<void(std::shared_ptr<SignInConflictHandler> conflict, std::exception_ptr error)>;
  using ErrorCompletion = std::function<void(std::exception_ptr error)>;
  /// The provider codes of a sign-in.
  enum Provider : int { kFacebook = 0, kApple = 1, kGoogle = 2 };

  virtual ~AccountManager() = default;

  /// The installed account manager (any thread), or nullptr before the account kit has started.
  static std::shared_ptr<AccountManager> shared();
  static void setShared(std::shared_ptr<AccountManager> instance);
  /// A valid access token, refreshed first when it has expired.
  virtual void accessToken(Completion completion) = 0;
  /// Refreshes the access token with the stored refresh token and hands out the new one.
  virtual void refreshAccessToken(Completion completion) = 0;

  // The account itself. A manager that cannot sign in (the content client's fakes) keeps the
  // defaults: an anonymous user, no notices, and sign-in and sign-out that fail.

  /// The current user is registered or validated (not anonymous).
  virtual bool isCurrentUserRegistered() const { return false; }
  /// The current user's session can no longer be kept: its refresh token was refused for good or
  /// could not be read, so no token comes until the person signs in again (or out).
  virtual bool isCurrentSessionUnrecoverable() const { return false; }
  /// Held weakly; told on the main run loop whenever the current user changes identity.
  virtual void addCurrentUserObserver(const std::shared_ptr<CurrentUserObserver>& observer) { (void)observer; }
  /// Signs in with a provider's identity token. The token is a credential: handed on, never kept.
  virtual void signInFrom(Provider provider, std::string identityToken, SignInCompletion completion);
  virtual void signOut(ErrorCompletion completion);
};

}  // namespace dotwell

namespace dotwell {

/// Thrown to an authorised request when no account manager is installed.
class AccountManagerUnavailable : public std::runtime_error {
 public:
  AccountManagerUnavailable() : std::runtime_error("no account manager: the account kit has not started") {}
};

}  // namespace dotwell
