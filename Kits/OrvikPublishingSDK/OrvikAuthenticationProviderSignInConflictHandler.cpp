/*
 * Carries the app's yes or no on a sign-in conflict to the stored callback, either awaited by the
 * caller or spawned on the I/O pool with a completion handler. Both public answers go through
 * forwardAnswer, which sets the flag the destructor reads to decide whether a refusal is still
 * owed.
 */
#include <OrvikPublishingSDK/OrvikAuthenticationProviderSignInConflictHandler.h>

#include <OrvikPublishingSDK/CompletionTasks.h>

#include <Platform/Core/Executor.h>

namespace orvik {

namespace {

platform::Task<void> noAnswer() { co_return; }

// Takes the callback by value, so the coroutine owns its copy while the handler is being
// destroyed.
platform::Task<void> refuseDropped(
    OrvikAuthenticationProviderSignInConflictHandler::OnConflictAnswer onConflictAnswer) {
  try {
    auto work = onConflictAnswer(false);
    co_await std::move(work);
  } catch (...) {
    // Nobody waits for the refusal of a dropped handler.
  }
}

}  // namespace

OrvikAuthenticationProviderSignInConflictHandler::OrvikAuthenticationProviderSignInConflictHandler(
    OnConflictAnswer onConflictAnswer)
    : onConflictAnswer_(std::move(onConflictAnswer)) {}

OrvikAuthenticationProviderSignInConflictHandler::~OrvikAuthenticationProviderSignInConflictHandler() {
  if (conflictAnswered_.exchange(true) || !onConflictAnswer_) return;
  platform::spawn(platform::ioPool(), refuseDropped(onConflictAnswer_));
}

platform::Task<void> OrvikAuthenticationProviderSignInConflictHandler::forwardAnswer(bool answer) {
  // Set before the callback runs: a handler destroyed while the answer's work is pending then
  // sends no refusal after it.
  conflictAnswered_.store(true);
  // Calling an empty std::function would throw, so the caller gets a task that does nothing.
  if (!onConflictAnswer_) return noAnswer();
  return onConflictAnswer_(answer);
}

void OrvikAuthenticationProviderSignInConflictHandler::answerConflictWith(
    bool answer, std::function<void(std::exception_ptr)> completionHandler) {
  platform::spawn(platform::ioPool(), completeWithError(forwardAnswer(answer), std::move(completionHandler)));
}

platform::Task<void> OrvikAuthenticationProviderSignInConflictHandler::answerConflict(bool answer) {
  return forwardAnswer(answer);
}

}  // namespace orvik
