// Channels: capacity and overflow policies, suspending senders and receivers, closing, threads.
#include <Platform/Core/Channel.h>
#include <Platform/Core/CoroutineScope.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace platform {
namespace {

class ChannelTest : public ::testing::Test {
 protected:
  // Coroutines still suspended when a test ends are cancelled, and the loop then runs so they can
  // unwind before the fixture is destroyed.
  void TearDown() override {
    scope.cancel();
    t.runUntilIdle();
  }
  // Takes what can be had without suspending and stops at the first empty result, so it leaves the
  // channel's buffer empty.
  std::vector<int> drain(const Channel<int>& channel) {
    std::vector<int> out;
    while (auto v = channel.tryReceive()) out.push_back(*v);
    return out;
  }

  // Declared before scope, which uses its executor: members are destroyed in reverse order, so the
  // loop outlives the scope.
  test::TestLoop t;
  CoroutineScope scope{t.executor()};
};

// One row of the table: how a channel is built, and what five sends without a receiver must return
// and leave behind.
struct CapacityCase {
  const char* name;
  std::size_t capacity;
  BufferOverflow overflow;
  std::vector<bool> accepted;  // trySend of 1..5 with nobody receiving
  std::vector<int> buffered;
};

class ChannelCapacityTest : public ChannelTest, public ::testing::WithParamInterface<CapacityCase> {};

TEST_P(ChannelCapacityTest, TrySendFollowsCapacityAndPolicy) {
  Channel<int> channel(GetParam().capacity, GetParam().overflow);
  std::vector<bool> accepted;
  for (int v = 1; v <= 5; ++v) accepted.push_back(channel.trySend(v));
  EXPECT_EQ(accepted, GetParam().accepted);
  EXPECT_EQ(drain(channel), GetParam().buffered);
}

// An accepted value need not be delivered: DropLatest returns true for 3, 4 and 5 yet keeps only 1
// and 2. Rendezvous capacity with DropOldest still holds one value, the newest, so 5 replaces the
// four before it.
INSTANTIATE_TEST_SUITE_P(
    ChannelCases, ChannelCapacityTest,
    ::testing::Values(
        CapacityCase{
            "Rendezvous", Channel<int>::Rendezvous, BufferOverflow::Suspend, {false, false, false, false, false}, {}},
        CapacityCase{"Bounded", 2, BufferOverflow::Suspend, {true, true, false, false, false}, {1, 2}},
        CapacityCase{"DropOldest", 2, BufferOverflow::DropOldest, {true, true, true, true, true}, {4, 5}},
        CapacityCase{"DropLatest", 2, BufferOverflow::DropLatest, {true, true, true, true, true}, {1, 2}},
        CapacityCase{
            "Conflated", Channel<int>::Rendezvous, BufferOverflow::DropOldest, {true, true, true, true, true}, {5}},
        CapacityCase{"Unlimited",
                     Channel<int>::Unlimited,
                     BufferOverflow::Suspend,
                     {true, true, true, true, true},
                     {1, 2, 3, 4, 5}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Sends from..to, both ends included. The channel is taken by value so that the coroutine frame
// holds its own handle to the same channel across suspensions.
Task<void> sendAll(Channel<int> channel, int from, int to) {
  for (int v = from; v <= to; ++v) co_await channel.send(v);
}

TEST_F(ChannelTest, SendWaitsWhileTheBufferIsFull) {
  Channel<int> channel(1);
  auto sender = scope.launch(sendAll(channel, 1, 3));
  t.runUntilIdle();
  EXPECT_FALSE(sender.isDone());  // 1 buffered, 2 waiting
  EXPECT_EQ(t.await(channel.receive()), 1);
  t.runUntilIdle();
  EXPECT_FALSE(sender.isDone());  // 2 moved into the buffer, 3 waiting
  EXPECT_EQ(t.await(channel.receive()), 2);
  t.runUntilIdle();
  EXPECT_TRUE(sender.isDone());  // 3 buffered
  EXPECT_EQ(t.await(channel.receive()), 3);
}

TEST_F(ChannelTest, RendezvousHandsEachValueToAWaitingReceiver) {
  Channel<int> channel;
  auto received = std::make_shared<std::vector<int>>();
  // Captures nothing and gets everything as parameters, because parameters are kept in the
  // coroutine frame while captures would live in the lambda object.
  auto receiver = [](Channel<int> c, std::shared_ptr<std::vector<int>> out) -> Task<void> {
    for (int i = 0; i < 2; ++i) out->push_back(co_await c.receive());
  };
  scope.launch(receiver(channel, received));
  t.runUntilIdle();
  EXPECT_TRUE(channel.trySend(7));  // a receiver waits: it takes the value
  // The only waiting receiver was used up by 7, and the loop has not run since to let it ask
  // again.
  EXPECT_FALSE(channel.trySend(8));
  // Resumes the receiver, which stores 7 and waits for its second value.
  t.runUntilIdle();
  t.await(channel.send(9));
  t.runUntilIdle();
  EXPECT_EQ(*received, (std::vector<int>{7, 9}));
}

TEST_F(ChannelTest, CloseLetsReceiversDrainThenEnds) {
  Channel<int> channel(Channel<int>::Unlimited);
  channel.trySend(1);
  channel.trySend(2);
  channel.close();
  EXPECT_TRUE(channel.isClosedForSend());
  EXPECT_FALSE(channel.isClosedForReceive());
  EXPECT_FALSE(channel.trySend(3));
  // The same refusal as above, but the suspending send reports it by throwing instead of returning
  // false.
  EXPECT_THROW(t.await(channel.send(3)), ClosedSendChannelError);
  auto seen = std::make_shared<std::vector<int>>();
  // The flow treats the close as a normal end: collect returns after the two buffered values and
  // does not throw.
  t.await(channel.receiveAsFlow().collect([seen](int v) -> Task<void> {
    seen->push_back(v);
    co_return;
  }));
  EXPECT_EQ(*seen, (std::vector<int>{1, 2}));
  EXPECT_TRUE(channel.isClosedForReceive());
  EXPECT_THROW(t.await(channel.receive()), ClosedReceiveChannelError);
  // Where receive() throws on a closed and drained channel, receiveCatching() returns nullopt, so
  // it can drive a loop.
  EXPECT_EQ(t.await(channel.receiveCatching()), std::nullopt);
}

TEST_F(ChannelTest, CloseWakesAWaitingReceiver) {
  Channel<int> channel;
  // Started before the close, so that the receiver is already suspended when the channel closes
  // under it.
  auto waiting = spawn(t.executor(), channel.receive());
  t.runUntilIdle();
  channel.close();
  EXPECT_THROW(t.await(waiting.value()), ClosedReceiveChannelError);
}

TEST_F(ChannelTest, CancelledSenderWithdrawsItsValue) {
  Channel<int> channel(1);
  channel.trySend(1);
  // The value 1 fills the buffer, so this send has to wait with 2 in hand.
  auto sender = scope.launch(channel.send(2));
  t.runUntilIdle();
  sender.cancel();
  t.runUntilIdle();
  EXPECT_TRUE(sender.isDone());
  EXPECT_EQ(drain(channel), (std::vector<int>{1}));
  // The withdrawn sender leaves no claim on the slot that draining freed.
  EXPECT_TRUE(channel.trySend(3));
}

TEST_F(ChannelTest, ManySendersAndReceiversOnThreadsLoseNothing) {
  constexpr int kSenders = 4, kPerSender = 2000, kReceivers = 3;
  // Room for 8 of the 8000 values, so progress depends on senders and receivers waking each other.
  Channel<int> channel(8);
  // Atomic because receivers on several pool threads add to one tally.
  struct Tally {
    std::atomic<long long> sum{0};
    std::atomic<int> count{0};
    std::atomic<int> outOfOrder{0};
  };
  auto tally = std::make_shared<Tally>();
  auto receive = [](Channel<int> c, std::shared_ptr<Tally> out) -> Task<void> {
    // Local to each receiver, so it needs no locking; -1 lets sequence number 0 pass as the first
    // value.
    std::vector<int> lastPerSender(kSenders, -1);
    while (auto v = co_await c.receiveCatching()) {
      // Each receiver sees any one sender's values in the order they were sent.
      const int sender = *v / kPerSender, seq = *v % kPerSender;
      // Gaps are fine, since other receivers take the values between; only a repeat or a step back
      // counts.
      if (seq <= lastPerSender[sender]) ++out->outOfOrder;
      lastPerSender[sender] = seq;
      out->sum += *v;
      ++out->count;
    }
  };
  std::vector<TaskHandle<void>> senders, receivers;
  for (int r = 0; r < kReceivers; ++r) receivers.push_back(spawn(ioPool(), receive(channel, tally)));
  // Each sender gets its own block of numbers, so a value names its origin: sender 2 sends 4000 to
  // 5999, and 4500 is read back as sender 2, sequence 500.
  for (int s = 0; s < kSenders; ++s)
    senders.push_back(spawn(ioPool(), sendAll(channel, s * kPerSender, (s + 1) * kPerSender - 1)));
  auto allDone = [](const std::vector<TaskHandle<void>>& hs) {
    return std::all_of(hs.begin(), hs.end(), [](const auto& h) { return h.isDone(); });
  };
  // Senders must finish before the close, or a send still to come would throw
  // ClosedSendChannelError.
  t.runUntil([&] { return allDone(senders); });
  // Ends the receivers' loops: once the buffer is drained, receiveCatching() gives them nullopt.
  channel.close();
  t.runUntil([&] { return allDone(receivers); });
  const long long n = kSenders * kPerSender;
  EXPECT_EQ(tally->count.load(), n);
  // The values are 0 to 7999, so the sum is 8000 × 7999 / 2 = 31996000; together with the count it
  // shows up a lost or doubled value.
  EXPECT_EQ(tally->sum.load(), n * (n - 1) / 2);
  EXPECT_EQ(tally->outOfOrder.load(), 0);
}

}  // namespace
}  // namespace platform
