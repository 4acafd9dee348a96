/*
 * Runs the HTTP client against local servers and checks both ends of each exchange: what the
 * caller gets back, and what the server recorded. The tests register answers first, then drive the
 * request by awaiting it on the fixture's loop, and read the recorded requests last. Failures are
 * compared by their URLError code. Where a test depends on a transfer being under way, it waits
 * for the server to see the request or connection instead of sleeping, and the delays are chosen
 * so that a wrong result shows quickly.
 */
#include "HTTPClientFixture.h"

#include <Platform/Net/ReachabilityMonitor.h>
#include <Platform/Net/URLBuilder.h>

#include <atomic>

namespace platform::net::test {
namespace {

using platform::test::LoopbackAnswer;
using platform::test::LoopbackRequest;
using platform::test::LoopbackServer;
using platform::test::LoopbackSocketServer;
using namespace std::chrono_literals;

using HTTPClientTests = HTTPClientFixture;

// How many of `count` sequential GETs of `u` answered "pong".
Task<int> fetchMany(HTTPClient& c, URL u, int count) {
  int ok = 0;
  for (int i = 0; i < count; ++i) {
    URLRequest request(u);
    // Each request starts only after the one before has finished, so a single connection can serve
    // them all. `u` is taken by value and lives in the coroutine; `c` is a reference and must
    // outlive the task.
    auto r = co_await c.data(std::move(request));
    if (r.body == "pong") ++ok;
  }
  co_return ok;
}

TEST_F(HTTPClientTests, GetReturnsStatusHeadersAndBody) {
  auto answer = LoopbackAnswer::text("hello");
  answer.headers.emplace_back("X-Served-By", "loopback");
  server.on("GET", "/greeting", answer);

  auto response = get("/greeting?lang=en");

  EXPECT_EQ(response.statusCode(), 200);
  EXPECT_EQ(response.body, "hello");
  // The server sent "X-Served-By"; the lookup must find it whatever the case of the name.
  EXPECT_EQ(response.response.headers.value("x-served-by"), "loopback");
  EXPECT_EQ(response.response.url, url("/greeting?lang=en"));
  // The answer was registered for "/greeting" without a query, so the query is checked on the
  // recorded request.
  const auto seen = server.requests().at(0);
  EXPECT_EQ(seen.method, "GET");
  EXPECT_EQ(seen.query, "lang=en");
}

TEST_F(HTTPClientTests, PostSendsBodyAndHeaders) {
  // Echoing the body shows that it arrived, and 201 shows that the status is passed on and not
  // replaced by a plain 200.
  server.on("POST", "/echo", [](const LoopbackRequest& r) { return LoopbackAnswer::text("got " + r.body, 201); });
  URLRequest request(url("/echo"), "POST");
  request.headers.set("Content-Type", "application/json");
  request.headers.set("Authorization", "Bearer token");
  request.body = R"({"a":1})";

  auto response = loop.await(client.data(request));

  EXPECT_EQ(response.statusCode(), 201);
  EXPECT_EQ(response.body, R"(got {"a":1})");
  const auto seen = server.requests().at(0);
  EXPECT_EQ(seen.header("Content-Type"), "application/json");
  EXPECT_EQ(seen.header("Authorization"), "Bearer token");
  // The body {"a":1} is 7 bytes long. The test sets no length itself, so the client has to derive
  // it.
  EXPECT_EQ(seen.header("Content-Length"), "7");
  EXPECT_EQ(seen.header("User-Agent"), "Dotwell");
  // An Expect header would have the client wait for the server's go-ahead before sending the body.
  EXPECT_FALSE(seen.header("Expect").has_value());
}

TEST_F(HTTPClientTests, OtherMethodsAndEmptyBodies) {
  // The answer names the method and body as received, so one handler serves each case below.
  server.setFallback([](const LoopbackRequest& r) { return LoopbackAnswer::text(r.method + ":" + r.body); });
  for (const char* method : {"PUT", "PATCH", "DELETE"}) {
    SCOPED_TRACE(method);
    URLRequest request(url("/thing"), method);
    request.body = "b";
    EXPECT_EQ(loop.await(client.data(request)).body, std::string(method) + ":b");
  }
  // With no body the echo ends right after the colon, and the client must not make up a
  // Content-Type for it.
  URLRequest emptyPost(url("/thing"), "POST");
  EXPECT_EQ(loop.await(client.data(emptyPost)).body, "POST:");
  EXPECT_FALSE(server.requests().back().header("Content-Type").has_value());
  // The handler would answer "HEAD:", but a response to HEAD carries no body, so the caller must
  // see an empty one without waiting for more.
  URLRequest head(url("/thing"), "HEAD");
  auto response = loop.await(client.data(head));
  EXPECT_EQ(response.statusCode(), 200);
  EXPECT_TRUE(response.body.empty());
}

TEST_F(HTTPClientTests, HTTPErrorStatusesAreResponsesNotErrors) {
  server.on("GET", "/missing", LoopbackAnswer::text("no such thing", 404));
  server.on("GET", "/broken", LoopbackAnswer::text("oops", 500));
  // get() would throw if the client treated these statuses as failures, and the test would fail.
  EXPECT_EQ(get("/missing").statusCode(), 404);
  EXPECT_EQ(get("/broken").body, "oops");
}

TEST_F(HTTPClientTests, AdditionalHeadersAreSentUnlessTheRequestOverridesThem) {
  HTTPClientConfiguration config;
  config.additionalHeaders.set("X-App", "dotwell");
  config.additionalHeaders.set("Accept-Language", "en");
  config.userAgent = "Dotwell/1.0 (test)";
  HTTPClient custom(config);
  URLRequest request(url("/"));
  // Written in lower case on purpose: the request's value must replace the configured
  // "Accept-Language" although the names differ in case.
  request.headers.set("accept-language", "de");
  loop.await(custom.data(request));
  const auto seen = server.requests().at(0);
  EXPECT_EQ(seen.header("X-App"), "dotwell");
  EXPECT_EQ(seen.header("Accept-Language"), "de");
  EXPECT_EQ(seen.header("User-Agent"), "Dotwell/1.0 (test)");
}

TEST_F(HTTPClientTests, EncodedIdsReachTheServerAsOneSegment) {
  server.setFallback([](const LoopbackRequest&) { return LoopbackAnswer::text("ok"); });
  // The id holds '/', '?' and '&', and the cursor '&', '=', ' ', '#' and '+': characters that
  // would change the meaning of the URL if they went out as they are.
  auto target = URLBuilder(url("/api"))
                    .appendingPathSegment("servers")
                    .appendingPathSegment("a/b?c&d")
                    .addingQueryItem("cursor", "x&y=z #+")
                    .build();
  EXPECT_EQ(loop.await(client.data(URLRequest(target))).statusCode(), 200);
  const auto seen = server.requests().at(0);
  // Still encoded on arrival, so the client sent the built text without decoding or normalising it
  // on the way.
  EXPECT_EQ(seen.path, "/api/servers/a%2Fb%3Fc%26d");
  EXPECT_EQ(seen.query, "cursor=x%26y%3Dz%20%23%2B");
}

// MARK: - Redirects

TEST_F(HTTPClientTests, FollowsRedirectsIncludingRelativeLocations) {
  // Resolved against "/a/start" this is "/a/../b/next", which becomes "/b/next" with the query
  // "x=1". The second hop starts with a slash and replaces the whole path.
  server.on("GET", "/a/start", LoopbackAnswer::redirect(302, "../b/next?x=1"));
  server.on("GET", "/b/next", LoopbackAnswer::redirect(301, "/final"));
  server.on("GET", "/final", LoopbackAnswer::text("arrived"));

  auto response = get("/a/start");

  EXPECT_EQ(response.body, "arrived");
  // The response carries the URL of the last hop, not the one that was asked for.
  EXPECT_EQ(response.response.url, url("/final"));
  const auto seen = server.requests();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].path, "/b/next");
  EXPECT_EQ(seen[1].query, "x=1");
}

