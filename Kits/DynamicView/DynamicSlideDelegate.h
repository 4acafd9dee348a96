/*
 * Declares the calls through which a slide hands its work to its host; apart from the destructor
 * they are pure virtual, so a host has to implement each one. Several account requests come in two
 * forms, one that takes the pressed button and one for callers that have none. Results come back
 * through a completion where the method takes one, while slide indexes, orientation and survey
 * answers are returned directly.
 */
#pragma once
// The slide's host: the page container controller or the carousel. A slide never navigates by
// itself; it forwards every request here. The slide holds its host weakly and calls it on the
// main run loop. A button argument of nullptr means the request did not come from a button (an
// embedded element or a web page made it).
#include <DynamicView/DynamicViewHostDelegates.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {
class ViewController;
}

namespace orvik {

// Named here without its header because DynamicSlide.h includes this one; including it back would
// make a cycle.
class DynamicSlide;
class OrvikButton;
class OrvikSlideIndicator;

// Button and slide pointers are raw and carry no ownership, so a host that keeps one after the
// call returns has to make sure by other means that the view still exists.
class DynamicSlideDelegate {
 public:
  /// An account flow's end: a success flag and an error or none.
  using AccountCompletion = std::function<void(bool success, std::exception_ptr error)>;
  using RatingCompletion = std::function<void(std::exception_ptr error)>;

  virtual ~DynamicSlideDelegate() = default;
  virtual void onRequestLeave(std::uint64_t transitionStyle) = 0;
  virtual void onRequestReturnApp() = 0;
  virtual void onRequestNext() = 0;
  virtual std::int64_t getCurrentSlideIDX() = 0;
  virtual std::int64_t getNextSlideIDX() = 0;
  virtual std::int64_t indexOfSlide(const DynamicSlide* slide) = 0;
  virtual void onRequestLoginFromButton(OrvikButton* button, const std::string& username, const std::string& password,
                                        AccountCompletion completion) = 0;
  virtual void signInWithUsername(const std::string& username, const std::string& password,
                                  AccountCompletion completion) = 0;
  // Unlike the login request this takes no completion, so the outcome does not come back through
  // this call. The password may be absent, and `badEmail` carries the caller's verdict on the
  // address along with the address itself.
  virtual void onRequestRegisterFromButton(OrvikButton* button, const std::string& username,
                                           const std::optional<std::string>& password, bool badEmail) = 0;
  virtual void signUpWithUsername(const std::string& username, const std::string& password,
                                  AccountCompletion completion) = 0;
  virtual void requestResetPasswordWithEmail(const std::string& email, AccountCompletion completion) = 0;
  virtual void onRequestCreateProfileFromButton(OrvikButton* button, const std::optional<std::string>& displayName) = 0;
  virtual void onRequestMagicLinkFromButton(OrvikButton* button, const platform::net::URL& destination,
                                            const std::string& email, bool badEmail, AccountCompletion completion) = 0;
  virtual void onSubmitConnectionCode(const std::string& code, OrvikButton* button, AccountCompletion completion) = 0;
  virtual void onRequestOneTimeCodeFromButton(OrvikButton* button, const std::string& email, bool badEmail,
                                              AccountCompletion completion) = 0;
  virtual void requestOneTimeCodeWithEmail(const std::string& email, AccountCompletion completion) = 0;
  // The code comes before the address, while the slide's web page request takes the address first.
  // Both are plain strings, so swapped arguments would still compile.
  virtual void onSubmitOneTimeCode(const std::string& code, const std::string& email, OrvikButton* button,
                                   AccountCompletion completion) = 0;
  virtual void submitOneTimeCode(const std::string& code, const std::string& email, AccountCompletion completion) = 0;
  // Serves both forms at once, whereas Facebook and Google have a button method without a
  // completion and a separate method with one.
  virtual void onPressAppleSignIn(OrvikButton* button, AccountCompletion completion) = 0;
  virtual void onPressFBSignInButton(OrvikButton* button) = 0;
  virtual void onPressFBSignIn(AccountCompletion completion) = 0;
  virtual void onPressGoogleSignInButton(OrvikButton* button) = 0;
  virtual void onPressGoogleSignIn(AccountCompletion completion) = 0;
  /// `provider`: Facebook 0, Google 1, Apple 2.
  virtual void socialSignInWithProvider(std::int64_t provider, AccountCompletion completion) = 0;
  virtual void getAccessTokenWithCompletion(OptionalTextCompletion completion) = 0;
  virtual void onPressRequestTrackingPermission(OrvikButton* button) = 0;
  virtual void onAddSlideIndicator(const std::shared_ptr<OrvikSlideIndicator>& indicator) = 0;
  virtual platform::ui::ViewController* getVC() = 0;
  virtual bool isLandscape() = 0;
  virtual std::vector<std::string> getSurveyAnswersForSurveyId(const std::string& surveyId) = 0;
  virtual void saveAnswers(const std::vector<std::string>& answers, const std::string& surveyId,
                           OrvikButton* button) = 0;
  // Taken as a weak pointer, so registering a slide as observer does not by itself keep the slide
  // alive.
  virtual void addSurveyAnswerObserver(std::weak_ptr<SurveyAnswerObserver> observer) = 0;
  virtual void requestPermission(std::int64_t type, std::function<void(bool granted)> completion) = 0;
  // The completion has no success flag: an empty error pointer is the only sign that nothing
  // failed.
  virtual void requestRatingWithCompletion(RatingCompletion completion) = 0;
};

}  // namespace orvik
