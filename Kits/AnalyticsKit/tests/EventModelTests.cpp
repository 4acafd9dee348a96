// The event record: its stored form, its sent form and the screen-density text.
#include <AnalyticsKit/Event.h>

#include <Platform/Core/Json.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>

namespace orvik::analytics {
namespace {

// Both optional fields are set, and the supplementary text holds one new key and one that clashes
// with a standard key. The tests below depend on that mix, so a change here can alter the key
// counts they expect.
Event sampleEvent() {
  Event e;
  e.eventType = "level_complete";
  e.value = R"({"level":3})";
  e.localEventIndex = 41;
  e.localTsMillis = 1'700'000'000'123;
  e.online = true;
  e.vendorId = "0a1b2c3d-0000-4000-8000-00000000abcd";
  e.osVersion = "17.2";
  e.osName = "iOS";
  e.screenDensity = "3";
  e.emittingAppVersion = "2.4.0";
  e.supplementaryFields = R"({"installation_id":"inst-1","event_type":"spoofed"})";
  return e;
}

// Returning a set lets one comparison catch missing and surplus keys alike, whatever their order.
std::set<std::string> keysOf(const nlohmann::json& object) {
  std::set<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys.insert(it.key());
  return keys;
}

TEST(EventModel, StoredFormHasFieldNameKeysAndRoundTrips) {
  const Event event = sampleEvent();
  const nlohmann::json stored = event;
  EXPECT_EQ(keysOf(stored), (std::set<std::string>{"eventType", "value", "localEventIndex", "localTsMillis", "online",
                                                   "vendorId", "osVersion", "osName", "screenDensity",
                                                   "emittingAppVersion", "supplementaryFields"}));
  // Equality after a round trip would not notice a number stored as text if the decoder accepted
  // it, so the stored types are checked on their own.
  EXPECT_TRUE(stored["localEventIndex"].is_number_integer());
  EXPECT_TRUE(stored["localTsMillis"].is_number_integer());
  EXPECT_TRUE(stored["online"].is_boolean());
  EXPECT_EQ(stored.get<Event>(), event);
}

TEST(EventModel, AbsentOptionalsAreLeftOutAndDecodeAsAbsent) {
  Event event = sampleEvent();
  event.vendorId.reset();
  event.supplementaryFields.reset();
  const nlohmann::json stored = event;
  EXPECT_FALSE(stored.contains("vendorId"));
  EXPECT_FALSE(stored.contains("supplementaryFields"));
  const Event decoded = stored.get<Event>();
  EXPECT_FALSE(decoded.vendorId);
  EXPECT_FALSE(decoded.supplementaryFields);

  // The two forms treat absence differently: the stored form leaves the key out, while the sent
  // form keeps vendor_id with a null. The ten keys are the standard ones; absent supplementary
  // fields add none.
  const nlohmann::json sent = decoded.jsonDictionary();
  EXPECT_TRUE(sent.at("vendor_id").is_null());
  EXPECT_EQ(sent.size(), 10u);
}

TEST(EventModel, DecodingRefusesMissingKeysAndWrongTypes) {
  struct Case {
    const char* name;
    const char* key;
    // A null here is an instruction to the loop and not a value to store, so this table can't
    // express a key that is present but null.
    nlohmann::json replacement;  // null: remove the key
  };
  const Case cases[] = {
      {"missing event type", "eventType", nullptr},
      {"missing index", "localEventIndex", nullptr},
      {"index as text", "localEventIndex", "41"},
      {"index as real", "localEventIndex", 41.5},
      {"online as number", "online", 1},
      {"time as text", "localTsMillis", "now"},
      {"vendor as number", "vendorId", 7},
  };
  // Each case starts from a fresh, valid record and spoils one key, so the throw can only come
  // from that key. The JSON library would by itself turn 41.5 into the integer 41; decoding has to
  // refuse it instead.
  for (const auto& c : cases) {
    nlohmann::json stored = sampleEvent();
    if (c.replacement.is_null()) {
      stored.erase(c.key);
    } else {
      stored[c.key] = c.replacement;
    }
    EXPECT_THROW(stored.get<Event>(), platform::json::JsonError) << c.name;
  }
}

TEST(EventModel, SentFormHasSnakeCaseKeysAndFlattenedExtrasThatNeverReplaceStandardOnes) {
  const nlohmann::json sent = sampleEvent().jsonDictionary();
  // Eleven keys: the ten standard ones and installation_id, lifted out of the supplementary text
  // to the top level. The clashing event_type adds no key and must not change the value either.
  EXPECT_EQ(keysOf(sent), (std::set<std::string>{"event_type", "value", "local_event_index", "local_ts_millis",
                                                 "online", "vendor_id", "os_version", "os_name", "screen_density",
                                                 "emitting_app_version", "installation_id"}));
  EXPECT_EQ(sent["event_type"], "level_complete");  // the injected "event_type" is dropped
  EXPECT_EQ(sent["installation_id"], "inst-1");
  EXPECT_EQ(sent["value"], R"({"level":3})");  // a text, never parsed
  EXPECT_EQ(sent["local_event_index"], 41);
  EXPECT_TRUE(sent["online"].is_boolean());
  EXPECT_FALSE(sent.contains("supplementaryFields"));
}

TEST(EventModel, SupplementaryTextThatIsNotAnObjectAddsNothing) {
  // An array, broken JSON, a bare string and an empty object all leave the ten standard keys. None
  // of them may throw, so a bad supplementary text never stops its event from being sent.
  for (const char* text : {"[1,2]", "not json", "\"text\"", "{}"}) {
    Event event = sampleEvent();
    event.supplementaryFields = text;
    EXPECT_EQ(event.jsonDictionary().size(), 10u) << text;
  }
}

TEST(EventModel, EqualityCoversEveryFieldIncludingSupplementaryFields) {
  Event a = sampleEvent();
  Event b = sampleEvent();
  EXPECT_EQ(a, b);
  // The first event keeps its sample text throughout. The second differs from it first by another
  // text and then by having none, and both must count as unequal.
  b.supplementaryFields = "{}";
  EXPECT_NE(a, b);
  b.supplementaryFields.reset();
  EXPECT_NE(a, b);
}

TEST(EventModel, ScreenDensityKeepsAtMostTwoFractionDigits) {
  struct Case {
    double scale;
    const char* text;
  };
  // Whole numbers lose their decimal point and trailing zeros are dropped. 2.608 rounds up to
  // 2.61, while 2.605 gives 2.6 and not 2.61.
  const Case cases[] = {{3.0, "3"}, {2.0, "2"}, {1.5, "1.5"}, {2.608, "2.61"}, {2.605, "2.6"}, {0.0, "0"}};
  for (const auto& c : cases) EXPECT_EQ(formatScreenDensity(c.scale), c.text) << c.scale;
}

TEST(EventModel, DescriptionListsEveryFieldWithNilForAbsentOnes) {
  Event event = sampleEvent();
  event.vendorId.reset();
  const std::string text = event.description();
  // rfind with position 0 can match only at the start, so this is a prefix test that also fixes
  // the order of the first two fields. The line breaks in the searches below make sure that a
  // whole line matches.
  EXPECT_EQ(text.rfind("eventType: level_complete\nvalue: ", 0), 0u);
  EXPECT_NE(text.find("\nonline: true\n"), std::string::npos);
  EXPECT_NE(text.find("\nvendorId: nil\n"), std::string::npos);
}

}  // namespace
}  // namespace orvik::analytics
