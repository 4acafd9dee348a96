// Catalog posts decoded from text (straight from the parser's events) against the same text decoded
// from a parsed value: the same records and the same errors for valid texts, for every strict rule,
// for texts with several faults at once (which one is reported), for duplicate keys and for
// malformed texts; then lists of posts, and many machine-made variants of one post.
#include <Content/CatalogPost.h>

#include <Platform/Core/Json.h>

#include <nlohmann/json.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace dotwell {
namespace {

using platform::json::JsonError;

// Either every field of the decoded record, or the error message.
struct PostTextOutcome {
  std::optional<CatalogPost> post;
  // Empty when the text decoded, so comparing the two errors also covers the case where both
  // succeed.
  std::string error;
};

bool sameRecord(const CatalogPost& a, const CatalogPost& b) {
  return a.post_id == b.post_id && a.local_id == b.local_id && a.authorId == b.authorId && a.reported == b.reported &&
         a.data == b.data;
}

// Turns only JsonError into an outcome; another kind of exception would leave the helper and fail
// the test, so both decoders are held to one error type.
PostTextOutcome decodeFromText(const std::string& text) {
  try {
    return {CatalogPost::fromJsonText(text), {}};
  } catch (const JsonError& e) {
    return {std::nullopt, e.what()};
  }
}

PostTextOutcome decodeFromValue(const std::string& text) {
  try {
    return {platform::json::parse(text).get<CatalogPost>(), {}};
  } catch (const JsonError& e) {
    return {std::nullopt, e.what()};
  }
}

// Runs both decoders on one text and wants the same message, or the same record. It can't tell
// when both are wrong in the same way, so the tests with fixed expectations stand beside it.
void expectSameOutcome(const std::string& text) {
  SCOPED_TRACE(text);
  const auto byText = decodeFromText(text);
  const auto byValue = decodeFromValue(text);
  EXPECT_EQ(byText.error, byValue.error);
  // An ASSERT returns from this function only, which is enough to keep the code below from reading
  // a record that isn't there; the caller goes on.
  ASSERT_EQ(byText.post.has_value(), byValue.post.has_value());
  if (byText.post) {
    EXPECT_TRUE(sameRecord(*byText.post, *byValue.post));
  }
}

// The data is spliced in as raw text. Building it from a JSON value would lose what several cases
// depend on, such as duplicate keys and the order of keys.
std::string postWithData(const std::string& data) {
  return R"({"post_id":"p","local_id":"l","authorId":"a","reported":true,"data":)" + data + "}";
}

TEST(CatalogPostTextTest, StrictRulesGiveTheSameRecordsAndErrorsAsTheValueDecoder) {
  struct Case {
    const char* name;
    std::string text;
    const char* error;  // a part of the message; empty when the text decodes
  };
  // Integer limits explain some of the messages. 9223372036854775808 is one past the signed range
  // but still fits an unsigned 64-bit integer, so the parser calls it an integer and the decoder
  // refuses its range. 18446744073709551616 and -9223372036854775809 fit neither kind, so the
  // parser makes them real numbers. In the cases with several faults the expected path follows the
  // order in which the value decoder reads members, not the order in the text: colors come before
  // pages even when written after them.
  const Case cases[] = {
      {"every field", postWithData(R"({"colors":{"2":"#111111","1":"#222222"},"matrix":[[1,2],[-3,0],[]],
          "title":"T","availability":"free","animation_file_id":"anim"})"),
       ""},
      {"a book",
       postWithData(R"({"pages":[{"pixel_drawing_id":"d","colors":{"1":"#000000"},"matrix":[[1]],"title":"one"},
          {"colors":{},"matrix":[]}]})"),
       ""},
      {"empty data, optional nulls", R"({"post_id":"p","local_id":null,"authorId":null,"reported":false,"data":{
          "colors":null,"matrix":null,"title":null,"availability":null,"pages":null,"animation_file_id":null}})",
       ""},
      {"unknown keys of every kind", R"({"x":{"a":[1,{"b":null}]},"post_id":"p","y":[[],{}],"reported":false,
          "data":{"z":1.5,"pages":[{"colors":{},"matrix":[],"w":[true]}]}})",
       ""},
      {"integer limits", postWithData(R"({"matrix":[[9223372036854775807,-9223372036854775808,-0]]})"), ""},
      // integers are JSON integers within 64 bits
      {"1.0 is no integer", postWithData(R"({"matrix":[[1,1.0]]})"),
       R"("post.data.matrix[0][1]": expected an integer, found a real number)"},
      {"exponent", postWithData(R"({"matrix":[[1e2]]})"), "found a real number"},
      {"just past the signed range", postWithData(R"({"matrix":[[9223372036854775808]]})"),
       R"("post.data.matrix[0][0]": expected an integer within 64 bits, found an integer)"},
      {"below the signed range", postWithData(R"({"matrix":[[-9223372036854775809]]})"), "found a real number"},
      {"past 64 bits", postWithData(R"({"matrix":[[18446744073709551616]]})"), "found a real number"},
      {"cell null", postWithData(R"({"matrix":[[1],[2,null]]})"),
       R"("post.data.matrix[1][1]": expected an integer, found null)"},
      {"cell text", postWithData(R"({"matrix":[["1"]]})"), "found a string"},
      {"cell an array", postWithData(R"({"matrix":[[[1]]]})"), "found an array"},
      {"cell an object", postWithData(R"({"matrix":[[{"a":[1]}],[2]]})"), "found an object"},
      {"row an object", postWithData(R"({"matrix":[[1],{"a":1}]})"),
       R"("post.data.matrix[1]": expected an array of integers, found an object)"},
      {"row a number", postWithData(R"({"matrix":[3]})"), "found an integer"},
      {"matrix an object", postWithData(R"({"matrix":{}})"),
       R"("post.data.matrix": expected an array of arrays of integers, found an object)"},
      {"matrix a string", postWithData(R"({"matrix":"[]"})"), "found a string"},
      // colours
      {"colour a number", postWithData(R"({"colors":{"1":5}})"),
       R"("post.data.colors.1": expected a string, found an integer)"},
      {"colour null", postWithData(R"({"colors":{"1":null}})"), "found null"},
      {"colour an array", postWithData(R"({"colors":{"1":["#000000"]}})"), "found an array"},
      {"first bad colour in key order", postWithData(R"({"colors":{"b":true,"a":{},"c":"#000000"}})"),
       R"("post.data.colors.a": expected a string, found an object)"},
      {"colors an array", postWithData(R"({"colors":[]})"), "expected an object of strings, found an array"},
      // the post's own members
      {"no post_id", R"({"reported":true,"data":{}})", R"("post.post_id": missing, expected a string)"},
      {"post_id null", R"({"post_id":null,"reported":true,"data":{}})", "found null"},
      {"post_id a number", R"({"post_id":7,"reported":true,"data":{}})", "found an integer"},
      {"reported text", R"({"post_id":"p","reported":"yes","data":{}})", "expected a boolean, found a string"},
      {"no data", R"({"post_id":"p","reported":true})", R"("post.data": missing, expected an object)"},
      {"data an array", R"({"post_id":"p","reported":true,"data":[]})",
       R"("post.data": expected an object, found an array)"},
      {"local_id a boolean", R"({"post_id":"p","local_id":false,"reported":true,"data":{}})", "found a boolean"},
      {"title a number", postWithData(R"({"title":1})"), R"("post.data.title")"},
      {"root an array", R"([{"post_id":"p","reported":true,"data":{}}])",
       R"("post": expected an object, found an array)"},
      {"root null", "null", "found null"},
      // pages
      {"pages an object", postWithData(R"({"pages":{}})"), "expected an array of pages, found an object"},
      {"page a string", postWithData(R"({"pages":["p"]})"),
       R"("post.data.pages[0]": expected an object, found a string)"},
      {"second page without matrix", postWithData(R"({"pages":[{"colors":{},"matrix":[]},{"colors":{}}]})"),
       R"("post.data.pages[1].matrix": missing, expected an array of arrays of integers)"},
      {"page matrix null", postWithData(R"({"pages":[{"colors":{},"matrix":null}]})"), "found null"},
      {"deep cell of a page",
       postWithData(R"({"pages":[{"colors":{},"matrix":[]},{"colors":{},"matrix":[[1,2,true]]}]})"),
       R"("post.data.pages[1].matrix[0][2]": expected an integer, found a boolean)"},
      // several faults: the one the value decoder meets first is reported, whatever the key order
      {"bad matrix before a missing post_id", R"({"data":{"matrix":[[1.5]]},"reported":"no"})", "post.post_id"},
      {"bad data before a bad reported", R"({"data":{"matrix":[[1.5]]},"reported":"no","post_id":"p"})",
       "post.reported"},
      {"bad pages before bad colors", postWithData(R"({"pages":[1],"colors":{"1":2}})"), "post.data.colors.1"},
      {"two bad cells", postWithData(R"({"matrix":[[1,"x"],[null]]})"), "post.data.matrix[0][1]"},
      {"bad colour and missing page matrix", postWithData(R"({"pages":[{"colors":{"1":1}}]})"),
       "post.data.pages[0].colors.1"},
      // a later duplicate key replaces the earlier value, its fault included
      {"duplicate mends a fault",
       R"({"post_id":5,"post_id":"p","reported":true,"data":{"matrix":[[1.5]],"matrix":[[1]]}})", ""},
      {"duplicate brings a fault", R"({"post_id":"p","post_id":5,"reported":true,"data":{}})", "post.post_id"},
      {"duplicate null clears", postWithData(R"({"title":"t","title":null,"colors":{"1":"a"},"colors":null})"), ""},
      {"duplicate colours", postWithData(R"({"colors":{"1":5,"2":"b","1":"a"}})"), ""},
      {"duplicate bad colour", postWithData(R"({"colors":{"1":"a","1":5}})"), "post.data.colors.1"},
      {"duplicate pages replace", postWithData(R"({"pages":[{"colors":{},"matrix":[[1]]}],"pages":[]})"), ""},
      // a malformed text fails as such, even after a decoding fault
      {"truncated after a fault", R"({"post_id":5,"reported":true,"data":{"matrix":[[1)", "invalid JSON"},
      {"trailing content", R"({"post_id":"p","reported":true,"data":{}} {})", "invalid JSON"},
      {"too deep", R"({"post_id":1,"x":)" + std::string(600, '[') + std::string(600, ']') + "}", "nested deeper than"},
      {"empty text", "", "invalid JSON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // First the two decoders against each other, then the text decoder against the fixed message.
    // Because the first check ties them together, the second holds for the value decoder too.
    expectSameOutcome(c.text);
    const auto byText = decodeFromText(c.text);
    // An empty expectation stands for success. It needs its own branch, as every message contains
    // the empty string and HasSubstr would pass on any error.
    if (*c.error == '\0') {
      EXPECT_TRUE(byText.post.has_value()) << byText.error;
    } else {
      EXPECT_THAT(byText.error, ::testing::HasSubstr(c.error));
    }
  }
}

// Checks the decoded values themselves, which the comparison of the two decoders can't do: a value
// lost by both would go unnoticed there.
TEST(CatalogPostTextTest, DecodedRecordsKeepEveryValue) {
  const auto post = CatalogPost::fromJsonText(postWithData(
      R"({"colors":{"2":"#111111","1":"#222222"},"matrix":[[1,2],[-3],[]],"pages":[{"colors":{"1":"#000000"},"matrix":[[4]]}]})"));
  EXPECT_EQ(post.local_id, "l");
  EXPECT_EQ(post.authorId, "a");
  EXPECT_TRUE(post.reported);
  // Colour "2" comes first in the text, but the map orders its keys, so only the pairs count.
  EXPECT_EQ(post.data.colors, (std::map<std::string, std::string>{{"1", "#222222"}, {"2", "#111111"}}));
  EXPECT_EQ(post.data.matrix, (std::vector<std::vector<std::int64_t>>{{1, 2}, {-3}, {}}));
  ASSERT_TRUE(post.data.pages.has_value());
  ASSERT_EQ(post.data.pages->size(), 1u);
  EXPECT_EQ((*post.data.pages)[0].matrix, (std::vector<std::vector<std::int64_t>>{{4}}));
  // A member absent from the text is nullopt and not an empty string.
  EXPECT_EQ(post.data.title, std::nullopt);
}

TEST(CatalogPostTextTest, ListsDecodeEveryPostOrFailAtTheFirstBadOne) {
  const std::string good = R"({"post_id":"a","reported":false,"data":{"matrix":[[1]]}})";
  const std::string alsoGood = R"({"post_id":"b","reported":true,"data":{}})";
  // Each post of a list must come out as it does when decoded alone.
  const auto posts = CatalogPost::listFromJsonText("[" + good + "," + alsoGood + "]");
  ASSERT_EQ(posts.size(), 2u);
  EXPECT_TRUE(sameRecord(posts[0], CatalogPost::fromJsonText(good)));
  EXPECT_TRUE(sameRecord(posts[1], CatalogPost::fromJsonText(alsoGood)));
  EXPECT_TRUE(CatalogPost::listFromJsonText("[]").empty());

  struct Case {
    std::string text;
    const char* error;
  };
  // The index in the path is that of the first bad post: the third text has faults at 1 and 2 and
  // reports 1. The last text has a post without its required members before the list breaks off;
  // being malformed outranks that, so the message is about the JSON.
  const Case cases[] = {
      {"{}", R"("posts": expected an array of posts, found an object)"},
      {"[" + good + ",null]", R"("posts[1]": expected an object, found null)"},
      {"[" + good + R"(,{"post_id":"c","reported":true,"data":{"matrix":[[0.5]]}},{"reported":1}])",
       R"("posts[1].data.matrix[0][0]": expected an integer, found a real number)"},
      {"[" + good + R"(,{"post_id":"c"},[)", "invalid JSON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      CatalogPost::listFromJsonText(c.text);
      // Reached only if the bad list decoded without an exception. This marks the failure and lets
      // the loop go on to the next text.
      ADD_FAILURE() << "decoded";
    } catch (const JsonError& e) {
      EXPECT_THAT(e.what(), ::testing::HasSubstr(c.error));
    }
  }
}

// Many variants of one book post, each with a few of its values replaced by values of other kinds
// (with the keys in their order or shuffled), decode alike both ways.
TEST(CatalogPostTextTest, MachineMadeVariantsDecodeAlikeBothWays) {
  // An ordered value keeps its members in the order they were written or added; the plain json
  // type would sort them, and shuffling the keys would then change nothing in the text.
  const auto seed = nlohmann::ordered_json::parse(R"({"post_id":"p","local_id":"l","authorId":"a","reported":true,
      "data":{"colors":{"1":"#000000","2":"#ffffff"},"matrix":[[1,2],[3,4]],"title":"t","availability":"free",
      "pages":[{"pixel_drawing_id":"d","colors":{"1":"#000000"},"matrix":[[1]],"title":"p1"},{"colors":{},"matrix":[[2,3]]}],
      "animation_file_id":"x"}})");
  // At least one value of each JSON kind. 1 and 1.0 are both there because the first is an integer
  // and the second is written out as a real number; 9223372036854775808 is read as an unsigned
  // integer outside the signed range.
  const nlohmann::ordered_json replacements[] = {nullptr,
                                                 true,
                                                 1,
                                                 -1,
                                                 1.0,
                                                 nlohmann::ordered_json::parse("9223372036854775808"),
                                                 "s",
                                                 nlohmann::ordered_json::array(),
                                                 nlohmann::ordered_json::object(),
                                                 nlohmann::ordered_json::array({1}),
                                                 nlohmann::ordered_json::array({nlohmann::ordered_json::array({1})}),
                                                 nlohmann::ordered_json{{"1", "#000000"}}};

  // A fixed seed makes the generator give the same numbers on each run, so a failing round can be
  // repeated.
  std::mt19937 random(20261217);
  for (int round = 0; round < 3000; ++round) {
    nlohmann::ordered_json post = seed;
    // 1 to 3 edits. A later one may land in a value that an earlier one put there, or on the root
    // itself.
    const int edits = 1 + static_cast<int>(random() % 3);
    for (int e = 0; e < edits; ++e) {
      // Walk down from the root to a random value and replace or remove it.
      nlohmann::ordered_json* at = &post;
      nlohmann::ordered_json* parent = nullptr;
      std::string keyInParent;
      // Stops at a value without children, or with a chance of one in three at each level, the
      // root included. The check for an empty container also keeps the modulo below from dividing
      // by zero.
      while ((at->is_object() || at->is_array()) && !at->empty() && random() % 3 != 0) {
        const std::size_t index = random() % at->size();
        parent = at;
        if (at->is_object()) {
          auto it = at->begin();
          std::advance(it, static_cast<std::ptrdiff_t>(index));
          keyInParent = it.key();
          at = &it.value();
        } else {
          keyInParent.clear();
          at = &(*at)[index];
        }
      }
      // Removal is for object members only, one time in four; an element of an array, or the root,
      // is replaced instead. After erase the pointer no longer refers to a valid value, and the
      // next edit starts again from the root.
      if (parent != nullptr && parent->is_object() && random() % 4 == 0) {
        parent->erase(keyInParent);
      } else {
        *at = replacements[random() % std::size(replacements)];
      }
    }
    // An edit may have replaced the root with a number or a list, which has no members to reorder.
    if (post.is_object() && random() % 2 == 0) {
      // The same members in another order.
      std::vector<std::pair<std::string, nlohmann::ordered_json>> members;
      for (const auto& [k, v] : post.items()) members.emplace_back(k, v);
      std::shuffle(members.begin(), members.end(), random);
      nlohmann::ordered_json shuffled = nlohmann::ordered_json::object();
      // Adding the members in shuffled order is what reorders the text. Only the top level
      // changes; data keeps its inner order.
      for (auto& [k, v] : members) shuffled[k] = std::move(v);
      post = std::move(shuffled);
    }
    expectSameOutcome(post.dump());
    // Stops at the first failing variant; the same cause could otherwise be printed for a great
    // many of the 3000 rounds.
    if (::testing::Test::HasFailure()) break;
  }
}

}  // namespace
}  // namespace dotwell