TEST_F(HTTPClientTests, RedirectsChangeMethodAsBrowsersDo) {
  struct Case {
    int status;
    const char* method;
    const char* expectedMethod;
    bool keepsBody;
  };
  // 301 and 302 turn POST into GET but leave PUT alone, 303 turns both into GET, and 307 and 308
  // keep method and body.
  const Case cases[] = {
      {301, "POST", "GET", false}, {302, "POST", "GET", false}, {303, "POST", "GET", false}, {303, "PUT", "GET", false},
      {307, "POST", "POST", true}, {308, "PUT", "PUT", true},   {302, "PUT", "PUT", true},
  };
  // Answers "/to" for any method, so the echo tells which method and body the redirected request
  // had.
  server.setFallback([](const LoopbackRequest& r) { return LoopbackAnswer::text(r.method + ":" + r.body); });
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + c.method);
    // Status and method are both in the path, such as "/from302POST" and "/from302PUT", so no case
    // meets the redirect of another.
    const std::string from = "/from" + std::to_string(c.status) + c.method;
    server.on(c.method, from, LoopbackAnswer::redirect(c.status, "/to"));
    URLRequest request(url(from), c.method);
    request.headers.set("Content-Type", "text/plain");
    request.body = "payload";
    auto response = loop.await(client.data(request));
    EXPECT_EQ(response.body, std::string(c.expectedMethod) + ":" + (c.keepsBody ? "payload" : ""));
    const auto last = server.requests().back();
    // Content-Type describes the body, so it has to go when the body is dropped and stay when it
    // is kept.
    EXPECT_EQ(last.header("Content-Type").has_value(), c.keepsBody);
  }
}

