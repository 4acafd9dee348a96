/*
 * Gets credentials through one shared task: the first caller spawns the procedure and keeps its
 * handle under the mutex, later callers await the same handle, and the first caller clears it when
 * the task ends. The procedure itself takes no lock and tries its sources in a fixed order,
 * storing what it obtained before returning. A failure reaches all callers sharing the task.
 */
#include <AccountKit/TokenRefresher.h>

#include <AccountKit/AccountKitError.h>
#include <AccountKit/AccountKitEvent.h>
#include <AccountKit/AccountKitService.h>
#include <AccountKit/AccountKitStorage.h>

#include <Platform/Core/Executor.h>

#include <optional>

namespace orvik::account {

namespace {

void report(const std::shared_ptr<AccountKitEventDelegate>& sender, const AccountKitEvent& event) {
  if (sender) sender->sendEvent(event.name(), event.payload());
}

/// Stores the account state of fresh credentials; a failure is dropped (the credentials stay).
platform::Task<void> storeStateOf(const std::shared_ptr<AccountKitStorage>& storage,
                                  const std::shared_ptr<AccountKitService>& service, Credentials credentials) {
  std::optional<AccountState> state;
  // Only the fetch is guarded: when it throws, the state stays empty and the stored account state
  // is left as it was.
  try {
    state.emplace(co_await service->getState(std::move(credentials)));
  } catch (...) {
  }
  if (state) storage->setAccountState(std::move(state));
}

}  // namespace

platform::Task<Credentials> TokenRefresher::refreshCredentials(std::shared_ptr<AccountKitStorage> storage,
                                                               std::shared_ptr<AccountKitService> service,
                                                               std::shared_ptr<AccountKitEventDelegate> eventSender) {
  platform::TaskHandle<Credentials> task;
  bool starter = false;
  {
    // Looking for a task and storing a new one happen under one lock, so two callers cannot both
    // start a refresh. The lock ends before the await, since the coroutine may resume on another
    // thread.
    std::lock_guard lock(mutex_);
    if (tokenRefreshTask_.isValid()) {
      task = tokenRefreshTask_;
    } else {
      // The task runs with the starter's storage, service and event sender; those of callers who
      // join are not used.
      task = platform::spawn(platform::ioPool(), performRefresh(storage, service, eventSender));
      tokenRefreshTask_ = task;
      starter = true;
    }
  }
  std::optional<Credentials> credentials;
  std::exception_ptr error;
  try {
    credentials.emplace(co_await task.value());
  } catch (...) {
    // Held back so that the handle is cleared first; otherwise a failed refresh would be handed to
    // later callers too.
    error = std::current_exception();
  }
  // A joiner must not clear the handle: resuming late, it could wipe that of a newer refresh.
  if (starter) {
    std::lock_guard lock(mutex_);
    tokenRefreshTask_ = {};
  }
  if (error) std::rethrow_exception(error);
  co_return std::move(*credentials);
}

platform::Task<Credentials> TokenRefresher::performRefresh(std::shared_ptr<AccountKitStorage> storage,
                                                           std::shared_ptr<AccountKitService> service,
                                                           std::shared_ptr<AccountKitEventDelegate> eventSender) {
  if (std::optional<Credentials> stored = storage->credentials()) {
    // Credentials kept without their refresh token (it could not be read, see the storage) cannot
    // be refreshed: that is a refresh token refused for good, and asking the service with an empty
    // one would only be refused the same way.
    if (stored->refreshToken.rawValue.empty())
      throw AccountKitServiceError(AccountKitServiceError::Case::invalidRefreshToken);
    // If this throws, the stored credentials stay untouched. Unlike the two paths below, no
    // account state is fetched here.
    Credentials fresh = co_await service->refreshToken(stored->refreshToken);
    storage->setCredentials(fresh);
    co_return fresh;
  }
  if (std::optional<V1Tokens> v1 = storage->v1Tokens()) {
    // The started event and the one that ends the operation carry the same id, so they can be
    // paired.
    const platform::Uuid operationId = platform::Uuid::random();
    report(eventSender, {.kase = AccountKitEvent::Case::migrateV1TokenOperationStarted, .operationId = operationId});
    std::optional<Credentials> migrated;
    std::exception_ptr error;
    try {
      migrated.emplace(co_await service->postMigrate(*v1));
    } catch (...) {
      error = std::current_exception();
    }
    if (error) {
      report(
          eventSender,
          {.kase = AccountKitEvent::Case::migrateV1TokenOperationFailed, .operationId = operationId, .error = error});
      std::rethrow_exception(error);
    }
    // Reached only after a successful migration, so a failed one leaves the old tokens for the
    // next attempt.
    storage->deleteV1Tokens();
    storage->setCredentials(*migrated);
    co_await storeStateOf(storage, service, *migrated);
    report(eventSender, {.kase = AccountKitEvent::Case::migrateV1TokenOperationSucceeded,
                         .operationId = operationId,
                         .user = migrated->userId});
    co_return std::move(*migrated);
  }
  Credentials registered = co_await service->anonymousRegister();
  storage->setCredentials(registered);
  co_await storeStateOf(storage, service, registered);
  co_return registered;
}

// Stays true until the starter has resumed and cleared the handle, slightly longer than the task
// itself runs.
bool TokenRefresher::isRefreshing() const {
  std::lock_guard lock(mutex_);
  return tokenRefreshTask_.isValid();
}

}  // namespace orvik::account
