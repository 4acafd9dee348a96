#pragma once
// The SDK's account service for the app: sign-up and sign-in (e-mail, identity provider,
// connection token, connection code, magic link, one-time code), confirmation mails, push token,
// sign-out, deletion, access tokens and the current user, over the account kit.
//
// Around the kit it adds the account events ("user_register", "user_login", "user_logout",
// "user_delete"; none carries a token, code, password or e-mail), a refresh of the coin ledger's
// inventory after the account changed, the handling of provider sign-in conflicts (the app's
// resolver, or a handler returned to the app), and current-user notices for the app's observers.
//
// Any thread. Every operation with a completion handler returns at once, runs as a task on the
// I/O pool and calls its handler exactly once from that task, never on the main run loop; the
// awaited forms do the same work for callers inside the SDK. Current-user observers are called
// on the main run loop, one job per observer. Built once by the facade as a shared object; its
// tasks hold it while they run, and conflict handlers hold it weakly.
#include <OrvikPublishingSDK/AccountKitFacade.h>
#include <OrvikPublishingSDK/OrvikAuthenticationProviderSignInConflictHandler.h>
#include <OrvikPublishingSDK/OrvikCurrentUser.h>

#include <AccountKit/AccountKit.h>
#include <Logger/UserReportDataProvider.h>
#include <Primitives/RWLock.h>
#include <Primitives/WeakTable.h>

