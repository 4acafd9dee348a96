#pragma once
// The account kit's facade: the one object through which the publishing SDK reaches the user's
// account. It answers the account summary from what is stored, tells its observers of every
// change, hands out access tokens kept valid by the two-hour rule (one refresh at a time for all
// callers), refreshes the cached account state through one coalescing sequencer, marks the
// session unrecoverable when the service refuses the refresh token for good, and runs the sign-up,
// sign-in, sign-out, deletion and other account operations, each reporting its events.
//
// Built once with `create`; lives as long as its owner keeps it. Operations may be called from
// any thread or task and continue on the caller's executor between their requests (their only
// blocking work is writing the small credential and defaults files); shared refreshes run on the
// I/O pool. They take no lock of their own. Work that outlives a call (a shared refresh)
// holds the storage and service, never the kit; conflict handlers hold the kit weakly.
#include <AccountKit/AccountInfo.h>
#include <AccountKit/AccountKitEvent.h>
#include <AccountKit/AccountKitLogger.h>
#include <AccountKit/AccountKitStorage.h>
#include <AccountKit/AuthenticationProvider.h>
#include <AccountKit/BufferedExecutor.h>
#include <AccountKit/TokenRefresher.h>

#include <Primitives/WeakTable.h>

#include <Platform/Core/Task.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class CredentialStore;
class UserDefaults;
}  // namespace platform

namespace orvik::account {

class AccountKitAPIConfiguration;
class AccountKitDebugService;
class AccountKitService;
class RequestBuilderFactory;

/// Told synchronously, on the thread that changed the stored account, with a fresh summary.
class AccountInfoObserver {
 public:
  virtual ~AccountInfoObserver() = default;
  virtual void onAccountInfoUpdate(const AccountInfo& info) = 0;
};

struct AccountKitOptions {
  std::string appId{};
  std::string installationId{};
  /// The account service's base URL (each operation's path is appended).
  std::string baseURL{};
  AccountKitEnvironment environment = AccountKitEnvironment::prod;
  /// Installed as the kit's logger delegate (none: the kit logs nothing).
  std::shared_ptr<AccountKitLoggerDelegate> logger{};
  std::shared_ptr<AccountKitEventDelegate> eventSender{};
  /// The app's standard user defaults when null.
  platform::UserDefaults* userDefaults = nullptr;
  /// The container's credential store when null.
  platform::CredentialStore* credentialStore = nullptr;
  /// The runtime's URL-session transport when null.
  std::shared_ptr<RequestBuilderFactory> requestBuilderFactory{};
  /// The device language sent as "device_language"; the current locale's BCP 47 tag when empty.
  std::string languageCode{};
};

class AccountKit : public std::enable_shared_from_this<AccountKit> {
 public:
  /// Makes no request and cannot fail.
  static std::shared_ptr<AccountKit> create(AccountKitOptions options);
  /// With a service of the caller's (tests).
  static std::shared_ptr<AccountKit> create(AccountKitOptions options, std::shared_ptr<AccountKitStorage> storage,
                                            std::shared_ptr<AccountKitService> service);
  AccountKit(const AccountKit&) = delete;
  AccountKit& operator=(const AccountKit&) = delete;

  // Account summary and observers.
  AccountInfo accountInfo() const;
  SignInState signInState() const;
  platform::Task<AccountInfo> refreshAccountInfo();
  void addAccountInfoObserver(const std::shared_ptr<AccountInfoObserver>& observer);
  void removeAccountInfoObserver(const std::shared_ptr<AccountInfoObserver>& observer);
  void notifyAccountInfoObservers();

  // Tokens.
  platform::Task<Credentials> getValidCredentials(bool checkCredentialsValidity);
  platform::Task<AccessToken> getAccessToken();
  platform::Task<AccessToken> refreshAccessToken();

  // Sign-up and sign-in.
  platform::Task<void> signUp(std::string email, std::string password);
  platform::Task<void> signIn(std::string email, std::string password);
  platform::Task<std::optional<AuthenticationProviderConflictHandler>> signInWithAuthenticationProvider(
      AuthenticationProvider provider, std::string providerToken);
  platform::Task<void> signInWitCrossAuth(std::string connectionToken);
  platform::Task<void> requestMagicLink(std::string url, std::string email);
  platform::Task<void> submitConnectionCode(std::string code);
  platform::Task<void> requestOneTimeCode(std::string email);
  platform::Task<void> submitOneTimeCode(std::string code, std::string email);

