/*
 * Lets a test choose what the account and ledger kits answer and read back what the services asked
 * of them. Account operations go through a settle step that records the call, then throws a
 * scripted failure or moves the account on. The ledger's wallet operations can first be held on
 * the clock, then throw or return a scripted result. Events, log lines and account state sit
 * behind mutexes and are read as copies; set the plain public script fields before starting the
 * operation that reads them. The coroutines keep a raw pointer to their fake, so it must outlive
 * the tasks it hands out.
 */
#pragma once
// Scripted account and ledger kits, and recording event sender and logger, for the tests of the
// SDK's user services. Every fake is thread-safe: the services call them from pool tasks.
#include <OrvikPublishingSDK/AccountKitFacade.h>

#include <AccountKit/AccountKit.h>
#include <AnalyticsKit/EventSender.h>
#include <Logger/LoggerDelegate.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/Core/Task.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace orvik::sdktest {

using platform::Task;

/// An account as the kit would report it.
inline account::AccountInfo accountInfo(std::optional<std::string> userId, account::AuthenticationLevel level,
                                        bool deleted = false, bool unrecoverable = false,
                                        std::optional<std::string> email = std::nullopt) {
  // Without a user id the account is signed out, and the level, deletion flag and email are
  // ignored. Only the unrecoverable flag is carried over.
  if (!userId) return account::AccountInfo(account::SignInState::signedOut(), std::nullopt, unrecoverable);
  account::Credentials credentials{{"access", {}}, {"refresh"}, {*userId}};
  std::optional<account::AccountState> state;
  // An unknown level leaves the state unset: signed in, but with nothing known about the account.
  // That differs from a state that is present without an email, which is how an anonymous account
  // looks.
  if (level != account::AuthenticationLevel::unknown) {
    state = account::AccountState{};
    state->isDeleted = deleted;
    state->isVerified = level == account::AuthenticationLevel::verified;
    // The email is set for these two levels only; at other levels an email passed in is ignored. A
    // verified account therefore has both the flag and an address, an authentified one just the
    // address.
    if (level == account::AuthenticationLevel::authentified || level == account::AuthenticationLevel::verified) {
      state->email = email ? email : std::optional<std::string>("player@example.com");
    }
  }
  return account::AccountInfo(account::SignInState::signedIn(std::move(credentials)), state, unrecoverable);
}

// Only sending has an effect. Injectors, observers and the override URL are ignored, so the
// recorded value is exactly the text the service passed in.
class RecordingEvents final : public analytics::EventSender {
 public:
  void setOverrideUrl(platform::net::URL) override {}
  void sendEvent(std::string_view type, std::string_view value) override {
    std::lock_guard lock(mutex_);
    events_.emplace_back(type, value);
  }
  void addPayloadInjector(const std::shared_ptr<analytics::AnalyticsKitPayloadInjector>&) override {}
  void removePayloadInjector(const std::shared_ptr<analytics::AnalyticsKitPayloadInjector>&) override {}
  void addObserver(const std::shared_ptr<analytics::AnalyticsKitObserver>&) override {}
  void removeObserver(const std::shared_ptr<analytics::AnalyticsKitObserver>&) override {}

  // Returns a copy made under the lock, so a test can walk it while pool tasks go on sending.
  std::vector<std::pair<std::string, std::string>> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, std::string>> events_;
};

// What is kept of one log call. Of the exception only its presence is recorded, and the strings
// are owned copies because the views given to the logger need not outlive the call.
struct LogLine {
  logger::LogLevel level;
  std::string message;
  bool hasError;
  std::string function;
  std::string file;
};

class RecordingLog final : public logger::LoggerDelegate {
 public:
  void log(logger::LogLevel level, std::string_view message, std::exception_ptr error, std::string_view,
           std::string_view, std::string_view function, std::string_view file, int) override {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(message), error != nullptr, std::string(function), std::string(file)});
  }
  std::vector<LogLine> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    // Goes through lines(), which takes the lock and releases it. Locking here as well would lock
    // a non-recursive mutex twice on one thread.
    for (const auto& line : lines()) out.push_back(line.message);
    return out;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
};

