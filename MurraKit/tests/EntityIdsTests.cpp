// Local and remote ids: value equality by kind, hashing, text form and their JSON form (a string
// holding the value; decoding takes the text of any primitive and refuses objects and arrays).
#include <v2/models/LocalId.h>
#include <v2/models/MurraEntityId.h>
#include <v2/models/RemoteId.h>

#include <Platform/Core/Json.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unordered_set>

namespace murra::v2::models {
namespace {

// Checks ids as values and as JSON. LocalId and RemoteId each wrap a text, and MurraEntityId holds
// either one while keeping track of which kind it is. The tests go from equality and hashing
// through text forms to encoding and decoding, using both nlohmann JSON types, since the
// conversions have to work for each.
TEST(EntityIds, EqualByKindAndValue) {
  EXPECT_EQ(LocalId{"a"}, LocalId{"a"});
  EXPECT_EQ(std::hash<LocalId>{}(LocalId{"a"}), std::hash<LocalId>{}(LocalId{"a"}));
  EXPECT_NE(LocalId{"a"}, LocalId{"b"});
  // A local id never equals a remote id, whatever their values.
  EXPECT_NE(MurraEntityId{LocalId{"a"}}, MurraEntityId{RemoteId{"a"}});
  EXPECT_EQ(MurraEntityId{RemoteId{"a"}}, MurraEntityId{RemoteId{"a"}});
  EXPECT_EQ(value(MurraEntityId{RemoteId{"r"}}), "r");
  // Empty text is a legal value and is not turned into the invalid placeholder.
  EXPECT_EQ(value(MurraEntityId{LocalId{""}}), "");

  // Three ids go in and two stay: the second "x" is recognised through the hash and equality
  // together.
  std::unordered_set<LocalId> set{LocalId{"x"}, LocalId{"x"}, LocalId{""}};
  EXPECT_EQ(set.size(), 2u);
}

TEST(EntityIds, InvalidPlaceholdersAndTextForms) {
  EXPECT_EQ(LocalId::INVALID().value, "invalid_local_id");
  EXPECT_EQ(RemoteId::INVALID().value, "invalid_remote_id");
  // The same object on each call, so its address is stable.
  EXPECT_EQ(&LocalId::INVALID(), &LocalId::INVALID());
  EXPECT_EQ(toString(LocalId{"a"}), "LocalId(value=a)");
  EXPECT_EQ(toString(RemoteId{"12"}), "RemoteId(value=12)");
  // Prints the form of the id it holds, with no wrapper around it.
  EXPECT_EQ(toString(MurraEntityId{RemoteId{"12"}}), "RemoteId(value=12)");
  EXPECT_EQ(LocalId{"a"}.copy("b"), LocalId{"b"});
}

TEST(EntityIds, JsonIsTheValueAsAString) {
  const nlohmann::json local = LocalId{"abc"};
  const nlohmann::ordered_json remote = RemoteId{"r/1"};
  EXPECT_EQ(local, nlohmann::json("abc"));
  // The quotes belong to the JSON string, and the slash is not escaped.
  EXPECT_EQ(remote.dump(), "\"r/1\"");
  EXPECT_EQ(local.get<LocalId>(), LocalId{"abc"});
  EXPECT_EQ(remote.get<RemoteId>(), RemoteId{"r/1"});
  EXPECT_EQ(nlohmann::json(LocalId{""}).get<LocalId>(), LocalId{""});
}

TEST(EntityIds, DecodingTakesThePrimitiveTextAndRefusesContainers) {
  struct Case {
    const char* json;
    const char* expected;  // null: refused
  };
  // Numbers and booleans become their JSON text: 12 gives "12". null gives the text "null", not a
  // missing id. An object is refused even when it has a value key, so the printed form's field
  // name is no way in.
  const Case cases[] = {
      {R"("a")", "a"},  {"12", "12"},    {"-3", "-3"},    {"true", "true"},
      {"null", "null"}, {"[]", nullptr}, {"{}", nullptr}, {R"({"value":"a"})", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const auto json = nlohmann::json::parse(c.json);
    const auto ordered = nlohmann::ordered_json::parse(c.json);
    if (c.expected) {
      EXPECT_EQ(json.get<LocalId>().value, c.expected);
      EXPECT_EQ(ordered.get<RemoteId>().value, c.expected);
    } else {
      // The refusal must arrive as the platform's JsonError, so callers can catch that one type.
      // The cast to void marks the result as unused on purpose.
      EXPECT_THROW((void)json.get<LocalId>(), platform::json::JsonError);
      EXPECT_THROW((void)ordered.get<RemoteId>(), platform::json::JsonError);
    }
  }
}

}  // namespace
}  // namespace murra::v2::models
