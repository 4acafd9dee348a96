// Scripted permission prompts of the photo library and the capture devices, and the notification
// request with options and a failing answer.
#include <Platform/System/MediaAuthorization.h>
#include <Platform/System/UserNotificationCenter.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <gtest/gtest.h>

#include <chrono>

namespace platform::system {
namespace {

using namespace std::chrono_literals;

// Runs the same course for every possible answer. With a delay of 2s, nothing has come after the
// first second and the answer comes with the second one. The decision belongs to one access level:
// answering ReadWrite leaves AddOnly undetermined.
TEST(PhotoLibraryAuthorizationTest, PromptsOnceAfterItsDelayAndRemembersTheAnswer) {
  for (const auto answer : {PhotoAuthorizationStatus::Authorized, PhotoAuthorizationStatus::Limited,
                            PhotoAuthorizationStatus::Denied, PhotoAuthorizationStatus::Restricted}) {
    test::TestLoop loop;
    PhotoLibraryAuthorization auth;
    // Completions go to the test loop, so they run only when the test steps it.
    auth.setCompletionExecutor(loop.executor());
    auth.setPromptScript({.answer = answer, .delay = 2s});
    std::optional<PhotoAuthorizationStatus> got;
    auth.requestAuthorization(PhotoAccessLevel::ReadWrite, [&](PhotoAuthorizationStatus s) { got = s; });
    loop.advance(1s);
    EXPECT_FALSE(got);
    loop.advance(1s);
    EXPECT_EQ(got, answer);
    EXPECT_EQ(auth.authorizationStatus(PhotoAccessLevel::ReadWrite), answer);
    EXPECT_EQ(auth.authorizationStatus(PhotoAccessLevel::AddOnly), PhotoAuthorizationStatus::NotDetermined);

    got.reset();
    // The script now says Authorized, so a second prompt would show as a changed answer. In the
    // pass whose answer is Authorized already the two look alike, and only the prompt count tells
    // them apart.
    auth.setPromptScript({.answer = PhotoAuthorizationStatus::Authorized});
    auth.requestAuthorization(PhotoAccessLevel::ReadWrite, [&](PhotoAuthorizationStatus s) { got = s; });
    loop.runUntilIdle();
    EXPECT_EQ(got, answer);  // remembered: no second prompt
    EXPECT_EQ(auth.promptCount(), 1u);
  }
}

// Scripting Video must not affect Audio, which has no script and is refused. That refusal is
// recorded as Denied, not left undetermined.
TEST(CaptureDeviceAuthorizationTest, EachDeviceHasItsOwnScriptAndDecision) {
  test::TestLoop loop;
  CaptureDeviceAuthorization auth;
  auth.setCompletionExecutor(loop.executor());
  auth.setPromptScript(CaptureMediaType::Video, {.granted = true});
  std::vector<bool> answers;
  auth.requestAccess(CaptureMediaType::Video, [&](bool g) { answers.push_back(g); });
  auth.requestAccess(CaptureMediaType::Audio, [&](bool g) { answers.push_back(g); });  // default: refused
  loop.runUntilIdle();
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
  EXPECT_EQ(auth.authorizationStatus(CaptureMediaType::Video), CaptureAuthorizationStatus::Authorized);
  EXPECT_EQ(auth.authorizationStatus(CaptureMediaType::Audio), CaptureAuthorizationStatus::Denied);

  // Forgets the decision, so the device is back to the state before any request.
  auth.reset();
  EXPECT_EQ(auth.authorizationStatus(CaptureMediaType::Video), CaptureAuthorizationStatus::NotDetermined);
}

TEST(NotificationAuthorizationOptionsTest, RecordsOptionsAndReportsAFailingRequest) {
  test::TestLoop loop;
  test::TempDir dir;
  UserNotificationCenter center(dir.path());
  // Granted is set as well, to show that the error wins: the completion still gets false. The
  // delay is zero, so running the loop is enough without advancing the clock.
  center.setAuthorizationScript({.granted = true, .delay = {}, .error = "denied by policy"});
  // The outer optional tells whether the completion ran at all, the inner one whether it carried
  // an error.
  std::optional<std::pair<bool, std::optional<std::string>>> got;
  const auto options = NotificationAuthorizationOptions::Alert | NotificationAuthorizationOptions::Sound |
                       NotificationAuthorizationOptions::Badge;
  center.requestAuthorization(options, [&](bool g, std::optional<std::string> e) { got.emplace(g, e); });
  loop.runUntilIdle();
  ASSERT_TRUE(got);
  EXPECT_FALSE(got->first);
  EXPECT_EQ(got->second, "denied by policy");
  // The options are kept even though the request failed; only the permission status stays
  // untouched, so a later request can still ask.
  EXPECT_EQ(center.lastRequestedOptions(), options);
  EXPECT_EQ(center.authorizationStatus(), NotificationAuthorizationStatus::NotDetermined);  // nothing recorded
}

}  // namespace
}  // namespace platform::system