/// An account kit whose operations succeed unless the test scripts a failure by name; a
/// successful operation may move the account to a scripted next one.
class ScriptedAccountKit final : public AccountKitFacade {
 public:
  explicit ScriptedAccountKit(account::AccountInfo info) : info_(std::move(info)) {}

  // The name is the one the operation records in calls(). A provider sign-in's name also ends in a
  // colon and the provider's name. The failure repeats on each call until it is replaced; a null
  // error clears it.
  void fail(const std::string& operation, std::exception_ptr error) {
    std::lock_guard lock(mutex_);
    failures_[operation] = std::move(error);
  }
  // Applies after each success of the operation, not just the first, and a later script for the
  // same name replaces it. The name "confirmation" stands for accepting a provider conflict.
  void afterSuccess(const std::string& operation, account::AccountInfo info) {
    std::lock_guard lock(mutex_);
    infoAfter_.insert_or_assign(operation, std::move(info));
  }
  // Changes the account silently: no call is recorded and no observer is told.
  void setInfo(account::AccountInfo info) {
    std::lock_guard lock(mutex_);
    info_ = std::move(info);
  }
  /// The provider sign-in answers a conflict whose confirmation fails with `confirmationFailure`
  /// (none: succeeds).
  void answerConflict(std::exception_ptr confirmationFailure) {
    std::lock_guard lock(mutex_);
    conflict_ = true;
    confirmationFailure_ = std::move(confirmationFailure);
  }
  std::vector<std::string> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  /// Every argument the kit received, for checks that secrets went nowhere else.
  std::vector<std::string> arguments() const {
    std::lock_guard lock(mutex_);
    return arguments_;
  }
  int confirmations() const { return confirmations_.load(); }
  int cancellations() const { return cancellations_.load(); }
  std::string token = "secret-access-token";
  /// Runs inside the conflict confirmation, on its thread, before it settles.
  std::function<void()> duringConfirmation;

  account::AccountInfo accountInfo() const override {
    std::lock_guard lock(mutex_);
    return info_;
  }
  // Observers are dropped, so a service under test learns of a new account by asking
  // accountInfo(), not through a notice from this fake.
  void addAccountInfoObserver(const std::shared_ptr<account::AccountInfoObserver>&) override {}
  Task<void> refreshAccountInfo() override { return run("refreshAccountInfo", {}); }
  Task<account::AccessToken> getAccessToken() override { return tokenTask("getAccessToken"); }
  Task<account::AccessToken> refreshAccessToken() override { return tokenTask("refreshAccessToken"); }
  Task<void> signUp(std::string email, std::string password) override {
    return run("signUp", {std::move(email), std::move(password)});
  }
  Task<void> signIn(std::string email, std::string password) override {
    return run("signIn", {std::move(email), std::move(password)});
  }
  Task<std::optional<account::AuthenticationProviderConflictHandler>> signInWithAuthenticationProvider(
      account::AuthenticationProvider provider, std::string providerToken) override {
    return providerSignIn(provider, std::move(providerToken));
  }
  Task<void> signInWitCrossAuth(std::string connectionToken) override {
    return run("signInWitCrossAuth", {std::move(connectionToken)});
  }
  Task<void> requestMagicLink(std::string url, std::string email) override {
    return run("requestMagicLink", {std::move(url), std::move(email)});
  }
  Task<void> submitConnectionCode(std::string code) override { return run("submitConnectionCode", {std::move(code)}); }
  Task<void> requestOneTimeCode(std::string email) override { return run("requestOneTimeCode", {std::move(email)}); }
  Task<void> submitOneTimeCode(std::string code, std::string email) override {
    return run("submitOneTimeCode", {std::move(code), std::move(email)});
  }
  Task<void> signOut() override { return run("signOut", {}); }
  Task<void> deleteAccount() override { return run("deleteAccount", {}); }
  Task<void> forwardPushToken(std::string token) override { return run("forwardPushToken", {std::move(token)}); }
  Task<void> requestMailResetPassword(std::string email) override {
    return run("requestMailResetPassword", {std::move(email)});
  }
  Task<void> requestMailConfirmation(std::string email) override {
    return run("requestMailConfirmation", {std::move(email)});
  }