#include <Platform/Core/Task.h>

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace orvik {

namespace analytics {
class EventSender;
}
namespace logger {
class LoggerDelegate;
}

/// Why the ledger's inventory is refreshed.
enum class AccountManagerRefreshOrigin { account, appStart };

class AccountManager final : public account::AccountInfoObserver,
                             public UserReportDataProvider,
                             public std::enable_shared_from_this<AccountManager> {
 public:
  using ErrorCompletion = std::function<void(std::exception_ptr error)>;
  using TokenCompletion = std::function<void(std::optional<std::string> token, std::exception_ptr error)>;
  using ConflictHandlerPtr = std::shared_ptr<OrvikAuthenticationProviderSignInConflictHandler>;
  using SignInCompletion = std::function<void(ConflictHandlerPtr handler, std::exception_ptr error)>;

  static constexpr std::string_view kConflictRejectedDescription = "Sign-in conflict was rejected by the application";

  /// Reads the kit's current account as the last one observers heard of. Does not register
  /// itself with the kit: the facade does.
  static std::shared_ptr<AccountManager> create(std::shared_ptr<AccountKitFacade> accountKit,
                                                std::shared_ptr<LedgerKitFacade> ledgerKit,
                                                std::shared_ptr<analytics::EventSender> eventSender,
                                                std::shared_ptr<logger::LoggerDelegate> logger);
  AccountManager(const AccountManager&) = delete;
  AccountManager& operator=(const AccountManager&) = delete;

  const std::shared_ptr<AccountKitFacade>& accountKit() const { return accountKit_; }
  const std::shared_ptr<LedgerKitFacade>& ledgerKit() const { return ledgerKit_; }

  // Operations with a completion handler.
  void signUpWithEmail(std::string email, std::string password, ErrorCompletion completionHandler);
  void signInEmail(std::string email, std::string password, ErrorCompletion completionHandler);
  /// `provider` is an OrvikAuthenticationProvider raw value; any other value completes with an
  /// std::invalid_argument error and reaches nothing.
  void signInFrom(int provider, std::string identityToken, SignInCompletion completionHandler);
  void signInConnectionToken(std::string connectionToken, ErrorCompletion completionHandler);
  void submitConnectionCodeWithCode(std::string code, ErrorCompletion completionHandler);
  void requestMagicLinkWithUrl(std::string url, std::string email, ErrorCompletion completionHandler);
  void requestOneTimeCodeWithEmail(std::string email, ErrorCompletion completionHandler);
  void submitOneTimeCodeWithCode(std::string code, std::string email, ErrorCompletion completionHandler);
  void resendConfirmationEmailTo(std::string email, ErrorCompletion completionHandler);
  void forwardFirebaseCloudMessagingToken(std::string token, ErrorCompletion completionHandler);
  void signOutWithCompletionHandler(ErrorCompletion completionHandler);
  void deleteAccountWithCompletionHandler(ErrorCompletion completionHandler);
  void accessTokenWithCompletionHandler(TokenCompletion completionHandler);
  void getAccessTokenWithCompletion(TokenCompletion completionHandler);
  void refreshAccessTokenWithCompletionHandler(TokenCompletion completionHandler);
  void refreshCurrentUserWithCompletionHandler(std::function<void(OrvikCurrentUser user)> completionHandler);
  /// Completes with no object and no error; the action is not used.
  void runDebugAction(std::string action,
                      std::function<void(std::shared_ptr<void> object, std::exception_ptr error)> completionHandler);

  // The same work, awaited.
  platform::Task<void> signUp(std::string email, std::string password);
  platform::Task<void> signIn(std::string email, std::string password);
  /// A conflict handler when the identity belongs to another account and no resolver is set.
  platform::Task<ConflictHandlerPtr> signIn(OrvikAuthenticationProvider from, std::string identityToken);
  platform::Task<void> signInWithConnectionToken(std::string connectionToken);
  platform::Task<void> submitConnectionCode(std::string code);
  platform::Task<void> requestMagicLink(std::string url, std::string email);
  platform::Task<void> requestOneTimeCode(std::string email);
  platform::Task<void> submitOneTimeCode(std::string code, std::string email);
  platform::Task<void> resendConfirmationEmail(std::string email);
  platform::Task<void> forwardPushToken(std::string token);
  platform::Task<void> signOut();
  platform::Task<void> deleteAccount();
  platform::Task<std::string> accessToken();
  platform::Task<std::string> refreshAccessToken();
  platform::Task<OrvikCurrentUser> refreshCurrentUser();
  /// The ledger's inventory refreshed for `origin`; fails with the ledger's error.
  platform::Task<void> refreshLedgerInventory(AccountManagerRefreshOrigin origin);

  // Synchronous.
  OrvikCurrentUser currentUser() const;
  /// Held weakly.
  void addCurrentUserObserver(const std::shared_ptr<OrvikCurrentUserObserver>& observer);
  void removeCurrentUserObserver(const std::shared_ptr<OrvikCurrentUserObserver>& observer);
  /// Kept alive until replaced; none removes it.
  void setAuthenticationProviderSignInConflictResolver(
      std::shared_ptr<OrvikAuthenticationProviderSignInConflictResolver> resolver);
  /// `inProgress` from the start of a conflict resolution until one ends.
  OrvikConflictResolutionState conflictResolutionState() const;

  // AccountInfoObserver: runs on the kit's thread; only computes, stores and posts.
  void onAccountInfoUpdate(const account::AccountInfo& info) override;

  // UserReportDataProvider.
  std::optional<std::string> userId() override;
  std::map<std::string, std::int64_t> walletBalance() override;

 private:
  AccountManager(std::shared_ptr<AccountKitFacade> accountKit, std::shared_ptr<LedgerKitFacade> ledgerKit,
                 std::shared_ptr<analytics::EventSender> eventSender, std::shared_ptr<logger::LoggerDelegate> logger);

  void sendOutcome(std::string_view eventType, std::string_view providerName, bool success) const;
  void log(std::string_view message, std::string_view function, int line) const;
  /// The refresh after an account change, its failure dropped.
  platform::Task<void> refreshAfterAccountChange();
  /// Steps shared by sign-up, e-mail sign-in, connection code and one-time code.
  platform::Task<void> outcomeOperation(std::string_view eventType, std::string_view providerName,
                                        platform::Task<void> operation);
  platform::Task<void> leaveOperation(std::string_view eventType, platform::Task<void> operation);

  ConflictHandlerPtr createSignInConflictHandler(account::AuthenticationProviderConflictHandler conflict,
                                                 std::string providerName);
  platform::Task<void> proceedToConflictResolution(std::function<platform::Task<void>()> onConfirmation,
                                                   std::string providerName, std::string context);
  static platform::Task<void> answerFromApp(std::weak_ptr<AccountManager> manager,
                                            account::AuthenticationProviderConflictHandler conflict,
                                            std::string providerName, bool answer);
  platform::Task<bool> askResolver(std::shared_ptr<OrvikAuthenticationProviderSignInConflictResolver> resolver);

  /// Starts `work` on the I/O pool with this manager kept alive until it ends.
  void start(platform::Task<void> work);

  std::shared_ptr<AccountKitFacade> accountKit_;
  std::shared_ptr<LedgerKitFacade> ledgerKit_;
  std::shared_ptr<analytics::EventSender> eventSender_;
  std::shared_ptr<logger::LoggerDelegate> logger_;
  // The user observers last heard of. Compared and replaced under one lock, so two updates
  // racing on two threads never both notify for the same change.
  std::mutex lastUserMutex_;
  OrvikCurrentUser lastUser_;
  RWLock<std::shared_ptr<OrvikAuthenticationProviderSignInConflictResolver>> conflictResolver_{nullptr};
  RWLock<OrvikConflictResolutionState> conflictResolutionState_{OrvikConflictResolutionState::resolved};
  WeakTable<OrvikCurrentUserObserver> currentUserObservers_;
};

}  // namespace orvik
