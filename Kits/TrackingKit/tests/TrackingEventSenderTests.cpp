// The device description, its events, and the app-transaction post.
#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/Json.h>
#include <Platform/TestSupport/Gate.h>
#include <TrackingKit/DeviceInfoPayload.h>
#include <sys/utsname.h>

#include <cstring>
#include <nlohmann/json.hpp>

#include "TrackingFixture.h"

namespace orvik::test {
namespace {

using platform::test::LoopbackAnswer;
using platform::test::LoopbackRequest;
using platform::vendors::AppTransactionConfiguration;

// The 64-bit factor matters to the multiples below: 6 * kGiB does not fit in 32 bits.
constexpr std::uint64_t kGiB = 1024ull * 1024 * 1024;

TEST(DeviceInfoPayloadTest, FieldsFollowTheDevice) {
  struct Case {
    const char* name;
    platform::DeviceProfile device;
    std::uint64_t memory;
    std::string density;
    std::string width;
    std::string category;
    std::optional<std::string> country;
    std::string memoryText;
  };
  auto phone = platform::DeviceProfile::phone();
  auto odd = phone;
  // The phone is 1170 pixels wide at 3x, so 390 points. At this scale 390 * 2.608 = 1017.12,
  // expected as "1017", and the density rounds to "2.61".
  odd.scale = 2.608;
  auto tie = phone;
  // 2.625 has an exact binary form, so the tie is a real one. The width becomes 390 * 2.625 =
  // 1023.75, expected as "1024".
  tie.scale = 2.625;  // exactly between 2.62 and 2.63: to the even digit
  auto half = phone;
  half.scale = 2.5;
  auto noRegion = platform::DeviceProfile::pad();
  noRegion.regionCode = "";
  // Density drops trailing zeros ("3", "2.5") while memory keeps two decimals: 3 * kGiB / 2 is
  // "1.50" and zero bytes is "0.00".
  const Case cases[] = {
      {"phone at 3x", phone, 6 * kGiB, "3", "1170", "phone", "US", "6.00"},
      {"2.608 scale", odd, 3 * kGiB / 2, "2.61", "1017", "phone", "US", "1.50"},
      {"tie", tie, 0, "2.62", "1024", "phone", "US", "0.00"},
      {"half scale", half, 8 * kGiB, "2.5", "975", "phone", "US", "8.00"},
      {"pad without region", noRegion, 4 * kGiB, "2", "1640", "pad", std::nullopt, "4.00"},
  };
  for (const auto& c : cases) {
    const auto payload = DeviceInfoPayload::make(c.device, "arm64", c.memory);
    EXPECT_EQ(payload.screenDensity, c.density) << c.name;
    EXPECT_EQ(payload.screenWidth, c.width) << c.name;
    EXPECT_EQ(payload.deviceCategory, c.category) << c.name;
    EXPECT_EQ(payload.memory, c.memoryText) << c.name;
    const auto json = platform::json::parse(payload.encoded());
    EXPECT_EQ(json.contains("country"), c.country.has_value()) << c.name << ": absent, not null";
    if (c.country) {
      EXPECT_EQ(json["country"], *c.country) << c.name;
    }
    // Country is the one key that may be left out: 13 keys with it, 12 without. The count also
    // catches a key added or lost elsewhere in the payload.
    EXPECT_EQ(json.size(), c.country ? 13u : 12u) << c.name;
    // Numbers travel as text as well, so width, density and memory must not turn into JSON
    // numbers.
    for (const auto& [key, value] : json.items()) EXPECT_TRUE(value.is_string()) << c.name << " " << key;
  }
}

TEST(DeviceInfoPayloadTest, CurrentReadsTheProfileAndTheMachine) {
  utsname info{};
  ASSERT_EQ(::uname(&info), 0);
  const auto payload = DeviceInfoPayload::current();
  const auto& device = platform::DeviceProfile::current();
  EXPECT_EQ(payload.manufacturer, "Apple");
  EXPECT_EQ(payload.deviceModel, std::string(info.machine));
  EXPECT_EQ(payload.systemName, device.systemName);
  EXPECT_EQ(payload.systemVersion, device.systemVersion);
  EXPECT_EQ(payload.language, device.localeIdentifier);
  EXPECT_EQ(payload.timezone, device.timeZone);
  EXPECT_EQ(payload.currentSystemTheme, "light");
  EXPECT_GT(DeviceInfoPayload::physicalMemory(), 0u);
}

// Saves the process-wide device profile and puts it back, which the base fixture does not do;
// otherwise a test that sets an older system version would pass it on to the tests after it.
class TrackingEventSenderTest : public TrackingFixture {
 protected:
  TrackingEventSenderTest() : savedProfile(platform::DeviceProfile::current()) {}
  ~TrackingEventSenderTest() override { platform::DeviceProfile::setCurrent(savedProfile); }

  // Counts are cumulative over the test, so waiting for a second occurrence needs `count` 2; with
  // 1 the wait would end at once on the first line.
  void waitForLog(std::string_view message, std::size_t count = 1) {
    loop.runUntil([&] { return logger->count(message) >= count; });
  }