 private:
  /// Records the call, then throws the scripted failure or applies the scripted next account.
  void settle(const std::string& operation, std::vector<std::string> arguments) {
    std::lock_guard lock(mutex_);
    calls_.push_back(operation);
    // Arguments are kept even when the operation goes on to fail. They form one flat list with no
    // link back to the call they came from.
    for (auto& argument : arguments) arguments_.push_back(std::move(argument));
    // A null entry counts as no failure, so the operation then succeeds. Throwing here skips the
    // scripted next account, and unwinding releases the lock.
    if (auto failure = failures_.find(operation); failure != failures_.end() && failure->second) {
      std::rethrow_exception(failure->second);
    }
    if (auto next = infoAfter_.find(operation); next != infoAfter_.end()) info_ = next->second;
  }
  // The operation name and arguments are taken by value so they live in the coroutine's frame, not
  // in the caller's. Settling happens inside the body, so a scripted failure goes to the task
  // instead of being thrown straight out of the facade call.
  static Task<void> runStatic(ScriptedAccountKit* self, std::string operation, std::vector<std::string> arguments) {
    self->settle(operation, std::move(arguments));
    co_return;
  }
  Task<void> run(std::string operation, std::vector<std::string> arguments) {
    return runStatic(this, std::move(operation), std::move(arguments));
  }
  static Task<account::AccessToken> tokenStatic(ScriptedAccountKit* self, std::string operation) {
    self->settle(operation, {});
    // The token comes from the public field, not from the credentials in the account info, so the
    // two can differ in a test.
    co_return account::AccessToken{self->token, {}};
  }
  Task<account::AccessToken> tokenTask(std::string operation) { return tokenStatic(this, std::move(operation)); }

  static Task<void> confirm(ScriptedAccountKit* self) {
    // Counted first, so a confirmation that fails still shows up in the count.
    self->confirmations_.fetch_add(1);
    // Called without the mutex held, so the hook may use this fake's own methods. It runs before
    // the outcome is read, so an account or a failure it scripts still takes effect in this
    // confirmation.
    if (self->duringConfirmation) self->duringConfirmation();
    std::exception_ptr failure;
    {
      std::lock_guard lock(self->mutex_);
      failure = self->confirmationFailure_;
      // The account moves on only if the confirmation succeeds. The failure is copied out under
      // the lock and thrown after the lock is gone.
      if (!failure) {
        if (auto next = self->infoAfter_.find("confirmation"); next != self->infoAfter_.end()) {
          self->info_ = next->second;
        }
      }
    }
    if (failure) std::rethrow_exception(failure);
    co_return;
  }
  static Task<std::optional<account::AuthenticationProviderConflictHandler>> providerStatic(
      ScriptedAccountKit* self, account::AuthenticationProvider provider, std::string providerToken) {
    // A scripted failure wins over a conflict, because settling throws before the conflict flag is
    // looked at. A next account scripted under this name is applied even when a conflict is then
    // answered; use "confirmation" for a change that should wait for acceptance.
    self->settle(std::string("signInWithAuthenticationProvider:") + std::string(account::toString(provider)),
                 {std::move(providerToken)});
    bool conflict = false;
    {
      // Settling has already released the mutex, so it is taken again just to read the flag.
      std::lock_guard lock(self->mutex_);
      conflict = self->conflict_;
    }
    if (!conflict) co_return std::nullopt;
    account::AuthenticationProviderConflictHandler handler;
    handler.onConfirmation = [self] { return confirm(self); };
    // Cancelling is only counted; the account stays as it was.
    handler.onCancel = [self] { self->cancellations_.fetch_add(1); };
    co_return handler;
  }
  Task<std::optional<account::AuthenticationProviderConflictHandler>> providerSignIn(
      account::AuthenticationProvider provider, std::string providerToken) {
    return providerStatic(this, provider, std::move(providerToken));
  }