TEST_F(HTTPClientTests, StopsAfterTenRedirects) {
  server.on("GET", "/loop", LoopbackAnswer::redirect(302, "/loop"));
  EXPECT_EQ(errorCode(client.data(URLRequest(url("/loop")))), URLError::HTTPTooManyRedirects);
  // The first request and ten followed redirects make 11; the redirect in the eleventh answer is
  // the one that fails.
  EXPECT_EQ(server.requests().size(), 11u);
}

TEST_F(HTTPClientTests, RedirectToAnotherHostDropsCredentials) {
  // The target is the same server and port under the name "localhost", so a change of host name
  // alone must be enough to drop Authorization.
  server.on("GET", "/here",
            LoopbackAnswer::redirect(302, "http://localhost:" + std::to_string(server.port()) + "/there"));
  server.on("GET", "/there", LoopbackAnswer::text("ok"));
  URLRequest request(url("/here"));
  request.headers.set("Authorization", "Bearer secret");
  request.headers.set("X-Kept", "yes");
  EXPECT_EQ(loop.await(client.data(request)).body, "ok");
  const auto seen = server.requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].header("Authorization"), "Bearer secret");
  EXPECT_FALSE(seen[1].header("Authorization").has_value());
  // Only the credentials are held back; an ordinary header follows the redirect.
  EXPECT_EQ(seen[1].header("X-Kept"), "yes");
}

TEST_F(HTTPClientTests, RedirectToAnUnsupportedSchemeFails) {
  // The target is a well-formed URL, so it is its scheme that is refused, with the same code as
  // when such a URL is asked for directly.
  server.on("GET", "/ftp", LoopbackAnswer::redirect(302, "ftp://example.com/file"));
  EXPECT_EQ(errorCode(client.data(URLRequest(url("/ftp")))), URLError::UnsupportedURL);
}

// MARK: - Transport failures

TEST_F(HTTPClientTests, StalledServerTimesOutAfterTheIdleInterval) {
  LoopbackSocketServer silent;  // accepts, never answers
  URLRequest request(URL::parse(silent.baseURL() + "/").value());
  request.timeoutInterval = 200ms;
  EXPECT_EQ(errorCode(client.data(request)), URLError::TimedOut);
  // The connection was made, so the timeout comes from the silence after it, and one connection
  // means the request was not tried again.
  EXPECT_EQ(silent.connectionCount(), 1u);
}

TEST_F(HTTPClientTests, BodyThatStopsMidwayTimesOut) {
  LoopbackAnswer answer;
  // 100 bytes in pieces of 10 with 5 s between them: the 200 ms timeout runs out during a pause,
  // long before the body is complete.
  answer.body = std::string(100, 'x');
  answer.chunkSize = 10;
  answer.delayBetweenChunks = 5s;  // cut short when the server stops
  server.on("GET", "/slow", answer);
  URLRequest request(url("/slow"));
  request.timeoutInterval = 200ms;
  EXPECT_EQ(errorCode(client.data(request)), URLError::TimedOut);
}

