/*
 * Runs the app's account operations on the account kit and adds what the kit does not do here:
 * analytics events, logs, wallet refreshes and news for user observers. The completion-handler
 * methods wrap their awaited counterparts in a task on the I/O pool that holds the manager alive.
 * An operation that changes the account ends with a ledger refresh whose failure is swallowed. A
 * provider sign-in may meet a conflict, which is settled by an installed resolver or handed to the
 * app as a handler, and both ways meet in proceedToConflictResolution. Account updates from the
 * kit are compared with the last known user under a lock, then posted to observers on the main run
 * loop.
 */
#include <OrvikPublishingSDK/AccountManager.h>

#include <OrvikPublishingSDK/AccountErrorCode.h>
#include <OrvikPublishingSDK/CompletionTasks.h>

#include <AnalyticsKit/EventSender.h>
#include <Logger/PSDKLogger.h>

#include <Platform/Core/Executor.h>

#include <stdexcept>

namespace orvik {

namespace {

using platform::Task;

constexpr std::string_view kRegisterEvent = "user_register";
constexpr std::string_view kLoginEvent = "user_login";
constexpr std::string_view kLogoutEvent = "user_logout";
constexpr std::string_view kDeleteEvent = "user_delete";

constexpr std::string_view kMailProvider = "mail";
constexpr std::string_view kCrossAuthProvider = "cross_auth";
constexpr std::string_view kConnectionCodeProvider = "orvik-connection-code";
constexpr std::string_view kOneTimeCodeProvider = "orvik-one-time-code";

// Log records carry these fixed texts as their source and function, next to a real __LINE__.
// Renaming a method does not change them.
constexpr std::string_view kSourceFile = "OrvikPublishingSDK/AccountManager";
constexpr std::string_view kSignInFunction = "signIn(from:identityToken:)";
constexpr std::string_view kCreateHandlerFunction = "createSignInConflictHandler(from:withProviderName:)";
constexpr std::string_view kProceedFunction = "proceedToConflictResolution(conflictHandler:providerName:context:)";

// Gives text because the event payload and the log messages are built as strings.
std::string trueFalse(bool value) { return value ? "true" : "false"; }

/// The error's own text: the kit errors give their event description, which never quotes a code.
std::string describe(const std::exception_ptr& error) { return platform::describeError(error); }

// The coroutine frame holds the owner until the work has ended. A member coroutine stores just a
// bare `this`, so without this reference the manager could be destroyed while its own operation is
// suspended.
Task<void> keepAlive(std::shared_ptr<const void> owner, Task<void> work) {
  (void)owner;
  co_await std::move(work);
}

// Reports either a token with a null error or an empty token with the error. The handler is called
// after the try block, so an exception it throws is not mistaken for a failed operation and cannot
// cause a second call.
Task<void> completeWithToken(Task<std::string> operation, AccountManager::TokenCompletion completion) {
  std::optional<std::string> token;
  std::exception_ptr error;
  try {
    token = co_await std::move(operation);
  } catch (...) {
    error = std::current_exception();
  }
  if (completion) completion(std::move(token), error);
}

// The handler can get null for both arguments: that is a sign-in completed without an open
// conflict. A non-null first argument means the app still has to answer the conflict.
Task<void> completeWithHandler(Task<AccountManager::ConflictHandlerPtr> operation,
                               AccountManager::SignInCompletion completion) {
  AccountManager::ConflictHandlerPtr handler;
  std::exception_ptr error;
  try {
    handler = co_await std::move(operation);
  } catch (...) {
    error = std::current_exception();
  }
  if (completion) completion(std::move(handler), error);
}

// Has no error path, because refreshCurrentUser swallows a failed refresh and answers with the
// stored user.
Task<void> completeWithUser(Task<OrvikCurrentUser> operation, std::function<void(OrvikCurrentUser)> completion) {
  auto user = co_await std::move(operation);
  if (completion) completion(std::move(user));
}

Task<void> completeAtOnce(std::function<void(std::shared_ptr<void>, std::exception_ptr)> completion) {
  if (completion) completion(nullptr, nullptr);
  co_return;
}

// The co_return after the throw is never reached, but it makes this function a coroutine. The
// exception is therefore kept in the task and appears when that is awaited, instead of leaving the
// call itself.
Task<void> failWith(std::exception_ptr error) {
  std::rethrow_exception(error);
  co_return;
}

/// Marks a resolution in progress and writes `resolved` when it ends: after its outcome event
/// and refresh, before its failure reaches the caller, and on a cancellation too. Overlapping
/// resolutions share the one value: the first to end writes `resolved`.
class ResolutionScope {
 public:
  explicit ResolutionScope(RWLock<OrvikConflictResolutionState>& state) : state_(state) {
    state_.write(OrvikConflictResolutionState::inProgress);
  }
  ~ResolutionScope() { state_.write(OrvikConflictResolutionState::resolved); }
  // A copy would write `resolved` from its own destructor while the resolution was still running.
  ResolutionScope(const ResolutionScope&) = delete;
  ResolutionScope& operator=(const ResolutionScope&) = delete;

