/*
 * Wraps the host's view or controller for the renderer, and forwards what that view asks to the
 * slide's handler. Sign-in and code requests become coroutines launched in the adapter's scope:
 * runSlideFlow turns the slide's callback into something awaitable, and completeFlow or
 * completeFlowWithSuccess reports the outcome to the host. Permission requests take a similar path
 * and end in a plain bool. The other calls go straight to the slide's handler without a task.
 */
#include <OrvikPublishingSDK/OrvikEmbeddedUIElement.h>

#include <OrvikPublishingSDK/AccountErrorCode.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Core/Task.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Views/ViewController.h>

namespace orvik::sdk {

namespace {

using platform::Task;

/// A slide flow that reported neither an error nor success.
constexpr std::string_view kUnsuccessfulFlow = "The screen's flow ended without success";

// Bridges the slide's callback to a coroutine: `start` receives a completion that resumes the
// continuation, so the caller sees a normal return on success and an exception otherwise.
Task<void> runSlideFlow(std::function<void(EmbeddedUIElementActionHandler::LoginCompletion)> start) {
  platform::UniqueFunction<void(platform::Continuation<void>)> body =
      [start = std::move(start)](platform::Continuation<void> done) {
        start([done](bool success, std::exception_ptr error) {
          // The error is tested first and wins over the flag: (true, error) throws that error,
          // (false, none) throws the OrvikError below, and only (true, none) resumes normally.
          if (error) {
            done.resumeThrowing(error);
          } else if (!success) {
            // Without this, a flow that failed quietly would reach the app as a success.
            done.resumeThrowing(
                std::make_exception_ptr(OrvikError("OrvikPublishingSDK", 1, std::string(kUnsuccessfulFlow))));
          } else {
            done.resume();
          }
        });
      };
  co_await platform::withContinuation<void>(std::move(body));
}

// Both parameters are taken by value, so they live in the coroutine frame for the whole flow,
// after the call that launched it has returned.
Task<void> completeFlow(std::function<void(EmbeddedUIElementActionHandler::LoginCompletion)> start,
                        OrvikEmbeddedUIElementActionHandler::ErrorCompletion completion) {
  std::exception_ptr error;
  try {
    co_await runSlideFlow(std::move(start));
  } catch (...) {
    // Every failure lands here, a cancellation thrown at the await included, so the host still
    // gets its completion.
    error = std::current_exception();
  }
  // Called outside the try block: an exception from the host's own completion is not caught above
  // and can't lead to a second call. With an empty completion the flow still runs and its outcome
  // is dropped.
  if (completion) completion(error);
}

// Same course as completeFlow, for hosts that want a flag beside the error.
Task<void> completeFlowWithSuccess(std::function<void(EmbeddedUIElementActionHandler::LoginCompletion)> start,
                                   OrvikEmbeddedUIElementActionHandler::SuccessCompletion completion) {
  std::exception_ptr error;
  try {
    co_await runSlideFlow(std::move(start));
  } catch (...) {
    error = std::current_exception();
  }
  // The flag is derived from the error, so the two can't disagree: a finished flow gives (true,
  // none), a failed or cancelled one (false, error).
  if (completion) completion(error == nullptr, error);
}

// Holds the slide's handler through its own shared pointer, so the request doesn't depend on the
// adapter staying alive. The host learns only granted or not, since a failure is reported as
// false.
Task<void> askPermission(std::shared_ptr<EmbeddedUIElementActionHandler> adaptee, std::int64_t type,
                         std::function<void(bool)> completion) {
  platform::UniqueFunction<void(platform::Continuation<bool>)> body = [adaptee,
                                                                       type](platform::Continuation<bool> granted) {
    adaptee->requestPermission(type, [granted](bool value) { granted.resume(value); });
  };
  bool granted = false;
  try {
    granted = co_await platform::withContinuation<bool>(std::move(body));
  } catch (...) {
    granted = false;  // a screen that dropped the request grants nothing
  }
  if (completion) completion(granted);
}

// A coroutine rather than a direct call, so that a refusal reaches the host from a flow task as
// other permission answers do, and not from inside requestPermissionFor.
Task<void> refusePermission(std::function<void(bool)> completion) {
  if (completion) completion(false);
  // Makes this function a coroutine; without it there would be no task to return.
  co_return;
}

}  // namespace

const std::vector<OrvikEmbeddedUIElementPermissionRequestType>& allPermissionRequestTypes() {
  using T = OrvikEmbeddedUIElementPermissionRequestType;
  // Built once on the first call, with initialization that is thread-safe in C++; the returned
  // reference stays valid afterwards. A new permission kind has to be added here and to the upper
  // bound in permissionRequestTypeFromRawValue.
  static const std::vector<T> all = {T::notification, T::readPhotoLibrary, T::camera,
                                     T::microphone,   T::location,         T::speechRecognition};
  return all;
}

std::optional<OrvikEmbeddedUIElementPermissionRequestType> permissionRequestTypeFromRawValue(int raw) {
  // The bounds follow the enumeration: 5 gives speechRecognition, 6 and -1 give none.
  // requestPermissionFor uses this same check to reject values that were cast into the enum.
  if (raw >= 0 && raw <= 5) return static_cast<OrvikEmbeddedUIElementPermissionRequestType>(raw);
  return std::nullopt;
}

OrvikEmbeddedUIElement::OrvikEmbeddedUIElement(std::shared_ptr<platform::ui::View> view)
    : elementType_(OrvikEmbeddedUIElementType::view), object_(std::move(view)) {
  platform::assertOnMainLoop();
}

OrvikEmbeddedUIElement::OrvikEmbeddedUIElement(std::shared_ptr<platform::ui::ViewController> viewController)
    : elementType_(OrvikEmbeddedUIElementType::viewController), object_(std::move(viewController)) {
  platform::assertOnMainLoop();
}

// Reported as a view controller, because what object_ ends up holding is the new controller around
// the hosted view. Code that reads the element therefore has only two kinds to handle.
OrvikEmbeddedUIElement::OrvikEmbeddedUIElement(platform::ui::decl::AnyView view)
    : elementType_(OrvikEmbeddedUIElementType::viewController) {
  platform::assertOnMainLoop();
  auto controller = std::make_shared<platform::ui::ViewController>();
  controller->setView(std::make_shared<platform::ui::decl::HostingView>(std::move(view)));
  // object_ is default-constructed until this assignment, as the initializer list sets only the
  // type.
  object_ = std::move(controller);
}

// The raw type and the alternative held by the object must agree: type 0 with a view controller
// gives none, as does type 2 with anything. It uses the private constructor, so unlike the public
// ones it doesn't assert the main run loop.
std::optional<OrvikEmbeddedUIElement> OrvikEmbeddedUIElement::make(int type, EmbeddedObject object) {
  if (type == 0 && std::holds_alternative<std::shared_ptr<platform::ui::View>>(object)) {
    return OrvikEmbeddedUIElement(OrvikEmbeddedUIElementType::view, std::move(object));
  }
  if (type == 1 && std::holds_alternative<std::shared_ptr<platform::ui::ViewController>>(object)) {
    return OrvikEmbeddedUIElement(OrvikEmbeddedUIElementType::viewController, std::move(object));
  }
  return std::nullopt;
}

EmbeddedUIElement OrvikEmbeddedUIElement::dynamicViewElement() const {
  // The enum's numbers are passed on as they are, view as 0 and viewController as 1, so
  // renumbering the enum would change what the renderer receives.
  return EmbeddedUIElement(static_cast<std::uint64_t>(elementType_), object_);
}

EmbeddedUIElementActionHandlerAdapter::~EmbeddedUIElementActionHandlerAdapter() { flows_.cancelAndJoin(); }

void EmbeddedUIElementActionHandlerAdapter::sendEventWithActionType(const std::string& actionType,
                                                                    const std::string& actionValue) {
  // Adds the identifier of this element, which the host's view doesn't pass itself.
  adaptee_->sendCustomEventWithActionType(actionType, actionValue, identifier_);
}

void EmbeddedUIElementActionHandlerAdapter::proceedToNextSlide() { adaptee_->proceedToNextSlide(); }
void EmbeddedUIElementActionHandlerAdapter::close() { adaptee_->close(); }
void EmbeddedUIElementActionHandlerAdapter::closeAll() { adaptee_->closeAll(); }
void EmbeddedUIElementActionHandlerAdapter::navigateToTarget(const std::string& target) {
  adaptee_->navigateToTarget(target);
}

// Returns once the flow is launched; the outcome arrives only through the completion. Launching in
// flows_ is what lets the destructor cancel the flow and wait for it.
void EmbeddedUIElementActionHandlerAdapter::runFlow(Flow start, ErrorCompletion completionHandler) {
  flows_.launch(completeFlow(std::move(start), std::move(completionHandler)));
}

void EmbeddedUIElementActionHandlerAdapter::runFlowWithSuccess(Flow start, SuccessCompletion completion) {
  flows_.launch(completeFlowWithSuccess(std::move(start), std::move(completion)));
}

void EmbeddedUIElementActionHandlerAdapter::loginFacebookWithCompletionHandler(ErrorCompletion completionHandler) {
  // Captures a copy of the shared pointer and not `this`, a rule for all flows here: a flow must
  // be able to finish without touching the adapter.
  runFlow([adaptee = adaptee_](auto done) { adaptee->loginFacebook(std::move(done)); }, std::move(completionHandler));
}

void EmbeddedUIElementActionHandlerAdapter::loginAppleWithCompletionHandler(ErrorCompletion completionHandler) {
  runFlow([adaptee = adaptee_](auto done) { adaptee->loginApple(std::move(done)); }, std::move(completionHandler));
}

void EmbeddedUIElementActionHandlerAdapter::loginGoogleWithCompletionHandler(ErrorCompletion completionHandler) {
  runFlow([adaptee = adaptee_](auto done) { adaptee->loginGoogle(std::move(done)); }, std::move(completionHandler));
}

void EmbeddedUIElementActionHandlerAdapter::loginEmail(const std::string& email, const std::string& password,
                                                       ErrorCompletion completionHandler) {
  // The credentials go to the screen only: never logged or kept beyond the call.
  runFlow([adaptee = adaptee_, email, password](auto done) { adaptee->loginEmail(email, password, std::move(done)); },
          std::move(completionHandler));
}

void EmbeddedUIElementActionHandlerAdapter::requestMagicLinkWithUrl(const platform::net::URL& url,
                                                                    const std::string& email,
                                                                    ErrorCompletion completionHandler) {
  // The URL and the address are captured by value, because the references may be gone by the time
  // the flow calls the slide.
  runFlow([adaptee = adaptee_, url, email](auto done) { adaptee->requestMagicLink(url, email, std::move(done)); },
          std::move(completionHandler));
}

void EmbeddedUIElementActionHandlerAdapter::submitConnectionCodeWithCode(const std::string& code,
                                                                         ErrorCompletion completionHandler) {
  runFlow([adaptee = adaptee_, code](auto done) { adaptee->submitConnectionCode(code, std::move(done)); },
          std::move(completionHandler));
}

void EmbeddedUIElementActionHandlerAdapter::requestOneTimeCodeWithEmail(const std::string& email,
                                                                        ErrorCompletion completionHandler) {
  runFlow([adaptee = adaptee_, email](auto done) { adaptee->requestOneTimeCode(email, std::move(done)); },
          std::move(completionHandler));
}

void EmbeddedUIElementActionHandlerAdapter::submitOneTimeCodeWithCode(const std::string& code, const std::string& email,
                                                                      ErrorCompletion completionHandler) {
  runFlow([adaptee = adaptee_, code, email](auto done) { adaptee->submitOneTimeCode(code, email, std::move(done)); },
          std::move(completionHandler));
}

// Answered within the call, on the caller's thread: the answers the slide's handler has for this
// survey are paired with the id.
OrvikSurvey EmbeddedUIElementActionHandlerAdapter::surveyForId(const std::string& surveyId) {
  return OrvikSurvey(surveyId, adaptee_->getSurveyAnswersForSurveyId(surveyId));
}

void EmbeddedUIElementActionHandlerAdapter::saveAnswers(const std::vector<std::string>& answers,
                                                        const std::string& surveyId) {
  adaptee_->saveAnswers(answers, surveyId);
}

// The callback is handed to the slide's handler and is not part of flows_, so the adapter's
// destructor neither clears it nor waits for it. The wrapper captures only the callback, not the
// adapter.
void EmbeddedUIElementActionHandlerAdapter::setSurveyUpdatesCallback(std::function<void(const OrvikSurvey&)> callback) {
  adaptee_->setSurveyUpdatesCallback(
      [callback = std::move(callback)](const std::string& surveyId, const std::vector<std::string>& answers) {
        platform::assertOnMainLoop();
        // An empty callback still installs a wrapper, which then ignores each update.
        if (callback) callback(OrvikSurvey(surveyId, answers));
      });
}

void EmbeddedUIElementActionHandlerAdapter::requestPermissionFor(OrvikEmbeddedUIElementPermissionRequestType type,
                                                                 std::function<void(bool)> completionHandler) {
  // The enum can hold any int through a cast, so the value is checked again: 6 is refused below,
  // while 2 goes on to the slide as the camera request.
  const int raw = static_cast<int>(type);
  if (!permissionRequestTypeFromRawValue(raw)) {
    // Not a permission kind: the screen is never asked.
    flows_.launch(refusePermission(std::move(completionHandler)));
    return;
  }
  flows_.launch(askPermission(adaptee_, raw, std::move(completionHandler)));
}

// Makes the same slide call as loginFacebookWithCompletionHandler; only the form of the completion
// differs. The variants below pair up with their counterparts in the same way.
void EmbeddedUIElementActionHandlerAdapter::loginFacebookWithCompletion(SuccessCompletion completion) {
  runFlowWithSuccess([adaptee = adaptee_](auto done) { adaptee->loginFacebook(std::move(done)); },
                     std::move(completion));
}

void EmbeddedUIElementActionHandlerAdapter::loginGoogleWithCompletion(SuccessCompletion completion) {
  runFlowWithSuccess([adaptee = adaptee_](auto done) { adaptee->loginGoogle(std::move(done)); }, std::move(completion));
}

void EmbeddedUIElementActionHandlerAdapter::loginAppleWithCompletion(SuccessCompletion completion) {
  runFlowWithSuccess([adaptee = adaptee_](auto done) { adaptee->loginApple(std::move(done)); }, std::move(completion));
}

void EmbeddedUIElementActionHandlerAdapter::loginEmailWithCompletion(const std::string& email,
                                                                     const std::string& password,
                                                                     SuccessCompletion completion) {
  // Email and password are copied into the closure, since the flow may start after this call has
  // returned.
  runFlowWithSuccess(
      [adaptee = adaptee_, email, password](auto done) { adaptee->loginEmail(email, password, std::move(done)); },
      std::move(completion));
}

}  // namespace orvik::sdk
