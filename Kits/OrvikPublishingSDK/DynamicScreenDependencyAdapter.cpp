/*
 * Answers the requests of a dynamic screen's renderer: account actions, tracking permission,
 * profile creation, bundled images and videos, logs and survey answers. Account, tracking and
 * profile requests become coroutines launched into `operations_` and report through the renderer's
 * completion handler; shutdown and destruction cancel and join them. Resource, log and survey
 * calls are served directly within the call. The coroutines defined here take copies of what they
 * need and not the adapter itself. Survey updates flow the other way, from the repository through
 * the adapter to the renderer's observers.
 */
#include <OrvikPublishingSDK/DynamicScreenDependencyAdapter.h>

#include <OrvikPublishingSDK/AccountErrorCode.h>
#include <OrvikPublishingSDK/CompletionTasks.h>

#include <Logger/OrvikErrorLogReporter.h>

#include <Platform/Core/Executor.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/UI/Graphics/Image.h>

#include <algorithm>

namespace orvik {

namespace {

using platform::Task;

// The counterpart of `completeWithError` for handlers that take a flag and a text: success gives
// true with an empty message, a failure gives false with the error's localized description.
Task<void> completeWithMessage(Task<void> operation, SuccessMessageCompletion completion) {
  std::exception_ptr error;
  try {
    co_await std::move(operation);
  } catch (...) {
    error = std::current_exception();
  }
  // Without a handler the operation has still run to its end; only the report is skipped.
  if (!completion) co_return;
  if (error) {
    completion(false, errorLocalizedDescription(error));
  } else {
    completion(true, "");
  }
}

// Turns the resolver's callback into an awaitable answer. The coroutine stays suspended until the
// callback resumes it, and both the parameter and the lambda keep the resolver alive meanwhile.
Task<bool> askRenderer(std::shared_ptr<LoginConflictResolver> resolver) {
  platform::UniqueFunction<void(platform::Continuation<bool>)> ask = [resolver](platform::Continuation<bool> answer) {
    resolver->solveLoginConflictWithCompletion([answer](bool value) { answer.resume(value); });
  };
  co_return co_await platform::withContinuation<bool>(std::move(ask));
}

// Signs in with a provider token and settles an account conflict if one comes back. The parameters
// are values because the coroutine can outlive the call that started it, when a reference to the
// token would dangle. Errors of either step pass to the awaiting `completeWithError`.
Task<void> signInSettlingConflict(std::shared_ptr<AccountManager> manager, OrvikAuthenticationProvider provider,
                                  std::string token, std::shared_ptr<LoginConflictResolver> resolver) {
  auto signIn = manager->signIn(provider, std::move(token));
  auto handler = co_await std::move(signIn);
  // No handler means there is no conflict left to answer here, so the sign-in is finished.
  if (!handler) co_return;
  // The host set no resolver of its own: the screen's resolver decides. A screen without one
  // refuses the conflict.
  bool answer = false;
  if (resolver) answer = co_await askRenderer(resolver);
  // The handler is answered for a refusal too, so false is sent on and not merely dropped.
  // Whatever this step throws becomes the result the renderer sees.
  auto settle = handler->answerConflict(answer);
  co_await std::move(settle);
}

// Fetches the access token for the renderer. The handler is called after the try block whether or
// not the request failed, with `token` still empty if it threw.
Task<void> tokenForRenderer(std::shared_ptr<AccountManager> manager, OptionalTextCompletion completion) {
  std::optional<std::string> token;
  try {
    auto request = manager->accessToken();
    token = co_await std::move(request);
  } catch (...) {
    // The renderer takes no error here: no token is the answer.
  }
  if (completion) completion(token);
}

Task<void> trackingThenComplete(std::function<Task<void>()> requestTracking, VoidCompletion completion) {
  try {
    // With no request function set, the handler is called straight away. Creating the task also
    // happens inside the try, so an exception from that call is swallowed like one from the
    // awaited request.
    if (requestTracking) {
      auto request = requestTracking();
      co_await std::move(request);
    }
  } catch (...) {
    // The request reports nothing; the screen goes on either way.
  }
  if (completion) completion();
}

// Finishes once the delegate has been asked, not once it has answered: the answer comes later
// through the captured handler. Joining the operations therefore does not wait for the host's
// reply.
Task<void> createProfile(std::shared_ptr<OrvikProfileDelegate> delegate, std::optional<std::string> displayName,
                         SuccessMessageCompletion completion) {
  if (!delegate) {
    if (completion) completion(false, std::string(DynamicScreenDependencyAdapter::kNoProfileDelegateMessage));
    co_return;
  }
  delegate->onRequestCreateProfileWithDisplayName(displayName, [completion](bool success, std::string message) {
    if (completion) completion(success, message);
  });
}

}  // namespace

// `accountManager` and `surveyRepository` are used without a check and must be set. The function
// members, the log reporter and the bundle folder may be empty; the methods that use them then do
// nothing, return none or false, or complete at once.
DynamicScreenDependencyAdapter::DynamicScreenDependencyAdapter(Dependencies dependencies)
    : dependencies_(std::move(dependencies)) {}

// The body runs before the members are destroyed, so the operations are joined while the
// dependencies still exist.
DynamicScreenDependencyAdapter::~DynamicScreenDependencyAdapter() { operations_.cancelAndJoin(); }

// Ends the operations ahead of destruction. The destructor joins again, so `cancelAndJoin` must
// bear a second call.
void DynamicScreenDependencyAdapter::shutdown() { operations_.cancelAndJoin(); }

void DynamicScreenDependencyAdapter::start(Task<void> operation) { operations_.launch(std::move(operation)); }

// Accepts a name only as a single path component, so that appending it cannot lead out of the
// bundle folder. "hero" passes; an empty name, "a/b" and "../hero" do not, and neither does
// "v1..2", because two dots in a row are refused anywhere.
bool DynamicScreenDependencyAdapter::isSafeResourceName(std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos) {
    return false;
  }
  return std::none_of(name.begin(), name.end(), [](char c) {
    // Where char is signed, the bytes of non-ASCII UTF-8 letters are negative and would count as
    // below 0x20; the cast keeps such names valid while control characters are still refused.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
  });
}

