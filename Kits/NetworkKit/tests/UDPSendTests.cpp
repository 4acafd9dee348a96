// Sending one datagram: the loopback path, refused destinations, and the once-only outcome of a
// connection's state updates, with the time limit on the virtual clock.
#include <NetworkKit/NetworkUtils.h>
#include <Platform/TestSupport/TestLoop.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <optional>
#include <vector>

#include "LoopbackUDPListener.h"

namespace orvik {
namespace {

using namespace std::chrono_literals;
using State = UDPConnection::State;

// Reports a scripted sequence of states on start, and `cancelled` whenever it is cancelled (as
// a real connection does), counting what it was asked to do.
class ScriptedConnection : public UDPConnection {
 public:
  // One update to report. An empty error code means the state carries no error.
  struct Step {
    State state;
    std::error_code error;
  };
  ScriptedConnection(std::vector<Step> steps, std::error_code sendError)
      : UDPConnection("192.0.2.1", 9), steps_(std::move(steps)), sendError_(sendError) {}

  // Keeps the queue for `send` and `cancel`, which use it unchecked, so `start` must come first.
  // The updates are posted, not reported from inside this call, and the captured pointer keeps the
  // connection alive until they have run.
  void start(platform::Executor queue) override {
    queue_ = queue;
    platform::post(queue, [self = std::static_pointer_cast<ScriptedConnection>(shared_from_this())] {
      // All steps are reported back to back in one task, so a second state follows the first at
      // once.
      for (const auto& step : self->steps_) self->report(step.state, step.error);
    });
  }
  // The datagram is recorded at the call, while the completion runs later on the queue. An empty
  // `sendError_` reports success.
  void send(std::string datagram, SendCompletion completion) override {
    sent.push_back(std::move(datagram));
    platform::post(*queue_, [completion = std::move(completion), error = sendError_] { completion(error); });
  }
  // Counts the request at once and reports `cancelled` later from the queue. `cancelReports` goes
  // up only after `report` has returned, so a test that waits for it knows the late update has
  // been fully handled.
  void cancel() override {
    ++cancels;
    platform::post(*queue_, [self = shared_from_this()] {
      auto& scripted = static_cast<ScriptedConnection&>(*self);
      scripted.report(State::cancelled);
      ++scripted.cancelReports;
    });
  }

  std::vector<std::string> sent;
  // Atomic because the test reads the counters while queue tasks may be changing them.
  std::atomic<int> cancels{0};
  std::atomic<int> cancelReports{0};  // the `cancelled` updates delivered (after the handler was removed)