  platform::DeviceProfile savedProfile;
};

TEST_F(TrackingEventSenderTest, EventsAndTheAppTransactionPost) {
  server.on("POST", "/store-attribution/app-transaction", LoopbackAnswer::text(R"({"status":"ok"})"));
  auto kit = makeKit(false);
  kit->eventSender().sendDeviceInfo([] { return std::optional<std::string>("00000000-0000-0000-0000-000000000000"); });

  // Read without running the loop in between, so both events must go out during the call itself;
  // only the post is waited for below.
  const auto sent = events->events();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].name, "device_info");
  EXPECT_EQ(platform::json::parse(sent[0].value), platform::json::parse(DeviceInfoPayload::current().encoded()));
  EXPECT_EQ(sent[1].name, "advertising_id");
  EXPECT_EQ(sent[1].value, "00000000-0000-0000-0000-000000000000");

  loop.runUntil([&] { return server.requests().size() == 1; });
  const auto body = platform::json::parse(server.requests()[0].body);
  EXPECT_EQ(body["app_key"], "app-1");
  EXPECT_EQ(body["installation_id"], "install-1");
  EXPECT_EQ(body["device_info"], platform::json::parse(sent[0].value));
  const auto record = platform::vendors::AppTransaction::decode(AppTransactionConfiguration::defaultJWS());
  // The body embeds the decoded record as a JSON object, not the signed text it came in.
  EXPECT_EQ(body["app_transaction"], platform::json::parse(record.jsonRepresentation));
  EXPECT_EQ(body.size(), 4u);
  // Settling first lets the post finish, so a failure logged late would still be seen by the check
  // that follows.
  settle(kit);
  EXPECT_TRUE(logger->lines().empty());
}

TEST_F(TrackingEventSenderTest, NoAdvertisingIdAndOlderSystems) {
  auto older = platform::DeviceProfile::current();
  // Just below version 16, the first with an app-transaction record, so the device event is sent
  // and the post is skipped.
  older.systemVersion = "15.7";
  platform::DeviceProfile::setCurrent(older);
  auto kit = makeKit(false);
  // A provider that returns nothing and a null provider must behave alike: device_info goes out
  // and no advertising_id event follows.
  kit->eventSender().sendDeviceInfo([] { return std::optional<std::string>(); });
  kit->eventSender().sendDeviceInfo(nullptr);
  const auto sent = events->events();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].name, "device_info");
  EXPECT_EQ(sent[1].name, "device_info");
  settle(kit);
  EXPECT_TRUE(server.requests().empty()) << "no app-transaction record before version 16";
}

// Unlike the attribution token, this post has no stored flag: two calls make two requests, and
// each refusal is logged.
TEST_F(TrackingEventSenderTest, RefusedPostIsLoggedAndEveryCallPostsAgain) {
  server.on("POST", "/store-attribution/app-transaction", LoopbackAnswer::text("missing", 404));
  auto kit = makeKit(false);
  kit->eventSender().sendDeviceInfo(nullptr);
  waitForLog("[Error] Could not send app transaction data");
  kit->eventSender().sendDeviceInfo(nullptr);
  waitForLog("[Error] Could not send app transaction data", 2);
  EXPECT_EQ(server.requests().size(), 2u);
  const auto line = logger->lines().back();
  EXPECT_EQ(line.category, "TrackingEvents");
  EXPECT_NE(line.error.find("appTransactionSendingError"), std::string::npos) << line.error;
  EXPECT_NE(line.error.find("HTTP 404"), std::string::npos) << line.error;
  settle(kit);
}

// The sender owns its posts: letting it go with a post under way cancels the post and returns
// once nothing of it holds the HTTP client any more, and the cancellation is not logged as a
// failure.
TEST_F(TrackingEventSenderTest, LettingGoEndsThePostUnderWay) {
  platform::test::Gate gate;
  // The handler stops in the gate, which holds the answer back and keeps the post under way for as
  // long as the test needs.
  server.on("POST", "/store-attribution/app-transaction", [&](const LoopbackRequest&) {
    gate.pass();
    return LoopbackAnswer::text(R"({"status":"ok"})");
  });
  auto kit = makeKit(false);
  kit->eventSender().sendDeviceInfo(nullptr);
  // Without this wait the kit could be dropped before the post had reached the server, and the
  // test would not cover a post in progress.
  ASSERT_TRUE(gate.waitForArrival());
  // The fixture's settings hold the client too; releasing that copy first means the use count
  // after the reset shows just `client` and whatever the sender left behind.
  settings.httpClient.reset();
  kit.reset();
  EXPECT_EQ(client.use_count(), 1) << "a post outlived its sender";
  // Opened only after the check, so the post cannot have ended by being answered. The handler
  // refers to the local gate and has to get past it before the test returns.
  gate.open();
  EXPECT_EQ(logger->count("[Error] Could not send app transaction data"), 0u);
}

TEST_F(TrackingEventSenderTest, UnusableRecordIsLoggedAndNothingIsPosted) {
  const std::optional<std::string> records[] = {
      std::nullopt,                                         // the store has none
      AppTransactionConfiguration::unsignedJWS("[1,2]"),    // not an object
      AppTransactionConfiguration::unsignedJWS("{broken"),  // not JSON
      std::string("not-a-jws"),
  };
  auto kit = makeKit(false);
  // One call makes one device_info event and one failure line, so a single counter serves for
  // both.
  std::size_t expected = 0;
  for (const auto& record : records) {
    // The text beside the record is the store's error, which matters for the case with no record.
    platform::vendors::AppTransaction::shared().setConfiguration({record, "no app transaction"});
    kit->eventSender().sendDeviceInfo(nullptr);
    waitForLog("[Error] Could not retrieve app transaction data", ++expected);
  }
  EXPECT_EQ(events->events().size(), expected) << "the device_info event goes out regardless";
  settle(kit);
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace orvik::test
