// The stand-in tracking prompt: no prompt once determined, scripted answers, late recording.
#include <Platform/System/TrackingAuthorization.h>
#include <Platform/TestSupport/TestLoop.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>

namespace platform::system {
namespace {

using namespace std::chrono_literals;
using Status = TrackingAuthorizationStatus;

struct Answer {
  std::atomic<bool> done{false};
  std::atomic<Status> status{Status::NotDetermined};
};

void request(TrackingAuthorization& authorization, Answer& answer) {
  authorization.requestTrackingAuthorization([&answer](Status status) {
    answer.status = status;
    answer.done = true;
  });
}

TEST(TrackingAuthorizationTest, DeterminedStatusCompletesAtOnceWithoutPrompt) {
  test::TestLoop loop;
  for (const auto status : {Status::Restricted, Status::Denied, Status::Authorized}) {
    TrackingAuthorization authorization;
    authorization.setStatus(status);
    Answer answer;
    request(authorization, answer);
    loop.runUntil([&] { return answer.done.load(); });
    EXPECT_EQ(answer.status.load(), status);
    EXPECT_EQ(authorization.promptCount(), 0u);
  }
}

TEST(TrackingAuthorizationTest, PromptPlaysItsScript) {
  struct Case {
    const char* name;
    TrackingPromptScript script;
    Status recordedAtAnswer;
    Status recordedLater;
  };
  const Case cases[] = {
      {"default answer is denied", {}, Status::Denied, Status::Denied},
      {"authorized after a pause", {Status::Authorized, 3s, std::nullopt, 0s}, Status::Authorized, Status::Authorized},
      {"answer and record disagree", {Status::Authorized, 1s, Status::Denied, 0s}, Status::Denied, Status::Denied},
      {"recorded two seconds late", {Status::Denied, 1s, std::nullopt, 2s}, Status::NotDetermined, Status::Denied},
      {"never recorded", {Status::Denied, 0s, Status::NotDetermined, 0s}, Status::NotDetermined, Status::NotDetermined},
  };
  for (const auto& c : cases) {
    test::TestLoop loop;
    TrackingAuthorization authorization;
    authorization.setPromptScript(c.script);
    Answer answer;
    request(authorization, answer);
    EXPECT_EQ(authorization.promptCount(), 1u) << c.name;

    if (c.script.delay > 0s) {
      loop.advance(c.script.delay - 1ms);
      loop.runUntilIdle();
      EXPECT_FALSE(answer.done.load()) << c.name;
      loop.advance(1ms);
    }
    loop.runUntil([&] { return answer.done.load(); });
    EXPECT_EQ(answer.status.load(), c.script.answer) << c.name;
    EXPECT_EQ(authorization.trackingAuthorizationStatus(), c.recordedAtAnswer) << c.name;

    loop.advance(c.script.recordDelay);
    loop.runUntil([&] { return authorization.trackingAuthorizationStatus() == c.recordedLater; });
    EXPECT_EQ(authorization.trackingAuthorizationStatus(), c.recordedLater) << c.name;
  }
}

}  // namespace
}  // namespace platform::system
