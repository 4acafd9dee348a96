// Uploads against the loopback endpoint: the request's shape, which answers delete the batch,
// redirects, and the online flag the network path stamps on each event.
#include "AnalyticsFixture.h"

using namespace std::chrono_literals;
using platform::test::LoopbackAnswer;
using platform::test::LoopbackRequest;

namespace orvik::analytics::test {
namespace {

class AnalyticsUploadTests : public AnalyticsFixture {
 protected:
  void sendAndFlush(AnalyticsKitManagerImpl& manager, std::string type, std::size_t expectedRequests) {
    run(manager.sendEvent(std::move(type), "{}"));
    t.advance(1500ms);
    waitForUploads(expectedRequests);
  }
};

TEST_F(AnalyticsUploadTests, ABatchIsPostedToInsertWithExactlyTheKitsHeaders) {
  auto manager = makeManager();
  sendAndFlush(*manager, "hello", 1);
  const LoopbackRequest request = server.requests().at(0);
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, "/gcp-project/ios/insert");
  EXPECT_EQ(request.header("Content-Type"), "application/json");
  EXPECT_EQ(request.header("X-Device-Type"), "ios");
  EXPECT_EQ(request.header("X-App-Version"), "2.4.0");
  EXPECT_EQ(request.header("X-App-Key"), "app-token-1");
  EXPECT_FALSE(request.header("Authorization"));
  const auto body = nlohmann::json::parse(request.body);
  ASSERT_EQ(body.size(), 1u);
  ASSERT_EQ(body.at("events").size(), 1u);
  EXPECT_EQ(body["events"][0]["event_type"], "hello");
  EXPECT_EQ(body["events"][0]["local_event_index"], 0);
}

TEST_F(AnalyticsUploadTests, LettingGoOfTheManagerStopsAFlushInFlightAndKeepsItsBatch) {
  auto slow = LoopbackAnswer::text("ok");
  slow.delay = 20s;  // cut short when the server stops
  server.setFallback([slow](const LoopbackRequest&) { return slow; });
  auto manager = makeManager();
  const std::weak_ptr<AnalyticsKitManagerImpl> held = manager->weak_from_this();  // what its jobs hold
  sendAndFlush(*manager, "hello", 1);  // the upload has reached the server; its answer is pending
  manager.reset();
  EXPECT_TRUE(held.expired());
  // Not accepted, so not deleted: the next manager sends it.
  auto next = makeManager();
  ASSERT_EQ(stored(*next).size(), 1u);
  EXPECT_EQ(stored(*next).at(0).eventType, "hello");
}

// The owner's quit: the pending delayed send leaves the clock with the manager's shutdown, so a
// manager let go after the clock has gone never reaches it; what comes later is only stored, and
// logged nowhere (the loggers may be going with the process).
TEST_F(AnalyticsUploadTests, AShutDownManagerLeavesNoTimerOnTheClockAndStillStoresEvents) {
  auto manager = makeManager();
  const auto idle = t.clock().pendingTimers();
  run(manager->sendEvent("before", "{}"));
  ASSERT_EQ(t.clock().pendingTimers(), idle + 1);  // the delayed send
  manager->shutdown();
  EXPECT_EQ(t.clock().pendingTimers(), idle);
  const auto linesBefore = logger->lines().size();
  run(manager->sendEvent("after", "{}"));
  EXPECT_EQ(logger->lines().size(), linesBefore);
  EXPECT_EQ(t.clock().pendingTimers(), idle);
  manager->shutdown();  // a second call does nothing
  t.advance(60s);
  EXPECT_TRUE(server.requests().empty());
  EXPECT_EQ(stored(*manager).size(), 2u);
}

TEST_F(AnalyticsUploadTests, AnApiKeyIsSentAsABearerToken) {
  auto manager = makeManager("secret-key");
  sendAndFlush(*manager, "hello", 1);
  EXPECT_EQ(server.requests().at(0).header("Authorization"), "Bearer secret-key");
  for (const auto& line : logger->lines()) EXPECT_EQ(line.message.find("secret-key"), std::string::npos);
}

TEST_F(AnalyticsUploadTests, AnOverrideUrlIsUsedExactly) {
  auto manager = makeManager();
  run(manager->setOverrideUrl(*platform::net::URL::parse(server.baseURL() + "/custom/events")));
  sendAndFlush(*manager, "hello", 1);
  EXPECT_EQ(server.requests().at(0).path, "/custom/events");
}

TEST_F(AnalyticsUploadTests, AnyFinalStatusBelow400DeletesTheBatch) {
  const std::string longBody(200, 'x');
  struct Case {
    const char* name;
    LoopbackAnswer answer;
    bool deleted;
    std::string errorLine;  // the failure's line; empty when accepted
  };
  const Case cases[] = {
      {"200", LoopbackAnswer::text("ok", 200), true, ""},
      {"204", LoopbackAnswer::text("", 204), true, ""},
      {"304 left after redirects", LoopbackAnswer::text("", 304), true, ""},
      {"399", LoopbackAnswer::text("odd", 399), true, ""},
      {"404", LoopbackAnswer::text("nope", 404), false, "HTTPRequest returned 404 status code; response = nope"},
      {"500 not UTF-8", LoopbackAnswer::text("\xff\xfe", 500), false,
       "HTTPRequest returned 500 status code; response = <undecodable>"},
      {"503 with a control character and a long page", LoopbackAnswer::text("line\n" + longBody, 503), false,
       "HTTPRequest returned 503 status code; response = line\\n" + std::string(43, 'x') + "..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(eventFile());
    const auto before = server.requests().size();
    const auto answer = c.answer;
    server.setFallback([answer](const LoopbackRequest&) { return answer; });
    const auto linesBefore = logger->lines().size();
    auto manager = makeManager();
    sendAndFlush(*manager, "e", before + 1);
    // Wait for the upload's outcome itself: a deletion, or the failure's log line (the events
    // are stored before the upload, so "still stored" alone would not wait for anything).
    t.runUntil([&] {
      if (c.deleted) return stored(*manager).empty();
      const auto lines = logger->lines();
      for (std::size_t i = linesBefore; i < lines.size(); ++i)
        if (lines[i].message.find("status code") != std::string::npos) return true;
      return false;
    });
    t.runUntilIdle();
    EXPECT_EQ(stored(*manager).empty(), c.deleted);
    std::vector<std::string> errors;
    const auto lines = logger->lines();
    for (std::size_t i = linesBefore; i < lines.size(); ++i) {
      if (lines[i].level == LogLevel::error) errors.push_back(lines[i].message);
    }
    EXPECT_EQ(errors, c.errorLine.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.errorLine});
  }
}

TEST_F(AnalyticsUploadTests, AFailedBatchGoesAgainWithTheNextEventInIndexOrder) {
  server.setFallback([](const LoopbackRequest&) { return LoopbackAnswer::text("busy", 500); });
  auto manager = makeManager();
  sendAndFlush(*manager, "first", 1);
  t.runUntil([&] {
    const auto messages = logger->messages();
    return std::find(messages.begin(), messages.end(), "Couldn't send the events, will retry") != messages.end();
  });
  server.setFallback([](const LoopbackRequest&) { return LoopbackAnswer::text("ok"); });
  sendAndFlush(*manager, "second", 2);
  const auto events = uploads().at(1);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["event_type"], "first");
  EXPECT_EQ(events[1]["event_type"], "second");
  t.runUntil([&] { return stored(*manager).empty(); });
}