TEST_F(HTTPClientTests, TransportFailuresMapToTheirCodes) {
  LoopbackSocketServer http09("garbage without a status line\r\n\r\n");
  LoopbackSocketServer badStatus("HTTP/1.1 abc\r\n\r\n");
  auto dropped = LoopbackAnswer::text(std::string(10000, 'd'));
  // The connection closes after 100 of 10000 bytes, so the body falls short of its announced
  // length.
  dropped.dropAfter = 100;
  server.on("GET", "/dropped", dropped);
  // The same cut with a chunked body, where no total length is announced and only the missing last
  // chunk gives it away.
  auto droppedChunked = dropped;
  droppedChunked.chunked = true;
  droppedChunked.chunkSize = 50;
  server.on("GET", "/dropped-chunked", droppedChunked);

  struct Case {
    std::string url;
    int code;
  };
  // The ".invalid" domain is reserved and never resolves, so that case needs no outside host. The
  // two socket servers send a reply without a status line and one whose status is not a number.
  const Case cases[] = {
      {LoopbackServer::closedPortURL() + "/", URLError::CannotConnectToHost},
      {"http://no-such-host.invalid/", URLError::CannotFindHost},
      {server.baseURL() + "/dropped", URLError::NetworkConnectionLost},
      {server.baseURL() + "/dropped-chunked", URLError::NetworkConnectionLost},
      {http09.baseURL() + "/", URLError::BadServerResponse},
      {badStatus.baseURL() + "/", URLError::BadServerResponse},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    URLRequest request(URL::parse(c.url).value());
    // Bounds a case that hangs: it ends as TimedOut, which none of the cases expects, and not
    // after the longer default.
    request.timeoutInterval = 5s;
    EXPECT_EQ(errorCode(client.data(request)), c.code);
  }
}

TEST_F(HTTPClientTests, RefusesURLsItCannotLoad) {
  // A default-constructed URL is empty and so not a URL at all, which is BadURL; the ftp one is
  // well formed but not loadable, which is UnsupportedURL.
  EXPECT_EQ(errorCode(client.data(URLRequest(URL()))), URLError::BadURL);
  EXPECT_EQ(errorCode(client.data(URLRequest(URL::parse("ftp://example.com/x").value()))), URLError::UnsupportedURL);
}

TEST_F(HTTPClientTests, BodyOverTheLimitFails) {
  HTTPClientConfiguration config;
  config.maxBodySize = 1000;
  HTTPClient bounded(config);
  // One byte over the limit fails and exactly the limit passes, so maxBodySize itself is still
  // allowed.
  server.on("GET", "/big", LoopbackAnswer::text(std::string(1001, 'b')));
  server.on("GET", "/fits", LoopbackAnswer::text(std::string(1000, 'b')));
  EXPECT_EQ(errorCode(bounded.data(URLRequest(url("/big")))), URLError::DataLengthExceedsMaximum);
  EXPECT_EQ(loop.await(bounded.data(URLRequest(url("/fits")))).body.size(), 1000u);
}

TEST_F(HTTPClientTests, OfflineFailsAtOnceWithNotConnected) {
  // The probe reports no network each time it is asked. The test keeps its own pointer to the
  // monitor so that it can force the status after the client has been built.
  auto monitor = std::make_shared<ReachabilityMonitor>(loop.executor(), [] { return false; });
  HTTPClientConfiguration config;
  config.reachability = monitor;
  HTTPClient offline(config);
  server.on("GET", "/", LoopbackAnswer::text("ok"));

  // With no network path, a loopback host is still reachable; forced offline, nothing is.
  EXPECT_EQ(loop.await(offline.data(URLRequest(url("/")))).statusCode(), 200);
  EXPECT_EQ(errorCode(offline.data(URLRequest(URL::parse("http://example.com/").value()))),
            URLError::NotConnectedToInternet);
  monitor->setForcedStatus(false);
  EXPECT_EQ(errorCode(offline.data(URLRequest(url("/")))), URLError::NotConnectedToInternet);
  // Only the first request reached the server; the forced-offline one was refused before it was
  // sent.
  EXPECT_EQ(server.requests().size(), 1u);
}

// MARK: - Cancellation

