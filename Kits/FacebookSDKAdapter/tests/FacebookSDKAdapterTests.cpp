#include <FacebookSDKAdapter/FacebookSDKAdapter.h>

#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Views/ViewController.h>
#include <Platform/Vendors/FacebookLogin.h>
#include <Platform/Vendors/SignInStandIn.h>

#include <gtest/gtest.h>

#include <atomic>

namespace orvik {
namespace {

namespace vendors = platform::vendors;

struct FacebookFixture : ::testing::Test {
  FacebookFixture() { vendors::FacebookLogin::reset(); }
  ~FacebookFixture() override { vendors::FacebookLogin::reset(); }

  platform::test::TestLoop loop;
  std::shared_ptr<platform::ui::ViewController> presenting = std::make_shared<platform::ui::ViewController>();
};

TEST_F(FacebookFixture, ALoginAnswersTheTokenOrTheCancellationAndAlwaysEndsTheSession) {
  FacebookSDKAdapter adapter;
  vendors::FacebookLogin::setConfiguration({.outcome = vendors::SignInOutcome::token, .subject = "ada"});
  const auto token = loop.await(adapter.login(presenting));
  ASSERT_TRUE(token.token);
  EXPECT_EQ(token.token->value(), "local.facebook.ada");
  EXPECT_FALSE(token.cancelled);
  EXPECT_FALSE(vendors::FacebookLogin::hasSession());

  vendors::FacebookLogin::setConfiguration({.outcome = vendors::SignInOutcome::cancelled});
  const auto cancelled = loop.await(adapter.login(presenting));
  EXPECT_FALSE(cancelled.token);
  EXPECT_TRUE(cancelled.cancelled);

  vendors::FacebookLogin::setConfiguration({.outcome = vendors::SignInOutcome::failed, .errorDescription = "offline"});
  EXPECT_THROW(loop.await(adapter.login(presenting)), vendors::FacebookLoginError);
  EXPECT_FALSE(vendors::FacebookLogin::hasSession());
  EXPECT_EQ(vendors::FacebookLogin::loginCount(), 3u);
}

TEST_F(FacebookFixture, TheCompletionEntryAnswersOnceWithTokenFlagOrError) {
  FacebookSDKAdapter adapter;
  struct Answer {
    std::shared_ptr<OrvikFacebookLoginToken> token;
    bool cancelled;
    std::exception_ptr error;
  };
  std::mutex mutex;
  std::vector<Answer> answers;
  const auto record = [&](std::shared_ptr<OrvikFacebookLoginToken> token, bool cancelled, std::exception_ptr error) {
    std::lock_guard lock(mutex);
    answers.push_back({std::move(token), cancelled, std::move(error)});
  };
  vendors::FacebookLogin::setConfiguration({.outcome = vendors::SignInOutcome::failed});
  adapter.loginFrom(presenting, record);
  loop.runUntil([&] {
    std::lock_guard lock(mutex);
    return answers.size() == 1;
  });
  vendors::FacebookLogin::setConfiguration({.outcome = vendors::SignInOutcome::cancelled});
  adapter.loginFrom(presenting, record);
  loop.runUntil([&] {
    std::lock_guard lock(mutex);
    return answers.size() == 2;
  });
  EXPECT_TRUE(answers[0].error);
  EXPECT_FALSE(answers[0].token);
  EXPECT_FALSE(answers[0].cancelled);
  EXPECT_FALSE(answers[1].error);
  EXPECT_TRUE(answers[1].cancelled);
}

TEST_F(FacebookFixture, ApplicationHandOffsReachTheSDK) {
  FacebookSDKAdapter adapter;
  adapter.setAdvertiserTrackingEnabled(true);
  EXPECT_TRUE(vendors::FacebookSettings::shared().isAdvertiserTrackingEnabled());
  adapter.setAdvertiserTrackingEnabled(false);
  EXPECT_FALSE(vendors::FacebookSettings::shared().isAdvertiserTrackingEnabled());
  EXPECT_FALSE(adapter.applicationOpenURL("https://example.com/x", {}));
  FacebookSDKAdapter::registerClass();
  EXPECT_TRUE(platform::ClassRegistry::shared().make<OrvikFacebookLoginDelegate>("FacebookSDKAdapter"));
  platform::ClassRegistry::shared().unregisterClass("FacebookSDKAdapter");
}

}  // namespace
}  // namespace orvik
