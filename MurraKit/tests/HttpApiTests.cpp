// The call wrapper, the exception listener and paging, over a scripted loopback service.
#include "MurraNetTestSupport.h"

#include <v2/network/Api.h>

#include <Platform/TestSupport/LoopbackServer.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace murra::test {
namespace {

using platform::test::LoopbackAnswer;
using platform::test::LoopbackRequest;
using platform::test::LoopbackServer;
using namespace v2::network;

struct Item {
  std::string id;
  bool operator==(const Item&) const = default;
};

Item decodeItem(const nlohmann::json& json) {
  if (!json.is_object() || !json.contains("id") || !json["id"].is_string()) throw DecodingError("item: bad id");
  return Item{json["id"].get<std::string>()};
}

class HttpApiTests : public ::testing::Test {
 protected:
  platform::test::TestLoop loop;
  LoopbackServer server;
  std::shared_ptr<MurraHttpClientImpl> client = makeClient({server.baseURL()}, std::make_shared<FakeTokenProvider>());
};

TEST_F(HttpApiTests, PagingFollowsCursorsThroughThreePages) {
  // The second cursor holds characters that would change the URL if sent unescaped.
  server.on("GET", "/posts/a%2Fb/likes", [](const LoopbackRequest& r) {
    if (r.query == "size=2")
      return LoopbackAnswer::text(R"({"data":[{"id":"1"},{"id":"2"}],"next_page_cursor":"c/2&x=1","total":5})");
    if (r.query == "size=2&page_cursor=c%2F2%26x%3D1")
      return LoopbackAnswer::text(R"({"data":[{"id":"3"},{"id":"4"}],"next_page_cursor":"c3","total":5,"more":true})");
    if (r.query == "size=2&page_cursor=c3")
      return LoopbackAnswer::text(R"({"data":[{"id":"5"}],"next_page_cursor":"","total":5})");
    return LoopbackAnswer::text(R"({"message":"bad cursor","kind":"bad_request"})", 400);
  });
  std::vector<std::string> ids;
  std::optional<std::string> cursor;
  for (int page = 0; page < 3; ++page) {
    const auto url = pageUrl(server.baseURL(), {"posts", "a/b", "likes"}, 2, cursor);
    const auto response = run(loop, getPage<Item>(*client, nullptr, url, decodeItem));
    const auto& success = std::get<Success<PagingResponse<Item>>>(response);
    ASSERT_TRUE(success.data && success.data->data);
    EXPECT_EQ(success.data->totalItems, 5);
    for (const auto& item : *success.data->data) ids.push_back(item.id);
    cursor = success.data->nextPageCursor;
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(server.requests().size(), 3u);
}

TEST_F(HttpApiTests, BadPagesAndBodiesBecomeUnknownErrorsOrReachTheListener) {
  struct Case {
    const char* name;
    std::string body;
    bool decodes;
  };
  const std::vector<Case> cases = {
      {"no data is fine", R"({"next_page_cursor":"c","total":0})", true},
      {"null data is fine", R"({"data":null,"next_page_cursor":"c","total":0})", true},
      {"missing cursor", R"({"data":[],"total":0})", false},
      {"null cursor", R"({"data":[],"next_page_cursor":null,"total":0})", false},
      {"total as text", R"({"data":[],"next_page_cursor":"c","total":"3"})", false},
      {"bad item", R"({"data":[{"id":7}],"next_page_cursor":"c","total":1})", false},
      {"not json", "<html>", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.on("GET", "/page", LoopbackAnswer::text(c.body));
    const auto response = run(loop, getPage<Item>(*client, nullptr, server.baseURL() + "/page", decodeItem));
    if (c.decodes) {
      const auto& success = std::get<Success<PagingResponse<Item>>>(response);
      EXPECT_FALSE(success.data->data.has_value());
      continue;
    }
    const auto& error = std::get<Error>(response);
    EXPECT_EQ(error.status, Status::UNKNOWN);
    EXPECT_EQ(error.kind, "unknown");
    EXPECT_FALSE(error.message.empty());
    // A debug build's listener raises the failure to the caller instead.
    EXPECT_THROW(
        run(loop, getPage<Item>(*client, ExceptionListener::RETHROW(), server.baseURL() + "/page", decodeItem)),
        DecodingError);
  }
}

TEST_F(HttpApiTests, ErrorAnswersPassThroughWithoutTheListener) {
  server.on("GET", "/missing", LoopbackAnswer::text(R"({"message":"no post","kind":"not_found"})", 404));
  const auto response = run(
      loop, getPage<Item>(*client, ExceptionListener::RETHROW(), server.baseURL() + "/missing", decodeItem));
  EXPECT_EQ(std::get<Error>(response), (Error{Status::NOT_FOUND, "not_found", "no post"}));
}

TEST_F(HttpApiTests, NothingResponseIgnoresTheBody) {
  server.on("POST", "/ok", LoopbackAnswer::text("anything"));
  server.on("POST", "/empty", LoopbackAnswer::text("", 204));
  auto call = [this](std::string path) {
    return safeNothingResponse(nullptr,
                               [this, path] { return client->post(server.baseURL() + path, std::string("{}")); });
  };
  EXPECT_EQ(run(loop, call("/ok")), (Response<Nothing>{Success<Nothing>{Status::SUCCESS, std::nullopt}}));
  EXPECT_EQ(run(loop, call("/empty")), (Response<Nothing>{Success<Nothing>{Status::UNKNOWN, std::nullopt}}));
}

TEST(HttpApiUrls, SegmentsAndQueryValuesAreEncoded) {
  EXPECT_EQ(pageUrl("https://social.example/v1", {"profiles", "search"}, 20, std::string("a b&c"), {{"q", "x/y?z"}}),
            "https://social.example/v1/profiles/search?size=20&page_cursor=a%20b%26c&q=x%2Fy%3Fz");
  EXPECT_EQ(pageUrl("https://social.example", {"posts", "../admin"}, 10, std::nullopt),
            "https://social.example/posts/..%2Fadmin?size=10");
  EXPECT_THROW(endpointUrl("file:///etc", {"x"}), std::invalid_argument);
  // The base followed directly by the path, whose every part starts with "/".
  EXPECT_EQ(endpointUrl("https://social.example/", {"posts", "p1"}), "https://social.example//posts/p1");
  EXPECT_EQ(endpointUrl("https://social.example/v1/", {"posts"}), "https://social.example/v1//posts");
}

}  // namespace
}  // namespace murra::test
