// The creation service client against the local creation service: generation with polling (to a
// picture, to the 90-request limit, to a reported failure), one token refresh after a 401, and
// project summaries.
#include "ContentFixture.h"

#include <Platform/Net/URLError.h>
#include <Services/CreationModule.h>

#include <nlohmann/json.hpp>

#include <gmock/gmock.h>

namespace dotwell::test {
namespace {

using namespace std::chrono_literals;
using platform::net::URLError;

class CreationClientTest : public ContentFixture {
 protected:
  // The task is moved into await, so it is used up here. Zero means it ended without throwing; an
  // exception of another type passes through and fails the test.
  int urlErrorOf(platform::Task<DrawingRaw> task) {
    try {
      await(std::move(task));
    } catch (const URLError& e) {
      return e.code();
    }
    return 0;
  }
  // Reads the service's records anew on each call, so a value kept from an earlier call does not
  // show later generations.
  nlohmann::json requests() { return server_->state().records(services::CreationModule::kRequestsFile); }
  std::string answer(const nlohmann::json& value) { return value.dump(); }
};

TEST_F(CreationClientTest, GenerationPollsEveryTwoSecondsUntilThePictureIsReady) {
  const auto start = loop_.clock().now();
  const DrawingRaw drawing = await(client_->generateDrawing("a red fox"));

  const auto recorded = requests();
  // Stops the test here on a wrong count, before the first record is read.
  ASSERT_EQ(recorded.size(), 1u);
  const std::string id = recorded[0]["id"];
  EXPECT_EQ(recorded[0]["prompt"], "a red fox");
  EXPECT_EQ(recorded[0]["engine"], "dall_e");
  const int polls = recorded[0]["polls"];
  EXPECT_EQ(polls, services::CreationModule::kPollsBeforeDone + 1);
  // A two-second wait comes before each poll, the first included: three polls would take 6 s,
  // where polling at once would take 4 s.
  EXPECT_EQ(loop_.clock().now() - start, 2s * polls);

  const nlohmann::json picture = services::CreationModule::pictureFor("a red fox");
  EXPECT_EQ(drawing.id, id);
  EXPECT_FALSE(drawing.difficulty);
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // arguments.
  EXPECT_EQ(drawing.colors, (picture["colors"].get<std::map<std::string, std::string>>()));
  EXPECT_EQ(drawing.matrix, (picture["matrix"].get<std::vector<std::vector<std::int64_t>>>()));
  // A token for the request and one for each poll; no refresh was needed.
  EXPECT_EQ(accounts_->asked, 1 + polls);
  EXPECT_EQ(accounts_->refreshes, 0);
}

TEST_F(CreationClientTest, TheAdminFlagPicksTheSecondEngineOnlyWhenItIsAStoredBool) {
  struct Case {
    const char* name;
    // Empty means that the key is absent, which is a different case from a stored false.
    std::optional<platform::DefaultsValue> stored;
    const char* engine;
  };
  const Case cases[] = {{"absent", std::nullopt, "dall_e"},
                        {"true", platform::DefaultsValue(true), "gemini"},
                        {"false", platform::DefaultsValue(false), "dall_e"},
                        {"the integer 1", platform::DefaultsValue(std::int64_t{1}), "dall_e"},
                        {"the text true", platform::DefaultsValue(std::string("true")), "dall_e"}};
  // Index of the first record that the next generation adds. After the first case the service
  // holds one record, so the second case reads index 1.
  std::size_t request = 0;
  for (const auto& c : cases) {
    if (c.stored) {
      // The same client serves all the cases, so the flag has to be read for each generation and
      // not remembered from the first.
      defaults_.set(ContentClient::kUseGeminiKey, *c.stored);
    } else {
      defaults_.remove(ContentClient::kUseGeminiKey);
    }
    await(client_->generateDrawing("a tea cup"));
    EXPECT_EQ(requests()[request]["engine"], c.engine) << c.name;
    request = requests().size();
  }
}

TEST_F(CreationClientTest, AFirstAnswerWithAPictureNeedsNoPolling) {
  nlohmann::json picture = services::CreationModule::pictureFor("x");
  // The answer reports status "error" and still carries a picture. The picture wins, and the
  // status does not turn it into a failure.
  server_->script("POST", "/img-gen/request",
                  {.body = answer({{"status", "error"}, {"results", {picture}}}), .times = 1});
  const auto start = loop_.clock().now();
  const DrawingRaw drawing = await(client_->generateDrawing("x"));
  EXPECT_EQ(drawing.id, "ai");  // neither a drawing id nor a request id
  // No time has passed on the loop's clock, so not even the wait before a first poll took place.
  EXPECT_EQ(loop_.clock().now(), start);
}

TEST_F(CreationClientTest, PollingTakesTheRequestIdWhenThePictureHasNone) {
  nlohmann::json picture = services::CreationModule::pictureFor("y");
  // This answer holds an id and no picture, which is what sends the client into polling.
  server_->script("POST", "/img-gen/request", {.body = answer({{"ml_request_id", "req/1"}}), .times = 1});
  // The id is one percent-encoded segment: "req/1" cannot reach another path.
  server_->script("GET", "/img-gen/request/req/1",
                  {.body = answer({{"status", "processing"}, {"error_message", ""}}), .times = 4});
  // Answers for one path are used up in the order they were scripted, so this one meets the fifth
  // poll. The empty error_message in the four before it does not count as a failure, and the
  // results end the polling without any status.
  server_->script("GET", "/img-gen/request/req/1", {.body = answer({{"results", {picture}}}), .times = 1});
  EXPECT_EQ(await(client_->generateDrawing("y")).id, "req/1");
}

TEST_F(CreationClientTest, ReportedFailuresAndMissingIdsFailWithBadServerResponse) {
  struct Case {
    const char* name;
    nlohmann::json poll;
  };
  // The spellings "FAILED" and "Error" both end the polling, and a message that is not empty does
  // so even while the status still says processing.
  const Case cases[] = {
      {"status FAILED", {{"status", "FAILED"}}},
      {"status Error", {{"status", "Error"}}},
      {"error message", {{"status", "processing"}, {"error_message", "content policy"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each script serves one request, so nothing is left over to answer the next case.
    server_->script("POST", "/img-gen/request", {.body = answer({{"ml_request_id", "r"}}), .times = 1});
    server_->script("GET", "/img-gen/request/r", {.body = answer(c.poll), .times = 1});
    EXPECT_EQ(urlErrorOf(client_->generateDrawing("p")), URLError::BadServerResponse);
  }
  // With neither a picture nor a request id there is nothing to poll, so the first answer already
  // fails.
  server_->script("POST", "/img-gen/request", {.body = R"({"results": []})", .times = 1});
  EXPECT_EQ(urlErrorOf(client_->generateDrawing("p")), URLError::BadServerResponse);
}

TEST_F(CreationClientTest, GivesUpAfterNinetyStatusRequests) {
  server_->script("POST", "/img-gen/request", {.body = answer({{"ml_request_id", "slow"}}), .times = 1});
  server_->script("GET", "/img-gen/request/slow", {.body = R"({"status":"processing"})", .times = 90});
  // Waits in line behind the ninety answers as a marker: one poll too many would use it up, and
  // the plain fetch at the end would no longer find it.
  server_->script("GET", "/img-gen/request/slow", {.body = R"({"status":"91st"})", .times = 1});
  const auto start = loop_.clock().now();
  EXPECT_EQ(urlErrorOf(client_->generateDrawing("p")), URLError::TimedOut);
  // Ninety polls with a two-second wait before each make 180 s, so no further wait follows the
  // last poll.
  EXPECT_EQ(loop_.clock().now() - start, 180s);
  // The 91st answer is still there: no 91st status request was sent.
  const auto left = await(session_->data(
      platform::net::URLRequest(*platform::net::URL::parse(server_->baseUrl() + "/img-gen/request/slow"))));
  EXPECT_EQ(left.body, R"({"status":"91st"})");
}

TEST_F(CreationClientTest, OneRefreshAfterA401) {
  // Only the first attempt is refused; the repeat after the refresh reaches the service's normal
  // answer.
  server_->script("POST", "/img-gen/request", {.status = 401, .body = R"({"error":"expired"})", .times = 1});
  EXPECT_NO_THROW(await(client_->generateDrawing("a fox")));
  EXPECT_EQ(accounts_->refreshes, 1);

  // Refused twice: no second refresh, and the second body goes to decoding, which fails.
  server_->script("GET", "/summary/projects", {.status = 401, .body = R"({"error":"expired"})", .times = 2});
  EXPECT_THROW(await(client_->projectSummaries()), platform::json::JsonError);
  // The count runs over the whole test: one refresh from the generation and one from the
  // summaries.
  EXPECT_EQ(accounts_->refreshes, 2);
}

TEST_F(CreationClientTest, WithoutATokenNothingIsSent) {
  accounts_->fail = true;
  EXPECT_THROW(await(client_->generateDrawing("p")), std::runtime_error);
  // The token is fetched before the request goes out, so a failure there leaves no record at the
  // service.
  EXPECT_TRUE(requests().empty());
}

TEST_F(CreationClientTest, ProjectSummariesFoldTheUsersProjects) {
  nlohmann::json eightDone = nlohmann::json::array();
  for (int i = 0; i < 8; ++i) eightDone.push_back({{"completion_status", "done"}});
  // Two records share the id "single", first done and then in progress, and the summary reports in
  // progress. The record without original_post_id adds no entry, while a missing type does no
  // harm.
  server_->state().write(
      services::CreationModule::kProjectsFile,
      {{{"original_post_id", "book"}, {"type", "book"}, {"user_progression", eightDone}},
       {{"original_post_id", "single"}, {"user_progression", {{{"completion_status", "done"}}}}},
       {{"type", "pixel_drawing"}},
       {{"original_post_id", "single"}, {"user_progression", {{{"completion_status", "in_progress"}}}}}});
  const auto summaries = await(client_->projectSummaries());
  EXPECT_EQ(summaries, (std::map<std::string, SummaryStatus>{{"book", SummaryStatus::done},
                                                             {"single", SummaryStatus::inProgress}}));

  // An empty list is a valid answer and gives an empty map, not an error.
  server_->state().write(services::CreationModule::kProjectsFile, nlohmann::json::array());
  EXPECT_TRUE(await(client_->projectSummaries()).empty());
  // The error body goes to decoding like any other, so the caller sees a JsonError and not a
  // URLError, just as after a second 401.
  server_->state().write(services::CreationModule::kProjectsFile, nlohmann::json::object());  // served as 500
  EXPECT_THROW(await(client_->projectSummaries()), platform::json::JsonError);
}

}  // namespace
}  // namespace dotwell::test