std::optional<std::string> DynamicScreenDependencyAdapter::getInstallationID() {
  if (!dependencies_.installationId) return std::nullopt;
  return dependencies_.installationId();
}

std::optional<platform::ui::Image> DynamicScreenDependencyAdapter::getImageByName(const std::string& name) {
  if (!isSafeResourceName(name) || dependencies_.dataBundleFolder.empty()) return std::nullopt;
  // The best scale first, as the platform's own named lookup does.
  for (const std::string suffix : {"@3x.png", "@2x.png", ".png"}) {
    const auto path = dependencies_.dataBundleFolder / (name + suffix);
    std::optional<std::string> bytes;
    try {
      bytes = platform::readFile(path, kMaxImageBytes);
    } catch (...) {
      // A file that cannot be read does not end the search, and neither does one that is absent or
      // does not decode; the next suffix is tried.
      continue;
    }
    if (!bytes) continue;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->data());
    auto bitmap = platform::ui::Bitmap::decodePNG(std::span<const std::uint8_t>(data, bytes->size()));
    if (!bitmap) continue;
    const double scale = suffix == "@3x.png" ? 3 : suffix == "@2x.png" ? 2 : 1;
    return platform::ui::Image(std::move(*bitmap), scale);
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> DynamicScreenDependencyAdapter::getVideoByName(const std::string& name) {
  // The same name rule as for images, but nothing is appended, so the name must bring its own
  // extension.
  if (!isSafeResourceName(name) || dependencies_.dataBundleFolder.empty()) return std::nullopt;
  // Whether the file exists is for the player to find out.
  return dependencies_.dataBundleFolder / name;
}

void DynamicScreenDependencyAdapter::onRequestLoginWithUsername(const std::string& email, const std::string& password,
                                                                SuccessMessageCompletion completion) {
  start(completeWithMessage(dependencies_.accountManager->signIn(email, password), std::move(completion)));
}

void DynamicScreenDependencyAdapter::onRequestRegisterWithUsername(const std::string& email,
                                                                   const std::string& password,
                                                                   SuccessMessageCompletion completion) {
  start(completeWithMessage(dependencies_.accountManager->signUp(email, password), std::move(completion)));
}

// The shared path of the three provider sign-ins. The inner coroutine signs in and settles a
// conflict, the outer one reports the result, so the handler hears nothing until the conflict has
// been answered.
void DynamicScreenDependencyAdapter::providerSignIn(OrvikAuthenticationProvider provider, const std::string& token,
                                                    std::shared_ptr<LoginConflictResolver> resolver,
                                                    ErrorCompletion completion) {
  start(completeWithError(signInSettlingConflict(dependencies_.accountManager, provider, token, std::move(resolver)),
                          std::move(completion)));
}

void DynamicScreenDependencyAdapter::onRequestAppleSignInWithIdentityToken(
    const std::string& token, std::shared_ptr<LoginConflictResolver> conflictResolver, ErrorCompletion completion) {
  providerSignIn(OrvikAuthenticationProvider::apple, token, std::move(conflictResolver), std::move(completion));
}

void DynamicScreenDependencyAdapter::onRequestFBSignInWithIdentityToken(
    const std::string& token, std::shared_ptr<LoginConflictResolver> conflictResolver, ErrorCompletion completion) {
  providerSignIn(OrvikAuthenticationProvider::facebook, token, std::move(conflictResolver), std::move(completion));
}

void DynamicScreenDependencyAdapter::onRequestGoogleSignInWithIdentityToken(
    const std::string& token, std::shared_ptr<LoginConflictResolver> conflictResolver, ErrorCompletion completion) {
  providerSignIn(OrvikAuthenticationProvider::google, token, std::move(conflictResolver), std::move(completion));
}

// Requests that only ask for a link, a code or a password reset go to the account kit; submitting
// a code goes through the account manager.
void DynamicScreenDependencyAdapter::onRequestMagicLink(const platform::net::URL& destination, const std::string& email,
                                                        ErrorCompletion completion) {
  start(completeWithError(dependencies_.accountManager->accountKit()->requestMagicLink(destination.string(), email),
                          std::move(completion)));
}

void DynamicScreenDependencyAdapter::onSubmitConnectionCode(const std::string& code, ErrorCompletion completion) {
  start(completeWithError(dependencies_.accountManager->submitConnectionCode(code), std::move(completion)));
}

void DynamicScreenDependencyAdapter::onRequestOneTimeCode(const std::string& email, ErrorCompletion completion) {
  start(
      completeWithError(dependencies_.accountManager->accountKit()->requestOneTimeCode(email), std::move(completion)));
}

void DynamicScreenDependencyAdapter::onSubmitOneTimeCode(const std::string& code, const std::string& email,
                                                         ErrorCompletion completion) {
  start(completeWithError(dependencies_.accountManager->submitOneTimeCode(code, email), std::move(completion)));
}

void DynamicScreenDependencyAdapter::requestResetPasswordWithEmail(const std::string& email,
                                                                   ErrorCompletion completion) {
  start(completeWithError(dependencies_.accountManager->accountKit()->requestMailResetPassword(email),
                          std::move(completion)));
}

// The renderer cannot tell a failed request from a missing token, as both arrive as an empty
// value.
void DynamicScreenDependencyAdapter::getAccessTokenWithCompletion(OptionalTextCompletion completion) {
  start(tokenForRenderer(dependencies_.accountManager, std::move(completion)));
}

void DynamicScreenDependencyAdapter::sendLog(const std::string& message, const std::string& tag) {
  if (dependencies_.logReporter) dependencies_.logReporter->sendLog(message, tag);
}

void DynamicScreenDependencyAdapter::sendErrorWithDescription(const std::string& description) {
  if (dependencies_.logReporter) dependencies_.logReporter->sendErrorWithDescription(description);
}

// An unset check counts as not determined. A renderer that then requests permission still gets its
// completion, even when no request function is set either.
bool DynamicScreenDependencyAdapter::isTrackingPermissionDetermined() {
  return dependencies_.isTrackingPermissionDetermined && dependencies_.isTrackingPermissionDetermined();
}

void DynamicScreenDependencyAdapter::requestTrackingPermissionOnCompletion(VoidCompletion completion) {
  start(trackingThenComplete(dependencies_.requestTracking, std::move(completion)));
}

void DynamicScreenDependencyAdapter::notificationDidGrantPermission() {
  if (dependencies_.notifyNotificationPermissionGranted) dependencies_.notifyNotificationPermissionGranted();
}

void DynamicScreenDependencyAdapter::onRequestCreateProfileWithDisplayName(
    const std::optional<std::string>& displayName, SuccessMessageCompletion completion) {
  // The delegate is read when the request is made, and the coroutine holds that pointer, so a
  // later change of delegate affects only later requests.
  start(createProfile(profileDelegate_.read(), displayName, std::move(completion)));
}

std::vector<std::string> DynamicScreenDependencyAdapter::getSurveyAnswersForSurveyId(const std::string& surveyId) {
  return dependencies_.surveyRepository->savedAnswersForSurveyWithId(surveyId);
}

void DynamicScreenDependencyAdapter::saveAnswers(const std::vector<std::string>& answers, const std::string& surveyId) {
  dependencies_.surveyRepository->saveAnswers(answers, surveyId);
}

// Registers a renderer observer, and the adapter with the repository when the table is empty. That
// step uses `shared_from_this`, so the adapter must be owned by a shared pointer by then.
void DynamicScreenDependencyAdapter::addSurveyAnswerObserver(std::weak_ptr<SurveyAnswerObserver> observer) {
  auto live = observer.lock();
  // An observer that is already gone is dropped before it can cause a registration with the
  // repository.
  if (!live) return;
  // One registration with the store serves every renderer observer.
  if (surveyObservers_.allObjects().empty())
    dependencies_.surveyRepository->addSurveyAnswerObserver(shared_from_this());
  // Added only after the emptiness test, which would otherwise find this observer and skip the
  // registration.
  surveyObservers_.add(live);
}

// Called by the repository after the registration above; unpacks the survey into its answers and
// id, the form the renderer's observers take.
void DynamicScreenDependencyAdapter::onSurveyAnswerUpdated(const OrvikSurvey& survey) {
  for (const auto& observer : surveyObservers_.allObjects()) {
    observer->onUserAnswersUpdated(survey.userAnswers(), survey.surveyId());
  }
}

}  // namespace orvik