  // Mutable so that the const readers can lock it.
  mutable std::mutex mutex_;
  account::AccountInfo info_;
  // This map and the next are keyed by operation name and are not consumed, so a script holds for
  // repeated calls.
  std::map<std::string, std::exception_ptr> failures_;
  std::map<std::string, account::AccountInfo> infoAfter_;
  std::vector<std::string> calls_;
  std::vector<std::string> arguments_;
  bool conflict_ = false;
  std::exception_ptr confirmationFailure_;
  std::atomic<int> confirmations_{0};
  std::atomic<int> cancellations_{0};
};

/// A ledger whose inventory the test sets; refreshes are counted by origin and may fail.
class ScriptedLedgerKit final : public LedgerKitFacade {
 public:
  // Starts from the empty inventory, so inventory() has something to return before the first
  // store().
  ScriptedLedgerKit() : inventory_(ledger::Inventory::empty()) {}

  /// Stores a new wallet and tells the observers on this thread, as the kit does.
  void store(ledger::Balance balance) {
    ledger::Internal::Inventory internal;
    internal.wallet.balance = std::move(balance);
    auto inventory = std::make_shared<const ledger::Inventory>(internal);
    // Live observers are gathered under the lock but called after it is released, so an observer
    // may call inventory() or register another without deadlocking. The new inventory is already
    // in place by then, and the strong references keep the observers alive during the calls.
    std::vector<std::shared_ptr<ledger::InventoryObserver>> observers;
    {
      std::lock_guard lock(mutex_);
      inventory_ = inventory;
      for (const auto& weak : observers_) {
        if (auto observer = weak.lock()) observers.push_back(observer);
      }
    }
    for (const auto& observer : observers) observer->onInventoryUpdate(inventory);
  }
  std::vector<ledger::RefreshInventoryOrigin> refreshes() const {
    std::lock_guard lock(mutex_);
    return refreshes_;
  }
  // Stays in force for later refreshes; a null error lets them succeed again.
  void failRefreshes(std::exception_ptr error) {
    std::lock_guard lock(mutex_);
    refreshFailure_ = std::move(error);
  }

  // Scripted answers of the three wallet operations (a failure wins).
  ledger::LedgerKitPurchaseProductWithCoinsResult purchaseResult{};
  ledger::LedgerKitClaimFreeCoinsResult claimResult{};
  ledger::LedgerKitTimeBeforeNextFreeCoinsClaim timeResult{};
  std::exception_ptr operationFailure;
  std::vector<std::string> purchases;
  /// When set, each operation waits an hour of the shared clock before answering.
  bool holdOperations = false;
  std::atomic<int> operationsHeld{0};  // operations now waiting

  std::shared_ptr<const ledger::Inventory> inventory() const override {
    std::lock_guard lock(mutex_);
    return inventory_;
  }
  Task<std::shared_ptr<const ledger::Inventory>> refreshInventory(ledger::RefreshInventoryOrigin origin) override {
    return refreshStatic(this, origin);
  }
  Task<ledger::LedgerKitPurchaseProductWithCoinsResult> purchaseItemWithCoins(std::string item, std::string currency,
                                                                              std::int64_t amount) override {
    // Joins the arguments into one string to compare, so 60 coins for a booster reads
    // "booster|dot_well_coin|60".
    return purchaseStatic(this, item + "|" + currency + "|" + std::to_string(amount));
  }
  Task<ledger::LedgerKitClaimFreeCoinsResult> claimFreeCoins(std::string) override { return claimStatic(this); }
  Task<ledger::LedgerKitTimeBeforeNextFreeCoinsClaim> getTimeBeforeNextFreeCoinsClaim(std::string) override {
    return timeStatic(this);
  }
  void addInventoryObserver(const std::shared_ptr<ledger::InventoryObserver>& observer) override {
    std::lock_guard lock(mutex_);
    // Held weakly, so registering does not keep an observer alive. One registered twice is told
    // twice.
    observers_.push_back(observer);
  }

