/*
 * Test doubles that turn delegate calls into text and hand back fixed or preset values. One
 * recorder answers for the slide's host, the other two for the navigation and operation
 * interfaces. Each owns a separate `calls` list, so order can be compared within one recorder but
 * not between two. Completions passed in are neither kept nor run, so code that waits for one
 * stays waiting. Nothing is locked, so calls must not arrive from several threads at once.
 */
#pragma once
// Recording stand-ins for the slide's host and the presenter-side delegates: each call is kept as
// one line of text ("onRequestLeave 1"), so a test compares the whole sequence at once.
#include <DynamicView/DynamicSlideDelegate.h>
#include <DynamicView/OrvikButton.h>
#include <DynamicView/ScreenDelegates.h>

#include <string>
#include <vector>

namespace orvik::testing {

// The comma depends on whether `out` is still empty, not on the index: {"a", "b"} gives "a,b", an
// empty list gives "", and an empty string in front adds no comma.
inline std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& i : items) out += (out.empty() ? "" : ",") + i;
  return out;
}

struct RecordingSlideHost : DynamicSlideDelegate {
  // Grows in call order and is not cleared here; a test that wants only a later step has to clear
  // it first.
  std::vector<std::string> calls;
  // Handed out for whatever survey id is asked. A test sets it directly, because saveAnswers does
  // not write to it.
  std::vector<std::string> storedAnswers{"stored"};
  void rec(std::string line) { calls.push_back(std::move(line)); }
  // Keeps only whether a button was passed: an address would change from run to run and could not
  // stand in an expected string.
  static std::string who(OrvikButton* b) { return b ? "button" : "none"; }

  void onRequestLeave(std::uint64_t style) override { rec("onRequestLeave " + std::to_string(style)); }
  void onRequestReturnApp() override { rec("onRequestReturnApp"); }
  void onRequestNext() override { rec("onRequestNext"); }
  // The slide position is fixed at 0 with 1 as the next, whatever slide is looked up. These
  // queries are not recorded, so they do not show up between the expected lines.
  std::int64_t getCurrentSlideIDX() override { return 0; }
  std::int64_t getNextSlideIDX() override { return 1; }
  std::int64_t indexOfSlide(const DynamicSlide*) override { return 0; }
  // The brackets make empty fields visible: a tap with nothing typed gives "login button [] []".
  // The word " completion" is added only when a callable one was passed.
  void onRequestLoginFromButton(OrvikButton* b, const std::string& u, const std::string& p,
                                AccountCompletion c) override {
    rec("login " + who(b) + " [" + u + "] [" + p + "]" + (c ? " completion" : ""));
  }
  void signInWithUsername(const std::string&, const std::string&, AccountCompletion) override { rec("signIn"); }
  // An absent password reads "[(none)]" and an empty one "[]", so a test can tell the two apart,
  // as in "register button [ann] [(none)] bad".
  void onRequestRegisterFromButton(OrvikButton* b, const std::string& u, const std::optional<std::string>& p,
                                   bool bad) override {
    rec("register " + who(b) + " [" + u + "] [" + p.value_or("(none)") + "] " + (bad ? "bad" : "ok"));
  }
  void signUpWithUsername(const std::string&, const std::string&, AccountCompletion) override { rec("signUp"); }
  void requestResetPasswordWithEmail(const std::string&, AccountCompletion) override { rec("reset"); }
  void onRequestCreateProfileFromButton(OrvikButton* b, const std::optional<std::string>& name) override {
    rec("createProfile " + who(b) + " " + name.value_or("(none)"));
  }
  // Unlike login, the line does not say whether a completion came along.
  void onRequestMagicLinkFromButton(OrvikButton* b, const platform::net::URL& url, const std::string& email, bool bad,
                                    AccountCompletion) override {
    rec("magicLink " + who(b) + " " + url.string() + " " + email + (bad ? " bad" : " ok"));
  }
  void onSubmitConnectionCode(const std::string& code, OrvikButton* b, AccountCompletion) override {
    rec("connectionCode " + code + " " + who(b));
  }
  // The unnamed flag is left out of the line, so its value cannot be checked through this
  // recorder.
  void onRequestOneTimeCodeFromButton(OrvikButton* b, const std::string& email, bool, AccountCompletion) override {
    rec("oneTimeCode " + who(b) + " " + email);
  }
  void requestOneTimeCodeWithEmail(const std::string&, AccountCompletion) override { rec("requestOneTimeCode"); }
  // Code and email come before the button here, while the request above puts the button first;
  // expected strings must follow that order.
  void onSubmitOneTimeCode(const std::string& code, const std::string& email, OrvikButton* b,
                           AccountCompletion) override {
    rec("submitOneTimeCode " + code + " " + email + " " + who(b));
  }
  // Reads "submitOneTime", which keeps it distinct from the "submitOneTimeCode" line of the button
  // variant.
  void submitOneTimeCode(const std::string&, const std::string&, AccountCompletion) override { rec("submitOneTime"); }
  void onPressAppleSignIn(OrvikButton* b, AccountCompletion c) override {
    rec("apple " + who(b) + (c ? " completion" : ""));
  }
  void onPressFBSignInButton(OrvikButton* b) override { rec("facebookButton " + who(b)); }
  void onPressFBSignIn(AccountCompletion) override { rec("facebook"); }
  void onPressGoogleSignInButton(OrvikButton* b) override { rec("googleButton " + who(b)); }
  void onPressGoogleSignIn(AccountCompletion) override { rec("google"); }
  void socialSignInWithProvider(std::int64_t p, AccountCompletion) override { rec("social " + std::to_string(p)); }
  void getAccessTokenWithCompletion(OptionalTextCompletion) override { rec("token"); }
  void onPressRequestTrackingPermission(OrvikButton* b) override { rec("tracking " + who(b)); }
  void onAddSlideIndicator(const std::shared_ptr<OrvikSlideIndicator>&) override { rec("indicator"); }
  // There is no controller to present from, so code that asks for one must cope with null.
  platform::ui::ViewController* getVC() override { return nullptr; }
  bool isLandscape() override { return false; }
  std::vector<std::string> getSurveyAnswersForSurveyId(const std::string&) override { return storedAnswers; }
  // Answers {"a", "b"} for survey "q" from a button give "saveAnswers q [a,b] button". A later
  // read still returns the preset storedAnswers.
  void saveAnswers(const std::vector<std::string>& answers, const std::string& id, OrvikButton* b) override {
    rec("saveAnswers " + id + " [" + joined(answers) + "] " + who(b));
  }
  // The observer is dropped after the call is noted, so it gets no news of saved answers from this
  // host.
  void addSurveyAnswerObserver(std::weak_ptr<SurveyAnswerObserver>) override { rec("addSurveyAnswerObserver"); }
  // Only the number is kept. The callback is discarded, so the permission stays undecided for the
  // caller.
  void requestPermission(std::int64_t type, std::function<void(bool)>) override {
    rec("permission " + std::to_string(type));
  }
  void requestRatingWithCompletion(RatingCompletion) override { rec("rating"); }
};

