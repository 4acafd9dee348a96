// The exported response, status and error values: what the app receives from the HTTP client
// wrapper for each kind of answer, and the values' own equality, text forms and companions.
#include "MurraNetTestSupport.h"

#include <v2/ios/MurraKitHttpClientWrapper.h>
#include <v2/ios/MurraNetworkResponse.h>

#include <Platform/TestSupport/Gate.h>
#include <Platform/TestSupport/LoopbackServer.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace murra::test {
namespace {

using platform::test::LoopbackAnswer;
using platform::test::LoopbackServer;

class ExportedNetworkTests : public ::testing::Test {
 protected:
  /// Runs one wrapper call and returns what its completion handler received, checking that the
  /// handler is called exactly once.
  template <class Call>
  std::shared_ptr<const MurraNetworkResponse> answer(Call call) {
    auto calls = std::make_shared<std::atomic<int>>(0);
    auto promise = std::make_shared<std::promise<std::shared_ptr<const MurraNetworkResponse>>>();
    auto future = promise->get_future();
    call([calls, promise](std::shared_ptr<const MurraNetworkResponse> response) {
      if (calls->fetch_add(1) == 0) promise->set_value(std::move(response));
    });
    EXPECT_EQ(future.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    auto response = future.get();
    EXPECT_EQ(calls->load(), 1);
    return response;
  }

  LoopbackServer server;
  std::shared_ptr<FakeTokenProvider> tokens = std::make_shared<FakeTokenProvider>();
  MurraKitHttpClientWrapper wrapper{makeClient({server.baseURL() + "/api"}, tokens)};
};

TEST_F(ExportedNetworkTests, AnswersReachTheAppAsExportedResponses) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    bool bytes;  // asked with getBytesUrl
    std::string description;
    std::int32_t statusCode;
    std::optional<std::pair<std::int32_t, std::string>> exception;  // code and kind of asNetworkException
  };
  const std::vector<Case> cases = {
      {"ok", 200, "hello", false, "Success(status=SUCCESS, data=hello)", 200, {}},
      {"created", 201, "{}", false, "Success(status=UNKNOWN, data={})", -1, {}},
      {"no content", 204, "", false, "Success(status=UNKNOWN, data=)", -1, {}},
      {"not found", 404, R"({"message":"gone","kind":"not_found","extra":1})", false,
       "Error(status=NOT_FOUND, kind=not_found, message=gone)", 404, std::pair{404, std::string("not_found")}},
      {"still unauthorized after the refresh", 401, R"({"message":"expired","kind":"unauthorized"})", false,
       "Error(status=UNAUTHORIZED, kind=unauthorized, message=expired)", 401,
       std::pair{401, std::string("unauthorized")}},
      {"conflict", 409, R"({"message":"taken","kind":"conflict"})", false,
       "Error(status=CONFLICT, kind=conflict, message=taken)", 409, std::pair{409, std::string("conflict")}},
      {"bytes", 200, std::string("\0\1\2", 3), true, "Success(status=SUCCESS, data=[3 bytes])", 200, {}},
      {"partial bytes", 206, "abc", true, "", -1, std::pair{-1, std::string("unknown")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.on("GET", "/api/case", LoopbackAnswer::text(c.body, c.status));
    const std::string url = server.baseURL() + "/api/case";
    const auto response = c.bytes ? answer([&](auto handler) { wrapper.getBytesUrl(url, handler); })
                                  : answer([&](auto handler) { wrapper.getUrl(url, handler); });
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status().statusCode(), c.statusCode);
    if (!c.description.empty()) {
      EXPECT_EQ(response->description(), c.description);
    }
    const auto* error = dynamic_cast<const MurraNetworkError*>(response.get());
    ASSERT_EQ(error != nullptr, c.exception.has_value()) << response->description();
    if (!error) continue;
    const MurraNetworkException exception = error->asNetworkException();
    EXPECT_EQ(exception.httpCode(), c.exception->first);
    EXPECT_EQ(exception.errorKind(), c.exception->second);
    EXPECT_EQ(std::string(exception.what()), "Network exception. code " + std::to_string(c.exception->first) +
                                                 " | kind " + error->kind() + " | message " + error->message());
  }
}

TEST_F(ExportedNetworkTests, EveryRequestKindAnswersOnce) {
  server.setFallback(
      [](const platform::test::LoopbackRequest& r) { return LoopbackAnswer::text(r.method + " " + r.body); });
  const std::string url = server.baseURL() + "/api/echo";
  using Handler = MurraKitMurraHttpClient::CompletionHandler;
  MurraKitMurraHttpClient& client = wrapper;  // the app holds the protocol
  const std::vector<std::pair<std::function<void(Handler)>, std::string>> calls = {
      {[&](Handler h) { client.postUrl(url, std::string("a"), h); }, "POST a"},
      {[&](Handler h) { client.putUrl(url, std::string("b"), h); }, "PUT b"},
      {[&](Handler h) { client.deleteUrl(url, std::nullopt, h); }, "DELETE "},
      {[&](Handler h) { client.putBytesUrl(url, v2::network::Bytes{std::byte{'c'}}, h); }, "PUT c"},
  };
  for (const auto& [call, echoed] : calls) {
    const auto response = answer(call);
    const auto* success = dynamic_cast<const MurraNetworkSuccess*>(response.get());
    ASSERT_NE(success, nullptr) << response->description();
    ASSERT_TRUE(success->data());
    EXPECT_EQ(std::get<std::string>(*success->data()), echoed);
  }
  // A request that never reaches a server is an error value too, never a raised failure.
  const auto closed = answer([&](auto h) { wrapper.getUrl(LoopbackServer::closedPortURL() + "/x", h); });
  EXPECT_TRUE(closed->isEqual(MurraNetworkError(MurraNetworkStatus::unknown(), "unknown",
                                                dynamic_cast<const MurraNetworkError&>(*closed).message())));
}

// The wrapper owns its requests: destroyed with one waiting on the server, it cancels it and
// returns only once the handler has had its one answer (an error), so nothing reaches the app,
// the client or the library's dispatcher afterwards.
TEST_F(ExportedNetworkTests, DestroyingTheWrapperEndsItsRequestInFlight) {
  auto gate = std::make_shared<platform::test::Gate>();
  server.on("GET", "/api/slow", [gate](const platform::test::LoopbackRequest&) {
    gate->pass();
    return LoopbackAnswer::text("late");
  });
  auto owned = std::make_unique<MurraKitHttpClientWrapper>(makeClient({server.baseURL() + "/api"}, tokens));
  auto calls = std::make_shared<std::atomic<int>>(0);
  auto received = std::make_shared<std::shared_ptr<const MurraNetworkResponse>>();
  owned->getUrl(server.baseURL() + "/api/slow", [calls, received](std::shared_ptr<const MurraNetworkResponse> r) {
    if (calls->fetch_add(1) == 0) *received = std::move(r);
  });
  ASSERT_TRUE(gate->waitForArrival());
  owned.reset();
  EXPECT_EQ(calls->load(), 1);
  ASSERT_TRUE(*received);
  EXPECT_NE(dynamic_cast<const MurraNetworkError*>(received->get()), nullptr) << (*received)->description();
  gate->open();
}

/// What one request's handler received, and where.
struct RequestSeen {
  std::atomic<int> calls{0};
  std::shared_ptr<const MurraNetworkResponse> response;
  std::thread::id thread;
  bool onLibraryPool = false;
  std::promise<void> answered;

