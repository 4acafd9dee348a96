// Routing by method and pattern, path parameters, and how handler failures become answers.
#include <Services/Router.h>
#include <Services/StateStore.h>

#include <Platform/Core/Json.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace dotwell::services {
namespace {

// Leaves params empty, so any parameter that echo reports was put there by the router.
Request makeRequest(std::string method, std::string path) {
  Request request;
  request.method = std::move(method);
  request.path = std::move(path);
  return request;
}

// Echoes which route answered and the parameters it saw.
Handler echo(std::string name) {
  // The name is captured by copy because the handler lives on in the router long after echo has
  // returned.
  return [name](const Request& request) {
    nlohmann::json params = nlohmann::json::object();
    for (const auto& [key, value] : request.params) params[key] = value;
    return Response::json({{"route", name}, {"params", params}});
  };
}

class RouterTest : public ::testing::Test {
 protected:
  // GET and DELETE share the pattern /items/:id, which gives the method-not-allowed test two
  // methods to find in the Allow header.
  RouterTest() {
    router_.get("/health", echo("health"));
    router_.get("/items/:id", echo("item"));
    router_.del("/items/:id", echo("delete item"));
    router_.get("/items/:id/parts/:part", echo("part"));
    router_.get("/files/*rest", echo("files"));
  }

  Response dispatch(std::string method, std::string path) {
    Request request = makeRequest(std::move(method), std::move(path));
    return router_.dispatch(request);
  }

  Router router_;
};

TEST_F(RouterTest, MatchesPatternsAndExtractsParameters) {
  struct Case {
    std::string method, path;
    int status;
    nlohmann::json answer;  // null when only the status matters
  };
  // HEAD is answered by the GET route, with the same body at this level. A :name parameter takes
  // exactly one non-empty segment, while *rest takes everything that remains, slashes included,
  // and may be empty. So /files/a/b/c.png gives rest the value a/b/c.png, whereas /items/1/2
  // matches nothing because its third segment would have to be the literal parts.
  const Case cases[] = {
      {"GET", "/health", 200, {{"route", "health"}, {"params", nlohmann::json::object()}}},
      {"HEAD", "/health", 200, {{"route", "health"}, {"params", nlohmann::json::object()}}},
      {"GET", "/items/42", 200, {{"route", "item"}, {"params", {{"id", "42"}}}}},
      {"DELETE", "/items/42", 200, {{"route", "delete item"}, {"params", {{"id", "42"}}}}},
      {"GET", "/items/a/parts/b", 200, {{"route", "part"}, {"params", {{"id", "a"}, {"part", "b"}}}}},
      {"GET", "/files/a/b/c.png", 200, {{"route", "files"}, {"params", {{"rest", "a/b/c.png"}}}}},
      {"GET", "/files/", 200, {{"route", "files"}, {"params", {{"rest", ""}}}}},
      {"GET", "/health/", 404, nullptr},  // a trailing slash is another path
      {"GET", "/items/", 404, nullptr},   // a parameter is never empty
      {"GET", "/items/1/parts", 404, nullptr},
      {"GET", "/items/1/2", 404, nullptr},
      {"GET", "/nothing", 404, nullptr},
      {"GET", "", 404, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method + " " + c.path);
    const Response response = dispatch(c.method, c.path);
    EXPECT_EQ(response.status, c.status);
    if (!c.answer.is_null()) {
      EXPECT_EQ(nlohmann::json::parse(response.body), c.answer);
    }
  }
}

TEST_F(RouterTest, KnownPathWithOtherMethodIsMethodNotAllowed) {
  // The path matches two registered patterns but neither is for POST, so the answer is 405 with
  // the usable methods listed, not 404.
  const Response response = dispatch("POST", "/items/7");
  EXPECT_EQ(response.status, 405);
  EXPECT_THAT(response.headers, ::testing::Contains(std::pair<std::string, std::string>("Allow", "GET, DELETE")));
}

TEST(RouterFailureTest, HandlerFailuresBecomeErrorAnswers) {
  struct Case {
    const char* path;
    std::function<void()> fail;
    int status;
    std::string message;  // empty: not checked
  };
  // The exception type picks the status: an HttpError brings its own, a JSON parse failure counts
  // as the client's mistake, and a StateError is a server error whose text is shown. Other
  // standard exceptions get a fixed message.
  const Case cases[] = {
      {"/http", [] { throw HttpError(409, "taken"); }, 409, "taken"},
      {"/json", [] { platform::json::parse("{"); }, 400, ""},
      {"/state", [] { throw StateError("state file x is not valid JSON"); }, 500, "state file x is not valid JSON"},
      // Internal details stay in the log.
      {"/other", [] { throw std::runtime_error("secret detail"); }, 500, "internal error"},
  };
  Router router;
  for (const auto& c : cases) {
    // The failure is copied into the handler, so the route does not depend on the loop variable.
    // Each fail() throws, so the return below it is there only to give the lambda a value to
    // return.
    router.post(c.path, [fail = c.fail](const Request&) -> Response {
      fail();
      return Response::json(nullptr);
    });
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Request request = makeRequest("POST", c.path);
    const Response response = router.dispatch(request);
    EXPECT_EQ(response.status, c.status);
    const auto body = nlohmann::json::parse(response.body);
    // This must be an ASSERT: body is const, and the const operator[] of nlohmann::json requires
    // the key to exist.
    ASSERT_TRUE(body.contains("error"));
    if (!c.message.empty()) {
      EXPECT_EQ(body["error"], c.message);
    }
  }
}

TEST(RouterPatternTest, RefusesMalformedPatternsAndDuplicates) {
  Router router;
  // This first registration is what makes the second GET on /a/:id a duplicate.
  router.get("/a/:id", [](const Request&) { return Response::json(nullptr); });
  const auto handler = [](const Request&) { return Response::json(nullptr); };
  // The refusals in turn: no leading slash, a parameter without a name, a wildcard that is not the
  // last segment, a wildcard without a name, and a pattern already taken for GET.
  EXPECT_THROW(router.get("no-slash", handler), std::invalid_argument);
  EXPECT_THROW(router.get("/a/:", handler), std::invalid_argument);
  EXPECT_THROW(router.get("/a/*rest/b", handler), std::invalid_argument);
  EXPECT_THROW(router.get("/a/*", handler), std::invalid_argument);
  EXPECT_THROW(router.get("/a/:id", handler), std::invalid_argument);
  // Duplicates are judged per method, so the same pattern is free for POST.
  EXPECT_NO_THROW(router.post("/a/:id", handler));
}

}  // namespace
}  // namespace dotwell::services
