// The A/B-testing service: which variation an installation gets, how it is recorded, and what
// requests are refused.
#include "ServicesFixture.h"

#include <Services/ABTestModule.h>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <set>

namespace dotwell::services::test {
namespace {

// Drives the A/B-test endpoint over the fixture's HTTP client and checks both the reply and the
// decisions it leaves in the state store. SetUp stores a configuration with two tests, resolve
// posts one request with the headers below, and some tests then replace or break that
// configuration to see the next request react to it. The version and device type sent here are
// looked for again in the recorded decision, while the app key must not turn up there.
const HeaderList kABTestHeaders{{"Content-Type", "application/json; charset=utf-8"},
                                {"Accept", "application/json; charset=utf-8"},
                                {"X-Device-Type", "ios"},
                                {"X-App-Key", "regional-token"},
                                {"X-App-Version", "2.4.0"}};

std::string body(std::string_view installationId, std::string_view key) {
  return nlohmann::json{{"installation_id", installationId}, {"abtest_key", key}}.dump();
}

// Gives each test a configured service and one call that asks for a variation. Cases that need
// other headers or a raw body go around resolve and post through client() themselves.
class ABTestServiceTest : public ServicesFixture {
 protected:
  // Overriding SetUp hides the base version, so it has to be called explicitly, and before the
  // store is used.
  void SetUp() override {
    ServicesFixture::SetUp();
    // "palette" has three variations and one pinned installation; "single" has one variation and
    // no "overrides" member, which shows that the member is optional.
    state().write(
        ABTestModule::kTestsFile,
        {{"palette", {{"variations", {"control", "warm", "cool"}}, {"overrides", {{"pinned-install", "cool"}}}}},
         {"single", {{"variations", {"only"}}}}});
  }

