/*
 * Joins the account service, the storage and the observers into one kit that hands out access
 * tokens and keeps the cached account state current. Token requests go through
 * getValidCredentials, which uses the stored credentials while they last and otherwise refreshes
 * and reports them. Service calls run inside authorizedCall, which adds one forced refresh and one
 * retry. A refused refresh token raises sessionUnrecoverable_, after which token requests fail at
 * once until localSignOut lowers it.
 */
#include <AccountKit/AccountKit.h>

#include <AccountKit/AccountKitError.h>
#include <AccountKit/AccountKitService.h>
#include <AccountKit/AccountKitServiceImpl.h>
#include <AccountKit/AccountKitStorageImpl.h>
#include <AccountKit/Authenticator.h>

#include <AccountKit/REST/AccountKitAPIConfiguration.h>
#include <AccountKit/REST/URLSessionImplementations.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/Executor.h>
#include <Platform/Storage/CredentialStore.h>
#include <Platform/Storage/UserDefaults.h>

#include <utility>

namespace orvik::account {

namespace {

using EC = AccountKitServiceError::Case;

// A free coroutine with parameters by value, so its frame owns the service, the slot and the
// credentials while it is suspended. The result goes into a shared slot because authorizedCall
// accepts calls that return nothing.
platform::Task<void> fetchInto(std::shared_ptr<AccountKitService> service,
                               std::shared_ptr<std::optional<AccountState>> state, Credentials credentials) {
  state->emplace(co_await service->getState(std::move(credentials)));
}

/// The device language as a BCP 47 tag ("en_US" -> "en-US").
std::string deviceLanguage() {
  std::string tag = platform::DeviceProfile::current().localeIdentifier;
  // Replaces every underscore, so "zh_Hant_TW" becomes "zh-Hant-TW".
  for (char& c : tag) {
    if (c == '_') c = '-';
  }
  return tag;
}

}  // namespace

std::shared_ptr<AccountKit> AccountKit::create(AccountKitOptions options) {
  platform::UserDefaults& defaults = options.userDefaults ? *options.userDefaults : platform::UserDefaults::standard();
  platform::CredentialStore& store = options.credentialStore ? *options.credentialStore
                                                             : platform::CredentialStore::shared();
  auto storage = std::make_shared<AccountKitStorageImpl>(defaults, options.environment, store);
  // Filled in before the service is built, because the service takes the language from the
  // options.
  if (options.languageCode.empty()) options.languageCode = deviceLanguage();
  auto authenticator = std::make_shared<Authenticator>();
  auto factory = options.requestBuilderFactory ? options.requestBuilderFactory
                                               : std::make_shared<URLSessionRequestBuilderFactory>();
  auto configuration = std::make_shared<AccountKitAPIConfiguration>(
      options.baseURL, std::map<std::string, std::string>{}, std::nullopt, std::move(factory), platform::ioPool(),
      std::make_shared<CodableHelper>(), StatusCodeRange{200, 300}, authenticator);
  auto service = std::make_shared<AccountKitServiceImpl>(configuration, authenticator, options.appId,
                                                         options.languageCode, options.installationId);
  // The options are moved away here, so everything that reads them has to come earlier.
  std::shared_ptr<AccountKit> kit(new AccountKit(std::move(options), std::move(storage), service, configuration));
  kit->debugService_ = service;
  // Cannot move into the constructor: weak_from_this() is empty until a shared_ptr owns the kit.
  kit->installStorageCallbacks();
  return kit;
}

// Takes ready-made storage and service. There is no API configuration in this case, so
// apiConfiguration_ stays null.
std::shared_ptr<AccountKit> AccountKit::create(AccountKitOptions options, std::shared_ptr<AccountKitStorage> storage,
                                               std::shared_ptr<AccountKitService> service) {
  std::shared_ptr<AccountKit> kit(new AccountKit(std::move(options), std::move(storage), std::move(service), nullptr));
  kit->installStorageCallbacks();
  return kit;
}

AccountKit::AccountKit(AccountKitOptions options, std::shared_ptr<AccountKitStorage> storage,
                       std::shared_ptr<AccountKitService> service,
                       std::shared_ptr<AccountKitAPIConfiguration> configuration)
    : eventSender_(std::move(options.eventSender)),
      storage_(std::move(storage)),
      service_(std::move(service)),
      apiConfiguration_(std::move(configuration)),
      tokenRefresher_(std::make_shared<TokenRefresher>()),
      accountStateRefreshSequencer_(std::make_shared<BufferedExecutor<AccountInfo>>(platform::ioPool())) {
  // Set on the logger class and not on this kit, so creating another kit replaces the delegate for
  // both.
  AccountKitLogger::setDelegate(std::move(options.logger));
}

void AccountKit::installStorageCallbacks() {
  // The kit owns the storage and the storage holds these callbacks. A shared pointer in them would
  // form a cycle and keep both alive; with a weak one, an update after the kit is gone does
  // nothing.
  std::weak_ptr<AccountKit> weak = weak_from_this();
  storage_->setOnAccountStateUpdate([weak](const std::optional<AccountState>&) {
    if (auto kit = weak.lock()) kit->notifyAccountInfoObservers();
  });
  storage_->setOnCredentialsUpdate([weak](const std::optional<Credentials>&) {
    if (auto kit = weak.lock()) kit->notifyAccountInfoObservers();
  });
}

// Events and logs

void AccountKit::send(const AccountKitEvent& event) const {
  if (eventSender_) eventSender_->sendEvent(event.name(), event.payload());
}

void AccountKit::logFailure(std::string_view text, const std::exception_ptr& error, std::string_view function) const {
  // The description is appended directly, so `text` has to bring its own separator, as in "Error:
  // ".
  AccountKitLogger::log(LogLevel::info, std::string(text) + localizedDescription(error), kAccountKitLogCategory,
                        function);
}

// Summary and observers

SignInState AccountKit::signInState() const {
  // Credentials win over older tokens: the v1 tokens count only while no credentials are stored.
  if (auto credentials = storage_->credentials()) return SignInState::signedIn(std::move(*credentials));
  if (auto v1 = storage_->v1Tokens()) return SignInState::waitingMigration(std::move(*v1));
  return SignInState::signedOut();
}

AccountInfo AccountKit::accountInfo() const {
  const std::optional<Credentials> credentials = storage_->credentials();
  std::optional<AccountState> state = storage_->accountState();
  // A cached state of another user than the stored credentials' is not this user's.
  if (credentials && state && state->userId && state->userId->rawValue != credentials->userId.rawValue) {
    // Without this, the email and status of a previous user would appear beside the new user's id.
    // A state without a user id is kept, since it cannot be shown to differ.
    state.reset();
  }
  return AccountInfo(signInState(), state, sessionUnrecoverable_.load());
}

void AccountKit::addAccountInfoObserver(const std::shared_ptr<AccountInfoObserver>& observer) {
  accountInfoObservers_.add(observer);
}

void AccountKit::removeAccountInfoObserver(const std::shared_ptr<AccountInfoObserver>& observer) {
  accountInfoObservers_.remove(observer);
}

void AccountKit::notifyAccountInfoObservers() {
  // The summary is built anew for each observer, so one that changes the account while being told
  // does not leave the next with an outdated summary.
  for (const auto& observer : accountInfoObservers_.allObjects()) observer->onAccountInfoUpdate(accountInfo());
}

// Tokens

const Credentials* AccountKit::validStoredCredentials() const {
  if (sessionUnrecoverable_.load()) throw AccountKitServiceError(EC::invalidRefreshToken);
  const std::shared_ptr<const Credentials>& credentials = storage_->sharedCredentials();
  // Compared without a difference: the expiry of a token known to have lapsed (1700, see
  // distantPast) minus now does not fit in the clock's nanoseconds.
  if (credentials &&
      credentials->accessToken.expirationDate > platform::Clock::shared().coarseNow() + kMinimumTokenValidity) {
    return credentials.get();
  }
  return nullptr;
}

// With true, stored credentials are returned while still valid. With false they are refreshed
// whatever their expiry, for a token the service has refused. Both ways fail without a refresh
// once the session is unrecoverable.
platform::Task<Credentials> AccountKit::getValidCredentials(bool checkCredentialsValidity) {
  if (checkCredentialsValidity) {
    if (auto credentials = validStoredCredentials()) co_return *credentials;
  } else if (sessionUnrecoverable_.load()) {
    throw AccountKitServiceError(EC::invalidRefreshToken);
  }
  // Kept in the coroutine frame so the kit outlives the refresh, even if the caller drops its last
  // reference meanwhile.
  auto self = shared_from_this();
  co_return co_await refreshReporting();
}

// Runs one refresh and reports it: a started event, then either a succeeded or a failed event with
// the same operation id. The refresher receives the storage, while this method only reads the user
// from it.
platform::Task<Credentials> AccountKit::refreshReporting() {
  const platform::Uuid operationId = platform::Uuid::random();
  auto userOf = [](const std::optional<Credentials>& c) { return c ? std::optional(c->userId) : std::nullopt; };
  send({.kase = AccountKitEvent::Case::refreshAccessTokenStarted,
        .operationId = operationId,
        .user = userOf(storage_->credentials())});
  std::optional<Credentials> fresh;
  std::exception_ptr error;
  try {
    fresh.emplace(co_await tokenRefresher_->refreshCredentials(storage_, service_, eventSender_));
  } catch (...) {
    error = std::current_exception();
  }
  if (!error) {
    send({.kase = AccountKitEvent::Case::refreshAccessTokenSucceeded,
          .operationId = operationId,
          .user = fresh->userId});
    co_return std::move(*fresh);
  }
  // Only a refused refresh token ends the session. Other errors, such as a failed connection, are
  // logged, reported and rethrown, and the next request may try again.
  if (serviceErrorCase(error) == EC::invalidRefreshToken) {
    // Raised before the observers are told, because the summary they receive reads this flag.
    sessionUnrecoverable_.store(true);
    notifyAccountInfoObservers();
    AccountKitLogger::log(LogLevel::info, "GetValidCredentials failed. Refresh token error", kAccountKitLogCategory,
                          "getValidCredentials(checkCredentialsValidity:)");
    send({.kase = AccountKitEvent::Case::refreshAccessTokenFailed,
          .operationId = operationId,
          .user = userOf(storage_->credentials()),
          .error = error});
    throw AccountKitServiceError(EC::invalidRefreshToken);
  }
  logFailure("GetValidCredentials failed. Error: ", error, "getValidCredentials(checkCredentialsValidity:)");
  send({.kase = AccountKitEvent::Case::refreshAccessTokenFailed,
        .operationId = operationId,
        .user = userOf(storage_->credentials()),
        .error = error});
  std::rethrow_exception(error);
}

platform::Task<AccessToken> AccountKit::getAccessToken() {
  // The common case answers from memory without a second coroutine, copying the token alone.
  if (auto credentials = validStoredCredentials()) co_return credentials->accessToken;
  Credentials credentials = co_await getValidCredentials(true);
  co_return std::move(credentials.accessToken);
}

platform::Task<AccessToken> AccountKit::refreshAccessToken() {
  Credentials credentials = co_await getValidCredentials(false);
  co_return std::move(credentials.accessToken);
}

// Authorised call, state refresh, local sign-out

platform::Task<void> AccountKit::authorizedCall(std::function<platform::Task<void>(Credentials)> call) {
  std::optional<Credentials> credentials;
  std::exception_ptr error;
  try {
    credentials.emplace(co_await getValidCredentials(true));
  } catch (...) {
    // Stored and examined outside the handler, because a coroutine cannot co_await inside a catch
    // block and the retry below has to.
    error = std::current_exception();
  }
  if (error && serviceErrorCase(error) != EC::unauthorized) std::rethrow_exception(error);
  if (!error) {
    try {
      // Passes a copy, as the credentials are still held here; the retry can move its own.
      co_await call(*credentials);
    } catch (...) {
      error = std::current_exception();
    }
    if (!error) co_return;
    if (serviceErrorCase(error) != EC::unauthorized) std::rethrow_exception(error);
  }
  Credentials forced = co_await getValidCredentials(false);
  co_await call(std::move(forced));
}

platform::Task<AccountState> AccountKit::fetchAccountState() {
  // Shared between this frame and the fetch, and simply overwritten if the fetch runs a second
  // time.
  auto state = std::make_shared<std::optional<AccountState>>();
  auto service = service_;
  std::function<platform::Task<void>(Credentials)> fetch = [service, state](Credentials credentials) {
    return fetchInto(service, state, std::move(credentials));
  };
  co_await authorizedCall(std::move(fetch));
  // The first star reaches the optional, the second its value. It is set by now, since
  // authorizedCall returns normally only after a fetch has finished.
  co_return std::move(**state);
}

// Treats two service errors as answers about the account, not as failures: a deleted user and a
// signed-out user both update the storage, send the success event and return a summary. Everything
// else is rethrown for refreshAccountInfo to report.
platform::Task<AccountInfo> AccountKit::accountStateRefresh(platform::Uuid operationId) {
  std::optional<AccountState> fetched;
  std::exception_ptr error;
  try {
    fetched.emplace(co_await fetchAccountState());
  } catch (...) {
    error = std::current_exception();
  }
  if (!error) {
    // Stored before the event goes out, so whoever reacts to the event finds the new state in
    // place.
    storage_->setAccountState(fetched);
    const SignInState state = signInState();
    send({.kase = AccountKitEvent::Case::refreshUserStateSucceded, .operationId = operationId, .user = state.userId()});
    co_return AccountInfo(state, fetched, sessionUnrecoverable_.load());
  }
  const auto kase = serviceErrorCase(error);
  if (kase == EC::userDeleted) {
    // Keeps what was cached, such as the email, and only adds the mark; with nothing cached, a
    // blank state carries it. The credentials stay, so the summary still has the user id.
    AccountState deleted = storage_->accountState().value_or(AccountState{});
    deleted.isDeleted = true;
    storage_->setAccountState(deleted);
  } else if (kase == EC::userSignedOut) {
    localSignOut();
  } else {
    std::rethrow_exception(error);
  }
  send({.kase = AccountKitEvent::Case::refreshUserStateSucceded,
        .operationId = operationId,
        .user = signInState().userId()});
  // Built from the storage and not from `fetched`, which is empty on this path.
  co_return accountInfo();
}

platform::Task<AccountInfo> AccountKit::refreshAccountInfo() {
  auto self = shared_from_this();
  const platform::Uuid operationId = platform::Uuid::random();
  // Read before the refresh starts, so the started and failed events name the same user even if
  // the refresh changes the stored credentials.
  const std::optional<UserId> user = signInState().userId();
  send({.kase = AccountKitEvent::Case::refreshUserStateStarted, .operationId = operationId, .user = user});
  std::optional<AccountInfo> info;
  std::exception_ptr error;
  try {
    // Captures the shared pointer, so the kit stays alive for as long as the executor holds the
    // operation.
    BufferedExecutor<AccountInfo>::Operation refresh = [self, operationId] {
      return self->accountStateRefresh(operationId);
    };
    info.emplace(co_await accountStateRefreshSequencer_->run(std::move(refresh)));
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    logFailure("RefreshAccountInfo failed. Error: ", error, "refreshAccountInfo()");
    send({.kase = AccountKitEvent::Case::refreshUserStateFailed,
          .operationId = operationId,
          .user = user,
          .error = error});
    // Observers of the log and of the events have been served by now; the caller still gets the
    // original error.
    std::rethrow_exception(error);
  }
  co_return std::move(*info);
}

void AccountKit::localSignOut() {
  // Lowered first, so a summary built while the two stores are being cleared no longer reports the
  // ended session as unrecoverable. It also lets a later sign-in obtain tokens again, as
  // validStoredCredentials throws while the flag is up.
  sessionUnrecoverable_.store(false);
  storage_->setCredentials(std::nullopt);
  storage_->setAccountState(std::nullopt);
}

}  // namespace orvik::account
