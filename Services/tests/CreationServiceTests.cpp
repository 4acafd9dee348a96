// The creation service: bearer tokens, generation requests and their polls, the deterministic
// picture, and project summaries from the state folder.
#include "ServicesFixture.h"

#include <Services/CreationModule.h>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

namespace dotwell::services::test {
namespace {

// Drives the creation service over HTTP as a signed-in anonymous user: a POST starts a generation,
// and repeated GETs on its id move it from processing to completed. SetUp fetches a new token for
// each test, and the short helpers send it, while the longer ones send just the headers they are
// given. Tests also read and write the server's state folder directly, to see what a request left
// behind or to plant data for the next one.
class CreationServiceTest : public ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    kAuth = bearer(anonymousToken());
  }
  HttpReply request(std::string_view body) { return request(body, kAuth); }
  // The headers are taken by value because the content type is appended to them; kAuth itself must
  // stay unchanged for later calls. Passing {} sends a request with no token at all.
  HttpReply request(std::string_view body, HeaderList headers) {
    headers.emplace_back("Content-Type", "application/json");
    return client().send("POST", CreationModule::kRequestPath, headers, body);
  }
  HttpReply poll(const std::string& id) { return poll(id, kAuth); }
  HttpReply poll(const std::string& id, const HeaderList& headers) {
    return client().send("GET", std::string(CreationModule::kRequestPath) + "/" + id, headers, "");
  }

  // Filled in SetUp, after the base set-up, and sent by the helpers that take no headers. Tests
  // that need a second user ask for another token and leave this one alone.
  HeaderList kAuth;
};

TEST_F(CreationServiceTest, AGenerationCompletesAfterAFewPolls) {
  const HttpReply created = request(R"({"prompt":"a red fox","use_dall_e":true,"use_gemini":false})");
  ASSERT_EQ(created.status, 200);
  const std::string id = created.json()["ml_request_id"];
  EXPECT_EQ(created.json()["status"], "queued");

  // Polling is what moves the work on, not time. If kPollsBeforeDone were 2, the first two polls
  // would say processing and the third, made after the loop, completed.
  for (int i = 0; i < CreationModule::kPollsBeforeDone; ++i) {
    const auto answer = poll(id).json();
    EXPECT_EQ(answer["status"], "processing");
    EXPECT_FALSE(answer.contains("results"));
  }
  const auto done = poll(id).json();
  EXPECT_EQ(done["status"], "completed");
  const auto& result = done["results"][0];
  EXPECT_EQ(result["pixel_drawing_id"], id);
  // The expected picture is computed here from the prompt alone, which works only while pictureFor
  // gives the same result on every call.
  EXPECT_EQ(result["colors"], CreationModule::pictureFor("a red fox")["colors"]);
  EXPECT_EQ(result["matrix"], CreationModule::pictureFor("a red fox")["matrix"]);
  EXPECT_EQ(state().records(CreationModule::kRequestsFile)[0]["engine"], "dall_e");
}

TEST_F(CreationServiceTest, PicturesAreDeterministicPerPromptAndWellFormed) {
  const auto fox = CreationModule::pictureFor("a red fox");
  EXPECT_EQ(fox, CreationModule::pictureFor("a red fox"));
  EXPECT_NE(fox["matrix"], CreationModule::pictureFor("a blue whale")["matrix"]);
  ASSERT_EQ(fox["matrix"].size(), static_cast<std::size_t>(CreationModule::kPictureSize));
  for (const auto& row : fox["matrix"]) {
    ASSERT_EQ(row.size(), static_cast<std::size_t>(CreationModule::kPictureSize));
    // Cells are numbers but JSON object keys are text, so a cell of 3 is looked up as "3". The
    // mirror check pairs column c with size - 1 - c: in a row of 16, column 0 with 15 and 7 with
    // 8.
    for (std::size_t c = 0; c < row.size(); ++c) {
      EXPECT_TRUE(fox["colors"].contains(std::to_string(row[c].get<int>())));
      EXPECT_EQ(row[c], row[row.size() - 1 - c]);  // mirror-symmetric
    }
  }
}