  HttpReply resolve(std::string_view installationId, std::string_view key) {
    return client().postJson(ABTestModule::kPath, body(installationId, key), kABTestHeaders);
  }
};

TEST_F(ABTestServiceTest, AnswersTheSameConfiguredVariationForAnInstallation) {
  const HttpReply first = resolve("install-1", "palette");
  ASSERT_EQ(first.status, 200);
  const nlohmann::json answer = first.json();
  // The client reads an object of strings whose "key" member is the variation.
  ASSERT_TRUE(answer.is_object());
  ASSERT_TRUE(answer["key"].is_string());
  // Only membership is checked, since which of the three install-1 gets depends on how the service
  // spreads ids.
  EXPECT_THAT((std::vector<std::string>{"control", "warm", "cool"}), ::testing::Contains(answer["key"]));
  for (const auto& [member, value] : answer.items()) EXPECT_TRUE(value.is_string()) << member;

  // The whole object is compared, so a member that differed between two calls, such as a time,
  // would fail here too.
  EXPECT_EQ(resolve("install-1", "palette").json(), answer);
  // With one variation the answer is forced for any id, and the full comparison also shows that
  // "key" is the sole member.
  EXPECT_EQ(resolve("install-x", "single").json(), nlohmann::json({{"key", "only"}}));
}

TEST_F(ABTestServiceTest, SpreadsInstallationsOverEveryVariation) {
  std::set<std::string> seen;
  // Ids install-0 to install-59 over three variations make about twenty each if spread evenly. The
  // ids are fixed, so the result does not change from run to run while the choice rests on the id
  // and test alone.
  for (int i = 0; i < 60; ++i) seen.insert(resolve("install-" + std::to_string(i), "palette").json()["key"]);
  EXPECT_EQ(seen, (std::set<std::string>{"control", "warm", "cool"}));
}

TEST_F(ABTestServiceTest, AnOverrideWinsForItsInstallation) {
  EXPECT_EQ(resolve("pinned-install", "palette").json(), nlohmann::json({{"key", "cool"}}));
}

TEST_F(ABTestServiceTest, RecordsOneCurrentDecisionPerInstallationAndTest) {
  resolve("install-1", "palette");
  resolve("install-1", "single");
  resolve("pinned-install", "palette");
  // Changing the configuration changes the next decision; the record follows it.
  state().write(ABTestModule::kTestsFile, {{"palette", {{"variations", {"control"}}}}});
  // Only "control" is left to choose, so the new variation is known in advance whatever the first
  // answer was.
  resolve("install-1", "palette");

  const nlohmann::json records = state().records(ABTestModule::kAssignmentsFile);
  // Four decisions leave three records: the second one for install-1 and "palette" replaces the
  // first and goes to the end, which puts "single" at index 0.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0]["abtest_key"], "single");
  EXPECT_EQ(records[1]["installation_id"], "pinned-install");
  EXPECT_EQ(records[1]["variation"], "cool");
  EXPECT_EQ(records[1]["source"], "override");
  EXPECT_EQ(records[2]["installation_id"], "install-1");
  EXPECT_EQ(records[2]["abtest_key"], "palette");
  EXPECT_EQ(records[2]["variation"], "control");
  EXPECT_EQ(records[2]["source"], "hash");
  EXPECT_EQ(records[2]["app_version"], "2.4.0");
  EXPECT_EQ(records[2]["device_type"], "ios");
  EXPECT_TRUE(records[2]["decided_at"].is_string());
  // The dump covers every member of every record, so the key is found wherever it might have been
  // stored.
  EXPECT_THAT(records.dump(), ::testing::Not(::testing::HasSubstr("regional-token")));
}

TEST_F(ABTestServiceTest, AnUnconfiguredTestIsNotFoundAndNotRecorded) {
  const HttpReply reply = resolve("install-1", "unknown-test");
  EXPECT_EQ(reply.status, 404);
  // Not an object with a "key": the client falls back to its default variation.
  EXPECT_FALSE(reply.json().contains("key"));
  EXPECT_TRUE(state().records(ABTestModule::kAssignmentsFile).empty());
}

TEST_F(ABTestServiceTest, RefusesMalformedRequests) {
  struct Case {
    std::string name, body;
    HeaderList headers;
    int status;
  };
  // Copies the headers except the named one. The name must be spelled as in the list above, or
  // nothing is left out and the case tests a good request.
  const auto without = [](std::string_view header) {
    HeaderList headers;
    for (const auto& h : kABTestHeaders) {
      if (h.first != header) headers.push_back(h);
    }
    return headers;
  };
  const std::string good = body("install-1", "palette");
  const Case cases[] = {
      {"not JSON", "installation_id=1", kABTestHeaders, 400},
      {"array", R"(["install-1","palette"])", kABTestHeaders, 400},
      {"missing key", R"({"installation_id":"install-1"})", kABTestHeaders, 400},
      {"number id", R"({"installation_id":7,"abtest_key":"palette"})", kABTestHeaders, 400},
      {"null key", R"({"installation_id":"install-1","abtest_key":null})", kABTestHeaders, 400},
      {"empty id", R"({"installation_id":"","abtest_key":"palette"})", kABTestHeaders, 400},
      {"extra member", R"({"installation_id":"i","abtest_key":"palette","variations":["a"]})", kABTestHeaders, 400},
      {"no app key", good, without("X-App-Key"), 400},
      {"no app version", good, without("X-App-Version"), 400},
      {"no device type", good, without("X-Device-Type"), 400},
      {"form body", good,
       [&] {
         // The old Content-Type is removed before the new one is added, so the request carries
         // just one.
         HeaderList headers = without("Content-Type");
         headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
         return headers;
       }(),
       415},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HttpReply reply = client().postJson(ABTestModule::kPath, c.body, c.headers);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_TRUE(reply.json().contains("error"));
  }
  // Records add up over the loop, so one check at the end covers all the cases.
  EXPECT_TRUE(state().records(ABTestModule::kAssignmentsFile).empty());
}

TEST_F(ABTestServiceTest, ABrokenConfigurationIsAServerErrorThatKeepsTheFile) {
  // This parses as JSON, so what fails is the empty list of variations and not the syntax.
  const std::string broken = R"({"palette": {"variations": []}})";
  writeFile(state().folder() / ABTestModule::kTestsFile, broken);
  const HttpReply reply = resolve("install-1", "palette");
  EXPECT_EQ(reply.status, 500);
  EXPECT_THAT(reply.json().value("error", ""), ::testing::HasSubstr(ABTestModule::kTestsFile));
  // Compares parsed values, so it shows that the content is kept, not that each byte is.
  EXPECT_EQ(state().read(ABTestModule::kTestsFile), nlohmann::json::parse(broken));
}

}  // namespace
}  // namespace dotwell::services::test