TEST_F(AnalyticsUploadTests, ARedirectIsFollowedAndItsFinalAnswerDecides) {
  server.on("POST", "/gcp-project/ios/insert", LoopbackAnswer::redirect(307, server.baseURL() + "/moved/insert"));
  server.on("POST", "/moved/insert", LoopbackAnswer::text("ok"));
  auto manager = makeManager();
  sendAndFlush(*manager, "hello", 2);
  EXPECT_EQ(server.requests().at(1).path, "/moved/insert");
  EXPECT_EQ(nlohmann::json::parse(server.requests().at(1).body)["events"][0]["event_type"], "hello");
  t.runUntil([&] { return stored(*manager).empty(); });
}

TEST_F(AnalyticsUploadTests, AnUnreachableEndpointKeepsTheEvents) {
  auto manager = makeManager();
  run(manager->setOverrideUrl(*platform::net::URL::parse(platform::test::LoopbackServer::closedPortURL() + "/x")));
  run(manager->sendEvent("kept", "{}"));
  t.advance(1500ms);
  t.runUntil([&] {
    const auto messages = logger->messages();
    return std::find(messages.begin(), messages.end(), "Send events error") != messages.end();
  });
  t.runUntilIdle();
  EXPECT_EQ(stored(*manager).size(), 1u);
}

TEST_F(AnalyticsUploadTests, ReachabilityStampsEventsButNeverHoldsAnUploadBack) {
  // The network path only feeds each event's "online" flag; the upload is tried whatever it
  // says, and a failed one waits for the next event's batch.
  auto manager = makeManager();
  monitor->setForcedStatus(false);
  run(manager->sendEvent("offline", "{}"));
  t.advance(1500ms);
  waitForUploads(1);
  EXPECT_EQ(uploads().at(0).at(0)["event_type"], "offline");
  EXPECT_EQ(uploads().at(0).at(0)["online"], false);
  t.runUntil([&] { return stored(*manager).empty(); });

  monitor->setForcedStatus(true);
  run(manager->sendEvent("online", "{}"));
  t.advance(1500ms);
  waitForUploads(2);
  EXPECT_EQ(uploads().at(1).at(0)["online"], true);
}

TEST_F(AnalyticsUploadTests, AnEventArrivingDuringAnUploadGoesInItsOwnBatch) {
  // The first answer waits (real time, on the server's thread) so the second burst ends while
  // the first batch is still in flight.
  std::atomic<int> calls{0};
  server.setFallback([&calls](const LoopbackRequest&) {
    LoopbackAnswer answer = LoopbackAnswer::text("ok");
    if (calls.fetch_add(1) == 0) answer.delay = 300ms;
    return answer;
  });
  auto manager = makeManager();
  for (int i = 0; i < 21; ++i) run(manager->sendEvent("burst", "{}"));  // the 21st sends at once
  run(manager->sendEvent("late", "{}"));
  t.advance(1500ms);
  waitForUploads(2);
  t.runUntil([&] { return stored(*manager).empty(); });
  const auto all = uploads();
  std::size_t burst = 0, late = 0;
  for (const auto& batch : all) {
    for (const auto& e : batch) (e["event_type"] == "late" ? late : burst) += 1;
  }
  EXPECT_EQ(burst, 21u);
  EXPECT_EQ(late, 1u);  // never sent twice
}

}  // namespace
}  // namespace orvik::analytics::test