// Records navigation targets and embedded actions only. The empty overrides keep page appearance
// and closing events out of `calls`, so they cannot disturb a comparison.
struct RecordingNavigation : NavigationDelegate {
  std::vector<std::string> calls;
  void didTriggerNavigationTarget(const std::string& t, std::uint64_t s) override {
    calls.push_back("navigate " + t + " " + std::to_string(s));
  }
  void onPageContainerRequestClosingWithTransitionStyle(std::uint64_t, const std::string&) override {}
  void onPageContainerRequestReturnToAppWithTransitionStyle(std::uint64_t, const std::string&) override {}
  void onPageContainerDisplayed() override {}
  void onPageContainerDismissed(double) override {}
  void onPageChanged(std::int32_t, std::int32_t, const std::string&, const std::string&, std::int64_t,
                     double) override {}
  void onPageDidAppear(const std::string&, const std::vector<std::string>&) override {}
  void onPageDidDisappear(const std::string&, const std::vector<std::string>&) override {}
  // The trailing number is not recorded, so expected lines do not depend on it.
  void onEmbeddedUIViewActionType(const std::string& type, const std::string& value, const std::string& page,
                                  const std::string& element, double) override {
    calls.push_back("embedded " + type + " " + value + " " + page + " " + element);
  }
  void onWebPageActionType(const std::string&, const std::string&, const std::string&, const std::string&,
                           double) override {}
};

// Only leaving and survey answers leave a line; login, registration, permission and rating events
// pass silently, so an empty `calls` does not prove that none of them happened.
struct RecordingOperations : DynamicViewOperationDelegate {
  std::vector<std::string> calls;
  void onLoginOperationRequest(std::int64_t, const std::string&) override {}
  void onLoginOperationSucceeded(std::int64_t) override {}
  void onLoginOperationFailed(std::int64_t) override {}
  void onRegisterOperationRequest(std::int64_t, const std::string&) override {}
  void onRegisterOperationSucceeded(std::int64_t) override {}
  void onRegisterOperationFailed(std::int64_t) override {}
  void onLeaveOperationFromPageId(const std::string& page) override { calls.push_back("leave " + page); }
  // Survey "q" with answers {"a", "b"} on page "p1" gives "survey q [a,b] p1".
  void onSurveyAnswerOperationForSurveyId(const std::string& id, const std::vector<std::string>& answers,
                                          const std::string& page) override {
    calls.push_back("survey " + id + " [" + joined(answers) + "] " + page);
  }
  void onPermissionRequestOperationStarted(std::int64_t, const std::string&) override {}
  void onPermissionRequestOperationSucceeded(std::int64_t) override {}
  void onPermissionRequestOperationFailed(std::int64_t) override {}
  void onRatingRequestOperationStartedFromPageId(const std::string&) override {}
  void onRatingRequestOperationSucceeded(std::int64_t) override {}
  void onRatingRequestOperationFailed(std::int64_t, const std::string&) override {}
};

}  // namespace orvik::testing