  // Operations on an existing account.
  platform::Task<void> signOut();
  platform::Task<void> deleteAccount();
  platform::Task<void> forwardPushToken(std::string firebaseCloudMessagingToken);
  platform::Task<void> updateMailPassword(std::string oldPassword, std::string newPassword);
  platform::Task<void> requestMailResetPassword(std::string email);
  platform::Task<void> requestMailConfirmation(std::string email);

  const std::shared_ptr<AccountKitStorage>& storage() const { return storage_; }
  const std::shared_ptr<AccountKitService>& service() const { return service_; }
  const std::shared_ptr<AccountKitDebugService>& debugService() const { return debugService_; }
  const std::shared_ptr<AccountKitAPIConfiguration>& apiConfiguration() const { return apiConfiguration_; }
  bool sessionUnrecoverable() const { return sessionUnrecoverable_.load(); }

  /// Strictly more than this left on a token: it is used as is.
  static constexpr std::chrono::seconds kMinimumTokenValidity{7200};

 private:
  AccountKit(AccountKitOptions options, std::shared_ptr<AccountKitStorage> storage,
             std::shared_ptr<AccountKitService> service, std::shared_ptr<AccountKitAPIConfiguration> configuration);
  void installStorageCallbacks();

  void send(const AccountKitEvent& event) const;
  void logFailure(std::string_view text, const std::exception_ptr& error, std::string_view function) const;

  /// Valid credentials, then the call; `unauthorized` (from either) earns one forced refresh and
  /// one more call, whose outcome is final.
  platform::Task<void> authorizedCall(std::function<platform::Task<void>(Credentials)> call);
  /// The stored credentials while they have more than two hours left (null otherwise), valid until
  /// this thread reads the storage again; throws invalidRefreshToken in an unrecoverable session.
  const Credentials* validStoredCredentials() const;
  platform::Task<Credentials> refreshReporting();
  platform::Task<AccountState> fetchAccountState();
  platform::Task<AccountInfo> accountStateRefresh(platform::Uuid operationId);
  void localSignOut();

  /// How one operation that answers credentials differs from the others.
  struct CredentialOperation {
    AccountKitEvent::Case started;
    AccountKitEvent::Case succeeded;
    AccountKitEvent::Case failed;
    AuthProviderEventId providerId;
    bool checkSignedOut;
    bool sendsAccessToken;
    std::string_view logText;
    std::string_view function;
  };
  /// The service call, given the current access token when the operation sends one.
  using CredentialCall = std::function<platform::Task<Credentials>(std::optional<AccessToken>)>;
  /// The error the failed event carries for a failure (the failure itself when null).
  using FailureReport = std::function<std::exception_ptr(std::exception_ptr)>;
  /// Started event, checks, the call, the credential completion and the closing event.
  platform::Task<void> runCredentialOperation(const CredentialOperation& op, CredentialCall call, FailureReport report);

  /// Throws userNotSignedOut, or what refreshing the account info throws.
  platform::Task<void> signedOutCheck();
  /// The current access token if one can be had (a failure is dropped).
  platform::Task<std::optional<AccessToken>> currentAccessToken();
  platform::Task<void> completeCredentials(Credentials credentials);
  void signedInCheck() const;

  static platform::Task<void> confirmConflict(std::weak_ptr<AccountKit> weakKit, platform::Uuid operationId,
                                              AuthProviderEventId providerId, std::string conflictCode);

  std::shared_ptr<AccountKitEventDelegate> eventSender_;
  std::shared_ptr<AccountKitStorage> storage_;
  std::shared_ptr<AccountKitService> service_;
  std::shared_ptr<AccountKitDebugService> debugService_;
  std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration_;
  std::shared_ptr<TokenRefresher> tokenRefresher_;
  std::shared_ptr<BufferedExecutor<AccountInfo>> accountStateRefreshSequencer_;
  WeakTable<AccountInfoObserver> accountInfoObservers_;
  std::atomic<bool> sessionUnrecoverable_{false};
};

}  // namespace orvik::account