  MurraKitMurraHttpClient::CompletionHandler handler(std::shared_ptr<RequestSeen> self) {
    return [self](std::shared_ptr<const MurraNetworkResponse> r) {
      if (self->calls.fetch_add(1) > 0) return;
      self->response = std::move(r);
      self->thread = std::this_thread::get_id();
      self->onLibraryPool = platform::isRunningIn(platform::ioPool());
      self->answered.set_value();
    };
  }
  bool failed() const { return dynamic_cast<const MurraNetworkError*>(response.get()) != nullptr; }
};

// A request that ends before its first wait (its URL does not parse, so nothing is sent) starts
// and ends on the calling thread: the handler has its one answer before the method returns.
TEST_F(ExportedNetworkTests, ARequestThatEndsWithoutWaitingAnswersBeforeTheCallReturns) {
  using Handler = MurraKitMurraHttpClient::CompletionHandler;
  const std::vector<std::pair<const char*, std::function<void(Handler)>>> calls = {
      {"GET", [&](Handler h) { wrapper.getUrl("not a url", h); }},
      {"GET of bytes", [&](Handler h) { wrapper.getBytesUrl("ftp://files.test/a", h); }},
      {"POST", [&](Handler h) { wrapper.postUrl("::", std::string("a"), h); }},
      {"PUT of bytes", [&](Handler h) { wrapper.putBytesUrl("", v2::network::Bytes{std::byte{'c'}}, h); }},
  };
  for (const auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    auto seen = std::make_shared<RequestSeen>();
    call(seen->handler(seen));
    ASSERT_EQ(seen->calls.load(), 1);
    EXPECT_EQ(seen->thread, std::this_thread::get_id());
    EXPECT_TRUE(seen->failed()) << seen->response->description();
  }
  EXPECT_EQ(tokens->getCalls.load(), 0);
}

// A request that waits lets the method return, and answers once it has finished, on the library
// thread that finished it.
TEST_F(ExportedNetworkTests, ARequestThatWaitsAnswersLaterOnTheLibrarysThread) {
  auto gate = std::make_shared<platform::test::Gate>();
  server.on("GET", "/api/held", [gate](const platform::test::LoopbackRequest&) {
    gate->pass();
    return LoopbackAnswer::text("hello");
  });
  auto seen = std::make_shared<RequestSeen>();
  auto answered = seen->answered.get_future();
  wrapper.getUrl(server.baseURL() + "/api/held", seen->handler(seen));
  ASSERT_TRUE(gate->waitForArrival());
  EXPECT_EQ(seen->calls.load(), 0);
  gate->open();
  ASSERT_EQ(answered.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_EQ(seen->calls.load(), 1);
  EXPECT_NE(seen->thread, std::this_thread::get_id());
  EXPECT_TRUE(seen->onLibraryPool);
  EXPECT_EQ(seen->response->description(), "Success(status=SUCCESS, data=hello)");
}

// Destroyed while its requests wait (here for a token the app has not given yet), on the thread
// that started them or on another, the wrapper cancels them and returns once each has answered
// its one error. Many rounds, so that the destruction meets the requests just after their first
// step and while their hop to the token dispatcher is under way.
TEST_F(ExportedNetworkTests, DestroyingTheWrapperFromAnyThreadEndsItsRequestsInFlight) {
  platform::test::TestLoop loop;  // the token's delay and time limit run on its clock, never moved
  auto slowTokens = std::make_shared<FakeTokenProvider>();
  slowTokens->answerDelay = std::chrono::hours(1);
  for (const bool elsewhere : {false, true}) {
    SCOPED_TRACE(elsewhere ? "destroyed on another thread" : "destroyed here");
    for (int round = 0; round < 50; ++round) {
      auto owned = std::make_unique<MurraKitHttpClientWrapper>(makeClient({server.baseURL() + "/api"}, slowTokens));
      std::vector<std::shared_ptr<RequestSeen>> seen;
      for (int i = 0; i < 2; ++i) {
        seen.push_back(std::make_shared<RequestSeen>());
        owned->getUrl(server.baseURL() + "/api/never", seen.back()->handler(seen.back()));
      }
      destroyHereOrElsewhere(owned, elsewhere);
      for (const auto& s : seen) {
        ASSERT_EQ(s->calls.load(), 1) << "round " << round;
        EXPECT_TRUE(s->failed()) << s->response->description();
      }
    }
  }
}

TEST(ExportedNetworkValues, StatusesAndTheirLookUp) {
  const std::vector<std::pair<MurraNetworkStatus, std::int32_t>> table = {
      {MurraNetworkStatus::success(), 200},
      {MurraNetworkStatus::badRequest(), 400},
      {MurraNetworkStatus::unauthorized(), 401},
      {MurraNetworkStatus::forbidden(), 403},
      {MurraNetworkStatus::notFound(), 404},
      {MurraNetworkStatus::conflict(), 409},
      {MurraNetworkStatus::unprocessableEntity(), 422},
      {MurraNetworkStatus::internalServerError(), 500},
      {MurraNetworkStatus::unknown(), -1},
  };
  const auto values = MurraNetworkStatus::values();
  ASSERT_EQ(values.size(), table.size());
  const auto& companion = MurraNetworkStatus::companion();
  EXPECT_EQ(&companion, &MurraNetworkStatusCompanion::shared());
  for (std::size_t i = 0; i < table.size(); ++i) {
    const auto& [status, code] = table[i];
    SCOPED_TRACE(status.name());
    EXPECT_EQ(values[i], status);
    EXPECT_EQ(status.ordinal(), static_cast<std::int32_t>(i));
    EXPECT_EQ(status.statusCode(), code);
    EXPECT_EQ(companion.fromStatusCodeStatusCode(code), status);
  }
  for (const std::int32_t code : {201, 204, 302, 429, 502, 503, 0}) {
    EXPECT_EQ(companion.fromStatusCodeStatusCode(code), MurraNetworkStatus::unknown()) << code;
  }
  EXPECT_EQ(MurraNetworkStatus::unprocessableEntity().description(), "UNPROCESSABLE_ENTITY");
  EXPECT_EQ(MurraNetworkStatus::entries(), values);
}

TEST(ExportedNetworkValues, ResponsesCompareByKindAndFields) {
  const MurraNetworkError error(MurraNetworkStatus::notFound(), "unknown", "");
  const MurraNetworkError same = error.doCopyStatus(MurraNetworkStatus::notFound(), "unknown", "");
  const MurraNetworkError other = error.doCopyStatus(MurraNetworkStatus::notFound(), "unknown", "x");
  const MurraNetworkSuccess empty(MurraNetworkStatus::success(), std::nullopt);
  const MurraNetworkSuccess text(MurraNetworkStatus::success(), MurraNetworkSuccess::Data(std::string("t")));
  const MurraNetworkSuccess bytes(MurraNetworkStatus::success(),
                                  MurraNetworkSuccess::Data(v2::network::Bytes{std::byte{'t'}}));

  EXPECT_TRUE(error.isEqual(same));
  EXPECT_EQ(error.hash(), same.hash());
  EXPECT_FALSE(error.isEqual(other));
  EXPECT_FALSE(error.isEqual(empty));
  EXPECT_FALSE(empty.isEqual(error));
  EXPECT_FALSE(text.isEqual(bytes));  // the same letter as text and as bytes are different data
  EXPECT_TRUE(text.isEqual(text.doCopyStatus(MurraNetworkStatus::success(), std::string("t"))));
  EXPECT_EQ(empty.description(), "Success(status=SUCCESS, data=null)");
  EXPECT_EQ(error.description(), "Error(status=NOT_FOUND, kind=unknown, message=)");

  EXPECT_EQ(MurraNetworkError::companion().UNKNOWN_KIND(), "unknown");
  EXPECT_EQ(&MurraNetworkError::companion(), &MurraNetworkErrorCompanion::shared());
  const auto exception = error.asNetworkException();
  EXPECT_EQ(exception.httpCode(), 404);
  EXPECT_STREQ(exception.what(), "Network exception. code 404 | kind unknown | message ");
  EXPECT_EQ(MurraNetworkError(MurraNetworkStatus::unknown(), "k", "m").asNetworkException().httpCode(), -1);

  // What a failed job raises is what the app catches.
  try {
    throw v2::network::Error{v2::network::Status::CONFLICT, "taken", "m"}.asNetworkException();
  } catch (const MurraNetworkException& caught) {
    EXPECT_EQ(caught.httpCode(), 409);
    EXPECT_EQ(caught.errorKind(), "taken");
  }
}

}  // namespace
}  // namespace murra::test
