#include <OrvikPublishingSDKDefaultGoogleDelegate/OrvikGoogleLoginHelper.h>

#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Views/ViewController.h>
#include <Platform/Vendors/GoogleSignIn.h>
#include <Platform/Vendors/SignInStandIn.h>

#include <gtest/gtest.h>

namespace orvik {
namespace {

namespace vendors = platform::vendors;

constexpr const char* kClientID = "1234-abcd.apps.googleusercontent.com";

// The helper is declared last and so destroyed first, joining its tasks while the loop still
// exists. Its client id is a constant, which spares the tests a publishing data bundle.
struct GoogleFixture : ::testing::Test {
  GoogleFixture() { vendors::GoogleSignIn::shared().reset(); }
  ~GoogleFixture() override { vendors::GoogleSignIn::shared().reset(); }

  platform::test::TestLoop loop;
  std::shared_ptr<platform::ui::ViewController> presenting = std::make_shared<platform::ui::ViewController>();
  OrvikGoogleLoginHelper helper{[] { return std::string(kClientID); }};
};

TEST_F(GoogleFixture, EachLoginSignsInAfreshAndAnswersTheIDToken) {
  auto& google = vendors::GoogleSignIn::shared();
  google.setStandInConfiguration({.outcome = vendors::SignInOutcome::token, .subject = "grace"});
  // The second pass shows that nothing is reused: the first login signed out, so the sign-in is
  // presented again and the count goes from 1 to 2.
  for (int i = 1; i <= 2; ++i) {
    const auto token = loop.await(helper.login(presenting));
    ASSERT_TRUE(token);
    EXPECT_EQ(token->value(), "local.google.grace");
    // The test sets no client id itself, so this value can only have come from the login.
    EXPECT_EQ(google.configuration()->clientID, kClientID);
    EXPECT_FALSE(google.currentUser()) << "signed out after the token";
    EXPECT_EQ(google.presentedCount(), static_cast<std::size_t>(i));
  }
}

TEST_F(GoogleFixture, SignInErrorsPassThrough) {
  auto& google = vendors::GoogleSignIn::shared();
  google.setStandInConfiguration({.outcome = vendors::SignInOutcome::cancelled});
  try {
    loop.await(helper.login(presenting));
    // Reached if the login returns without throwing, which the catch below would otherwise let
    // pass unnoticed.
    ADD_FAILURE() << "signed in";
  } catch (const vendors::GoogleSignInError& error) {
    EXPECT_EQ(error.code(), vendors::GoogleSignInError::kCanceled);
  }
  // The same pass-through, now by way of loginFrom: the error arrives as an argument of the
  // completion instead of being thrown.
  google.setStandInConfiguration({.outcome = vendors::SignInOutcome::failed, .errorDescription = "offline"});
  std::exception_ptr answered;
  bool called = false;
  // Captures locals by reference, which holds because the loop below runs until the completion has
  // been called.
  helper.loginFrom(presenting, [&](std::shared_ptr<OrvikGoogleLoginToken> token, std::exception_ptr error) {
    EXPECT_FALSE(token);
    answered = error;
    called = true;
  });
  loop.runUntil([&] { return called; });
  EXPECT_TRUE(answered);
  EXPECT_FALSE(google.currentUser());
}

// The session is signed out only once the refresh has answered: a failed sign-in or refresh leaves
// it as it was (here a session kept from an earlier sign-in), a user without an ID token does not.
TEST_F(GoogleFixture, OnlyAnAnsweredRefreshEndsTheSession) {
  struct Case {
    const char* name;
    vendors::SignInStandInConfiguration standIn;
    bool keepsSession;
  };
  // The last two cases leave the sign-in's outcome at its default and spoil only the step after
  // it, so the login gets as far as the refresh.
  const Case cases[] = {
      {"sign-in fails", {.outcome = vendors::SignInOutcome::failed, .errorDescription = "offline"}, true},
      {"refresh fails", {.refreshErrorDescription = "token endpoint down"}, true},
      {"no ID token after the refresh", {.refreshWithoutIDToken = true}, false},
  };
  auto& google = vendors::GoogleSignIn::shared();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous case's script as well as its session, so that the sign-in two steps down
    // succeeds.
    google.reset();
    // The sign-in below bypasses the helper, which would otherwise have set the configuration.
    google.setConfiguration(vendors::GoogleSignInConfiguration{kClientID});
    (void)loop.await(google.signIn(presenting));  // the session an earlier sign-in left
    ASSERT_TRUE(google.currentUser());
    // Scripted after the earlier session exists, so that it affects the helper's login and not the
    // sign-in that prepared it.
    google.setStandInConfiguration(c.standIn);
    std::exception_ptr error;
    try {
      (void)loop.await(helper.login(presenting));
    } catch (...) {
      error = std::current_exception();
    }
    ASSERT_TRUE(error);
    EXPECT_EQ(google.currentUser() != nullptr, c.keepsSession);
    // Here no step of the SDK failed, so the error has to be the helper's own type; for the other
    // two cases the type is left open.
    if (!c.keepsSession) {
      EXPECT_THROW(std::rethrow_exception(error), OrvikGoogleLoginHelper::OrvikGoogleLoginError);
    }
  }
}

TEST_F(GoogleFixture, OpenedURLsAreTheSDKsOnlyWhenItRecognisesThem) {
  vendors::GoogleSignIn::shared().setConfiguration(vendors::GoogleSignInConfiguration{kClientID});
  EXPECT_FALSE(helper.onApplicationOpenURL("https://example.com/callback", {}));
  // Answers true without waiting for the restore it starts; the helper's destructor joins that
  // task.
  EXPECT_TRUE(helper.onApplicationDidFinishLaunching({}));
  OrvikGoogleLoginHelper::registerClass();
  // Made by name and asked for as the delegate interface, the way a caller that doesn't know the
  // concrete class gets it.
  EXPECT_TRUE(platform::ClassRegistry::shared().make<OrvikGoogleLoginDelegate>("OrvikGoogleLoginHelper"));
  // The registry is shared by the process, so the entry is taken out again for the tests that
  // follow.
  platform::ClassRegistry::shared().unregisterClass("OrvikGoogleLoginHelper");
}

}  // namespace
}  // namespace orvik
