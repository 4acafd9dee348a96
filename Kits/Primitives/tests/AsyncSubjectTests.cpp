// AsyncSubject: the current value first, then changes; newest-only buffers; subscriptions that
// end with their reader; streams that end with the subject; the stream-to-publisher bridge.
#include <Primitives/AsyncSubject.h>
#include <Primitives/StreamPublisher.h>

#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace orvik {
namespace {

using platform::Task;

// Coroutines spawned on a TestLoop drain subject streams into shared vectors, and the tests
// compare those vectors with the values sent. Readers advance only while the loop runs, so a check
// on delivery comes after the loop has gone idle or after an await on it. Other tests ask the
// subject for its subscription count, or call next() directly to see a stream end. The loop here
// stops at the first empty optional, which is how a stream reports its end.
Task<void> readAll(AsyncSubject<int>::Stream stream, std::shared_ptr<std::vector<int>> seen) {
  while (auto value = co_await stream.next()) seen->push_back(*value);
}

class AsyncSubjectTest : public ::testing::Test {
 protected:
  // Starts a reader that records every element of `stream`.
  std::shared_ptr<std::vector<int>> read(AsyncSubject<int>::Stream stream) {
    // Owned jointly with the coroutine, so the vector stays valid for whichever of the two lives
    // longer.
    auto seen = std::make_shared<std::vector<int>>();
    readers.push_back(platform::spawn(t.executor(), readAll(std::move(stream), seen)));
    // Runs the reader until it has taken what the stream already held and waits for more, so the
    // caller can check the result at once.
    t.runUntilIdle();
    return seen;
  }

  platform::test::TestLoop t;
  // Declared after the loop, so the handles are destroyed before it.
  std::vector<platform::TaskHandle<void>> readers;
};

TEST_F(AsyncSubjectTest, SubscriberGetsTheCurrentValueThenEveryAcceptedChange) {
  AsyncSubject<int> subject(5);
  auto first = read(subject.stream());
  auto second = read(subject.stream());
  EXPECT_EQ(*first, std::vector<int>{5});
  EXPECT_EQ(*second, std::vector<int>{5});

  subject.send(5);  // equal to the current value: nothing delivered
  t.runUntilIdle();
  EXPECT_EQ(*first, std::vector<int>{5});

  subject.send(6);
  t.runUntilIdle();
  EXPECT_EQ(*first, (std::vector<int>{5, 6}));
  EXPECT_EQ(*second, (std::vector<int>{5, 6}));
  EXPECT_EQ(subject.value(), 6);
}

TEST_F(AsyncSubjectTest, ASlowSubscriberSeesOnlyTheNewestValue) {
  AsyncSubject<int> subject(5);
  auto stream = subject.stream();  // holds 5, unread
  // Nothing reads between these sends, so 7 replaces the unread 5, 8 replaces 7, and 9 is all that
  // is left for the reader started below.
  for (int v : {7, 8, 9}) subject.send(v);
  auto seen = read(std::move(stream));
  EXPECT_EQ(*seen, std::vector<int>{9});
}

TEST_F(AsyncSubjectTest, CancellingTheReaderEndsItsSubscription) {
  AsyncSubject<int> subject(1);
  auto stream = subject.stream();
  auto seen = std::make_shared<std::vector<int>>();
  // The reader only borrows the stream: cancelling the read alone must end the subscription.
  auto borrow = [](AsyncSubject<int>::Stream* s, std::shared_ptr<std::vector<int>> out) -> Task<void> {
    while (auto value = co_await s->next()) out->push_back(*value);
  };
  // The coroutine holds a raw pointer, so `stream` has to outlive the read. It also lets the test
  // call next() on the same stream after the reader is gone.
  auto reader = platform::spawn(t.executor(), borrow(&stream, seen));
  t.runUntilIdle();
  EXPECT_EQ(subject.subscriptionCount(), 1u);
  EXPECT_EQ(*seen, std::vector<int>{1});

  reader.cancel();
  t.runUntilIdle();
  EXPECT_TRUE(reader.isDone());
  EXPECT_EQ(subject.subscriptionCount(), 0u);
  subject.send(2);
  // The stream reports its end, not the 2 sent after the cancellation.
  EXPECT_EQ(t.await(stream.next()), std::nullopt);
  EXPECT_EQ(*seen, std::vector<int>{1});
}

TEST_F(AsyncSubjectTest, DroppingAStreamEndsItsSubscription) {
  AsyncSubject<int> subject(1);
  {
    // Never read: the subscription is counted from the call to stream(), not from the first
    // next().
    auto stream = subject.stream();
    EXPECT_EQ(subject.subscriptionCount(), 1u);
  }
  EXPECT_EQ(subject.subscriptionCount(), 0u);
}

TEST_F(AsyncSubjectTest, StreamsEndOnceTheSubjectIsGone) {
  auto subject = std::make_unique<AsyncSubject<int>>(3);
  auto stream = subject->stream();
  subject.reset();
  EXPECT_EQ(t.await(stream.next()), 3);  // what it still held
  EXPECT_EQ(t.await(stream.next()), std::nullopt);
}

TEST_F(AsyncSubjectTest, ConcurrentSendsLeaveEverySubscriberOnTheCurrentValue) {
  for (int round = 0; round < 1500; ++round) {
    AsyncSubject<int> subject(0);
    auto stream = subject.stream();
    std::vector<std::thread> senders;
    // Hands out 1 to 200 across the four threads. Taking a number and sending it are two steps, so
    // 200 need not be sent last; the check therefore compares with subject.value() and not with
    // 200.
    std::atomic<int> next{1};
    for (int s = 0; s < 4; ++s) {
      senders.emplace_back([&] {
        for (int n = 0; n < 50; ++n) subject.send(next.fetch_add(1));
      });
    }
    for (auto& sender : senders) sender.join();
    // The buffer keeps the newest element delivered, which must be the value now current.
    auto seen = read(std::move(stream));
    ASSERT_EQ(*seen, std::vector<int>{subject.value()}) << "round " << round;
  }
}

TEST_F(AsyncSubjectTest, PublisherDeliversOnTheMainLoopUntilCancelled) {
  AsyncSubject<int> subject(10);
  auto published = publisher(subject.stream());
  std::vector<int> received;
  auto subscription = published.sink([&](const int& v) { received.push_back(v); });
  t.runUntilIdle();
  EXPECT_EQ(received, std::vector<int>{10});
  subject.send(11);
  t.runUntilIdle();
  EXPECT_EQ(received, (std::vector<int>{10, 11}));
  // The loop runs before 12 is sent, so the cancellation has taken effect by then. The final count
  // of 0 shows that it reached the subject's stream and did not just silence the sink.
  subscription.cancel();
  t.runUntilIdle();
  subject.send(12);
  t.runUntilIdle();
  EXPECT_EQ(received, (std::vector<int>{10, 11}));
  EXPECT_EQ(subject.subscriptionCount(), 0u);
}

}  // namespace
}  // namespace orvik
