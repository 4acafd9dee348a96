// The customer-support user report.
#include <Logger/UserReportDataProvider.h>
#include <Logger/UserReportGenerator.h>

#include <AnalyticsKit/EventSender.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/Uuid.h>
#include <Platform/TestSupport/TestLoop.h>

#include "RecordingEventSender.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>

namespace orvik {
namespace {

using test::RecordingEventSender;

/// Read from the report's task; set before it starts.
class FixedProvider final : public UserReportDataProvider {
 public:
  // With user unset this returns nothing, which the report turns into the text "unknown".
  std::optional<std::string> userId() override { return user; }
  std::map<std::string, std::int64_t> walletBalance() override { return wallet; }
  std::optional<std::string> user;
  std::map<std::string, std::int64_t> wallet;
};

// The device profile is process-wide, so the fixture saves it on entry and restores it on exit. A
// test can then replace it without affecting the ones that follow.
class UserReportTests : public ::testing::Test {
 protected:
  UserReportTests() : previous_(platform::DeviceProfile::current()) {}
  ~UserReportTests() override { platform::DeviceProfile::setCurrent(previous_); }

  platform::test::TestLoop t;
  std::shared_ptr<RecordingEventSender> sender = std::make_shared<RecordingEventSender>();
  std::shared_ptr<FixedProvider> provider = std::make_shared<FixedProvider>();

 private:
  platform::DeviceProfile previous_;
};

TEST_F(UserReportTests, TheReportIsSentAsOneEventWhoseIdIsReturned) {
  provider->user = "user-42";
  provider->wallet = {{"coins", 120}};
  const std::string id = t.await(UserReportGenerator::sendUserReport(sender, provider, t.executor()));

  ASSERT_EQ(sender->events.size(), 1u);
  EXPECT_EQ(sender->events[0].first, "event_kit#customer_support#user_report");
  const auto value = nlohmann::json::parse(sender->events[0].second);
  std::set<std::string> keys;
  // Collecting the keys and comparing them as a set catches an unexpected extra field as well as a
  // missing one.
  for (auto it = value.begin(); it != value.end(); ++it) keys.insert(it.key());
  EXPECT_EQ(keys, (std::set<std::string>{"id", "device_name", "language", "region", "orvik_user_id", "inventory"}));
  EXPECT_EQ(value["id"], id);
  ASSERT_TRUE(platform::Uuid::parse(id));
  // Parsing the id and writing it in upper case must give the same text back, so the returned id
  // is already in the upper-case standard form.
  EXPECT_EQ(platform::Uuid::parse(id)->uppercased(), id);
  EXPECT_EQ(value["orvik_user_id"], "user-42");
  EXPECT_EQ(value["inventory"], (nlohmann::json{{"wallet", {{"coins", 120}}}}));
  EXPECT_EQ(value["device_name"], UserReportGenerator::deviceModelIdentifier());
  EXPECT_FALSE(UserReportGenerator::deviceModelIdentifier().empty());

  const std::string second = t.await(UserReportGenerator::sendUserReport(sender, provider, t.executor()));
  // User and wallet are the same as before, so the difference shows that each report gets a new
  // id.
  EXPECT_NE(second, id);
}

TEST_F(UserReportTests, UnknownUserAndRegionAreSaidSo) {
  auto profile = platform::DeviceProfile::current();
  // The locale names a language without a region and the region code is empty, leaving no region
  // to report. The provider's user is unset too, so both fields fall back to "unknown".
  profile.localeIdentifier = "fr";
  profile.regionCode = "";
  platform::DeviceProfile::setCurrent(profile);
  const auto payload = t.await(UserReportGenerator::makeUserReportPayload(provider, t.executor()));
  EXPECT_EQ(payload.orvikUserId, "unknown");
  EXPECT_EQ(payload.region, "unknown");
  EXPECT_EQ(payload.language, "fr");
  // An empty wallet is still written as an empty object under "wallet", so the key is present for
  // a user without a balance.
  EXPECT_EQ(nlohmann::json::parse(payload.jsonText())["inventory"],
            (nlohmann::json{{"wallet", nlohmann::json::object()}}));
}

}  // namespace
}  // namespace orvik
