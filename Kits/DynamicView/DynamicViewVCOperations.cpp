// The page container controller's account, permission, rating and survey operations: each
// request goes to a host delegate held by `DynamicView`, with a blocking loader around it,
// reports to the operation delegate, an "Error" alert on failure when the caller gave no
// completion, and the pressed button's next action on success.
//
// Host answers may come on any thread: every result is moved to the main run loop before views,
// alerts, reports or next actions are touched, except the one-time-code request, the password
// reset and the rating flow, whose results pass through on the answering thread. A controller
// released meanwhile is not touched and its pending completions are not called. Passwords and
// codes never reach a log line.
#include <DynamicView/DynamicViewVC.h>

#include <DynamicView/DynamicSlide.h>
#include <DynamicView/DynamicView.h>
#include <DynamicView/DynamicViewLogger.h>
#include <DynamicView/L10n.h>
#include <DynamicView/OrvikButton.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Input/AlertController.h>
#include <Platform/UI/Views/Window.h>

namespace orvik {

namespace ui = platform::ui;
namespace vendors = platform::vendors;

namespace {

// Two spellings of the same button title, both visible to the user. The e-mail, Facebook, Google
// and profile failures use this one; Apple, magic link, the code flows and the invalid-address
// alert use kOkUpper.
constexpr const char* kOkLower = "Ok";
constexpr const char* kOkUpper = "OK";

// Wraps a code and text as an error that can be passed on without being thrown; in completions a
// null pointer means success. Codes built with it here: 1 refused e-mail sign-in, 4 no account
// delegate, 6 refused sign-up, 7 no token from Facebook or Google, -5 Facebook sign-in cancelled.
std::exception_ptr operationsError(int code, std::string message) {
  return std::make_exception_ptr(DynamicViewError(code, std::move(message)));
}

/// Text length as the phone counts it: UTF-16 code units.
std::size_t utf16Length(const std::string& text) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length of the UTF-8 sequence, and the loop jumps over the
    // continuation bytes without checking them. A sequence cut off at the end moves i past size(),
    // which ends the loop without reading beyond the text.
    const std::size_t bytes = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // A four-byte sequence lies above U+FFFF and takes a surrogate pair in UTF-16, so it counts
    // twice. "é" is two bytes and one unit; an emoji of four bytes is two units, so "a" followed
    // by it gives 3.
    units += bytes == 4 ? 2 : 1;
    i += bytes;
  }
  return units;
}

// Turns the raw pointer of a press into shared ownership, so the button outlives an answer that
// may come much later. The button must already be owned by a shared_ptr, otherwise
// shared_from_this throws. Null stays null, and runNextAction accepts that.
std::shared_ptr<OrvikButton> retained(OrvikButton* button) {
  return button ? std::static_pointer_cast<OrvikButton>(button->shared_from_this()) : nullptr;
}