 private:
  std::vector<Step> steps_;
  std::error_code sendError_;
  std::optional<platform::Executor> queue_;
};

// The generic category gives the number its POSIX errno meaning, as for EACCES.
std::error_code errnoCode(int value) { return {value, std::generic_category()}; }

TEST(UDPSendTest, LoopbackDatagramArrivesAndTheSendReturns) {
  platform::test::TestLoop loop;
  test::LoopbackUDPListener listener;
  auto send = platform::spawn(loop.executor(),
                              NetworkUtils::UDPSend("127.0.0.1", listener.port(), std::string(1, '\0'), 2.0));
  loop.runUntil([&] { return send.isDone(); });
  // The send has already finished, so awaiting its value only rethrows a failure if there was one.
  EXPECT_NO_THROW(loop.await(send.value()));
  // A finished send means the datagram was handed over, not that it was received, so its arrival
  // is awaited separately.
  loop.runUntil([&] { return !listener.datagrams().empty(); });
  EXPECT_EQ(listener.datagrams(), std::vector<std::string>{std::string(1, '\0')});
}

TEST(UDPSendTest, UnusableDestinationsCannotConnect) {
  // Refused before anything is sent: a broadcast address without the broadcast option, and a
  // host that is not a literal address (no name lookup is made).
  for (const char* host : {"255.255.255.255", "localhost", "not an address"}) {
    platform::test::TestLoop loop;
    // Every host gets the same port, payload and limit, so the outcome depends on the address
    // alone.
    auto send = platform::spawn(loop.executor(), NetworkUtils::UDPSend(host, 9, "x", 2.0));
    loop.runUntil([&] { return send.isDone(); });
    try {
      loop.await(send.value());
      ADD_FAILURE() << host << ": expected UDPSendError";
    } catch (const UDPSendError& e) {
      // Only `UDPSendError` is caught; an exception of another type leaves the test body and fails
      // the test.
      EXPECT_EQ(e.kind(), UDPSendError::Case::cannotConnect) << host << ": " << e.what();
    }
  }
}

TEST(UDPSendTest, FirstOutcomeOfTheConnectionCounts) {
  // One scripted run: what the connection reports, how a send would end, and what the caller must
  // then see.
  struct Case {
    const char* name;
    std::vector<ScriptedConnection::Step> steps;
    std::error_code sendError;
    std::optional<UDPSendError::Case> expected;  // nothing: success
    // Datagrams handed to the connection: 1 where `ready` came first, 0 where the outcome was
    // settled before that.
    std::size_t sends;
  };
  // `waiting` is final here, like `failed`: the send does not hold on for a path to appear. In the
  // last row `ready` follows the failure in the same task, and must neither trigger a send nor
  // replace the error.
  const Case cases[] = {
      {"ready and processed", {{State::preparing, {}}, {State::ready, {}}}, {}, std::nullopt, 1},
      {"waiting for a path", {{State::waiting, errnoCode(ENETUNREACH)}}, {}, UDPSendError::Case::cannotConnect, 0},
      {"failed", {{State::failed, errnoCode(EACCES)}}, {}, UDPSendError::Case::cannotConnect, 0},
      {"send refused", {{State::ready, {}}}, errnoCode(EPERM), UDPSendError::Case::sendFailed, 1},
      {"cancelled by someone else", {{State::cancelled, {}}}, {}, UDPSendError::Case::cancelled, 0},
      {"failure then ready: the failure counts",
       {{State::failed, errnoCode(EACCES)}, {State::ready, {}}},
       {},
       UDPSendError::Case::cannotConnect,
       0},
  };
  for (const auto& c : cases) {
    platform::test::TestLoop loop;
    // The factory below returns this same object, so its counters can be read after the send is
    // over.
    auto connection = std::make_shared<ScriptedConnection>(c.steps, c.sendError);
    auto send = platform::spawn(
        loop.executor(), NetworkUtils::UDPSend("192.0.2.1", 9, "p", 2.0,
                                               [connection](const std::string&, std::uint16_t) { return connection; }));
    loop.runUntil([&] { return send.isDone(); });
    // Stays empty on success, which matches a row whose `expected` is empty.
    std::optional<UDPSendError::Case> outcome;
    try {
      loop.await(send.value());
    } catch (const UDPSendError& e) {
      outcome = e.kind();
      // The scripted `cancelled` update has no error code, so a cause is required only of the
      // other failures, such as EACCES for "failed".
      if (c.expected != UDPSendError::Case::cancelled) {
        EXPECT_NE(e.error(), std::error_code()) << c.name;
      }
    }
    EXPECT_EQ(outcome, c.expected) << c.name;
    EXPECT_EQ(connection->sent.size(), c.sends) << c.name;
    // The finisher cancels the connection once; the `cancelled` update that follows is ignored.
    loop.runUntil([&] { return connection->cancelReports.load() == 1; });
    // Holds for every row, even where the connection reported `cancelled` by itself: the send
    // still cancels it exactly once.
    EXPECT_EQ(connection->cancels.load(), 1) << c.name;
    EXPECT_EQ(loop.clock().pendingTimers(), 0u) << c.name << ": the time limit is disarmed";
  }
}

TEST(UDPSendTest, SilentConnectionTimesOutOnTheVirtualClock) {
  platform::test::TestLoop loop;
  // With no steps, `start` reports nothing, so only the time limit can end the send.
  auto connection = std::make_shared<ScriptedConnection>(std::vector<ScriptedConnection::Step>{}, std::error_code{});
  auto send = platform::spawn(
      loop.executor(), NetworkUtils::UDPSend("192.0.2.1", 9, "p", 2.0,
                                             [connection](const std::string&, std::uint16_t) { return connection; }));
  // The limit must be armed before the clock moves, or the 1999 ms would not be counted against
  // it.
  loop.runUntil([&] { return loop.clock().pendingTimers() == 1; });
  loop.advance(1999ms);
  EXPECT_FALSE(send.isDone());
  // 1999 + 1 ms makes the full 2.0 s. The check just before shows that the limit does not fire
  // early.
  loop.advance(1ms);
  loop.runUntil([&] { return send.isDone(); });
  try {
    loop.await(send.value());
    ADD_FAILURE() << "expected a timeout";
  } catch (const UDPSendError& e) {
    EXPECT_EQ(e.kind(), UDPSendError::Case::timeout);
  }
  // The `cancelled` update is posted and may still be on its way when the send returns.
  loop.runUntil([&] { return connection->cancelReports.load() == 1; });
  EXPECT_EQ(connection->cancels.load(), 1);
}

TEST(UDPSendTest, CancellingTheCallerCancelsTheConnection) {
  platform::test::TestLoop loop;
  auto connection = std::make_shared<ScriptedConnection>(std::vector<ScriptedConnection::Step>{}, std::error_code{});
  auto send = platform::spawn(
      loop.executor(), NetworkUtils::UDPSend("192.0.2.1", 9, "p", 2.0,
                                             [connection](const std::string&, std::uint16_t) { return connection; }));
  // An armed time limit shows that the send is under way, so the cancel below meets a running send
  // and not one yet to begin.
  loop.runUntil([&] { return loop.clock().pendingTimers() == 1; });
  send.cancel();
  loop.runUntil([&] { return send.isDone(); });
  // Cancelling the caller surfaces as the platform's `CancellationError`. A connection that is
  // cancelled from elsewhere gives a `UDPSendError` of kind `cancelled` instead.
  EXPECT_THROW(loop.await(send.value()), platform::CancellationError);
  loop.runUntil([&] { return connection->cancelReports.load() == 1; });
  EXPECT_EQ(connection->cancels.load(), 1);
  // The time limit goes with the send and does not stay behind for its remaining 2 s.
  EXPECT_EQ(loop.clock().pendingTimers(), 0u);
}

}  // namespace
}  // namespace orvik
