// awaitNotification: the next posting of the name after the call, one notice only, and an absent
// answer for a cancelled wait.
#include <Primitives/AwaitNotification.h>

#include <Platform/System/NotificationCenter.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <optional>

namespace orvik {
namespace {

class AwaitNotificationTest : public ::testing::Test {
 protected:
  platform::test::TestLoop t;
  platform::system::NotificationCenter center;
};

TEST_F(AwaitNotificationTest, TheFirstPostingOfTheNameAfterTheCallGivesTrue) {
  center.post("ready");  // before the wait: not seen
  auto waiting = platform::spawn(t.executor(), awaitNotification(center, "ready"));
  t.runUntilIdle();
  center.post("other");
  t.runUntilIdle();
  EXPECT_FALSE(waiting.isDone()) << "another name ends nothing";
  center.post(platform::system::Notification{"ready", {{"from", "anyone"}}});
  t.runUntilIdle();
  ASSERT_TRUE(waiting.isDone());
  EXPECT_EQ(t.await(waiting.value()), std::optional<bool>(true));
  center.post("ready");  // a second posting reaches no leftover observer
  t.runUntilIdle();
}

TEST_F(AwaitNotificationTest, CancellingTheWaitingTaskGivesNothing) {
  auto waiting = platform::spawn(t.executor(), awaitNotification(center, "ready"));
  t.runUntilIdle();
  waiting.cancel();
  t.runUntilIdle();
  ASSERT_TRUE(waiting.isDone());
  EXPECT_EQ(t.await(waiting.value()), std::nullopt);
}

}  // namespace
}  // namespace orvik