TEST_F(HTTPClientTests, CancellingTheTaskAbortsTheTransferMidBody) {
  LoopbackAnswer answer;
  answer.body = std::string(1000, 'x');
  answer.chunkSize = 100;
  answer.delayBetweenChunks = 10s;  // cut short when the server stops
  server.on("GET", "/endless", answer);

  auto handle = spawn(loop.executor(), client.data(URLRequest(url("/endless"))));
  // Cancelling before the server has the request would test a transfer that never started.
  loop.runUntil([&] { return server.requests().size() == 1; });
  handle.cancel();
  // The limit of 2 s is far below the 10 s between pieces, so the cancellation must interrupt the
  // wait and not merely be noticed when the next piece arrives.
  loop.runUntil([&] { return handle.isDone(); }, false, 2s);

  try {
    loop.await(handle.value());
    FAIL() << "expected a cancellation";
  } catch (const std::exception& e) {
    EXPECT_TRUE(isCancellation(e)) << e.what();
  }
  // The client stays usable.
  server.on("GET", "/after", LoopbackAnswer::text("fine"));
  EXPECT_EQ(get("/after").body, "fine");
}

TEST_F(HTTPClientTests, DataTaskCallsItsCompletionOnce) {
  server.on("GET", "/cb", LoopbackAnswer::text("callback"));
  std::optional<Response> response;
  std::optional<URLError> error;
  int calls = 0;
  // The completion is delivered through the loop's executor, so it runs when the test drives the
  // loop.
  auto task = client.dataTask(
      URLRequest(url("/cb")),
      [&](std::optional<Response> r, std::optional<URLError> e) {
        ++calls;
        response = std::move(r);
        error = std::move(e);
      },
      loop.executor());
  loop.runUntil([&] { return calls > 0; });
  // Gives a second, unwanted call the chance to arrive before the count is checked.
  loop.runUntilIdle();
  EXPECT_EQ(calls, 1);
  ASSERT_TRUE(response.has_value());
  EXPECT_EQ(response->body, "callback");
  EXPECT_FALSE(error.has_value());
}

TEST_F(HTTPClientTests, CancelledDataTaskReportsCancelled) {
  LoopbackSocketServer silent;
  std::optional<URLError> error;
  bool gotResponse = false;
  auto task = client.dataTask(
      URLRequest(URL::parse(silent.baseURL() + "/").value()),
      [&](std::optional<Response> r, std::optional<URLError> e) {
        gotResponse = r.has_value();
        error = std::move(e);
      },
      loop.executor());
  // The server accepts and stays silent, so from here on the request can end soon only by being
  // cancelled.
  loop.runUntil([&] { return silent.connectionCount() == 1; });
  task.cancel();
  loop.runUntil([&] { return error.has_value(); }, false, 2s);
  EXPECT_EQ(error->code(), URLError::Cancelled);
  // The completion gets an error or a response, not both.
  EXPECT_FALSE(gotResponse);
}

// MARK: - Connection pool

TEST_F(HTTPClientTests, ReusesOneConnectionForSequentialRequests) {
  server.on("GET", "/ping", LoopbackAnswer::text("pong"));
  // fetchMany counts the "pong" answers, so 1000 means that none was lost or mixed up while the
  // connection was reused.
  EXPECT_EQ(loop.await(fetchMany(client, url("/ping"), 1000)), 1000);
  EXPECT_EQ(server.requests().size(), 1000u);
  EXPECT_EQ(server.connectionCount(), 1u);
}

TEST_F(HTTPClientTests, ConcurrentRequestsUseAtMostTheConnectionLimit) {
  LoopbackAnswer slow = LoopbackAnswer::text("ok");
  // The delay makes the six requests overlap; with instant answers one connection might do for all
  // of them and the limit would go untested.
  slow.delay = 50ms;
  server.on("GET", "/slow", slow);
  HTTPClientConfiguration config;
  config.maxConnectionsPerHost = 2;
  HTTPClient limited(config);
  std::vector<TaskHandle<Response>> handles;
  // All six are started before the first is awaited, so four have to wait for a free connection.
  for (int i = 0; i < 6; ++i) handles.push_back(spawn(loop.executor(), limited.data(URLRequest(url("/slow")))));
  for (auto& h : handles) EXPECT_EQ(loop.await(h.value()).body, "ok");
  // An upper bound, not an exact count: the setting is a ceiling, and using fewer connections is
  // fine.
  EXPECT_LE(server.connectionCount(), 2u);
}

}  // namespace
}  // namespace platform::net::test