TEST_F(CreationServiceTest, RefusesRequestsWithoutATokenOrWithABadBody) {
  struct Case {
    const char* name;
    std::string body;
    HeaderList headers;
    int status;
  };
  // The three 401 rows carry a valid body, so only the token can be at fault; the 400 rows carry a
  // good token, so only the body can. Exactly one engine flag must be true, and the text "true" is
  // not accepted for a flag.
  const Case cases[] = {
      {"no token", R"({"prompt":"p","use_dall_e":true,"use_gemini":false})", {}, 401},
      {"empty token", R"({"prompt":"p","use_dall_e":true,"use_gemini":false})", {{"Authorization", "Bearer "}}, 401},
      {"forged token", R"({"prompt":"p","use_dall_e":true,"use_gemini":false})", bearer("t0k3n"), 401},
      {"both engines", R"({"prompt":"p","use_dall_e":true,"use_gemini":true})", kAuth, 400},
      {"no engine", R"({"prompt":"p","use_dall_e":false,"use_gemini":false})", kAuth, 400},
      {"empty prompt", R"({"prompt":"","use_dall_e":true,"use_gemini":false})", kAuth, 400},
      {"prompt too long",
       nlohmann::json{{"prompt", std::string(2001, 'a')}, {"use_dall_e", true}, {"use_gemini", false}}.dump(), kAuth,
       400},
      {"flag as text", R"({"prompt":"p","use_dall_e":"true","use_gemini":false})", kAuth, 400},
      {"extra member", R"({"prompt":"p","use_dall_e":true,"use_gemini":false,"n":2})", kAuth, 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(request(c.body, c.headers).status, c.status);
  }
  // No refused request may leave a record, so the checks have to come before the write.
  EXPECT_TRUE(state().records(CreationModule::kRequestsFile).empty());
  EXPECT_EQ(poll("no-such-request").status, 404);
  // The same unknown id gives 401 without a token and 404 with one: the token is checked before
  // the id is looked up.
  EXPECT_EQ(poll("no-such-request", {}).status, 401);
}

TEST_F(CreationServiceTest, SummariesAreTheStoredProjects) {
  HttpReply empty = client().send("GET", CreationModule::kSummaryPath, kAuth, "");
  EXPECT_EQ(empty.status, 200);
  EXPECT_EQ(empty.json(), nlohmann::json::array());
  // The nested braces build an array holding one object, the same shape as the reply.
  const nlohmann::json projects = {{{"original_post_id", "p1"}, {"type", "book"}}};
  // The file is written after the server has already answered with an empty list, so the next GET
  // passes only if the state is read again.
  state().write(CreationModule::kProjectsFile, projects);
  EXPECT_EQ(client().send("GET", CreationModule::kSummaryPath, kAuth, "").json(), projects);
  EXPECT_EQ(client().send("GET", CreationModule::kSummaryPath, {}, "").status, 401);
  EXPECT_EQ(client().send("GET", CreationModule::kSummaryPath, bearer("t0k3n"), "").status, 401);
}

TEST_F(CreationServiceTest, AnotherUsersGenerationIsNotFound) {
  const std::string id =
      request(R"({"prompt":"a secret fox","use_dall_e":true,"use_gemini":false})").json()["ml_request_id"];
  // The <= makes one poll more than kPollsBeforeDone, so the generation is complete before the
  // other user tries. The 404s below then can't be put down to unfinished work.
  for (int i = 0; i <= CreationModule::kPollsBeforeDone; ++i) ASSERT_EQ(poll(id).status, 200);
  const HeaderList other = bearer(anonymousToken());
  EXPECT_EQ(poll(id, other).status, 404);
  const HttpReply fork = client().send("POST", "/projects/from-ml-result/" + id, other, "");
  EXPECT_EQ(fork.status, 404) << fork.body;
  EXPECT_THAT(fork.body, ::testing::Not(::testing::HasSubstr("secret fox")));
  // Same id and path as the refused fork, with only the token changed, which ties the 404 to
  // ownership.
  EXPECT_EQ(client().send("POST", "/projects/from-ml-result/" + id, kAuth, "").status, 200)
      << "the owner's own fork works";
}

}  // namespace
}  // namespace dotwell::services::test
