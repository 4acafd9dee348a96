// The tracking prompt as an alert: a person's tap on either answer records it and completes the
// request that asked, after the alert has gone.
#include <Platform/System/TrackingAuthorization.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/UI/Input/AlertController.h>
#include <Platform/UI/Input/TrackingPromptAlert.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/UI/Views/WindowStack.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace platform::ui {
namespace {

using platform::system::TrackingAuthorization;
using TrackingStatus = platform::system::TrackingAuthorizationStatus;

// Runs the whole path once for each button: the request calls the presenter, the presenter shows
// an alert, a tap picks the answer, and the status and completion are checked after the fade. Time
// moves only through the driver, so the moments before and after the fade can be told apart.
TEST(TrackingPromptAlertTest, TheTappedAnswerIsRecordedAndCompletesTheRequest) {
  struct Case {
    const char* button;
    TrackingStatus recorded;
  };
  for (const Case c : {Case{"Allow", TrackingStatus::Authorized}, Case{"Don't Allow", TrackingStatus::Denied}}) {
    // Everything is built anew for each case, so the answer recorded by the first cannot settle
    // the second.
    platform::test::TestLoop loop;
    TestDriver driver(loop);
    TrackingAuthorization authorization;
    // Set before the request, so that its completion runs on the test loop, which the driver
    // advances.
    authorization.setCompletionExecutor(loop.executor());
    const auto texts = TrackingPromptTexts::fromMainBundle();
    authorization.setPromptPresenter(trackingPromptAlertPresenter(texts));
    std::optional<TrackingStatus> answered;
    authorization.requestTrackingAuthorization([&](TrackingStatus status) { answered = status; });
    // Lets the alert fade in fully before it is searched and tapped.
    driver.advance(AlertController::kFadeDuration);

    // The app's name and its reason, over everything else.
    ASSERT_NE(driver.findByText(texts.title), nullptr) << c.button;
    EXPECT_NE(texts.title.find("\u201cDotwell\u201d"), std::string::npos);
    EXPECT_FALSE(texts.message.empty());
    // The prompt sits in a key window at alert level, not in a view of an ordinary window.
    EXPECT_EQ(WindowStack::shared().keyWindow()->windowLevel(), WindowLevel::alert);
    View* button = driver.findByText(c.button);
    ASSERT_NE(button, nullptr) << c.button;
    driver.tap(*button);
    EXPECT_FALSE(answered) << "the alert fades out first";
    driver.advance(AlertController::kFadeDuration);
    // Must stop the test when empty, because the next line dereferences it.
    ASSERT_TRUE(answered) << c.button;
    EXPECT_EQ(*answered, c.recorded) << c.button;
    EXPECT_EQ(authorization.trackingAuthorizationStatus(), c.recorded) << c.button;
    EXPECT_EQ(driver.findByText(texts.title), nullptr) << c.button;
  }
}

}  // namespace
}  // namespace platform::ui
