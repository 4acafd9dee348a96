// The sign-in stand-ins answer what they are configured to: a token of the documented form, a
// cancellation or an error, through each vendor's own calls.
#include <Platform/Vendors/AppleAuthorization.h>
#include <Platform/Vendors/FacebookLogin.h>
#include <Platform/Vendors/GoogleSignIn.h>

#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <future>

namespace platform::vendors {
namespace {

using namespace std::chrono_literals;

class RecordingAppleDelegate final : public AuthorizationControllerDelegate {
 public:
  void didCompleteWithAuthorization(AuthorizationController&, const Authorization& authorization) override {
    done.set_value({authorization, nullptr});
  }
  void didCompleteWithError(AuthorizationController&, std::exception_ptr error) override {
    done.set_value({std::nullopt, error});
  }
  std::promise<std::pair<std::optional<Authorization>, std::exception_ptr>> done;
};

/// Something to present from: the stand-ins only check that one is given, never touch it.
std::shared_ptr<ui::ViewController> fakePresenter() {
  static int anchor = 0;
  return std::shared_ptr<ui::ViewController>(std::shared_ptr<int>(), reinterpret_cast<ui::ViewController*>(&anchor));
}

class SignInStandInTests : public ::testing::Test {
 protected:
  void TearDown() override {
    AppleAuthorization::reset();
    GoogleSignIn::shared().reset();
    FacebookLogin::reset();
  }
};

TEST(SignInTokens, LocalTokensNameProviderAndSubject) {
  EXPECT_EQ(localIdentityToken("apple", "ada-1"), "local.apple.ada-1");
  for (const char* bad : {"", "a b", "../x", "é"})
    EXPECT_THROW(localIdentityToken("apple", bad), std::invalid_argument);
  EXPECT_THROW(localIdentityToken("apple", std::string(129, 'a')), std::invalid_argument);
}

TEST_F(SignInStandInTests, AppleAnswersItsDelegateOffTheCallingThread) {
  struct Case {
    SignInOutcome outcome;
    std::optional<std::string> token;
    std::optional<int> errorCode;
    std::optional<std::string> nonce{};
  };
  const Case cases[] = {{SignInOutcome::token, "local.apple.ada", std::nullopt},
                        {SignInOutcome::token, "local.apple.ada~n0nce", std::nullopt, "n0nce"},
                        {SignInOutcome::cancelled, std::nullopt, AuthorizationError::kCanceled},
                        {SignInOutcome::failed, std::nullopt, AuthorizationError::kFailed}};
  for (const auto& c : cases) {
    AppleAuthorization::setConfiguration({.outcome = c.outcome, .subject = "ada", .email = "ada@example.com"});
    AppleIDRequest request = AppleIDProvider().createRequest();
    request.requestedScopes = {"email"};
    request.nonce = c.nonce;
    auto controller = AuthorizationController::make({request});
    auto delegate = std::make_shared<RecordingAppleDelegate>();
    controller->setDelegate(delegate);
    auto answer = delegate->done.get_future();
    controller->performRequests();
    ASSERT_EQ(answer.wait_for(10s), std::future_status::ready);
    auto [authorization, error] = answer.get();
    if (c.token) {
      ASSERT_TRUE(authorization);
      const auto& credential = std::get<AppleIDCredential>(authorization->credential);
      const std::string token(credential.identityToken->begin(), credential.identityToken->end());
      EXPECT_EQ(token, *c.token);
      EXPECT_EQ(identityTokenNonce(token), c.nonce);
      EXPECT_EQ(credential.email, "ada@example.com");
    } else {
      ASSERT_TRUE(error);
      try {
        std::rethrow_exception(error);
      } catch (const AuthorizationError& e) {
        EXPECT_EQ(e.code(), *c.errorCode);
      }
    }
  }
}

TEST_F(SignInStandInTests, GoogleNeedsAClientIdAndSignsInOncePerPresentation) {
  test::TestLoop loop;
  auto presenting = fakePresenter();
  auto& google = GoogleSignIn::shared();
  EXPECT_THROW(loop.await(google.signIn(presenting)), GoogleSignInError);
  google.setConfiguration(GoogleSignInConfiguration{"123.apps.googleusercontent.com"});
  google.setStandInConfiguration({.subject = "ada"});
  const auto result = loop.await(google.signIn(presenting));
  auto refreshed = loop.await(result.user->refreshTokensIfNeeded());
  EXPECT_EQ(refreshed->idToken()->tokenString, "local.google.ada");
  EXPECT_TRUE(google.currentUser());
  google.signOut();
  EXPECT_FALSE(google.currentUser());
  google.setStandInConfiguration({.outcome = SignInOutcome::cancelled});
  try {
    loop.await(google.signIn(presenting));
    ADD_FAILURE() << "a cancelled sign-in must throw";
  } catch (const GoogleSignInError& e) {
    EXPECT_EQ(e.code(), GoogleSignInError::kCanceled);
  }
  EXPECT_EQ(google.presentedCount(), 2u);
  EXPECT_TRUE(google.handle("com.googleusercontent.apps.123:/oauth2redirect"));
  EXPECT_FALSE(google.handle("com.example:/other"));
}

TEST_F(SignInStandInTests, FacebookHandlerGetsTokenCancellationOrError) {
  auto presenting = fakePresenter();
  struct Case {
    SignInOutcome outcome;
    bool cancelled;
    std::optional<std::string> token;
    bool error;
  };
  const Case cases[] = {{SignInOutcome::token, false, "local.facebook.ada", false},
                        {SignInOutcome::cancelled, true, std::nullopt, false},
                        {SignInOutcome::failed, false, std::nullopt, true}};
  for (const auto& c : cases) {
    FacebookLogin::setConfiguration({.outcome = c.outcome, .subject = "ada"});
    std::promise<std::tuple<bool, std::optional<std::string>, bool>> done;
    LoginManager manager;
    manager.logIn({"public_profile", "email"}, presenting,
                  [&](const LoginManagerLoginResult* result, std::exception_ptr error) {
                    done.set_value({result && result->isCancelled,
                                    result && result->token ? std::optional(result->token->tokenString) : std::nullopt,
                                    error != nullptr});
                  });
    auto answer = done.get_future();
    ASSERT_EQ(answer.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(answer.get(), std::make_tuple(c.cancelled, c.token, c.error));
    manager.logOut();
    EXPECT_FALSE(FacebookLogin::hasSession());
  }
}

}  // namespace
}  // namespace platform::vendors