// An exception_ptr can't be inspected directly, so the error is rethrown and caught by type. No
// error, or an error of another type, gives nullopt, which compares unequal to every code the
// caller tests for.
std::optional<int> authorizationErrorCode(const std::exception_ptr& error) {
  if (!error) return std::nullopt;
  try {
    std::rethrow_exception(error);
  } catch (const vendors::AuthorizationError& e) {
    return e.code();
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

// ---- Helpers ---------------------------------------------------------------------------------

void DynamicViewVC::onMain(std::function<void(DynamicViewVC&)> work) {
  // Only a weak reference travels with the work: queued work doesn't keep the controller alive,
  // and is dropped if the controller is gone when its turn comes. While the work runs, the locked
  // pointer holds the controller.
  std::weak_ptr<ViewController> weak = weak_from_this();
  platform::RunLoop::main().post([weak, work = std::move(work)] {
    if (auto self = weak.lock()) work(static_cast<DynamicViewVC&>(*self));
  });
}

// Returns true when there is no account delegate, after the completion has been answered with code
// 4; the caller must then return at once, or the completion could be answered twice. The
// completion runs synchronously, on the calling thread and before this returns, unlike the posted
// answers of the host. No alert is shown here, so without a completion there is only the log line.
bool DynamicViewVC::failWithoutLoginDelegate(const AccountCompletion& completion) {
  if (DynamicView::shared().loginDelegate()) return false;
  DYNAMIC_VIEW_LOG_INFO("DynamicViewSDK has no login delegate");
  if (completion) completion(false, operationsError(4, "Invalid module configuration"));
  return true;
}

void DynamicViewVC::presentAlert(const std::shared_ptr<ui::AlertController>& alert) {
  // Presented from the controller when it is on screen; otherwise in the alert's own window, so
  // the user still sees it.
  if (view()->window() != nullptr && presentedViewController() == nullptr)
    present(alert, true);
  else
    alert->show(true);
}

// The action's empty handler is enough: the button has nothing to do beyond closing the alert. The
// title is passed in because the flows spell it differently.
void DynamicViewVC::showErrorAlert(const std::string& message, const char* buttonTitle) {
  auto alert = ui::AlertController::make("Error", message);
  alert->addAction(
      {.title = buttonTitle, .style = ui::AlertActionStyle::Default, .handler = [](const ui::AlertAction&) {}});
  presentAlert(alert);
}

// A failure is told once: either the completion gets the error and decides what to show, or,
// without a completion, the user sees the alert. Callers hide the loader before calling this, so
// neither the alert nor the caller's own view appears under it.
void DynamicViewVC::failureAlert(const std::exception_ptr& error, const AccountCompletion& completion,
                                 const char* buttonTitle) {
  if (completion) {
    completion(false, error);
    return;
  }
  showErrorAlert(describeError(error), buttonTitle);
}

// The null check lets flows started in code, without a button, share the success path of a press:
// they simply have no next action. The Facebook and Google entry points that take a completion
// pass null.
void DynamicViewVC::runNextAction(OrvikButton* button) {
  if (button) handleOpenNextViewAfterSuccessWithButton(*button);
}

// ---- E-mail sign-up and sign-in --------------------------------------------------------------

void DynamicViewVC::onRequestRegisterFromButton(OrvikButton* button, const std::string& username,
                                                const std::optional<std::string>& password, bool badEmail) {
  // Checked before the loader goes up, because this path has no later step that would hide it. The
  // empty completion means that the alert is the whole answer.
  if (badEmail) {
    showErrorInvalidEmailErrorWithCompletion({});
    return;
  }
  displayFullPageLoader();
  std::weak_ptr<ViewController> weak = weak_from_this();
  // A missing password is sent as an empty string, so the host sees no difference between the two.
  // This callback touches views directly because signUpWithUsername has already moved the host's
  // answer to the main run loop. When there is no account delegate it runs at once, inside this
  // call, which is why the loader is shown first: the callback then finds it and hides it.
  signUpWithUsername(username, password.value_or(""),
                     [weak, button = retained(button)](bool success, std::exception_ptr error) {
                       auto locked = weak.lock();
                       if (!locked) return;
                       auto& self = static_cast<DynamicViewVC&>(*locked);
                       self.hideFullPageLoader();
                       if (success)
                         self.runNextAction(button.get());
                       else
                         self.showErrorAlert(describeError(error), kOkLower);
                     });
}

// Asks the host to create the account and reports the operation as started, then as succeeded or
// failed. It shows no loader and no alert; those belong to the caller, which learns the result
// through the completion. The delegate check comes before the report, so an operation that can't
// start is never reported as started.
void DynamicViewVC::signUpWithUsername(const std::string& username, const std::string& password,
                                       AccountCompletion completion) {
  if (failWithoutLoginDelegate(completion)) return;
  if (auto ops = delegates_.operationDelegate.lock()) ops->onRegisterOperationRequest(email, currentPageId());
  std::weak_ptr<ViewController> weak = weak_from_this();
  DynamicView::shared().loginDelegate()->onRequestRegisterWithUsername(
      username, password, [weak, completion](bool success, const std::string& message) {
        // The answer is copied into the posted work because the host's message reference needn't
        // outlive its callback. The controller is locked only inside that work, so a controller
        // released between the answer and the main run loop turn also ends it: no report and no
        // completion.
        platform::RunLoop::main().post([weak, completion, success, message] {
          auto locked = weak.lock();
          if (!locked) return;
          auto ops = static_cast<DynamicViewVC&>(*locked).delegates_.operationDelegate.lock();
          if (success) {
            if (ops) ops->onRegisterOperationSucceeded(email);
            if (completion) completion(true, nullptr);
          } else {
            if (ops) ops->onRegisterOperationFailed(email);
            // The host's own message becomes the error text here, so the user may read it in the
            // alert. Sign-in does the opposite and replaces the message with a fixed one.
            if (completion) completion(false, operationsError(6, message));
          }
        });
      });
}

void DynamicViewVC::onRequestLoginFromButton(OrvikButton* button, const std::string& username,
                                             const std::string& password, AccountCompletion completion) {
  displayFullPageLoader();
  std::weak_ptr<ViewController> weak = weak_from_this();
  // The same pattern as sign-up, with a completion of the caller's own. On success the next action
  // runs before the completion, so the caller is told when the page change has already been asked
  // for. On failure failureAlert picks between the completion and the alert.
  signInWithUsername(username, password,
                     [weak, button = retained(button), completion](bool success, std::exception_ptr error) {
                       auto locked = weak.lock();
                       if (!locked) return;
                       auto& self = static_cast<DynamicViewVC&>(*locked);
                       self.hideFullPageLoader();
                       if (success) {
                         self.runNextAction(button.get());
                         if (completion) completion(true, nullptr);
                       } else {
                         self.failureAlert(error, completion, kOkLower);
                       }
                     });
}

void DynamicViewVC::signInWithUsername(const std::string& username, const std::string& password,
                                       AccountCompletion completion) {
  if (failWithoutLoginDelegate(completion)) return;
  if (auto ops = delegates_.operationDelegate.lock()) ops->onLoginOperationRequest(email, currentPageId());
  std::weak_ptr<ViewController> weak = weak_from_this();
  // The delegate's message is not shown: a refused sign-in always reads the same.
  DynamicView::shared().loginDelegate()->onRequestLoginWithUsername(
      username, password, [weak, completion](bool success, const std::string&) {
        platform::RunLoop::main().post([weak, completion, success] {
          auto locked = weak.lock();
          if (!locked) return;
          auto ops = static_cast<DynamicViewVC&>(*locked).delegates_.operationDelegate.lock();
          if (success) {
            if (ops) ops->onLoginOperationSucceeded(email);
            if (completion) completion(true, nullptr);
          } else {
            if (ops) ops->onLoginOperationFailed(email);
            // The fixed text hides which part the host refused, for instance an unknown address or
            // a wrong password. Passing the host's message through would show it in the alert.
            if (completion) completion(false, operationsError(1, "Login with email/password failed"));
          }
        });
      });
}

// ---- Sign in with Apple ----------------------------------------------------------------------

void DynamicViewVC::onPressAppleSignIn(OrvikButton* button, AccountCompletion completion) {
  // The loader view doubles as the flag for a running request. A second press returns before
  // loginCompletion_ is touched, so the completion of the first request isn't overwritten; the
  // completion given with the second press isn't called.
  if (fullPageLoaderView_) return;  // a request already runs
  // Nobody would answer the request without an account delegate: fail at once instead of
  // leaving the screen locked behind the loader.
  if (failWithoutLoginDelegate(completion)) return;
  displayFullPageLoader();
  signInWithApple(std::move(completion));
  // Kept in a member because the answer arrives through the authorization delegate methods, which
  // have no parameter for the button. Setting it after the request has started is in time for a
  // press handled on the main thread: those methods read and clear it in work posted to the main
  // run loop, which runs after this returns.
  if (button) currentlyPressedSignInButton_ = retained(button);
}

// Starts the Apple request; the answer comes back through didCompleteWithAuthorization or
// didCompleteWithError, not through a callback given here. It shows no loader and leaves
// currentlyPressedSignInButton_ alone, so a caller that brings its own completion also looks after
// its own button.
void DynamicViewVC::signInWithApple(AccountCompletion completion) {
  vendors::AppleIDRequest request = vendors::AppleIDProvider().createRequest();
  request.requestedScopes = {"fullName", "email"};
  auto controller = vendors::AuthorizationController::make({request});
  // The controller is handed over weakly for both roles. It owns the authorization controller
  // through authorizationController_, so a strong reference back could keep the two alive for each
  // other.
  controller->setDelegate(std::weak_ptr<vendors::AuthorizationControllerDelegate>(self()));
  controller->setPresentationContextProvider(
      std::weak_ptr<vendors::AuthorizationControllerPresentationContextProviding>(self()));
  // Both members must be set before performRequests: the answer looks for the completion in
  // loginCompletion_, and authorizationController_ keeps the request object alive after this
  // method returns.
  loginCompletion_ = std::move(completion);
  authorizationController_ = controller;
  controller->performRequests();
}

void DynamicViewVC::didCompleteWithAuthorization(vendors::AuthorizationController&,
                                                 const vendors::Authorization& authorization) {
  const auto* credential = std::get_if<vendors::AppleIDCredential>(&authorization.credential);
  if (!credential) {
    // Ignored: only an Apple ID credential carries the identity token the account delegate takes.
    DYNAMIC_VIEW_LOG_INFO("DynamicViewVC Sign in with Apple gave a credential of another kind");
    return;
  }
  // The identity token comes as raw bytes and the account delegate takes text, so the bytes are
  // copied one to one, without any conversion. The copy is made before posting because the
  // authorization is only borrowed for the length of this call.
  const auto& bytes = credential->identityToken;
  std::string token = bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
  onMain([token = std::move(token)](DynamicViewVC& self) {
    if (auto ops = self.delegates_.operationDelegate.lock())
      ops->onRegisterOperationRequest(apple, self.currentPageId());
    auto login = DynamicView::shared().loginDelegate();
    // The delegate was present when the button was pressed but is looked up again, since the host
    // may have removed it while the Apple sheet was open. The loader, completion and button left
    // by the press are cleared by hand here, because no host callback will come to do it.
    if (!login) {
      self.hideFullPageLoader();
      auto completion = std::exchange(self.loginCompletion_, {});
      self.currentlyPressedSignInButton_.reset();
      self.failWithoutLoginDelegate(completion);
      return;
    }
    std::weak_ptr<ViewController> weak = self.weak_from_this();
    // The controller passes itself as the conflict resolver, so the host can call
    // solveLoginConflictWithCompletion before it gives its final answer. The shared pointer lets
    // the host keep the controller alive while it holds the resolver; the answer callback itself
    // holds it only weakly.
    login->onRequestAppleSignInWithIdentityToken(token, std::shared_ptr<LoginConflictResolver>(self.self()),
                                                 [weak](DynamicViewErrorRef error) {
                                                   platform::RunLoop::main().post([weak, error] {
                                                     auto locked = weak.lock();
                                                     if (!locked) return;
                                                     auto& vc = static_cast<DynamicViewVC&>(*locked);
                                                     auto ops = vc.delegates_.operationDelegate.lock();
                                                     // Taken out of the member before it is called, so
                                                     // one request answers its completion at most once
                                                     // and a completion that starts another sign-in finds
                                                     // the member free.
                                                     auto completion = std::exchange(vc.loginCompletion_, {});
                                                     if (error) {
                                                       if (ops) ops->onRegisterOperationFailed(apple);
                                                       vc.hideFullPageLoader();
                                                       if (completion)
                                                         completion(false, error);
                                                       else
                                                         vc.showErrorAlert(describeError(error), kOkUpper);
                                                     } else {
                                                       if (ops) ops->onRegisterOperationSucceeded(apple);
                                                       // The button is set only when the request came from
                                                       // onPressAppleSignIn with a button. A request
                                                       // started through socialSignInWithProvider has none
                                                       // here and leaves the next action to its own
                                                       // completion, so the action isn't run twice.
                                                       if (vc.currentlyPressedSignInButton_)
                                                         vc.runNextAction(vc.currentlyPressedSignInButton_.get());
                                                       if (completion) completion(true, nullptr);
                                                       vc.hideFullPageLoader();
                                                     }
                                                     vc.currentlyPressedSignInButton_.reset();
                                                   });
                                                 });
  });
}

void DynamicViewVC::didCompleteWithError(vendors::AuthorizationController&, std::exception_ptr error) {
  onMain([error](DynamicViewVC& self) {
    self.hideFullPageLoader();
    self.currentlyPressedSignInButton_.reset();
    // A completion gets every error, cancellation included, and nothing is shown. The filter on
    // codes below matters only when nobody asked for the result: 1001 then ends silently, while an
    // error of another type yields no code and falls through to the alert.
    if (auto completion = std::exchange(self.loginCompletion_, {})) {
      completion(false, error);
      return;
    }
    const auto code = authorizationErrorCode(error);
    // The user cancelled (1001) or nobody handled the request (1003): nothing to tell.
    if (code == 1001 || code == 1003) return;
    self.showErrorAlert("An error has occured while trying to log-in, please try again later.", kOkUpper);
  });
}

std::shared_ptr<ui::Window> DynamicViewVC::presentationAnchor(vendors::AuthorizationController&) {
  // The view is asked for only once it is loaded, so looking for a window never creates the view
  // as a side effect. Without a view or a window the result is null.
  ui::Window* window = isViewLoaded() ? view()->window() : nullptr;
  return window ? std::static_pointer_cast<ui::Window>(window->shared_from_this()) : nullptr;
}

// ---- Facebook and Google ---------------------------------------------------------------------

void DynamicViewVC::onPressFBSignInButton(OrvikButton* button) { onPressSocialSignIn(button, socialFacebook, {}); }
void DynamicViewVC::onPressFBSignIn(AccountCompletion completion) {
  onPressSocialSignIn(nullptr, socialFacebook, std::move(completion));
}
void DynamicViewVC::onPressGoogleSignInButton(OrvikButton* button) { onPressSocialSignIn(button, socialGoogle, {}); }
void DynamicViewVC::onPressGoogleSignIn(AccountCompletion completion) {
  onPressSocialSignIn(nullptr, socialGoogle, std::move(completion));
}

// Shared by Facebook and Google, with and without a button. Unlike the e-mail flows, a completion
// replaces the next action as well as the alert: the button's action runs only when no completion
// was given. The error, not the success flag, decides which way it goes.
void DynamicViewVC::onPressSocialSignIn(OrvikButton* button, std::int64_t loginProvider, AccountCompletion completion) {
  displayFullPageLoader();
  std::weak_ptr<ViewController> weak = weak_from_this();
  socialSignInWithProvider(loginProvider,
                           [weak, button = retained(button), completion](bool success, std::exception_ptr error) {
                             auto locked = weak.lock();
                             if (!locked) return;
                             auto& self = static_cast<DynamicViewVC&>(*locked);
                             self.hideFullPageLoader();
                             if (error)
                               self.failureAlert(error, completion, kOkLower);
                             else if (completion)
                               completion(success, nullptr);
                             else
                               self.runNextAction(button.get());
                           });
}

// Routes the social constants, which name the entry points, to the method for each provider. Those
// methods report with constants of their own, such as facebook and google, so the two sets must
// not be mixed when a provider is added.
void DynamicViewVC::socialSignInWithProvider(std::int64_t provider, AccountCompletion completion) {
  if (failWithoutLoginDelegate(completion)) return;
  switch (provider) {
    case socialFacebook:
      signInWithFacebook(std::move(completion));
      break;
    case socialGoogle:
      signInWithGoogle(std::move(completion));
      break;
    case socialApple:
      signInWithApple(std::move(completion));
      break;
    default:
      break;
  }
}

// Builds the single end point of a Facebook or Google sign-in. Whether it stops at the provider's
// sheet, at the account delegate or succeeds, the same function reports the outcome and answers
// the completion. It may be called on any thread, since it posts to the main run loop itself; a
// null error means success.
std::function<void(std::exception_ptr)> DynamicViewVC::thirdPartyFinish(std::int64_t provider,
                                                                        AccountCompletion completion) {
  std::weak_ptr<ViewController> weak = weak_from_this();
  return [weak, provider, completion](std::exception_ptr error) {
    platform::RunLoop::main().post([weak, provider, completion, error] {
      auto locked = weak.lock();
      if (!locked) return;
      auto ops = static_cast<DynamicViewVC&>(*locked).delegates_.operationDelegate.lock();
      if (ops) error ? ops->onRegisterOperationFailed(provider) : ops->onRegisterOperationSucceeded(provider);
      if (completion) completion(!error, error);
    });
  };
}

// Second half of the Facebook and Google flows: the provider's token is exchanged with the host's
// account delegate. The member pointer picks the delegate method, so both share this lookup. The
// delegate is checked again because it may have gone while the provider's sheet was open; finish
// then carries code 4, and the operation already reported as started is also reported as failed.
void DynamicViewVC::signInWithProviderToken(const std::string& token, TokenSignIn signIn,
                                            std::function<void(std::exception_ptr)> finish) {
  auto login = DynamicView::shared().loginDelegate();
  if (!login) {
    finish(operationsError(4, "Invalid module configuration"));
    return;
  }
  ((*login).*signIn)(token, std::shared_ptr<LoginConflictResolver>(self()), std::move(finish));
}

void DynamicViewVC::signInWithFacebook(AccountCompletion completion) {
  if (auto ops = delegates_.operationDelegate.lock()) ops->onRegisterOperationRequest(facebook, currentPageId());
  auto finish = thirdPartyFinish(facebook, std::move(completion));
  const char* noToken = "Could not connect with your Facebook account. Please try again later.";
  // The host installs no token provider when it offers no Facebook sign-in: nobody is asked and
  // nothing answers.
  const auto provider = DynamicView::shared().facebookTokenProvider();
  if (!provider) return;
  std::weak_ptr<ViewController> weak = weak_from_this();
  provider->logInFromViewController(this, [weak, finish, noToken](const std::optional<DynamicViewAccessToken>& token,
                                                                  bool cancelled, DynamicViewErrorRef error) {
    if (cancelled || !token || error) {
      // The order decides which reason the caller gets: a real error first, then cancellation,
      // then a missing token. A cancelled sheet that brings no token and no error therefore gives
      // -5 and not 7. Finish is called even if the controller is gone, and drops the answer by
      // itself in that case.
      finish(error       ? error
             : cancelled ? operationsError(-5, "The user canceled the sign-in flow")
                         : operationsError(7, noToken));
      return;
    }
    if (auto locked = weak.lock())
      static_cast<DynamicViewVC&>(*locked).signInWithProviderToken(
          token->value, &DynamicViewLoginDelegate::onRequestFBSignInWithIdentityToken, finish);
  });
}

// Follows signInWithFacebook, but this provider's callback has no cancelled flag. A cancelled
// sheet can therefore only show up as whatever error the provider passes, or, with neither token
// nor error, as code 7.
void DynamicViewVC::signInWithGoogle(AccountCompletion completion) {
  if (auto ops = delegates_.operationDelegate.lock()) ops->onRegisterOperationRequest(google, currentPageId());
  auto finish = thirdPartyFinish(google, std::move(completion));
  const char* noToken = "Could not connect with your Google account. Please try again later.";
  const auto provider = DynamicView::shared().googleTokenProvider();
  if (!provider) return;
  std::weak_ptr<ViewController> weak = weak_from_this();
  provider->logInFromViewController(
      this, [weak, finish, noToken](const std::optional<DynamicViewAccessToken>& token, DynamicViewErrorRef error) {
        if (!token || error) {
          finish(error ? error : operationsError(7, noToken));
          return;
        }
        if (auto locked = weak.lock())
          static_cast<DynamicViewVC&>(*locked).signInWithProviderToken(
              token->value, &DynamicViewLoginDelegate::onRequestGoogleSignInWithIdentityToken, finish);
      });
}

// ---- Magic link, connection code, one-time code, password reset, token ----------------------

void DynamicViewVC::onRequestMagicLinkFromButton(OrvikButton* button, const platform::net::URL& destination,
                                                 const std::string& emailAddress, bool badEmail,
                                                 AccountCompletion completion) {
  // Checked before the address and before the loader: without an account delegate the press ends
  // with code 4 even when the address is bad, and there is no loader to hide.
  if (failWithoutLoginDelegate(completion)) return;
  if (badEmail) {
    showErrorInvalidEmailErrorWithCompletion(std::move(completion));
    return;
  }
  displayFullPageLoader();
  std::weak_ptr<ViewController> weak = weak_from_this();
  DynamicView::shared().loginDelegate()->onRequestMagicLink(
      destination, emailAddress, [weak, button = retained(button), completion](DynamicViewErrorRef error) {
        platform::RunLoop::main().post([weak, button, completion, error] {
          auto locked = weak.lock();
          if (!locked) return;
          auto& self = static_cast<DynamicViewVC&>(*locked);
          if (error) {
            self.hideFullPageLoader();
            self.failureAlert(error, completion, kOkUpper);
            return;
          }
          // The next action starts while the loader still covers the page, and the loader goes
          // afterwards; the connection code and one-time code flows hide it first. The completion
          // is called last in all of them. Nothing is reported to the operation delegate for a
          // magic link.
          self.runNextAction(button.get());
          self.hideFullPageLoader();
          if (completion) completion(true, nullptr);
        });
      });
}

// Does in one method what the one-time code splits in two: loader, host request, reports and next
// action. The delegate check comes first, so a failure there needs neither a report nor the loader
// hidden.
void DynamicViewVC::onSubmitConnectionCode(const std::string& code, OrvikButton* button, AccountCompletion completion) {
  if (failWithoutLoginDelegate(completion)) return;
  displayFullPageLoader();
  if (auto ops = delegates_.operationDelegate.lock()) ops->onLoginOperationRequest(connectionCode, currentPageId());
  std::weak_ptr<ViewController> weak = weak_from_this();
  DynamicView::shared().loginDelegate()->onSubmitConnectionCode(
      code, [weak, button = retained(button), completion](DynamicViewErrorRef error) {
        platform::RunLoop::main().post([weak, button, completion, error] {
          auto locked = weak.lock();
          if (!locked) return;
          auto& self = static_cast<DynamicViewVC&>(*locked);
          auto ops = self.delegates_.operationDelegate.lock();
          if (error) {
            if (ops) ops->onLoginOperationFailed(connectionCode);
            self.hideFullPageLoader();
            self.failureAlert(error, completion, kOkUpper);
            return;
          }
          if (ops) ops->onLoginOperationSucceeded(connectionCode);
          self.hideFullPageLoader();
          self.runNextAction(button.get());
          if (completion) completion(true, nullptr);
        });
      });
}

void DynamicViewVC::onRequestOneTimeCodeFromButton(OrvikButton* button, const std::string& emailAddress, bool badEmail,
                                                   AccountCompletion completion) {
  if (badEmail) {
    showErrorInvalidEmailErrorWithCompletion(std::move(completion));
    return;
  }
  displayFullPageLoader();
  std::weak_ptr<ViewController> weak = weak_from_this();
  requestOneTimeCodeWithEmail(emailAddress,
                              [weak, button = retained(button), completion](bool, std::exception_ptr error) {
                                // requestOneTimeCodeWithEmail answers on the host's thread, so the
                                // move to the main run loop has to happen here, before the loader
                                // is touched. A missing account delegate takes the same way: code
                                // 4 arrives at once, and the posted work hides the loader and
                                // tells the caller or the user.
                                platform::RunLoop::main().post([weak, button, completion, error] {
                                  auto locked = weak.lock();
                                  if (!locked) return;
                                  auto& self = static_cast<DynamicViewVC&>(*locked);
                                  self.hideFullPageLoader();
                                  if (error) {
                                    self.failureAlert(error, completion, kOkUpper);
                                    return;
                                  }
                                  self.runNextAction(button.get());
                                  if (completion) completion(true, nullptr);
                                });
                              });
}

void DynamicViewVC::requestOneTimeCodeWithEmail(const std::string& emailAddress, AccountCompletion completion) {
  if (failWithoutLoginDelegate(completion)) return;
  // Captures the completion and nothing of the controller, so it is called even after the
  // controller has been released. A caller that touches views must post to the main run loop and
  // check the controller itself, as onRequestOneTimeCodeFromButton does.
  DynamicView::shared().loginDelegate()->onRequestOneTimeCode(emailAddress, [completion](DynamicViewErrorRef error) {
    if (completion) completion(!error, error);
  });
}

void DynamicViewVC::onSubmitOneTimeCode(const std::string& code, const std::string& emailAddress, OrvikButton* button,
                                        AccountCompletion completion) {
  displayFullPageLoader();
  std::weak_ptr<ViewController> weak = weak_from_this();
  // No posting here, unlike the request for the code: submitOneTimeCode has already moved the
  // host's answer to the main run loop. Only the missing-delegate failure arrives directly, within
  // this call.
  submitOneTimeCode(code, emailAddress, [weak, button = retained(button), completion](bool, std::exception_ptr error) {
    auto locked = weak.lock();
    if (!locked) return;
    auto& self = static_cast<DynamicViewVC&>(*locked);
    self.hideFullPageLoader();
    if (error) {
      self.failureAlert(error, completion, kOkUpper);
      return;
    }
    self.runNextAction(button.get());
    if (completion) completion(true, nullptr);
  });
}

// Counts as a sign-in for the operation delegate, whereas asking for the code isn't reported at
// all. The report comes before the completion, so the operation delegate knows the outcome before
// the next action opens another page.
void DynamicViewVC::submitOneTimeCode(const std::string& code, const std::string& emailAddress,
                                      AccountCompletion completion) {
  if (failWithoutLoginDelegate(completion)) return;
  if (auto ops = delegates_.operationDelegate.lock()) ops->onLoginOperationRequest(oneTimeCode, currentPageId());
  std::weak_ptr<ViewController> weak = weak_from_this();
  DynamicView::shared().loginDelegate()->onSubmitOneTimeCode(
      code, emailAddress, [weak, completion](DynamicViewErrorRef error) {
        platform::RunLoop::main().post([weak, completion, error] {
          auto locked = weak.lock();
          if (!locked) return;
          auto ops = static_cast<DynamicViewVC&>(*locked).delegates_.operationDelegate.lock();
          if (ops) error ? ops->onLoginOperationFailed(oneTimeCode) : ops->onLoginOperationSucceeded(oneTimeCode);
          if (completion) completion(!error, error);
        });
      });
}

void DynamicViewVC::requestResetPasswordWithEmail(const std::string& emailAddress, AccountCompletion completion) {
  // No configuration check here: without an account delegate the request reaches nobody and
  // nothing answers.
  auto login = DynamicView::shared().loginDelegate();
  if (!login) return;
  login->requestResetPasswordWithEmail(emailAddress, [completion](DynamicViewErrorRef error) {
    if (completion) completion(!error, error);
  });
}

void DynamicViewVC::getAccessTokenWithCompletion(OptionalTextCompletion completion) {
  if (auto login = DynamicView::shared().loginDelegate()) {
    // The completion goes to the delegate as it is, so it runs on whatever thread the delegate
    // answers on and doesn't depend on this controller. Without a delegate it is answered at once
    // with no token.
    login->getAccessTokenWithCompletion(std::move(completion));
    return;
  }
  DYNAMIC_VIEW_LOG_INFO("DynamicViewSDK has no login delegate");
  if (completion) completion(std::nullopt);
}

// Unlike failureAlert, this shows the alert even when there is a completion, so a caller shouldn't
// show a message of its own. The completion gets code 3 with an empty text; the reason is in the
// error's extra values, under "reason". It is posted, so it runs after this method has returned.
void DynamicViewVC::showErrorInvalidEmailErrorWithCompletion(AccountCompletion completion) {
  auto alert = ui::AlertController::make("Error", "Please enter a valid email address.");
  alert->addAction(
      {.title = kOkUpper, .style = ui::AlertActionStyle::Default, .handler = [](const ui::AlertAction&) {}});
  presentAlert(alert);
  // The caller hears of it once the alert is on screen.
  if (completion)
    onMain([completion](DynamicViewVC&) {
      completion(false, std::make_exception_ptr(DynamicViewError(3, "", {{"reason", "Invalid email"}})));
    });
}

// ---- Profile, tracking, permissions, rating, surveys -----------------------------------------

void DynamicViewVC::onRequestCreateProfileFromButton(OrvikButton* button,
                                                     const std::optional<std::string>& displayName) {
  // A missing name and a short one get the same alert. The limit counts UTF-16 units, not
  // characters: "Al" gives 2 and is refused, "Ali" gives 3 and passes, and so does one letter
  // followed by a four-byte emoji, 1 + 2.
  if (!displayName || utf16Length(*displayName) < 3) {
    showErrorAlert("Your display name must be at least 3 characters long.", kOkLower);
    return;
  }
  if (!DynamicView::shared().loginDelegate()) return;
  const auto profile = DynamicView::shared().profileDelegate();
  if (!profile) {
    // Nobody would answer: say so instead of locking the screen behind the loader.
    DYNAMIC_VIEW_LOG_INFO("DynamicViewSDK has no profile delegate");
    showErrorAlert("Invalid module configuration", kOkLower);
    return;
  }
  displayFullPageLoader();
  std::weak_ptr<ViewController> weak = weak_from_this();
  profile->onRequestCreateProfileWithDisplayName(
      displayName, [weak, button = retained(button)](bool success, const std::string& message) {
        platform::RunLoop::main().post([weak, button, success, message] {
          auto locked = weak.lock();
          if (!locked) return;
          auto& self = static_cast<DynamicViewVC&>(*locked);
          if (success) {
            // Registered and not yet validated before the next action is chosen.
            if (self.statusHandler_) {
              self.statusHandler_->updateIsRegisteredStatusWithValue(true);
              self.statusHandler_->updateIsValidatedStatusWithValue(false);
            }
            // Runs after the status update, since the next action may depend on it, and under the
            // loader, which is hidden once the action has been started. On failure the loader goes
            // first so that the alert isn't shown over it.
            self.runNextAction(button.get());
            self.hideFullPageLoader();
          } else {
            self.hideFullPageLoader();
            self.showErrorAlert(message, kOkLower);
          }
        });
      });
}

void DynamicViewVC::onPressRequestTrackingPermission(OrvikButton*) {
  auto permissions = DynamicView::shared().userPermissionDelegate();
  if (!permissions) return;
  std::weak_ptr<ViewController> weak = weak_from_this();
  // The callback carries no answer: the flow moves to the next page whether or not the user
  // allowed tracking. It goes through onRequestNext and not through the button's next action, so
  // the button isn't used.
  permissions->requestTrackingPermissionOnCompletion([weak] {
    platform::RunLoop::main().post([weak] {
      if (auto self = weak.lock()) static_cast<DynamicViewVC&>(*self).onRequestNext();
    });
  });
}

void DynamicViewVC::requestPermission(std::int64_t type, std::function<void(bool granted)> completion) {
  if (auto ops = delegates_.operationDelegate.lock()) ops->onPermissionRequestOperationStarted(type, currentPageId());
  std::weak_ptr<ViewController> weak = weak_from_this();
  // One answer function serves every permission type. It posts to the main run loop, so the
  // requester may call it from any thread, and it reports to the operation delegate before it
  // tells the caller.
  auto answer = [weak, type, completion](bool granted) {
    platform::RunLoop::main().post([weak, type, completion, granted] {
      auto locked = weak.lock();
      if (!locked) return;
      auto ops = static_cast<DynamicViewVC&>(*locked).delegates_.operationDelegate.lock();
      if (granted) {
        if (ops) ops->onPermissionRequestOperationSucceeded(type);
        // Only a granted notification permission is passed on to the host's permission delegate;
        // the other types end with the operation report and the completion.
        if (type == static_cast<std::int64_t>(DynamicViewPermissionRequestType::notification))
          if (auto permissions = DynamicView::shared().userPermissionDelegate())
            permissions->notificationDidGrantPermission();
      } else if (ops) {
        ops->onPermissionRequestOperationFailed(type);
      }
      if (completion) completion(granted);
    });
  };
  auto& requester = *permissionRequester_;
  switch (type) {
    case 0:
      requester.requestNotificationPermissionWithCompletionHandler(answer);
      break;
    case 1:
      requester.requestReadPhotoLibraryPermissionWithCompletionHandler(answer);
      break;
    case 2:
      requester.requestCameraPermissionWithCompletionHandler(answer);
      break;
    case 3:
      requester.requestMicrophonePermissionWithCompletionHandler(answer);
      break;
    case 4:
      requester.requestLocationPermissionWithCompletionHandler(answer);
      break;
    case 5:
      requester.requestSpeechRecognitionPermissionWithCompletionHandler(answer);
      break;
    default:
      // An unknown type is treated as refused, so the start already reported still gets its end.
      // Type 9, for example, is reported as started, then as failed, and the completion gets
      // false.
      answer(false);
      break;
  }
}

void DynamicViewVC::requestRatingWithCompletion(RatingCompletion completion) {
  // Taken before the start is reported, so the time spent in the operation delegate's own handler
  // is part of the measured duration.
  const auto start = platform::Clock::shared().now();
  if (auto ops = delegates_.operationDelegate.lock()) ops->onRatingRequestOperationStartedFromPageId(currentPageId());
  // The operation delegate is captured here, weakly, in place of the controller: the outcome is
  // still reported and the completion still called when the controller is released before the
  // rating request ends.
  std::weak_ptr<DynamicViewOperationDelegate> operations = delegates_.operationDelegate;
  ratingRequester_->requestRatingFrom(this, [operations, start, completion](DynamicViewErrorRef error) {
    const double seconds = std::chrono::duration<double>(platform::Clock::shared().now() - start).count();
    // Whole milliseconds, with the fraction cut off and not rounded: 1.2349 seconds gives 1234,
    // and an answer within less than a millisecond gives 0.
    const auto milliseconds = static_cast<std::int64_t>(seconds * 1000);  // truncated towards zero
    if (auto ops = operations.lock()) {
      if (error)
        ops->onRatingRequestOperationFailed(milliseconds, describeError(error));
      else
        ops->onRatingRequestOperationSucceeded(milliseconds);
    }
    if (completion) completion(error);
  });
}

// Without a survey repository the result is an empty list, so a caller can't tell from it whether
// there is no repository or whether the repository had no answers to give.
std::vector<std::string> DynamicViewVC::getSurveyAnswersForSurveyId(const std::string& surveyId) {
  if (const auto& repository = DynamicView::shared().surveyRepository())
    return repository->getSurveyAnswersForSurveyId(surveyId);
  return {};
}

void DynamicViewVC::saveAnswers(const std::vector<std::string>& answers, const std::string& surveyId,
                                OrvikButton* button) {
  // Saved before the next action runs, so that the page it opens can already read these answers.
  // Without a repository the answers are dropped and the user still moves on.
  if (const auto& repository = DynamicView::shared().surveyRepository()) repository->saveAnswers(answers, surveyId);
  runNextAction(button);
}

// The observer is passed weakly, so registering doesn't keep it alive; its owner must hold it for
// as long as it wants to be told. Without a repository nothing is registered, and a repository
// installed later won't know of it.
void DynamicViewVC::addSurveyAnswerObserver(std::weak_ptr<SurveyAnswerObserver> observer) {
  if (const auto& repository = DynamicView::shared().surveyRepository())
    repository->addSurveyAnswerObserver(std::move(observer));
}

// Called by the host through the resolver it receives with an Apple, Facebook or Google token. The
// user decides: "Sign in" answers true and "Cancel" answers false. The host may call from any
// thread, as the alert is built on the main run loop; if the controller is gone by then, no alert
// appears and the completion isn't called.
void DynamicViewVC::solveLoginConflictWithCompletion(std::function<void(bool)> completion) {
  onMain([completion = std::move(completion)](DynamicViewVC& self) {
    auto alert = ui::AlertController::make(L10n::getTranslationForKey("account_conflict_resolution_title"),
                                           L10n::getTranslationForKey("account_conflict_resolution_message"));
    alert->addAction(
        {.title = "Cancel", .style = ui::AlertActionStyle::Cancel, .handler = [completion](const ui::AlertAction&) {
           if (completion) completion(false);
         }});
    alert->addAction({.title = "Sign in",
                      .style = ui::AlertActionStyle::Destructive,
                      .handler = [completion](const ui::AlertAction&) {
                        if (completion) completion(true);
                      }});
    self.presentAlert(alert);
  });
}

}  // namespace orvik
