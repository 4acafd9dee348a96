// Feedback events and the disk-usage report: what is sent, where, and how each job ends.
#include "SocialTestSupport.h"

#include <v2/feedback/FeedbackActionJobFactory.h>
#include <v2/feedback/FeedbackApi.h>
#include <v2/performance_tracking/PerformanceTrackingApi.h>
#include <v2/performance_tracking/SendDiskUsageReportActionJobFactory.h>

#include <core/DiskUsage.h>

#include <Platform/TestSupport/TempDir.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace murra::v2::test {
namespace {

using namespace std::chrono_literals;

TEST(FeedbackJobs, SendsTheEventAsOneCompactObjectWithTheValueAsText) {
  struct Case {
    const char* name;
    std::string baseUrl;
    std::string value;
    std::int64_t localTsMillis;
    std::string url;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"a JSON value travels as an escaped string", "http://127.0.0.1:9/feedbacks", R"({"post_id":"p 1"})",
       1700000000123, "http://127.0.0.1:9/feedbacks/feedback",
       R"({"event_type":"view_post","value":"{\"post_id\":\"p 1\"}","app_version":"3.1.0","local_ts_millis":1700000000123})"},
      {"an empty value is still sent", "http://h/f", "", -5, "http://h/f/feedback",
       R"({"event_type":"view_post","value":"","app_version":"3.1.0","local_ts_millis":-5})"},
      {"the largest time stays exact", "http://h/f/", "x", INT64_MAX, "http://h/f//feedback",
       R"({"event_type":"view_post","value":"x","app_version":"3.1.0","local_ts_millis":9223372036854775807})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::test::TestLoop loop;
    auto client = std::make_shared<ScriptedHttpClient>();
    feedback::FeedbackActionJobFactory factory(std::make_shared<feedback::FeedbackApiImpl>(c.baseUrl, client));
    const auto status = loop.await(factory.invoke(action::Feedback("view_post", c.value, "3.1.0", c.localTsMillis))());
    EXPECT_EQ(status, action::ActionStatus(action::ActionStatusSucceeded{}));
    ASSERT_EQ(client->requests.size(), 1u);
    EXPECT_EQ(client->requests[0].method, "POST");
    EXPECT_EQ(client->requests[0].url, c.url);
    EXPECT_EQ(client->requests[0].body, c.body);
  }
}

TEST(FeedbackJobs, AnErrorAnswerFailsWithItsCodeKindAndMessageWithoutRetrying) {
  platform::test::TestLoop loop;
  auto client = std::make_shared<ScriptedHttpClient>();
  client->fail(network::Status::UNPROCESSABLE_ENTITY, "invalid_event", "unknown event type");
  feedback::FeedbackActionJobFactory factory(std::make_shared<feedback::FeedbackApiImpl>("http://h", client));
  const auto status = loop.await(factory.invoke(action::Feedback("nope", "{}", "1", 0))());
  const auto& error = networkErrorOf(status);
  EXPECT_EQ(error.httpCode(), 422);
  EXPECT_EQ(error.errorKind(), "invalid_event");
  EXPECT_STREQ(error.what(), "Network exception. code 422 | kind invalid_event | message unknown event type");
  EXPECT_EQ(client->requests.size(), 1u);
}

class DiskUsageReportTest : public ::testing::Test {
 protected:
  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  std::shared_ptr<ScriptedHttpClient> client = std::make_shared<ScriptedHttpClient>();
  std::shared_ptr<performance_tracking::PerformanceTrackingApiImpl> api =
      std::make_shared<performance_tracking::PerformanceTrackingApiImpl>(
          "http://127.0.0.1:9/performance-tracking", "3.1.0", performance_tracking::kMurraSdkVersion,
          [] { return std::int64_t{1234567890123}; }, client);
  std::shared_ptr<NumberedUuids> uuids = std::make_shared<NumberedUuids>();
  std::filesystem::path storage = dir / "storage";
  std::filesystem::path database = dir / "databases" / "murra_database.db";

  static void writeBytes(const std::filesystem::path& path, std::size_t n) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << std::string(n, 'x');
  }

  action::ActionStatus runReport() {
    performance_tracking::SendDiskUsageReportActionJobFactory factory(
        [this] { return database; }, core::computeDiskUsageInKo, storage.string(), api, uuids);
    return loop.await(factory.invoke(action::SendDiskUsageReport())());
  }
};

TEST_F(DiskUsageReportTest, SendsBothFiguresAsTextDetailsInOneDataPoint) {
  writeBytes(storage / "files" / "a.png", 2500);
  writeBytes(storage / "files" / "b.png", 999);
  writeBytes(database, 2500);
  writeBytes(database.string() + "-wal", 50000);  // the journal beside the file is not counted
  EXPECT_EQ(runReport(), action::ActionStatus(action::ActionStatusSucceeded{}));
  ASSERT_EQ(client->requests.size(), 1u);
  EXPECT_EQ(client->requests[0].url, "http://127.0.0.1:9/performance-tracking/performance");
  EXPECT_EQ(client->requests[0].body,
            R"({"application_version":"3.1.0","murra_sdk_version":"0.32.00","event_type":"murra_disk_usage_report",)"
            R"("details":"{\"storage_disk_usage_in_ko\":2,\"database_disk_usage_in_ko\":2}","format_version":"2",)"
            R"("attempt_id":"uuid-1","local_time":1234567890123})");
}

TEST_F(DiskUsageReportTest, MissingFolderAndFileCountZeroAndEachStartHasItsOwnAttempt) {
  EXPECT_EQ(runReport(), action::ActionStatus(action::ActionStatusSucceeded{}));
  std::filesystem::create_directories(storage);
  EXPECT_EQ(runReport(), action::ActionStatus(action::ActionStatusSucceeded{}));
  ASSERT_EQ(client->requests.size(), 2u);
  std::vector<std::string> attempts;
  for (const auto& request : client->requests) {
    const auto body = nlohmann::json::parse(*request.body);
    EXPECT_EQ(body["details"], R"({"storage_disk_usage_in_ko":0,"database_disk_usage_in_ko":0})");
    attempts.push_back(body["attempt_id"]);
  }
  EXPECT_NE(attempts[0], attempts[1]);
}

TEST_F(DiskUsageReportTest, ADeadHostFailsTheReportAfterTenSeconds) {
  client->delay = 1h;
  const auto started = loop.clock().now();
  const auto status = runReport();
  EXPECT_EQ(networkErrorOf(status).httpCode(), -1);
  EXPECT_EQ(loop.clock().now() - started, 10s);
}

TEST_F(DiskUsageReportTest, AnErrorAnswerFailsTheReport) {
  client->fail(network::Status::UNAUTHORIZED, "unauthorized", "no token");
  // The status is kept: the error is a reference into it.
  const auto unauthorized = runReport();
  const auto& error = networkErrorOf(unauthorized);
  EXPECT_EQ(error.httpCode(), 401);
  EXPECT_EQ(error.errorKind(), "unauthorized");
}

}  // namespace
}  // namespace murra::v2::test
