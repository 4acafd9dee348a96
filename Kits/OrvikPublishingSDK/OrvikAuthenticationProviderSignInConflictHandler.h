#pragma once
// The handle the app receives when a provider sign-in meets an existing account and the app
// installed no conflict resolver: answering true goes on into that account, false refuses it.
//
// Every answer is forwarded, a second one too (the account kit acts on the first answer to its
// conflict only). A handler dropped unanswered refuses the conflict from its destructor (in a
// task of its own, failure ignored), so the account kit's pending sign-in never stays open.
// Any thread.
#include <Platform/Core/Task.h>

#include <atomic>
#include <exception>
#include <functional>

namespace orvik {

class OrvikAuthenticationProviderSignInConflictHandler {
 public:
  /// What an answer does. The returned task must own everything it uses (it may run after the
  /// handler is gone).
  using OnConflictAnswer = std::function<platform::Task<void>(bool answer)>;

  /// Made by the account manager.
  explicit OrvikAuthenticationProviderSignInConflictHandler(OnConflictAnswer onConflictAnswer);
  ~OrvikAuthenticationProviderSignInConflictHandler();
  OrvikAuthenticationProviderSignInConflictHandler(const OrvikAuthenticationProviderSignInConflictHandler&) = delete;
  OrvikAuthenticationProviderSignInConflictHandler& operator=(const OrvikAuthenticationProviderSignInConflictHandler&) =
      delete;

  /// Returns at once; the completion handler is called once, from a pool task (never the main
  /// run loop), with the failure of the answer's processing or none.
  void answerConflictWith(bool answer, std::function<void(std::exception_ptr error)> completionHandler);
  /// The same, awaited.
  platform::Task<void> answerConflict(bool answer);

  bool conflictAnswered() const { return conflictAnswered_.load(); }

 private:
  /// Marks the handler answered, then the answer's work.
  platform::Task<void> forwardAnswer(bool answer);

  OnConflictAnswer onConflictAnswer_;
  // Set by every answer; the destructor refuses only when none came.
  std::atomic<bool> conflictAnswered_{false};
};

}  // namespace orvik
