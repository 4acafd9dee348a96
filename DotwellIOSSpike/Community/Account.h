#pragma once
// The app's one view of the player's account: whether the player is signed in (registered, not
// the anonymous user every installation starts with), the three provider sign-in flows (Apple,
// Google, Facebook), a sign-in conflict held until the player answers it, and sign-out. The
// account itself lives in the account manager; this object only drives it and follows its
// current user.
//
// States, derived from the fields:
//   idle            signInInProgress false, no conflict pending, no handler
//   signing in      signInInProgress true
//   conflict        signInInProgress true, hasPendingSignInConflict true, handler held
//   resolving       signInInProgress true, conflict answered, handler held until the answer ends
// A starter called in any state but idle does nothing, so one flow runs at a time.
//
// Outcomes are written as "[Account] " lines. Identity and access tokens are handed from the
// provider to the account manager and nowhere else: never logged, kept or reported.
//
// Lives on the main run loop; the Apple delegate callbacks hop there. The account owns the flows
// it starts, and they hold it: `shutdown` (the quit's, and the last user's when `make` made it)
// cancels them and waits until they have ended.
#include <Content/AccountManager.h>

#include <FacebookInterface/FacebookLogin.h>
#include <OrvikPublishingSDK/GoogleLogin.h>

#include <Platform/Core/Task.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/Vendors/AppleAuthorization.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class CoroutineScope;
}
namespace platform::ui {
class ViewController;
}

namespace dotwell {

/// Where `Account` reaches the account manager, the provider SDKs and the screen.
struct AccountDependencies {
  std::shared_ptr<AccountManager> manager;
  /// The top-most view controller of the first window scene's key window; null when none.
  std::function<std::shared_ptr<platform::ui::ViewController>()> topMostViewController;
  std::function<std::shared_ptr<orvik::OrvikGoogleLoginDelegate>()> makeGoogleHelper;
  std::function<std::shared_ptr<orvik::OrvikFacebookLoginDelegate>()> makeFacebookAdapter;
  /// Receives each "[Account] " line (default: the community log).
  std::function<void(const std::string& line)> console{};

  /// The publishing kits' account manager, Google helper and Facebook adapter (by class name),
  /// and the key window's top-most controller.
  static AccountDependencies standard();
};

class Account final : public platform::ui::decl::ObservableObject,
                      public CurrentUserObserver,
                      public platform::vendors::AuthorizationControllerDelegate,
                      public platform::vendors::AuthorizationControllerPresentationContextProviding,
                      public std::enable_shared_from_this<Account> {
 public:
  /// Created on first use with `AccountDependencies::standard()`: after the publishing kits
  /// have started.
  static Account& shared();
  static std::shared_ptr<Account> sharedPointer();
  /// Installs `account` as the shared one (tests); nullptr forgets it.
  static void setShared(std::shared_ptr<Account> account);

  /// Registers with the manager as a current-user observer and reads the signed-in state. The
  /// pointer returned shuts the account down when its last copy goes.
  static std::shared_ptr<Account> make(AccountDependencies dependencies);
  /// The quit: shuts the shared account down, if one was made, and forgets it.
  static void shutDownShared();

  bool isSignedIn() const { return isSignedIn_; }
  /// The account's session can no longer be kept (see `AccountManager`): the person is asked to
  /// sign in again, through the handler below, each time it comes to this.
  bool sessionEnded() const { return sessionEnded_; }
  /// Told on the main run loop when the session ends (the shell asks the person to sign in
  /// again); nullptr forgets it.
  static void setSessionEndedHandler(std::function<void()> handler);
  std::int64_t signInFailureSequence() const { return signInFailureSequence_; }
  bool hasPendingSignInConflict() const { return hasPendingSignInConflict_; }
  bool signInInProgress() const { return signInInProgress_; }
  bool hasConflictHandler() const { return signInConflictHandler_ != nullptr; }

  // The sign-up panel's buttons: each starts its flow unless one is under way.
  void startAppleSignIn();
  void startGoogleSignIn();
  void startFacebookSignIn();

  platform::Task<void> signInWithApple();
  platform::Task<void> signInWithGoogle();
  platform::Task<void> signInWithFacebook();

  /// The provider-conflict panel's answer; acts only while a conflict is pending.
  void answerSignInConflict(bool accept);
  platform::Task<void> resolveSignInConflict(bool accept, std::shared_ptr<SignInConflictHandler> handler);

  platform::Task<void> signOut();
  void refreshSignedInState();

  // CurrentUserObserver
  void onCurrentUserDidChange() override;
  // AuthorizationControllerDelegate: any thread; hop to the main loop.
  void didCompleteWithAuthorization(platform::vendors::AuthorizationController& controller,
                                    const platform::vendors::Authorization& authorization) override;
  void didCompleteWithError(platform::vendors::AuthorizationController& controller, std::exception_ptr error) override;
  std::shared_ptr<platform::ui::Window> presentationAnchor(
      platform::vendors::AuthorizationController& controller) override;

  explicit Account(AccountDependencies dependencies);
  ~Account() override;

  /// Cancels the flows under way (a sign-in or a conflict's answer) and waits until they have
  /// ended; a flow started afterwards never runs. On the main run loop. Twice does nothing more.
  void shutdown();

 private:
  platform::Task<platform::vendors::Authorization> requestApple(std::string nonce);
  platform::Task<void> completeSignIn(AccountManager::Provider provider, std::string token, std::string failurePrefix);
  void fail(const std::string& text);
  void line(const std::string& text) const;
  void start(platform::Task<void> (Account::*flow)());
  void resumeApple(std::optional<platform::vendors::Authorization> authorization, std::exception_ptr error);

  AccountDependencies deps_;
  bool isSignedIn_ = false;
  bool sessionEnded_ = false;
  std::int64_t signInFailureSequence_ = 0;
  bool hasPendingSignInConflict_ = false;
  std::optional<platform::Continuation<platform::vendors::Authorization>> appleContinuation_;
  std::shared_ptr<platform::vendors::AuthorizationController> appleController_;
  std::shared_ptr<orvik::OrvikGoogleLoginDelegate> googleHelper_;
  std::shared_ptr<orvik::OrvikFacebookLoginDelegate> facebookAdapter_;
  bool signInInProgress_ = false;
  std::shared_ptr<SignInConflictHandler> signInConflictHandler_;
  std::unique_ptr<platform::CoroutineScope> flows_;
};

}  // namespace dotwell
