/*
 * Signs a player in through Apple, Google or Facebook and keeps the observable state that tells
 * how it went. A starter launches one provider coroutine in the account's scope; the coroutine
 * turns the SDK's callback into an awaited token and passes it to completeSignIn, which gives it
 * to the account manager. That ends in a refreshed signed-in state, a counted failure, or a
 * conflict handler that waits for answerSignInConflict. signInInProgress_ spans the whole path, so
 * an exit that leaves it set blocks later starts. State is touched on the main loop, while the
 * shared instance sits in a slot behind a mutex.
 */
#include <Community/Account.h>

#include <Community/CommunityLog.h>
#include <Overlay/LoadingPanel.h>

#include <OrvikPublishingSDK/TopMostViewController.h>

#include <Platform/Core/ClassRegistry.h>
#include <Platform/Core/CoroutineScope.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Core/Sha256.h>
#include <Platform/Core/Uuid.h>
#include <Platform/UI/Views/ViewController.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/Vendors/SignInStandIn.h>

#include <mutex>

namespace dotwell {

using platform::vendors::AppleIDCredential;
using platform::vendors::Authorization;
using platform::vendors::AuthorizationController;

namespace {

// Guards only the slot below. It is not recursive, so code running under it must not ask for the
// shared account again. As a function-local static it is built on first use, which makes it
// independent of initialization order between source files.
std::mutex& accountSlotMutex() {
  static std::mutex m;
  return m;
}
std::shared_ptr<Account>& accountSlot() {
  static std::shared_ptr<Account> slot;
  return slot;
}

std::string accountErrorText(const std::exception_ptr& error) { return platform::describeError(error); }

// Well-formed UTF-8: no stray continuation byte, no truncated or overlong sequence, no surrogate.
bool accountTokenIsUtf8(std::string_view text) {
  // i stands on the first byte of a sequence at the top of each turn. Empty text never enters the
  // loop and counts as well formed.
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    std::uint32_t min = 0;
    std::uint32_t code = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      // extra is the number of continuation bytes still to come, min the smallest code point that
      // needs this length, and code the payload bits of the lead byte. For C3 A9 that gives extra
      // 1 and code 3, and the second byte makes it (3 << 6) | 0x29 = 0xE9.
      extra = 1, min = 0x80, code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, min = 0x800, code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, min = 0x10000, code = c & 0x07;
    } else {
      // Reached by a continuation byte in lead position (0x80 to 0xBF) and by 0xF8 and above,
      // which start no valid sequence.
      return false;
    }
    // i + extra is the index of the sequence's last byte, so it has to be below the size before
    // the loop reads ahead. A lone C3 at the end of a one-byte text gives 0 + 1 >= 1 and is
    // refused.
    if (i + extra >= text.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // The range checks need the complete code point. C0 AF decodes to 0x2F, below min 0x80, so it
    // is overlong; ED A0 80 decodes to 0xD800, a surrogate; F4 90 80 80 decodes to 0x110000, past
    // the last code point.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

// The account manager's completions come from its pool; the flows continue on the main loop.
platform::Task<std::shared_ptr<SignInConflictHandler>> awaitSignIn(std::shared_ptr<AccountManager> manager,
                                                                   AccountManager::Provider provider,
                                                                   std::string token) {
  // Named before it is awaited (see Platform/Core/README.md on temporaries in co_await).
  platform::UniqueFunction<void(platform::Continuation<std::shared_ptr<SignInConflictHandler>>)> body =
      [manager, provider,
       token = std::move(token)](platform::Continuation<std::shared_ptr<SignInConflictHandler>> c) mutable {
        // The captured shared_ptr keeps the manager alive until the request has been handed over.
        // The token is moved out of the closure, so this body is good for one run only.
        manager->signInFrom(provider, std::move(token),
                            [c](std::shared_ptr<SignInConflictHandler> handler, std::exception_ptr error) {
                              // An error becomes an exception at the co_await. Otherwise the
                              // handler is passed on as it is: null means the sign-in went
                              // through, non-null means a conflict has to be answered first.
                              if (error) {
                                c.resumeThrowing(error);
                              } else {
                                c.resume(std::move(handler));
                              }
                            });
      };
  co_return co_await platform::withContinuation<std::shared_ptr<SignInConflictHandler>>(std::move(body));
}

// Adapts any call that reports through an ErrorCompletion to co_await: a null error resumes
// normally, a set one is thrown in the awaiting coroutine. The call must invoke its completion, or
// the awaiting flow stays suspended. Sign-out and the conflict answer both go through here.
platform::Task<void> awaitErrorCompletion(std::function<void(AccountManager::ErrorCompletion)> call) {
  platform::UniqueFunction<void(platform::Continuation<void>)> body =
      [call = std::move(call)](platform::Continuation<void> c) {
        call([c](std::exception_ptr error) {
          if (error) {
            c.resumeThrowing(error);
          } else {
            c.resume();
          }
        });
      };
  co_await platform::withContinuation<void>(std::move(body));
}

// A fresh nonce for one Apple request: the SHA-256 text of 122 bits from the system's
// cryptographic generator (a random UUID), so the answer can be matched to this request.
std::string freshAppleNonce() { return platform::hex(platform::sha256(platform::Uuid::random().lowercased())); }

// An account manager that is not there yet: anonymous, and every sign-in fails.
class MissingAccountManager final : public AccountManager {
 public:
  // The completion runs before this call returns, so a caller must be ready for its answer at
  // once.
  void accessToken(Completion completion) override {
    completion(std::nullopt, std::make_exception_ptr(AccountManagerUnavailable()));
  }
  void refreshAccessToken(Completion completion) override { accessToken(std::move(completion)); }
};

}  // namespace

AccountDependencies AccountDependencies::standard() {
  AccountDependencies d;
  d.manager = AccountManager::shared();
  // make dereferences the manager without a check, so this bundle has to carry a real object even
  // when no shared manager exists.
  if (!d.manager) d.manager = std::make_shared<MissingAccountManager>();
  d.topMostViewController = []() -> std::shared_ptr<platform::ui::ViewController> {
    // The raw pointer is turned into shared ownership, so the controller stays alive while a
    // provider flow is suspended with it as the presenter.
    auto* top = orvik::topMostViewController();
    return top ? top->shared_from_this() : nullptr;
  };
  // The factories run when a flow first needs its adapter, not here. A null result is reported by
  // that flow as an unavailable adapter.
  d.makeGoogleHelper = [] {
    return platform::ClassRegistry::shared().make<orvik::OrvikGoogleLoginDelegate>("OrvikGoogleLoginHelper");
  };
  d.makeFacebookAdapter = [] {
    return platform::ClassRegistry::shared().make<orvik::OrvikFacebookLoginDelegate>("FacebookSDKAdapter");
  };
  return d;
}

// The temporary shared_ptr is gone when this returns, and the slot keeps the object alive. The
// reference therefore must not be held across setShared or shutDownShared; use sharedPointer where
// the account has to outlast them.
Account& Account::shared() { return *sharedPointer(); }

std::shared_ptr<Account> Account::sharedPointer() {
  std::lock_guard lock(accountSlotMutex());
  auto& slot = accountSlot();
  // Creation happens under the lock, so two threads asking first at the same time still get one
  // account. It also means that nothing make runs directly may come back to this function.
  if (!slot) slot = make(AccountDependencies::standard());
  return slot;
}

void Account::setShared(std::shared_ptr<Account> account) {
  std::lock_guard lock(accountSlotMutex());
  accountSlot() = std::move(account);
}

void Account::shutDownShared() {
  platform::assertOnMainLoop();
  std::shared_ptr<Account> account;
  {
    std::lock_guard lock(accountSlotMutex());
    // Moving out empties the slot, and the lock is released before shutdown starts. Shutdown waits
    // for flows to end, and one of them asking for the shared account in that time would otherwise
    // block on this mutex.
    account = std::move(accountSlot());
  }
  if (account) account->shutdown();
}

// The scope runs its coroutines on the main executor, which is why the flows can change the fields
// without a lock. A missing console gets a default here, so line can call it unchecked.
Account::Account(AccountDependencies dependencies)
    : deps_(std::move(dependencies)), flows_(std::make_unique<platform::CoroutineScope>(platform::mainExecutor())) {
  if (!deps_.console) deps_.console = [](const std::string& text) { communityLog().info("{}", text); };
}

// A flow holds the account, so none is running by now; the scope's own end cancels nothing more.
Account::~Account() = default;

// Use this rather than the constructor: it registers the observer and sets the first state, and
// the flows need shared_from_this, which works only on an object owned by a shared_ptr.
// dependencies.manager must not be null.
std::shared_ptr<Account> Account::make(AccountDependencies dependencies) {
  auto account = std::make_shared<Account>(std::move(dependencies));
  account->deps_.manager->addCurrentUserObserver(account);
  // Set without a change notice, because no caller has the pointer yet.
  account->isSignedIn_ = account->deps_.manager->isCurrentUserRegistered();
  // A session that ended before the account was first used is said as soon as the loop turns
  // (not here: the one who asked for the account may hold it under a lock).
  if (account->deps_.manager->isCurrentSessionUnrecoverable()) {
    platform::post(platform::mainExecutor(), [weak = std::weak_ptr<Account>(account)] {
      if (auto self = weak.lock()) self->refreshSignedInState();
    });
  }
  // Its flows hold it: without a count of its own users it would outlive them while one runs.
  return platform::shutDownWithLastUser(std::move(account));
}

void Account::shutdown() {
  platform::assertOnMainLoop();
  // An inactive scope marks a shutdown already done, so a second call returns here.
  if (!flows_->isActive()) return;
  // Cancelled before the continuation is dropped, so a flow woken by the broken wait already
  // belongs to a cancelled scope.
  flows_->cancel();
  // An Apple sign-in waits for the controller's answer through a continuation this account keeps:
  // dropping it ends that wait (as broken), so the flow can reach its end.
  appleContinuation_.reset();
  appleController_.reset();
  flows_->cancelAndJoin();
}

void Account::line(const std::string& text) const { deps_.console("[Account] " + text); }

// The common end of a failed sign-in flow: logs the text, announces the change and counts it. The
// counter lets an observer tell two failures with the same text apart, since it goes from 0 to 1
// to 2. The flow becomes startable again unless a conflict still waits for its answer.
void Account::fail(const std::string& text) {
  line(text);
  sendChange();
  ++signInFailureSequence_;
  if (!hasPendingSignInConflict_) signInInProgress_ = false;
}

void Account::start(platform::Task<void> (Account::*flow)()) {
  platform::assertOnMainLoop();
  // After the shutdown nothing starts: a flow would run up to its first wait before its cancellation.
  if (signInInProgress_ || !flows_->isActive()) return;
  // Set before the launch, so a second tap is refused even if the coroutine has not run yet. Each
  // way out of a flow has to clear it, through fail, completeSignIn or resolveSignInConflict; a
  // bare co_return added to a flow would leave the starters dead.
  signInInProgress_ = true;
  // The lambda captures nothing on purpose. Coroutine parameters are copied into the coroutine
  // frame, whereas captures live in the lambda object, which is destroyed at the end of this
  // statement while the flow may still be suspended. The self parameter keeps the account alive
  // for the flow.
  flows_->launch([](std::shared_ptr<Account> self, platform::Task<void> (Account::*f)()) -> platform::Task<void> {
    co_await ((*self).*f)();
  }(shared_from_this(), flow));
}

void Account::startAppleSignIn() { start(&Account::signInWithApple); }
void Account::startGoogleSignIn() { start(&Account::signInWithGoogle); }
void Account::startFacebookSignIn() { start(&Account::signInWithFacebook); }

namespace {
// Shared by all accounts and not covered by the slot's mutex; the setter asserts the main loop
// instead.
std::function<void()>& sessionEndedHandler() {
  static std::function<void()> handler;
  return handler;
}
}  // namespace

void Account::setSessionEndedHandler(std::function<void()> handler) {
  platform::assertOnMainLoop();
  sessionEndedHandler() = std::move(handler);
}

// Compares the manager's answers with the stored flags and announces only differences, so repeated
// calls are harmless. The change notice goes out before the field is written, so an observer
// reading the field inside the notice still sees the old value.
void Account::refreshSignedInState() {
  // Whether the session still holds changes without the signed-in flag: a session that ended is
  // said at once, or the person's saves would wait for an account that no longer answers and
  // nobody would know.
  const bool ended = deps_.manager->isCurrentSessionUnrecoverable();
  // The handler fires on the step from false to true only. If the session stays ended over three
  // calls, the person is asked once; it has to recover and end again to ask anew.
  if (ended != sessionEnded_) {
    sendChange();
    sessionEnded_ = ended;
    if (ended) {
      line("the session can no longer be kept: the person is asked to sign in again");
      // Works on a copy, so a handler that replaces or clears itself does not destroy the function
      // being run.
      if (const auto handler = sessionEndedHandler()) handler();
    }
  }
  const bool registered = deps_.manager->isCurrentUserRegistered();
  if (registered == isSignedIn_) return;
  sendChange();
  isSignedIn_ = registered;
}

void Account::onCurrentUserDidChange() { refreshSignedInState(); }

// The last stage shared by the three providers. The loading panel covers the manager's call, and
// failurePrefix names the provider in the logged line.
platform::Task<void> Account::completeSignIn(AccountManager::Provider provider, std::string token,
                                             std::string failurePrefix) {
  auto& panel = LoadingPanel::shared();
  const std::string panelId = panel.show("account-sign-in");
  co_await platform::yield();
  std::exception_ptr failure;
  try {
    auto handler = co_await awaitSignIn(deps_.manager, provider, std::move(token));
    // A handler means the player is not signed in yet: it is stored before the pending flag is
    // raised, because answerSignInConflict needs both.
    if (handler) {
      signInConflictHandler_ = std::move(handler);
      sendChange();
      hasPendingSignInConflict_ = true;
    } else {
      refreshSignedInState();
    }
  } catch (...) {
    // Only remembered here, so that the panel is hidden on one path for success and failure alike
    // before the failure is announced.
    failure = std::current_exception();
  }
  LoadingPanel::shared().hide(panelId);
  if (failure) {
    fail(failurePrefix + accountErrorText(failure));
    co_return;
  }
  // With a conflict pending the flag stays set, and resolveSignInConflict clears it after the
  // answer.
  if (!hasPendingSignInConflict_) signInInProgress_ = false;
}

platform::Task<Authorization> Account::requestApple(std::string nonce) {
  platform::vendors::AppleIDRequest request = platform::vendors::AppleIDProvider().createRequest();
  request.requestedScopes = {"email"};
  request.nonce = std::move(nonce);
  auto controller = AuthorizationController::make({request});
  controller->setDelegate(
      std::static_pointer_cast<platform::vendors::AuthorizationControllerDelegate>(shared_from_this()));
  controller->setPresentationContextProvider(
      std::static_pointer_cast<platform::vendors::AuthorizationControllerPresentationContextProviding>(
          shared_from_this()));
  // Held as a member so the controller lives until resumeApple or shutdown lets it go.
  appleController_ = controller;
  auto self = shared_from_this();
  platform::UniqueFunction<void(platform::Continuation<Authorization>)> body =
      [self, controller](platform::Continuation<Authorization> c) {
        // Kept before the request is performed, so an early answer finds it.
        self->appleContinuation_ = std::move(c);
        controller->performRequests();
      };
  co_return co_await platform::withContinuation<Authorization>(std::move(body));
}

void Account::resumeApple(std::optional<Authorization> authorization, std::exception_ptr error) {
  // Empty when the request was already answered or the account was shut down; a late or second
  // callback ends here instead of resuming a continuation twice.
  if (!appleContinuation_) return;
  // Taken out and cleared before resuming, so code that runs as a result of the resume finds no
  // stale request in the members.
  auto continuation = std::move(*appleContinuation_);
  appleContinuation_.reset();
  appleController_.reset();
  if (authorization) {
    continuation.resume(std::move(*authorization));
  } else {
    continuation.resumeThrowing(error);
  }
}

void Account::didCompleteWithAuthorization(AuthorizationController&, const Authorization& authorization) {
  // The authorization is captured by value because the reference may not outlive the callback. The
  // weak pointer keeps a queued answer from prolonging the account's life.
  platform::post(platform::mainExecutor(), [weak = weak_from_this(), authorization] {
    if (auto self = weak.lock()) self->resumeApple(authorization, nullptr);
  });
}

void Account::didCompleteWithError(AuthorizationController&, std::exception_ptr error) {
  platform::post(platform::mainExecutor(), [weak = weak_from_this(), error] {
    if (auto self = weak.lock()) self->resumeApple(std::nullopt, error);
  });
}

std::shared_ptr<platform::ui::Window> Account::presentationAnchor(AuthorizationController&) {
  if (auto top = deps_.topMostViewController ? deps_.topMostViewController() : nullptr) {
    if (auto* window = top->view()->window()) {
      return std::static_pointer_cast<platform::ui::Window>(window->shared_from_this());
    }
  }
  // A fresh window stands in when there is no controller or its view is in no window, so the
  // result is never null.
  return std::make_shared<platform::ui::Window>();
}

platform::Task<void> Account::signInWithApple() {
  const std::string nonce = freshAppleNonce();
  std::optional<Authorization> authorization;
  try {
    authorization = co_await requestApple(nonce);
  } catch (...) {
    fail("apple sign-in failed: " + accountErrorText(std::current_exception()));
    co_return;
  }
  // get_if gives null when the authorization holds another kind of credential, and the token is
  // optional even in the right one. Both cases, like bytes that are not UTF-8, are logged as a
  // missing identity token.
  const auto* credential = std::get_if<AppleIDCredential>(&authorization->credential);
  if (credential == nullptr || !credential->identityToken) {
    fail("apple sign-in returned no identity token");
    co_return;
  }
  std::string token(credential->identityToken->begin(), credential->identityToken->end());
  if (!accountTokenIsUtf8(token)) {
    fail("apple sign-in returned no identity token");
    co_return;
  }
  // A token that does not carry this request's nonce answers another request: without the check a
  // replayed identity token would be accepted.
  if (platform::vendors::identityTokenNonce(token) != nonce) {
    fail("apple sign-in failed: the identity token does not answer this request");
    co_return;
  }
  co_await completeSignIn(AccountManager::kApple, std::move(token), "apple sign-in failed: ");
}

platform::Task<void> Account::signInWithGoogle() {
  auto presenting = deps_.topMostViewController ? deps_.topMostViewController() : nullptr;
  if (!presenting) {
    fail("google sign-in failed: no presenting view controller");
    co_return;
  }
  // The adapter is kept for later sign-ins. A null result is not remembered as final: the next
  // attempt calls the factory again.
  if (!googleHelper_ && deps_.makeGoogleHelper) googleHelper_ = deps_.makeGoogleHelper();
  if (!googleHelper_) {
    fail("google sign-in failed: the Google sign-in adapter is not available");
    co_return;
  }
  std::string token;
  try {
    auto helper = googleHelper_;
    platform::UniqueFunction<void(platform::Continuation<std::string>)> body =
        [helper, presenting](platform::Continuation<std::string> c) {
          helper->loginFrom(
              presenting, [c](std::shared_ptr<orvik::OrvikGoogleLoginToken> value, std::exception_ptr error) {
                // A callback with neither error nor token is turned into an error, so past the
                // await a token string has been delivered.
                if (error || !value) {
                  c.resumeThrowing(error ? error : std::make_exception_ptr(std::runtime_error("no token")));
                } else {
                  c.resume(value->value());
                }
              });
        };
    token = co_await platform::withContinuation<std::string>(std::move(body));
  } catch (...) {
    fail("google sign-in failed: " + accountErrorText(std::current_exception()));
    co_return;
  }
  co_await completeSignIn(AccountManager::kGoogle, std::move(token), "google sign-in failed: ");
}

platform::Task<void> Account::signInWithFacebook() {
  auto presenting = deps_.topMostViewController ? deps_.topMostViewController() : nullptr;
  if (!presenting) {
    fail("facebook sign-in failed: no presenting view controller");
    co_return;
  }
  if (!facebookAdapter_ && deps_.makeFacebookAdapter) facebookAdapter_ = deps_.makeFacebookAdapter();
  if (!facebookAdapter_) {
    fail("facebook sign-in failed: the Facebook sign-in adapter is not available");
    co_return;
  }
  std::optional<std::string> token;
  try {
    auto adapter = facebookAdapter_;
    platform::UniqueFunction<void(platform::Continuation<std::optional<std::string>>)> body =
        [adapter, presenting](platform::Continuation<std::optional<std::string>> c) {
          adapter->loginFrom(presenting, [c](std::shared_ptr<orvik::OrvikFacebookLoginToken> value, bool cancelled,
                                             std::exception_ptr error) {
            if (error) {
              c.resumeThrowing(error);
            } else {
              // Cancelling and a missing token both become nullopt rather than an exception. The
              // flow then logs its own text for them, but still counts them as a failure through
              // fail.
              c.resume(cancelled || !value ? std::nullopt : std::optional<std::string>(value->value()));
            }
          });
        };
    token = co_await platform::withContinuation<std::optional<std::string>>(std::move(body));
  } catch (...) {
    fail("facebook sign-in failed: " + accountErrorText(std::current_exception()));
    co_return;
  }
  if (!token) {
    fail("facebook sign-in cancelled or returned no token");
    co_return;
  }
  co_await completeSignIn(AccountManager::kFacebook, std::move(*token), "facebook sign-in failed: ");
}

// Does nothing without a pending conflict, without a handler or after shutdown.
void Account::answerSignInConflict(bool accept) {
  platform::assertOnMainLoop();
  if (!hasPendingSignInConflict_ || !signInConflictHandler_ || !flows_->isActive()) return;
  sendChange();
  // Lowered before the flow is launched, so a second tap on the panel is ignored.
  // signInInProgress_ stays set, which keeps new sign-ins out until the answer has been dealt
  // with.
  hasPendingSignInConflict_ = false;
  flows_->launch([](std::shared_ptr<Account> self, bool answer,
                    std::shared_ptr<SignInConflictHandler> handler) -> platform::Task<void> {
    co_await self->resolveSignInConflict(answer, std::move(handler));
  }(shared_from_this(), accept, signInConflictHandler_));
}

platform::Task<void> Account::resolveSignInConflict(bool accept, std::shared_ptr<SignInConflictHandler> handler) {
  std::optional<std::string> panelId;
  // The panel is shown for an accepted conflict only; a refusal is sent without one, hence the
  // optional id.
  if (accept) {
    panelId = LoadingPanel::shared().show("account-conflict");
    co_await platform::yield();
  }
  std::exception_ptr failure;
  try {
    std::function<void(AccountManager::ErrorCompletion)> answer = [handler,
                                                                   accept](AccountManager::ErrorCompletion done) {
      handler->answerConflictWith(accept, std::move(done));
    };
    co_await awaitErrorCompletion(std::move(answer));
  } catch (...) {
    failure = std::current_exception();
  }
  if (panelId) LoadingPanel::shared().hide(*panelId);
  if (failure) {
    // Counted like a failed sign-in, but without fail, because the progress flag is cleared below
    // for both outcomes.
    line("account conflict resolution failed: " + accountErrorText(failure));
    sendChange();
    ++signInFailureSequence_;
  } else {
    refreshSignedInState();
  }
  // The handler is dropped even after a failure, so a failed answer cannot be repeated: the player
  // has to start a new sign-in.
  signInConflictHandler_.reset();
  signInInProgress_ = false;
}

// Runs in the caller's coroutine and not in flows_, so shutdown neither cancels it nor waits for
// it.
platform::Task<void> Account::signOut() {
  const std::string panelId = LoadingPanel::shared().show("account-sign-out");
  co_await platform::yield();
  try {
    auto manager = deps_.manager;
    std::function<void(AccountManager::ErrorCompletion)> leave = [manager](AccountManager::ErrorCompletion done) {
      manager->signOut(std::move(done));
    };
    co_await awaitErrorCompletion(std::move(leave));
  } catch (...) {
    line("sign-out failed: " + accountErrorText(std::current_exception()));
  }
  // Read back from the manager after a failure as well, so the flag and the line below show what
  // the manager reports rather than what was requested.
  refreshSignedInState();
  line(std::string("after signOut: isRegistered=") + (isSignedIn_ ? "true" : "false"));
  LoadingPanel::shared().hide(panelId);
}

}  // namespace dotwell
