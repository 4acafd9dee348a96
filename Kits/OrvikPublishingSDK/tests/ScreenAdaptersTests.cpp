// The adapters between the SDK and server-driven screens: the embedded element's action handler
// against a recording slide, the dependency adapter over the account manager and survey store,
// and the loader adapter over a host loading screen.
#include "UserServicesTestSupport.h"

#include <OrvikPublishingSDK/AccountErrorCode.h>
#include <OrvikPublishingSDK/DynamicScreenDependencyAdapter.h>
#include <OrvikPublishingSDK/DynamicScreenLoaderAdapter.h>
#include <OrvikPublishingSDK/OrvikEmbeddedUIElement.h>

#include <AccountKit/AccountKitError.h>

#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/Text.h>
#include <Platform/UI/Views/View.h>
#include <Platform/UI/Views/ViewController.h>

#include <gtest/gtest.h>

#include <atomic>

namespace orvik {
namespace {

using sdktest::Outcome;

/// A slide that records what it is asked and completes its flows as the test says.
class RecordingSlide final : public EmbeddedUIElementActionHandler {
 public:
  // Whole strings are compared, so every entry carries its arguments joined by colons, as in
  // "event:tap:start:onboarding_element". The sign-in flows add theirs through finish.
  std::vector<std::string> calls;
  // Passed on together with flowError exactly as set, with no check that they agree. That lets a
  // test report false with a null error.
  bool flowSuccess = true;
  std::exception_ptr flowError;
  bool granted = true;
  // A registration is appended and does not replace the one before, so a test can count them and
  // fire them itself.
  std::vector<SurveyUpdatesCallback> callbacks;
  std::vector<std::string> storedAnswers = {"a", "b"};

  void sendCustomEventWithActionType(const std::string& type, const std::string& value,
                                     const std::string& viewId) override {
    calls.push_back("event:" + type + ":" + value + ":" + viewId);
  }
  void proceedToNextSlide() override { calls.push_back("next"); }
  void close() override { calls.push_back("close"); }
  void closeAll() override { calls.push_back("closeAll"); }
  void navigateToTarget(const std::string& target) override { calls.push_back("navigate:" + target); }
  void loginFacebook(LoginCompletion c) override { finish("facebook", std::move(c)); }
  void loginGoogle(LoginCompletion c) override { finish("google", std::move(c)); }
  void loginApple(LoginCompletion c) override { finish("apple", std::move(c)); }
  void loginEmail(const std::string& email, const std::string&, LoginCompletion c) override {
    finish("email:" + email, std::move(c));
  }
  void requestMagicLink(const platform::net::URL& url, const std::string&, LoginCompletion c) override {
    finish("magic:" + url.string(), std::move(c));
  }
  void submitConnectionCode(const std::string&, LoginCompletion c) override { finish("connection", std::move(c)); }
  void requestOneTimeCode(const std::string&, LoginCompletion c) override { finish("otc-request", std::move(c)); }
  void submitOneTimeCode(const std::string&, const std::string&, LoginCompletion c) override {
    finish("otc", std::move(c));
  }
  // The id is ignored: any survey gets storedAnswers, whatever saveAnswers was given before.
  std::vector<std::string> getSurveyAnswersForSurveyId(const std::string&) override { return storedAnswers; }
  // The log keeps the number of answers and not their text, so saving {"x"} for s1 reads
  // "save:s1:1".
  void saveAnswers(const std::vector<std::string>& answers, const std::string& surveyId) override {
    calls.push_back("save:" + surveyId + ":" + std::to_string(answers.size()));
  }
  void setSurveyUpdatesCallback(SurveyUpdatesCallback callback) override { callbacks.push_back(std::move(callback)); }
  // The type is recorded before the hold is looked at, so a held request counts as having reached
  // the screen. The completion runs after the lock's block has ended, because one that called back
  // into the slide would otherwise lock mutex_ twice on the same thread.
  void requestPermission(std::int64_t type, std::function<void(bool)> completion) override {
    {
      std::lock_guard lock(mutex_);
      permissions.push_back(type);
      if (holdFlows) {
        heldPermissions_.push_back(std::move(completion));
        return;
      }
    }
    completion(granted);
  }
  std::vector<std::int64_t> permissions;

