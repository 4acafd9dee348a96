// Where the notice board tells its observers: the main loop, a queue, or the posting thread; and
// the wait for the next notice.
#include <Platform/System/NotificationCenter.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace platform::system {
namespace {

TEST(NotificationCenterTest, EachObserverIsToldWhereItAsked) {
  test::TestLoop loop;
  NotificationCenter center;
  std::thread::id mainThread = std::this_thread::get_id();
  std::optional<std::thread::id> onMain, onPoster, onQueue;
  auto main = center.addObserver("n", [&](const Notification&) { onMain = std::this_thread::get_id(); });
  auto poster = center.addObserver("n", std::nullopt,
                                   [&](const Notification&) { onPoster = std::this_thread::get_id(); });
  auto queue = center.addObserver("n", loop.executor(),
                                  [&](const Notification&) { onQueue = std::this_thread::get_id(); });
  std::thread::id posterThread;
  std::thread([&] {
    posterThread = std::this_thread::get_id();
    center.post("n");
    EXPECT_TRUE(onPoster.has_value());  // told before post() returned
  }).join();
  EXPECT_EQ(onPoster, posterThread);
  EXPECT_FALSE(onMain.has_value());
  loop.runUntilIdle();
  EXPECT_EQ(onMain, mainThread);
  EXPECT_EQ(onQueue, mainThread);  // the test loop's executor
}

TEST(NotificationCenterTest, RemovedObserversAreNotTold) {
  test::TestLoop loop;
  NotificationCenter center;
  int told = 0;
  auto poster = center.addObserver("n", std::nullopt, [&](const Notification&) { ++told; });
  auto queued = center.addObserver("n", loop.executor(), [&](const Notification&) { ++told; });
  center.post("n");
  queued.cancel();  // its notice is already on its way: it is dropped
  loop.runUntilIdle();
  EXPECT_EQ(told, 1);
}

TEST(NotificationCenterTest, AwaitingTheNextNotice) {
  test::TestLoop loop;
  NotificationCenter center;
  center.post("early");  // before the wait: not seen
  auto waiting = spawn(loop.executor(), center.notification("early"));
  loop.runUntilIdle();
  EXPECT_FALSE(waiting.isDone());
  center.post(Notification{"early", {{"key", "value"}}});
  loop.runUntilIdle();
  ASSERT_TRUE(waiting.isDone());
  EXPECT_EQ(loop.await(waiting.value()).userInfo.at("key"), "value");
}

TEST(NotificationCenterTest, APublisherTellsLaterNoticesOnTheMainLoopUntilCancelled) {
  test::TestLoop loop;
  std::vector<std::string> told;
  AnyCancellable subscription;
  {
    NotificationCenter center;
    center.post("n");  // before the subscription: not told
    subscription = center.publisher("n").sink([&](const Notification& notice) { told.push_back(notice.name); });
    center.post("other");
    center.post(Notification{"n", {}});
    loop.runUntilIdle();
    EXPECT_EQ(told, std::vector<std::string>{"n"});
    subscription.cancel();
    center.post("n");
    loop.runUntilIdle();
    EXPECT_EQ(told.size(), 1u);
    subscription = center.publisher("n").sink([&](const Notification& notice) { told.push_back(notice.name); });
  }
  // The subscription outlives its centre: cancelling it is harmless.
  subscription.cancel();
  EXPECT_EQ(told.size(), 1u);
}

}  // namespace
}  // namespace platform::system
