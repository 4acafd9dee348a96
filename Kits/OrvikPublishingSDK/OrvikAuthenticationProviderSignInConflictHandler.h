#pragma once
// The handle the app receives when a provider sign-in meets an existing account and the app
// installed no conflict resolver: answering true goes on into that account, false refuses it.
//
// A handler answers once. A second answer completes at once and changes nothing, and a handler
// dropped unanswered refuses the conflict from its destructor (in a task of its own, failure
// ignored), so the account kit's pending sign-in never stays open. Any thread.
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
  /// The answer's work when this call is the first answer; an empty task otherwise.
  platform::Task<void> claimAnswer(bool answer);

  OnConflictAnswer onConflictAnswer_;
  // Set by the first answer (or the destructor) in one step, so two answers racing on two
  // threads never both reach the account kit.
  std::atomic<bool> conflictAnswered_{false};
};

}  // namespace orvik