  /// While set, flows and permission requests wait until `answerHeld` (a screen still showing its
  /// sign-in). Any thread.
  std::atomic<bool> holdFlows{false};
  // Counts sign-ins and permission requests together. Tests poll it to learn that their requests
  // have arrived at the slide before they take the next step.
  std::size_t heldCount() {
    std::lock_guard lock(mutex_);
    return heldFlows_.size() + heldPermissions_.size();
  }
  /// Answers the held requests now (only the flow named `name` when one is given), as a screen
  /// finishing late would.
  void answerHeld(const std::string& name = {}) {
    // The held completions are moved into locals under the lock and called after it is released. A
    // completion may destroy the adapter or come back into the slide, and neither may happen while
    // mutex_ is held.
    std::vector<std::pair<std::string, LoginCompletion>> flows;
    std::vector<std::function<void(bool)>> asked;
    {
      std::lock_guard lock(mutex_);
      for (auto it = heldFlows_.begin(); it != heldFlows_.end();) {
        if (name.empty() || it->first == name) {
          flows.push_back(std::move(*it));
          // erase returns the element after the removed one, so the iterator moves on by itself
          // here and is advanced by hand only in the other branch.
          it = heldFlows_.erase(it);
        } else {
          ++it;
        }
      }
      // Permission requests have no name, so an answer meant for one flow leaves them waiting. The
      // swap also empties the held list, so a second call does not answer them again.
      if (name.empty()) asked.swap(heldPermissions_);
    }
    // Late answers are fixed: success without an error, and permission granted. flowSuccess,
    // flowError and granted play no part here, so a test that sees a cancellation or a refusal
    // knows it did not come from the slide.
    for (auto& flow : flows) flow.second(true, nullptr);
    for (auto& ask : asked) ask(true);
  }