 private:
  // Refers to the manager's own member, so the manager has to outlive the scope.
  RWLock<OrvikConflictResolutionState>& state_;
};

}  // namespace

// Puts the manager under a shared_ptr from the start, because start() calls shared_from_this(),
// which throws for an object without such an owner. Registration with the kit for account updates
// is not done here.
std::shared_ptr<AccountManager> AccountManager::create(std::shared_ptr<AccountKitFacade> accountKit,
                                                       std::shared_ptr<LedgerKitFacade> ledgerKit,
                                                       std::shared_ptr<analytics::EventSender> eventSender,
                                                       std::shared_ptr<logger::LoggerDelegate> logger) {
  return std::shared_ptr<AccountManager>(
      new AccountManager(std::move(accountKit), std::move(ledgerKit), std::move(eventSender), std::move(logger)));
}

// Seeds lastUser_ from the kit, so a first update that repeats the stored user is not announced.
// The initializer reads accountKit_, which must therefore be non-null and be declared before
// lastUser_ in the class. The event sender and the logger may be null; their uses test for it.
AccountManager::AccountManager(std::shared_ptr<AccountKitFacade> accountKit, std::shared_ptr<LedgerKitFacade> ledgerKit,
                               std::shared_ptr<analytics::EventSender> eventSender,
                               std::shared_ptr<logger::LoggerDelegate> logger)
    : accountKit_(std::move(accountKit)),
      ledgerKit_(std::move(ledgerKit)),
      eventSender_(std::move(eventSender)),
      logger_(std::move(logger)),
      lastUser_(accountKit_->accountInfo()) {}

// The common way in for the completion-handler forms. It needs a live shared owner, so it cannot
// be called from the constructor or the destructor.
void AccountManager::start(Task<void> work) {
  platform::spawn(platform::ioPool(), keepAlive(shared_from_this(), std::move(work)));
}

// Builds the payload by hand. For kMailProvider and true it is { "provider" : "mail", "success" :
// "true" }, where success is a quoted text and not a JSON boolean.
void AccountManager::sendOutcome(std::string_view eventType, std::string_view providerName, bool success) const {
  // Provider names are fixed texts of this file: nothing here needs escaping.
  std::string value = "{ \"provider\" : \"";
  value += providerName;
  value += "\", \"success\" : \"";
  value += trueFalse(success);
  value += "\" }";
  if (eventSender_) eventSender_->sendEvent(eventType, value);
}

void AccountManager::log(std::string_view message, std::string_view function, int line) const {
  if (!logger_) return;
  logger_->log(logger::LogLevel::info, message, nullptr, PSDKLogger::kSDKSubsystem, PSDKLogger::kSDKCategory, function,
               kSourceFile, line);
}

// ---- Completion-handler forms ----

void AccountManager::signUpWithEmail(std::string email, std::string password, ErrorCompletion completionHandler) {
  // The pattern of the forms below: the awaited method makes the task, a completeWith wrapper
  // turns its outcome into one handler call, and start() runs the result. The strings are moved
  // into the task, so the caller's copies need not outlive this call.
  start(completeWithError(signUp(std::move(email), std::move(password)), std::move(completionHandler)));
}

void AccountManager::signInEmail(std::string email, std::string password, ErrorCompletion completionHandler) {
  start(completeWithError(signIn(std::move(email), std::move(password)), std::move(completionHandler)));
}

// The raw integer is checked before the kit is involved, so an unknown value causes no sign-in
// attempt and no login event.
void AccountManager::signInFrom(int provider, std::string identityToken, SignInCompletion completionHandler) {
  const auto from = orvikAuthenticationProviderFromRawValue(provider);
  if (!from) {
    // A value from outside the enumeration is the caller's mistake: it fails this call only.
    auto error = std::make_exception_ptr(
        std::invalid_argument("unknown OrvikAuthenticationProvider raw value " + std::to_string(provider)));
    // The error travels through a task like a real failure, so the handler is reached by the same
    // route either way. The lambda adapts the error-only form to the sign-in form by passing a
    // null conflict handler.
    start(completeWithError(failWith(error), [completionHandler](std::exception_ptr e) {
      if (completionHandler) completionHandler(nullptr, e);
    }));
    return;
  }
  start(completeWithHandler(signIn(*from, std::move(identityToken)), std::move(completionHandler)));
}

void AccountManager::signInConnectionToken(std::string connectionToken, ErrorCompletion completionHandler) {
  start(completeWithError(signInWithConnectionToken(std::move(connectionToken)), std::move(completionHandler)));
}

void AccountManager::submitConnectionCodeWithCode(std::string code, ErrorCompletion completionHandler) {
  start(completeWithError(submitConnectionCode(std::move(code)), std::move(completionHandler)));
}

void AccountManager::requestMagicLinkWithUrl(std::string url, std::string email, ErrorCompletion completionHandler) {
  start(completeWithError(requestMagicLink(std::move(url), std::move(email)), std::move(completionHandler)));
}

void AccountManager::requestOneTimeCodeWithEmail(std::string email, ErrorCompletion completionHandler) {
  start(completeWithError(requestOneTimeCode(std::move(email)), std::move(completionHandler)));
}

void AccountManager::submitOneTimeCodeWithCode(std::string code, std::string email, ErrorCompletion completionHandler) {
  start(completeWithError(submitOneTimeCode(std::move(code), std::move(email)), std::move(completionHandler)));
}

void AccountManager::resendConfirmationEmailTo(std::string email, ErrorCompletion completionHandler) {
  start(completeWithError(resendConfirmationEmail(std::move(email)), std::move(completionHandler)));
}

void AccountManager::forwardFirebaseCloudMessagingToken(std::string token, ErrorCompletion completionHandler) {
  start(completeWithError(forwardPushToken(std::move(token)), std::move(completionHandler)));
}

void AccountManager::signOutWithCompletionHandler(ErrorCompletion completionHandler) {
  start(completeWithError(signOut(), std::move(completionHandler)));
}

void AccountManager::deleteAccountWithCompletionHandler(ErrorCompletion completionHandler) {
  start(completeWithError(deleteAccount(), std::move(completionHandler)));
}

void AccountManager::accessTokenWithCompletionHandler(TokenCompletion completionHandler) {
  start(completeWithToken(accessToken(), std::move(completionHandler)));
}

// Runs the same operation as accessTokenWithCompletionHandler, so a change to one should be made
// in both.
void AccountManager::getAccessTokenWithCompletion(TokenCompletion completionHandler) {
  start(completeWithToken(accessToken(), std::move(completionHandler)));
}

void AccountManager::refreshAccessTokenWithCompletionHandler(TokenCompletion completionHandler) {
  start(completeWithToken(refreshAccessToken(), std::move(completionHandler)));
}

void AccountManager::refreshCurrentUserWithCompletionHandler(std::function<void(OrvikCurrentUser)> completionHandler) {
  start(completeWithUser(refreshCurrentUser(), std::move(completionHandler)));
}

void AccountManager::runDebugAction(std::string /*action*/,
                                    std::function<void(std::shared_ptr<void>, std::exception_ptr)> completionHandler) {
  start(completeAtOnce(std::move(completionHandler)));
}

// ---- Awaited forms ----

Task<void> AccountManager::refreshLedgerInventory(AccountManagerRefreshOrigin origin) {
  // App start keeps its own origin; any other value is reported to the ledger as an account
  // refresh. Unlike refreshAfterAccountChange, this method lets a ledger failure reach its caller.
  const auto ledgerOrigin = origin == AccountManagerRefreshOrigin::appStart ? ledger::RefreshInventoryOrigin::appStart
                                                                            : ledger::RefreshInventoryOrigin::account;
  auto refresh = ledgerKit_->refreshInventory(ledgerOrigin);
  co_await std::move(refresh);
}

// Awaited as the last step of a successful account operation. Catching everything here keeps a
// ledger failure from making a completed sign-in look failed to the caller.
Task<void> AccountManager::refreshAfterAccountChange() {
  try {
    co_await refreshLedgerInventory(AccountManagerRefreshOrigin::account);
  } catch (...) {
    // The ledger keeps its last inventory; the account operation has succeeded all the same.
  }
}

// Sends one event for the operation's outcome. On failure the event goes out with false, the
// exception continues to the caller and the wallet is left alone.
Task<void> AccountManager::outcomeOperation(std::string_view eventType, std::string_view providerName,
                                            Task<void> operation) {
  // Both views name constants of this file, so they outlive the task.
  try {
    co_await std::move(operation);
  } catch (...) {
    sendOutcome(eventType, providerName, false);
    throw;
  }
  // Placed after the try block, so nothing thrown from here on can send a second, failed event for
  // an operation that succeeded. The event also precedes the refresh and does not wait for the
  // ledger.
  sendOutcome(eventType, providerName, true);
  co_await refreshAfterAccountChange();
}

// The event goes out before the operation is awaited, so it records the attempt and not its
// success. A failed operation leaves by exception and skips the wallet refresh.
Task<void> AccountManager::leaveOperation(std::string_view eventType, Task<void> operation) {
  if (eventSender_) eventSender_->sendEvent(eventType, "");
  co_await std::move(operation);
  co_await refreshAfterAccountChange();
}

Task<void> AccountManager::signUp(std::string email, std::string password) {
  return outcomeOperation(kRegisterEvent, kMailProvider, accountKit_->signUp(std::move(email), std::move(password)));
}

Task<void> AccountManager::signIn(std::string email, std::string password) {
  return outcomeOperation(kLoginEvent, kMailProvider, accountKit_->signIn(std::move(email), std::move(password)));
}

Task<void> AccountManager::submitConnectionCode(std::string code) {
  return outcomeOperation(kLoginEvent, kConnectionCodeProvider, accountKit_->submitConnectionCode(std::move(code)));
}

Task<void> AccountManager::submitOneTimeCode(std::string code, std::string email) {
  return outcomeOperation(kLoginEvent, kOneTimeCodeProvider,
                          accountKit_->submitOneTimeCode(std::move(code), std::move(email)));
}

Task<void> AccountManager::signOut() { return leaveOperation(kLogoutEvent, accountKit_->signOut()); }

Task<void> AccountManager::deleteAccount() { return leaveOperation(kDeleteEvent, accountKit_->deleteAccount()); }

// This request and the three below pass the kit's task through with no event and no wallet
// refresh; the login event for a code belongs to the method that submits it.
Task<void> AccountManager::requestMagicLink(std::string url, std::string email) {
  return accountKit_->requestMagicLink(std::move(url), std::move(email));
}

Task<void> AccountManager::requestOneTimeCode(std::string email) {
  return accountKit_->requestOneTimeCode(std::move(email));
}

Task<void> AccountManager::resendConfirmationEmail(std::string email) {
  return accountKit_->requestMailConfirmation(std::move(email));
}

Task<void> AccountManager::forwardPushToken(std::string token) {
  return accountKit_->forwardPushToken(std::move(token));
}

// Unwraps the text from the kit's token value. A kit failure leaves through the await, and
// completeWithToken hands it to the handler as the error.
Task<std::string> AccountManager::accessToken() {
  auto request = accountKit_->getAccessToken();
  const account::AccessToken token = co_await std::move(request);
  co_return token.token;
}

Task<std::string> AccountManager::refreshAccessToken() {
  auto request = accountKit_->refreshAccessToken();
  const account::AccessToken token = co_await std::move(request);
  co_return token.token;
}

// The user is read from the kit after the attempt, so a successful refresh is visible in the
// answer and a failed one still yields a user.
Task<OrvikCurrentUser> AccountManager::refreshCurrentUser() {
  try {
    auto refresh = accountKit_->refreshAccountInfo();
    co_await std::move(refresh);
  } catch (...) {
    // Offline or signed out: the stored user is the answer.
  }
  co_return currentUser();
}

Task<void> AccountManager::signInWithConnectionToken(std::string connectionToken) {
  // Has to be read before the sign-in replaces the account. If the id is "a" before and after, the
  // wallet is not refreshed; going from no id to "a", or from "a" to "b", does refresh it.
  const auto before = accountKit_->accountInfo().userId();
  try {
    auto signIn = accountKit_->signInWitCrossAuth(std::move(connectionToken));
    co_await std::move(signIn);
  } catch (...) {
    sendOutcome(kLoginEvent, kCrossAuthProvider, false);
    throw;
  }
  sendOutcome(kLoginEvent, kCrossAuthProvider, true);
  // Only a different account has a different wallet.
  if (accountKit_->accountInfo().userId() != before) co_await refreshAfterAccountChange();
}

// Turns the resolver's callback into an awaitable answer. The inner lambda holds its own copy of
// the continuation, so the resolver may answer after its method has returned. If it drops the
// callback uncalled, the await throws and signIn treats that as a refusal.
Task<bool> AccountManager::askResolver(std::shared_ptr<OrvikAuthenticationProviderSignInConflictResolver> resolver) {
  platform::UniqueFunction<void(platform::Continuation<bool>)> ask = [resolver](platform::Continuation<bool> answer) {
    resolver->resolveConflictWithCompletionHandler([answer](bool value) { answer.resume(value); });
  };
  co_return co_await platform::withContinuation<bool>(std::move(ask));
}

// Returns null once signed in, or a handler when the app must settle a conflict. A direct success
// or failure sends one login event. With a resolver, a successful confirmation sends one true
// event from proceedToConflictResolution, a failed one sends two false events, and a refusal sends
// one false event.
Task<AccountManager::ConflictHandlerPtr> AccountManager::signIn(OrvikAuthenticationProvider from,
                                                                std::string identityToken) {
  const std::string name(providerName(from));
  std::optional<account::AuthenticationProviderConflictHandler> conflict;
  // Filled by whichever step fails. The branches below test it, so cleanup, log and event run
  // before the exception is rethrown.
  std::exception_ptr failure;
  try {
    auto signIn = accountKit_->signInWithAuthenticationProvider(toAccountKitProvider(from), std::move(identityToken));
    conflict = co_await std::move(signIn);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    log("[3rdPartySignIn] failed (error: " + describe(failure) + ")", kSignInFunction, __LINE__);
    sendOutcome(kLoginEvent, name, false);
    std::rethrow_exception(failure);
  }
  if (!conflict) {
    log("[3rdPartySignIn] completed without conflict", kSignInFunction, __LINE__);
    sendOutcome(kLoginEvent, name, true);
    co_await refreshAfterAccountChange();
    co_return nullptr;
  }

  log("[3rdPartySignIn] conflict detected", kSignInFunction, __LINE__);
  // Read once into a local pointer: replacing the resolver during the wait does not affect this
  // sign-in, and the one being asked stays alive.
  const auto resolver = conflictResolver_.read();
  // Ends without a login event or refresh, since the outcome is still open; both follow if the app
  // confirms through the handler.
  if (!resolver) co_return createSignInConflictHandler(std::move(*conflict), name);

  bool answer = false;
  try {
    answer = co_await askResolver(resolver);
  } catch (...) {
    // A resolver that dropped its completion without answering refuses the conflict.
    failure = std::current_exception();
  }
  if (!failure)
    log("[3rdPartySignIn] conflict resolved by resolver with answer " + trueFalse(answer), kSignInFunction, __LINE__);
  if (!failure && answer) {
    try {
      // Sends the success event and refreshes the wallet itself, so the success path below adds
      // neither.
      co_await proceedToConflictResolution(conflict->onConfirmation, name, "INTERNAL");
    } catch (...) {
      failure = std::current_exception();
    }
    if (!failure) co_return nullptr;
    // Reported as any failed sign-in, after the resolution's own failed "user_login".
    log("[3rdPartySignIn] failed (error: " + describe(failure) + ")", kSignInFunction, __LINE__);
    sendOutcome(kLoginEvent, name, false);
    std::rethrow_exception(failure);
  }

  // Reached when the resolver said no or gave no answer. The kit is told first, if it supplied a
  // cancel function, and then the sign-in fails.
  if (conflict->onCancel) conflict->onCancel();
  // A plain refusal has no exception yet, so one is made with code 1014 in the account domain,
  // which accountErrorCode() can read back. A dropped callback keeps the error it already has.
  if (!failure) {
    failure = std::make_exception_ptr(OrvikError(std::string(kAccountErrorDomain),
                                                 static_cast<int>(AccountErrorCode::conflictResolutionCancelled),
                                                 std::string(kConflictRejectedDescription)));
  }
  log("[3rdPartySignIn] failed (error: " + describe(failure) + ")", kSignInFunction, __LINE__);
  sendOutcome(kLoginEvent, name, false);
  std::rethrow_exception(failure);
}

// The handler holds the manager weakly, so an app that keeps it does not keep the manager alive.
// The lambda passes copies of its captures to the coroutine, which can then finish even if the
// handler itself is released first.
AccountManager::ConflictHandlerPtr AccountManager::createSignInConflictHandler(
    account::AuthenticationProviderConflictHandler conflict, std::string providerName) {
  std::weak_ptr<AccountManager> manager = weak_from_this();
  return std::make_shared<OrvikAuthenticationProviderSignInConflictHandler>(
      [manager, conflict = std::move(conflict), providerName = std::move(providerName)](bool answer) {
        return answerFromApp(manager, conflict, providerName, answer);
      });
}

Task<void> AccountManager::answerFromApp(std::weak_ptr<AccountManager> weakManager,
                                         account::AuthenticationProviderConflictHandler conflict,
                                         std::string providerName, bool answer) {
  // The strong pointer keeps the manager alive through the whole resolution. A refusal works
  // without a manager, since it just calls the kit's cancel function, and it sends no login event
  // here.
  const auto manager = weakManager.lock();
  if (manager) {
    manager->log("[3rdPartySignIn] conflict resolved by app with answer: " + trueFalse(answer), kCreateHandlerFunction,
                 __LINE__);
  }
  if (!answer) {
    if (conflict.onCancel) conflict.onCancel();
    co_return;
  }
  if (!manager) co_return;
  co_await manager->proceedToConflictResolution(conflict.onConfirmation, std::move(providerName), "EXTERNAL");
}

// Shared by both ways of settling a conflict; the context text, INTERNAL for the resolver and
// EXTERNAL for the app, goes into the logs alone. The parameters are values because the coroutine
// outlives the caller's expressions.
Task<void> AccountManager::proceedToConflictResolution(std::function<Task<void>()> onConfirmation,
                                                       std::string providerName, std::string context) {
  // Must come before the confirmation: the account update it may cause is announced to observers
  // with the state found at that time. As a local of the coroutine, it lasts through the refresh
  // at the end.
  ResolutionScope scope(conflictResolutionState_);
  std::exception_ptr failure;
  try {
    // Called inside the try block, so an exception from making the task is handled like one from
    // awaiting it.
    auto confirm = onConfirmation();
    co_await std::move(confirm);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    log("[3rdPartySignIn] conflict " + context + " resolution failed (error: " + describe(failure) + ")",
        kProceedFunction, __LINE__);
    sendOutcome(kLoginEvent, providerName, false);
    std::rethrow_exception(failure);
  }
  log("[3rdPartySignIn] conflict " + context + " resolution completion", kProceedFunction, __LINE__);
  sendOutcome(kLoginEvent, providerName, true);
  co_await refreshAfterAccountChange();
}

// ---- Synchronous ----

OrvikCurrentUser AccountManager::currentUser() const { return OrvikCurrentUser(accountKit_->accountInfo()); }

void AccountManager::addCurrentUserObserver(const std::shared_ptr<OrvikCurrentUserObserver>& observer) {
  currentUserObservers_.add(observer);
}

void AccountManager::removeCurrentUserObserver(const std::shared_ptr<OrvikCurrentUserObserver>& observer) {
  currentUserObservers_.remove(observer);
}

// Affects conflicts detected from now on. With null, later conflicts go back to the app as
// handlers.
void AccountManager::setAuthenticationProviderSignInConflictResolver(
    std::shared_ptr<OrvikAuthenticationProviderSignInConflictResolver> resolver) {
  conflictResolver_.write(std::move(resolver));
}

OrvikConflictResolutionState AccountManager::conflictResolutionState() const { return conflictResolutionState_.read(); }

// Tells observers about a changed user and, separately, about a user who has just become
// registered. The lock covers the comparison and the store together, so two simultaneous updates
// with the same user produce one notification. It is released before anything is posted.
void AccountManager::onAccountInfoUpdate(const account::AccountInfo& info) {
  OrvikCurrentUser user(info);
  std::optional<OrvikCurrentUser> previous;
  {
    std::lock_guard lock(lastUserMutex_);
    // An update without an identifier is dropped and leaves lastUser_ as it was, so the next
    // identified user is compared with the last identified one.
    if (!user.hasIdentifier() || user == lastUser_) return;
    previous = lastUser_;
    lastUser_ = user;
  }
  // True for a step from unregistered to registered, but false from one registered user to
  // another, which counts as a change alone. It has to be computed before the next line may empty
  // `previous`.
  const bool didAuthenticate = user.isRegistered() && !previous->isRegistered();
  // Observers get an empty optional in place of a former user that had no identifier.
  if (!previous->hasIdentifier()) previous.reset();

  std::weak_ptr<AccountManager> manager = weak_from_this();
  for (auto& observer : currentUserObservers_.allObjects()) {
    // The job runs after this method has returned, so it captures copies. For one observer the
    // change is reported before the authentication. The manager is held weakly; if it is gone by
    // then, the sign-in is reported as not in conflict.
    platform::post(platform::mainExecutor(), [observer, user, previous, didAuthenticate, manager] {
      observer->onCurrentUserDidChange(user, previous);
      if (!didAuthenticate) return;
      // Read when the job runs: a resolution still under way makes this a conflict's sign-in.
      const auto self = manager.lock();
      const bool inConflict = self && self->conflictResolutionState() == OrvikConflictResolutionState::inProgress;
      observer->onCurrentUserDidAuthenticate(user, inConflict);
    });
  }
}

// Asks the kit directly instead of using lastUser_, which keeps its value when an update has no
// identifier.
std::optional<std::string> AccountManager::userId() { return accountKit_->accountInfo().userId(); }

std::map<std::string, std::int64_t> AccountManager::walletBalance() {
  // The local pointer holds this inventory while its balance is copied out, even if a refresh
  // replaces the kit's. An empty map can mean either an empty wallet or none loaded.
  const auto inventory = ledgerKit_->inventory();
  if (!inventory || !inventory->wallet) return {};
  return inventory->wallet->balance;
}

}  // namespace orvik