 private:
  static Task<void> hold(ScriptedLedgerKit* self) {
    if (!self->holdOperations) co_return;
    ++self->operationsHeld;
    // A guard rather than a decrement after the wait, so the count also drops if the sleep throws
    // or the waiting coroutine is destroyed.
    struct Leave {
      std::atomic<int>& held;
      ~Leave() { --held; }
    } leave{self->operationsHeld};
    co_await platform::sleep(std::chrono::hours(1));
  }
  static Task<std::shared_ptr<const ledger::Inventory>> refreshStatic(ScriptedLedgerKit* self,
                                                                      ledger::RefreshInventoryOrigin origin) {
    // The lock can span this whole body because nothing here suspends. A co_await under it could
    // resume on another thread, which must not unlock the mutex.
    std::lock_guard lock(self->mutex_);
    // Noted before the failure check, so refreshes that fail are counted too.
    self->refreshes_.push_back(origin);
    if (self->refreshFailure_) std::rethrow_exception(self->refreshFailure_);
    co_return self->inventory_;
  }
  static Task<ledger::LedgerKitPurchaseProductWithCoinsResult> purchaseStatic(ScriptedLedgerKit* self,
                                                                              std::string call) {
    // Recorded before the hold, so a test can see the purchase while it is still waiting.
    self->purchases.push_back(std::move(call));
    co_await hold(self);
    // Read after the hold, so the outcome is decided when the wait ends and not when the operation
    // began.
    if (self->operationFailure) std::rethrow_exception(self->operationFailure);
    co_return self->purchaseResult;
  }
  static Task<ledger::LedgerKitClaimFreeCoinsResult> claimStatic(ScriptedLedgerKit* self) {
    co_await hold(self);
    if (self->operationFailure) std::rethrow_exception(self->operationFailure);
    co_return self->claimResult;
  }
  static Task<ledger::LedgerKitTimeBeforeNextFreeCoinsClaim> timeStatic(ScriptedLedgerKit* self) {
    co_await hold(self);
    if (self->operationFailure) std::rethrow_exception(self->operationFailure);
    co_return self->timeResult;
  }

  mutable std::mutex mutex_;
  std::shared_ptr<const ledger::Inventory> inventory_;
  std::vector<std::weak_ptr<ledger::InventoryObserver>> observers_;
  std::vector<ledger::RefreshInventoryOrigin> refreshes_;
  std::exception_ptr refreshFailure_;
};

/// One completion's outcome, filled from any thread; records whether it ran on the main loop.
template <typename T>
struct Outcome {
  void set(T v) {
    std::lock_guard lock(mutex);
    value = std::move(v);
    // Asked inside the completion itself, because only there does it tell which thread the
    // completion was called on.
    onMainLoop = platform::RunLoop::main().isCurrent();
    ++calls;
  }
  bool done() {
    std::lock_guard lock(mutex);
    // Goes by the call count, not by the value, since a null pointer or an empty optional is a
    // valid outcome. Taking the lock also makes the stored value visible to a reader that has seen
    // true.
    return calls > 0;
  }
  std::mutex mutex;
  std::optional<T> value;
  bool onMainLoop = false;
  // Counts rather than flags, so a completion that runs twice can be told from one that runs once.
  int calls = 0;
};

}  // namespace orvik::sdktest