 private:
  // Shared end of all the sign-in flows. It logs the name, then either stores the completion for
  // answerHeld or calls it at once on the calling thread with the result the test has set.
  void finish(const std::string& name, LoginCompletion completion) {
    {
      std::lock_guard lock(mutex_);
      calls.push_back(name);
      if (holdFlows) {
        heldFlows_.emplace_back(name, std::move(completion));
        return;
      }
    }
    // Called outside the lock for the same reason as in requestPermission: the completion may lead
    // back into the slide.
    completion(flowSuccess, flowError);
  }
  std::mutex mutex_;
  std::vector<std::pair<std::string, LoginCompletion>> heldFlows_;
  std::vector<std::function<void(bool)>> heldPermissions_;
};

// Members are built top to bottom and destroyed in reverse, so the slide exists before the adapter
// that wraps it, and the adapter goes while the slide and the loop are still there. Tests about
// lifetime reset adapter_ earlier themselves.
class ScreenAdaptersTests : public ::testing::Test {
 protected:
  platform::test::TestLoop loop_;
  std::shared_ptr<RecordingSlide> slide_ = std::make_shared<RecordingSlide>();
  std::shared_ptr<sdk::EmbeddedUIElementActionHandlerAdapter> adapter_ =
      std::make_shared<sdk::EmbeddedUIElementActionHandlerAdapter>("onboarding_element", slide_);
};

// The loop is not run here, so these calls must have reached the slide by the time they return.
// The caller gives the event a type and a value; the adapter adds its own element id,
// "onboarding_element", as the view id.
TEST_F(ScreenAdaptersTests, ForwardingOperationsReachTheSlide) {
  adapter_->sendEventWithActionType("tap", "start");
  adapter_->proceedToNextSlide();
  adapter_->close();
  adapter_->closeAll();
  adapter_->navigateToTarget("home");
  adapter_->saveAnswers({"x"}, "s1");
  EXPECT_EQ(slide_->calls, (std::vector<std::string>{"event:tap:start:onboarding_element", "next", "close", "closeAll",
                                                     "navigate:home", "save:s1:1"}));
  // The adapter builds the survey from the id it was asked for and the slide's stored answers. The
  // {"x"} saved above does not show, as the slide only logs saves.
  EXPECT_EQ(adapter_->surveyForId("s1"), OrvikSurvey("s1", {"a", "b"}));
}

// Covers both completion shapes, the one with just an error and the one with a flag and an error,
// and checks that they agree on the same outcome.
TEST_F(ScreenAdaptersTests, SignInFlowsCompleteOnceOffTheMainLoop) {
  struct Case {
    std::string name;
    bool success;
    bool fails;
    // Kept apart from fails because of the third row: the screen gives no error there, yet the app
    // must still receive one, so that a null error can be read as success.
    bool expectError;
  };
  const std::vector<Case> cases = {
      {"succeeded", true, false, false},
      {"failed with an error", false, true, true},
      {"no error but no success: a failure", false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the flows start, since the slide reads both fields at the moment it completes a
    // flow.
    slide_->flowSuccess = c.success;
    slide_->flowError = c.fails ? std::make_exception_ptr(std::runtime_error("cancelled by the user")) : nullptr;

    // The completion shares ownership of its outcome, so a call that comes late still writes to a
    // live object.
    auto handler = std::make_shared<Outcome<std::exception_ptr>>();
    adapter_->loginEmail("ada@example.com", "pw", [handler](auto error) { handler->set(error); });
    auto withSuccess = std::make_shared<Outcome<std::pair<bool, std::exception_ptr>>>();
    adapter_->loginAppleWithCompletion([withSuccess](bool ok, auto error) { withSuccess->set({ok, error}); });
    // The completions arrive on another thread, so the test has to wait for both before it reads
    // any value.
    loop_.runUntil([&] { return handler->done() && withSuccess->done(); });

    EXPECT_FALSE(handler->onMainLoop);
    EXPECT_FALSE(withSuccess->onMainLoop);
    EXPECT_EQ(handler->calls, 1);
    EXPECT_EQ(*handler->value != nullptr, c.expectError);
    EXPECT_EQ(withSuccess->value->first, !c.expectError);
    EXPECT_EQ(withSuccess->value->second != nullptr, c.expectError);
    if (c.fails) {
      // Two exception pointers are equal when they refer to the same exception object, so wrapping
      // the error or copying it into a new one would fail here.
      EXPECT_EQ(*handler->value, slide_->flowError) << "the screen's error reaches the app unchanged";
    }
  }
}

TEST_F(ScreenAdaptersTests, PermissionsPassTheirRawValue) {
  slide_->granted = true;
  auto camera = std::make_shared<Outcome<bool>>();
  adapter_->requestPermissionFor(sdk::OrvikEmbeddedUIElementPermissionRequestType::camera,
                                 [camera](bool granted) { camera->set(granted); });
  auto unknown = std::make_shared<Outcome<bool>>();
  // 9 is cast in as a value outside the known kinds. The slide would grant whatever it was asked,
  // so the false below can only be the adapter's own answer.
  adapter_->requestPermissionFor(static_cast<sdk::OrvikEmbeddedUIElementPermissionRequestType>(9),
                                 [unknown](bool granted) { unknown->set(granted); });
  loop_.runUntil([&] { return camera->done() && unknown->done(); });
  EXPECT_TRUE(*camera->value);
  EXPECT_FALSE(camera->onMainLoop);
  EXPECT_FALSE(*unknown->value);
  // A single entry shows both halves of the rule: camera went through as its raw value 2, and the
  // 9 was stopped before the slide recorded it.
  EXPECT_EQ(slide_->permissions, std::vector<std::int64_t>{2}) << "an unknown kind never reaches the screen";
  EXPECT_EQ(sdk::allPermissionRequestTypes().size(), 6u);
}

// The adapter owns its flows: a host letting go of it while the screen still shows a sign-in or a
// permission prompt gets each completion once, with the cancellation, before the adapter is gone;
// the screen answering later reaches nobody, and nothing the host gave is kept.
TEST_F(ScreenAdaptersTests, LettingGoOfTheAdapterEndsItsFlowsUnderWay) {
  slide_->holdFlows = true;
  auto signIn = std::make_shared<Outcome<std::exception_ptr>>();
  auto withSuccess = std::make_shared<Outcome<std::pair<bool, std::exception_ptr>>>();
  auto permission = std::make_shared<Outcome<bool>>();
  adapter_->loginGoogleWithCompletionHandler([signIn](auto error) { signIn->set(error); });
  adapter_->loginFacebookWithCompletion([withSuccess](bool ok, auto error) { withSuccess->set({ok, error}); });
  adapter_->requestPermissionFor(sdk::OrvikEmbeddedUIElementPermissionRequestType::camera,
                                 [permission](bool granted) { permission->set(granted); });
  // All three requests must be waiting at the slide before the adapter goes; otherwise the test
  // could end flows that had not yet reached the screen.
  loop_.runUntil([&] { return slide_->heldCount() == 3; });
  // Watches the outcome without owning it, to find out later whether a copy of the completion is
  // still kept somewhere.
  const std::weak_ptr<Outcome<std::exception_ptr>> signInHeld = signIn;

  // Nothing runs the loop between this reset and the check below, so the completions must have
  // been called before the reset returned.
  adapter_.reset();
  ASSERT_TRUE(signIn->done() && withSuccess->done() && permission->done())
      << "every completion has had its call when the adapter is gone";
  EXPECT_TRUE(platform::isCancellation(*signIn->value));
  EXPECT_FALSE(withSuccess->value->first);
  EXPECT_TRUE(platform::isCancellation(withSuccess->value->second));
  EXPECT_FALSE(*permission->value);
  // Gives up the test's own reference. The slide still holds its side of the flow at this point,
  // so the expiry shows that what the slide holds does not keep the host's completion alive.
  signIn.reset();
  EXPECT_TRUE(signInHeld.expired()) << "an ended flow let go of the host's completion";

  // The screen now reports success and a grant for requests that were already cancelled. The
  // counts must stay at one.
  slide_->answerHeld();
  loop_.runUntilIdle();
  EXPECT_EQ(withSuccess->calls, 1);
  EXPECT_EQ(permission->calls, 1);
}

// A host whose completion holds the adapter's last reference lets it go inside that flow: the
// adapter still ends its other flow, and does not wait on the flow it is let go in.
TEST_F(ScreenAdaptersTests, AnAdapterLetGoInsideItsOwnFlowEndsTheOthers) {
  slide_->holdFlows = true;
  auto last = std::make_shared<Outcome<std::exception_ptr>>();
  auto other = std::make_shared<Outcome<std::exception_ptr>>();
  const std::weak_ptr<sdk::EmbeddedUIElementActionHandlerAdapter> weak = adapter_;
  // The captured copy of adapter_ makes the completion an owner of the adapter, so the adapter
  // lives until this flow has ended and its completion is destroyed.
  adapter_->loginAppleWithCompletionHandler([last, keep = adapter_](auto error) { last->set(error); });
  adapter_->loginGoogleWithCompletionHandler([other](auto error) { other->set(error); });
  loop_.runUntil([&] { return slide_->heldCount() == 2; });
  // Drops the fixture's reference, which leaves the one inside the Apple completion.
  adapter_.reset();
  ASSERT_FALSE(weak.expired()) << "the first flow's completion holds the adapter";

  // The screen answers the first flow, which completes and lets the adapter go on its own thread.
  slide_->answerHeld("apple");
  loop_.runUntil([&] { return weak.expired() && last->done() && other->done(); });
  // The first flow reports the screen's real success and not a cancellation, although the adapter
  // goes away as a result of it.
  EXPECT_EQ(*last->value, nullptr);
  EXPECT_TRUE(platform::isCancellation(*other->value)) << "the other flow ended with the adapter";
  // Answers the Google request that was left at the slide. Its flow has already ended, so the
  // count must not rise to two.
  slide_->answerHeld();
  loop_.runUntilIdle();
  EXPECT_EQ(other->calls, 1);
}

TEST_F(ScreenAdaptersTests, SurveyCallbacksAllFireOnTheMainLoop) {
  std::vector<OrvikSurvey> first;
  std::vector<OrvikSurvey> second;
  // Capturing the local vectors by reference works because the callbacks are fired and the loop is
  // drained inside this test.
  adapter_->setSurveyUpdatesCallback([&](const OrvikSurvey& survey) { first.push_back(survey); });
  adapter_->setSurveyUpdatesCallback([&](const OrvikSurvey& survey) { second.push_back(survey); });
  // Two registrations give two callbacks at the slide, so a later one does not push out an earlier
  // one.
  ASSERT_EQ(slide_->callbacks.size(), 2u);
  platform::post(loop_.executor(), [&] {
    // The slide's callbacks take a bare id and answers. The adapter turns them into an
    // OrvikSurvey, which is what the two vectors collect.
    for (const auto& callback : slide_->callbacks) callback("s1", {"x"});
  });
  loop_.runUntilIdle();
  EXPECT_EQ(first, std::vector<OrvikSurvey>{OrvikSurvey("s1", {"x"})});
  EXPECT_EQ(second, first);
}

TEST_F(ScreenAdaptersTests, ElementsCarryTheirType) {
  const sdk::OrvikEmbeddedUIElement view(std::make_shared<platform::ui::View>());
  EXPECT_EQ(view.elementType(), sdk::OrvikEmbeddedUIElementType::view);
  // The renderer's element carries the type as a plain number: 0 for a view. The make calls below
  // use 1 for a view controller.
  EXPECT_EQ(view.dynamicViewElement().elementType(), 0u);
  // A declarative view has no element type of its own: it is wrapped in a view controller, and
  // both the type and the stored alternative must say so.
  const sdk::OrvikEmbeddedUIElement declarative(platform::ui::decl::AnyView(platform::ui::decl::Text("Hi")));
  EXPECT_EQ(declarative.elementType(), sdk::OrvikEmbeddedUIElementType::viewController);
  EXPECT_TRUE(std::holds_alternative<std::shared_ptr<platform::ui::ViewController>>(declarative.embeddedUIElement()));
  // make gives nothing for an unknown number such as 2, and nothing when the object does not fit
  // the number. Type 1 refuses a plain View and accepts a ViewController.
  EXPECT_FALSE(sdk::OrvikEmbeddedUIElement::make(2, std::make_shared<platform::ui::View>()));
  EXPECT_FALSE(sdk::OrvikEmbeddedUIElement::make(1, std::make_shared<platform::ui::View>()));
  EXPECT_TRUE(sdk::OrvikEmbeddedUIElement::make(1, std::make_shared<platform::ui::ViewController>()));
}

/// The renderer's resolver, counting its questions.
class RendererResolver final : public LoginConflictResolver {
 public:
  explicit RendererResolver(bool answer) : answer_(answer) {}
  void solveLoginConflictWithCompletion(std::function<void(bool)> completion) override {
    ++asked;
    completion(answer_);
  }
  std::atomic<int> asked{0};

 private:
  bool answer_;
};

// Answers yes where the renderer's resolver in the conflict test answers no, so the kit's
// confirmation and cancellation counts tell which of the two was asked.
class HostResolver final : public OrvikAuthenticationProviderSignInConflictResolver {
 public:
  void resolveConflictWithCompletionHandler(std::function<void(bool)> completion) override { completion(true); }
};

// Keeps each update as id first and then answers, the reverse of the callback's argument order, so
// the expected pairs read {"s1", {"x", "y"}}.
class RendererSurveyObserver final : public SurveyAnswerObserver {
 public:
  void onUserAnswersUpdated(const std::vector<std::string>& answers, const std::string& surveyId) override {
    updates.emplace_back(surveyId, answers);
  }
  std::vector<std::pair<std::string, std::vector<std::string>>> updates;
};

class DependencyAdapterTests : public ::testing::Test {
 protected:
  // The body runs after the member initialisers below, so the manager, the survey repository and
  // the folder are ready to be handed over.
  DependencyAdapterTests() {
    kit_->token = "renderer-token";
    adapter_ = std::make_shared<DynamicScreenDependencyAdapter>(DynamicScreenDependencyAdapter::Dependencies{
        .accountManager = manager_,
        .surveyRepository = surveys_,
        .installationId = [] { return std::string("install-1"); },
        .dataBundleFolder = dir_.path() / "OrvikPublishingData.bundle",
    });
  }

  platform::test::TestLoop loop_;
  platform::test::TempDir dir_;
  // The defaults live in the temporary folder, so dir_ has to be declared first. In the same way
  // kit_ comes before manager_, and defaults_ before surveys_.
  platform::UserDefaults defaults_{"adapter", dir_.path()};
  std::shared_ptr<sdktest::ScriptedAccountKit> kit_ = std::make_shared<sdktest::ScriptedAccountKit>(
      sdktest::accountInfo("anon-1", account::AuthenticationLevel::anonymous));
  std::shared_ptr<AccountManager> manager_ = AccountManager::create(
      kit_, std::make_shared<sdktest::ScriptedLedgerKit>(), nullptr, nullptr);
  std::shared_ptr<SurveyRepository> surveys_ = std::make_shared<SurveyRepository>(
      std::make_shared<SurveyAnswerStorageImpl>(defaults_));
  std::shared_ptr<DynamicScreenDependencyAdapter> adapter_;
};

// The counter is taken by value so that the coroutine keeps it alive while it is suspended. It is
// raised before the wait, which tells the test that the request is under way.
platform::Task<void> trackingRequestThatWaits(std::shared_ptr<std::atomic<int>> started) {
  ++*started;
  co_await platform::sleep(std::chrono::hours(1));
}

// The adapter owns its operations: the runtime's quit (or the adapter going) with a screen's
// tracking request still waiting ends it, its completion called once before the shutdown returns,
// and one asked for afterwards still completes.
TEST_F(DependencyAdapterTests, ShutdownOrDestructionEndsTheOperationsUnderWay) {
  for (const bool destroyed : {false, true}) {
    SCOPED_TRACE(destroyed ? "destroyed" : "shut down");
    auto started = std::make_shared<std::atomic<int>>(0);
    auto adapter = std::make_shared<DynamicScreenDependencyAdapter>(DynamicScreenDependencyAdapter::Dependencies{
        .requestTracking = [started] { return trackingRequestThatWaits(started); },
    });
    auto completed = std::make_shared<std::atomic<int>>(0);
    adapter->requestTrackingPermissionOnCompletion([completed] { ++*completed; });
    // Without this wait the shutdown could come before the request had started, and the test would
    // not show that a waiting one is ended.
    loop_.runUntil([&] { return started->load() == 1; });
    if (destroyed) {
      adapter.reset();
    } else {
      adapter->shutdown();
    }
    EXPECT_EQ(completed->load(), 1) << "the request under way has completed";
    // A request made after the shutdown can only be tried while the adapter still exists. It
    // brings the total to two, while the destroyed case stays at one.
    if (!destroyed) {
      adapter->requestTrackingPermissionOnCompletion([completed] { ++*completed; });
      loop_.runUntil([&] { return completed->load() == 2; });
    }
    // Moves the test clock past the one hour wait, so a request that had survived would wake now
    // and complete a second time.
    loop_.advance(std::chrono::hours(2));
    EXPECT_EQ(completed->load(), destroyed ? 1 : 2) << "each completion is called once";
  }
}

// Success is a true flag with an empty message. A failed login gives false and the text of the
// kit's own error, so the screen can show why.
TEST_F(DependencyAdapterTests, LoginAndRegisterAnswerAFlagAndAMessage) {
  auto ok = std::make_shared<Outcome<std::pair<bool, std::string>>>();
  adapter_->onRequestRegisterWithUsername("ada@example.com", "pw", [ok](bool s, const std::string& m) {
    ok->set({s, m});
  });
  loop_.runUntil([&] { return ok->done(); });
  EXPECT_EQ(*ok->value, std::make_pair(true, std::string()));

  kit_->fail("signIn", std::make_exception_ptr(
                           account::AccountKitServiceError(account::AccountKitServiceError::Case::invalidCredentials)));
  auto wrong = std::make_shared<Outcome<std::pair<bool, std::string>>>();
  adapter_->onRequestLoginWithUsername("ada@example.com", "bad", [wrong](bool s, const std::string& m) {
    wrong->set({s, m});
  });
  loop_.runUntil([&] { return wrong->done(); });
  EXPECT_FALSE(wrong->value->first);
  EXPECT_EQ(wrong->value->second,
            account::AccountKitServiceError(account::AccountKitServiceError::Case::invalidCredentials).message());
}

TEST_F(DependencyAdapterTests, ProviderSignInsMapTheirProviderAndSettleConflicts) {
  // Runs one call to its end and returns the error, null for success. Waiting inside the helper
  // keeps the calls in sequence, which makes the order of the kit's log predictable.
  auto run = [&](auto call) {
    auto done = std::make_shared<Outcome<std::exception_ptr>>();
    call([done](std::exception_ptr e) { done->set(e); });
    loop_.runUntil([&] { return done->done(); });
    return *done->value;
  };
  EXPECT_EQ(run([&](auto c) { adapter_->onRequestFBSignInWithIdentityToken("t", nullptr, c); }), nullptr);
  EXPECT_EQ(run([&](auto c) { adapter_->onRequestAppleSignInWithIdentityToken("t", nullptr, c); }), nullptr);
  EXPECT_EQ(run([&](auto c) { adapter_->onRequestGoogleSignInWithIdentityToken("t", nullptr, c); }), nullptr);
  EXPECT_EQ(kit_->calls(), (std::vector<std::string>{"signInWithAuthenticationProvider:facebook",
                                                     "signInWithAuthenticationProvider:apple",
                                                     "signInWithAuthenticationProvider:google"}));

  // Set once, and both sign-ins below meet the conflict: the first is settled by the renderer, the
  // second by the host.
  kit_->answerConflict(nullptr);
  auto renderer = std::make_shared<RendererResolver>(false);
  // The renderer declines, the kit counts a cancellation, and the completion still gets a null
  // error, so a declined conflict is not reported as a failure.
  EXPECT_EQ(run([&](auto c) { adapter_->onRequestAppleSignInWithIdentityToken("t", renderer, c); }), nullptr);
  EXPECT_EQ(renderer->asked.load(), 1) << "without a host resolver the screen decides";
  EXPECT_EQ(kit_->cancellations(), 1);

  manager_->setAuthenticationProviderSignInConflictResolver(std::make_shared<HostResolver>());
  // The same renderer resolver is passed again, yet its count stays at one: a host resolver on the
  // account manager takes precedence over the screen's.
  EXPECT_EQ(run([&](auto c) { adapter_->onRequestAppleSignInWithIdentityToken("t", renderer, c); }), nullptr);
  EXPECT_EQ(renderer->asked.load(), 1) << "the host's resolver settles it";
  EXPECT_EQ(kit_->confirmations(), 1);

  // Direct kit calls and the account manager's own.
  const auto url = *platform::net::URL::parse("https://dotwell.example/link");
  EXPECT_EQ(run([&](auto c) { adapter_->onRequestMagicLink(url, "a@b.c", c); }), nullptr);
  EXPECT_EQ(run([&](auto c) { adapter_->requestResetPasswordWithEmail("a@b.c", c); }), nullptr);
  EXPECT_EQ(run([&](auto c) { adapter_->onSubmitOneTimeCode("123456", "a@b.c", c); }), nullptr);
  const auto calls = kit_->calls();
  // The log still holds the sign-ins from above, so only its last three entries are compared.
  EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()),
            (std::vector<std::string>{"requestMagicLink", "requestMailResetPassword", "submitOneTimeCode"}));
  const auto arguments = kit_->arguments();
  EXPECT_EQ(std::vector<std::string>(arguments.end() - 2, arguments.end()),
            (std::vector<std::string>{"123456", "a@b.c"}))
      << "code first, then e-mail";
}

TEST_F(DependencyAdapterTests, TokenProfileAndAssets) {
  auto token = std::make_shared<Outcome<std::optional<std::string>>>();
  adapter_->getAccessTokenWithCompletion([token](const auto& t) { token->set(t); });
  loop_.runUntil([&] { return token->done(); });
  EXPECT_EQ(*token->value, "renderer-token");
  // A failed token request has no error path to the renderer: the completion gets an empty
  // optional.
  kit_->fail("getAccessToken", std::make_exception_ptr(account::AccountKitError::userNotSignedIn()));
  auto none = std::make_shared<Outcome<std::optional<std::string>>>();
  adapter_->getAccessTokenWithCompletion([none](const auto& t) { none->set(t); });
  loop_.runUntil([&] { return none->done(); });
  EXPECT_FALSE(*none->value);

  // The fixture's account manager has no profile delegate, so the request is refused with the
  // adapter's fixed message.
  auto profile = std::make_shared<Outcome<std::pair<bool, std::string>>>();
  adapter_->onRequestCreateProfileWithDisplayName("Ada", [profile](bool s, const std::string& m) {
    profile->set({s, m});
  });
  loop_.runUntil([&] { return profile->done(); });
  EXPECT_EQ(*profile->value,
            std::make_pair(false, std::string(DynamicScreenDependencyAdapter::kNoProfileDelegateMessage)));

  EXPECT_EQ(adapter_->getInstallationID(), "install-1");
  EXPECT_EQ(adapter_->getVideoByName("intro.mp4"), dir_.path() / "OrvikPublishingData.bundle" / "intro.mp4")
      << "a URL even for a file that does not exist";
  // A name must be one plain file name. Empty text, "..", a path separator or a control character
  // such as the newline is refused for videos and images alike, which keeps lookups inside the
  // bundle folder.
  for (const std::string bad : {"", "../secrets.mp4", "a/b.mp4", "..", "intro\n.mp4"}) {
    EXPECT_FALSE(adapter_->getVideoByName(bad)) << bad;
    EXPECT_FALSE(adapter_->getImageByName(bad)) << bad;
  }
  // Images differ from videos here: a well-formed name without a file gives nothing, while a video
  // name still gives its path.
  EXPECT_FALSE(adapter_->getImageByName("missing"));
}

TEST_F(DependencyAdapterTests, RendererSurveyObserversHearEachChangedSaveOnce) {
  auto first = std::make_shared<RendererSurveyObserver>();
  auto second = std::make_shared<RendererSurveyObserver>();
  adapter_->addSurveyAnswerObserver(first);
  adapter_->addSurveyAnswerObserver(second);
  adapter_->saveAnswers({"x", "y"}, "s1");
  // The same answers again change nothing, so the observers are not told a second time and the
  // expected list has one entry.
  adapter_->saveAnswers({"x", "y"}, "s1");
  const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {{"s1", {"x", "y"}}};
  EXPECT_EQ(first->updates, expected);
  EXPECT_EQ(second->updates, expected);
  EXPECT_EQ(adapter_->getSurveyAnswersForSurveyId("s1"), (std::vector<std::string>{"x", "y"}));
}

/// A host loading screen that records its calls.
class HostLoader final : public platform::ui::ViewController, public OrvikPublishingSDKLoader {
 public:
  void onLoadStarted() override { calls.push_back("started"); }
  // Runs the completion at once, so the caller sees its effect as soon as the adapter's call
  // returns.
  void onLoadSuccessWithCompletion(std::function<void()> completion) override {
    calls.push_back("success");
    completion();
  }
  // The retry is kept and not run, so the test can tell passing it on apart from calling it.
  void onLoadErrorWithError(std::exception_ptr, std::function<void()> retry) override {
    calls.push_back("error");
    retryHandler = std::move(retry);
  }
  void showCloseButtonWithCloseCompletion(std::function<void()> close) override {
    calls.push_back("close");
    close();
  }
  std::vector<std::string> calls;
  std::function<void()> retryHandler;
};

TEST_F(ScreenAdaptersTests, LoaderAdapterForwardsToTheHostsLoadingScreen) {
  // A loading screen must be a view controller that also implements the SDK's loader interface.
  // Null or a plain view controller gives no adapter.
  EXPECT_EQ(DynamicScreenLoaderAdapter::make(nullptr), nullptr);
  EXPECT_EQ(DynamicScreenLoaderAdapter::make(std::make_shared<platform::ui::ViewController>()), nullptr);

  auto host = std::make_shared<HostLoader>();
  auto loader = DynamicScreenLoaderAdapter::make(host);
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ(loader->viewController(), host);
  int finished = 0;
  int retried = 0;
  int closed = 0;
  loader->onLoadStarted();
  loader->onLoadSuccessWithCompletion([&] { ++finished; });
  loader->onLoadError(std::make_exception_ptr(std::runtime_error("offline")), [&] { ++retried; });
  loader->showCloseButtonWithCloseAction([&] { ++closed; });
  EXPECT_EQ(host->calls, (std::vector<std::string>{"started", "success", "error", "close"}));
  // Checked first because calling an empty std::function throws.
  ASSERT_TRUE(host->retryHandler);
  host->retryHandler();
  // retried reaches one through the stored handler just called, which shows that the host received
  // the caller's own retry.
  EXPECT_EQ(std::make_tuple(finished, retried, closed), std::make_tuple(1, 1, 1));
}

}  // namespace
}  // namespace orvik
