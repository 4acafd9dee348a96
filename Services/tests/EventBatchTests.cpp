// A batch of events read from a request body: whatever the body's form, what is stored for each
// event, what the checks see of it and every answer to a bad body are those of the parsed body.
#include <Services/BodyReader.h>
#include <Services/EventBatch.h>
#include <Services/JsonInput.h>
#include <Services/Request.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace dotwell::services::test {
namespace {

JsonType typeOf(const nlohmann::json& value) {
  if (value.is_boolean()) return JsonType::boolean;
  if (value.is_number_integer()) return JsonType::integer;
  if (value.is_number_float()) return JsonType::real;
  if (value.is_string()) return JsonType::string;
  if (value.is_array()) return JsonType::array;
  if (value.is_object()) return JsonType::object;
  return JsonType::null;
}

// The body's array as the analytics endpoint finds it ({"events": [...]}) or, for an empty
// member, as the screen-events endpoints do (the body itself).
const nlohmann::json& locate(const nlohmann::json& body, const std::string& member) {
  if (member.empty()) {
    if (!body.is_array()) throw HttpError(400, "not an array");
    return body;
  }
  requireObject(body, "body");
  requireOnlyMembers(body, {member}, "body");
  if (!body.contains(member) || !body[member].is_array()) throw HttpError(400, "body." + member + " is no array");
  return body[member];
}

Request requestWith(const std::string& body) {
  Request request;
  request.method = "POST";
  request.body = body;
  return request;
}

// What the body's parsed document gives: the error, or each element's stored text.
struct Parsed {
  std::optional<std::pair<int, std::string>> error;
  nlohmann::json elements;
};

Parsed parsedWhole(const std::string& body, const std::string& member) {
  const Request request = requestWith(body);
  try {
    const nlohmann::json document = request.jsonBody();
    return {std::nullopt, locate(document, member)};
  } catch (const HttpError& e) {
    return {std::pair{e.status(), std::string(e.what())}, nullptr};
  }
}

// The batch read from `body` is the parsed document's, element by element and member by member.
void expectAsParsed(const std::string& body, const std::string& member = "events") {
  SCOPED_TRACE(body);
  const Parsed expected = parsedWhole(body, member);
  const Request request = requestWith(body);
  std::optional<EventBatch> batch;
  try {
    batch = EventBatch::read(request, member, [&](const nlohmann::json& document) -> const nlohmann::json& {
      return locate(document, member);
    });
  } catch (const HttpError& e) {
    ASSERT_TRUE(expected.error) << "refused: " << e.what();
    EXPECT_EQ(e.status(), expected.error->first);
    EXPECT_EQ(e.what(), expected.error->second);
    return;
  }
  ASSERT_FALSE(expected.error) << "accepted what the parse refuses: " << expected.error->second;
  ASSERT_EQ(batch->size(), expected.elements.size());
  ASSERT_EQ(batch->texts().size(), expected.elements.size());
  for (std::size_t i = 0; i < batch->size(); ++i) {
    const nlohmann::json& element = expected.elements[i];
    EXPECT_EQ(batch->text(i), storedText(element)) << "element " << i;
    EXPECT_EQ(batch->texts()[i], batch->text(i));
    EXPECT_EQ(batch->type(i), typeOf(element)) << "element " << i;
    EXPECT_FALSE(batch->member(i, "absent"));
    if (!element.is_object()) continue;
    for (const auto& [key, value] : element.items()) {
      const auto seen = batch->member(i, key);
      ASSERT_TRUE(seen) << "element " << i << " lacks " << key;
      EXPECT_EQ(seen->type, typeOf(value)) << "element " << i << "." << key;
      EXPECT_EQ(seen->text, value.is_string() ? value.get<std::string>() : "") << "element " << i << "." << key;
    }
  }
}

TEST(EventBatchTest, EveryFormOfAValidBatchIsStoredAndCheckedAsItsParse) {
  const std::string event =
      R"({"event_type":"screen_view","local_event_index":0,"local_ts_millis":1700000000000,"online":true,)"
      R"("value":"{\"screen\":\"catalog\"}"})";
  const std::string cases[] = {
      // The kit's own form, and the same with spaces everywhere they may go.
      R"({"events":[)" + event + "," + event + "]}",
      " \r\n\t{ \"events\" : [ { \"online\" : true , \"value\" : [ 1 , { } , [ ] ] } ] } \n",
      R"({"events":[]})",
      R"({"events":[{}, [], "text", 12, null, false]})",
      // Members out of order, repeated (the last is kept), or only equal once decoded.
      R"({"events":[{"online":true,"event_type":"a"}]})",
      R"({"events":[{"online":1,"online":true,"event_type":"a","event_type":""}]})",
      R"({"events":[{"ev\u0065nt_type":"a","event_type":"b"}]})",
      R"({"events":[{"\u0041":1,"B":{"b":1,"a":2}}]})",
      R"({"events":[{"z":1,"é":2},{"é":1,"z":2}]})",
      // Escapes the stored text writes otherwise, or as they are.
      R"({"events":[{"value":"a\/b \u00e9\u00E9 \u0041 \ud83d\ude00 \u0000\u001f\u007f \b\f\n\r\t \" \\"}]})",
      R"({"events":[{"value":"\u0008\u0009\u000a\u000c\u000d\u0022\u005c\u002f"}]})",
      "{\"events\":[{\"value\":\"raw \xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \x7f\"}]}",
      // Numbers: those written as they are stored, and those a parse writes otherwise.
      R"({"events":[[0,-1,7,1234567890123456789,9999999999999999999,-123456789012345678]]})",
      R"({"events":[[18446744073709551615,18446744073709551616,-9223372036854775808,-9223372036854775809]]})",
      R"({"events":[[-0,1.0,1e2,1E+2,-0.0,0.1,2.50,1e-3,123456789012345678901234567890]]})",
      R"({"events":[{"local_event_index":1.0,"local_ts_millis":99999999999999999999}]})",
      // Bodies around the batch in other forms: all parsed whole.
      "\xef\xbb\xbf{\"events\":[{\"a\":1}]}",
      R"({"ev\u0065nts":[{"a":1}]})",
      R"({"events":[{"a":1}],"events":[{"b":2}]})",
  };
  for (const auto& body : cases) expectAsParsed(body);
  expectAsParsed(R"([{"b":1,"a":[1.5,"\/"]},"x",3,[],{}])", "");
}

TEST(EventBatchTest, ABodyThatIsNotTheBatchInValidJsonIsAnsweredAsItsParseIs) {
  const char* const cases[] = {
      "",
      " ",
      R"({"events":[{"a":1}])",
      R"({"events":[{"a":1},]})",
      R"({"events":[{"a":1,}]})",
      R"({"events":[{"a" 1}]})",
      R"({"events":[{"a":01}]})",
      R"({"events":[{"a":-}]})",
      R"({"events":[{"a":1.}]})",
      R"({"events":[{"a":1e}]})",
      R"({"events":[{"a":.5}]})",
      R"({"events":[{"a":+1}]})",
      R"({"events":[{"a":tru}]})",
      R"({"events":[{"a":nul}]})",
      R"({"events":[{"a":"\x"}]})",
      R"({"events":[{"a":"\u12"}]})",
      R"({"events":[{"a":"\ud800"}]})",
      R"({"events":[{"a":"\ud800\u0041"}]})",
      R"({"events":[{"a":"\udc00"}]})",
      R"({"events":[{"a":1.5,"b":"\ud800"}]})",
      R"({"events":[{"b":1,"a":"\q"}]})",
      "{\"events\":[{\"a\":\"\x01\"}]}",
      "{\"events\":[{\"a\":\"\xc0\x80\"}]}",
      "{\"events\":[{\"a\":\"\xed\xa0\x80\"}]}",
      "{\"events\":[{\"a\":\"\xf5\x80\x80\x80\"}]}",
      "{\"events\":[{\"a\":\"\xe2\x82\"}]}",
      "{\"events\":[{\"a\":\"\xff\"}]}",
      R"({"events":[{"a":"unclosed}]})",
      R"({"events":[{"a":1}]} x)",
      R"({"events":[{"a":1}]}{})",
      R"({"events":{}})",
      R"({"events":[1],"more":1})",
      R"([{"a":1}])",
      R"({"events":[{"a":1}]})"
      "\n//",
  };
  for (const char* body : cases) expectAsParsed(body);
  expectAsParsed(std::string("{\"events\":[{\"a\":\"\0\"}]}", 22));
  expectAsParsed(std::string("{\"events\":[{\"a\":1}]}\0", 21));
  expectAsParsed(R"({"events":[]})", "");
  expectAsParsed(R"([{"a":"\ud800"}])", "");
  // Beyond the route's bounds: refused for that whatever else the text holds.
  std::string deep = R"({"events":[)";
  for (int i = 0; i < 70; ++i) deep += "[";
  expectAsParsed(deep + "\"\\x");
  expectAsParsed(deep + "]");
}

// Random batches in every form above, and damaged copies of them: the reading and the parse
// agree on each.
TEST(EventBatchTest, GeneratedBatchesAndDamagedCopiesReadAsTheirParse) {
  std::mt19937 random(20261229);
  const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  const char* const numbers[] = {"0",   "-0",   "7",   "-12",  "1234567890123456789",  "18446744073709551615",
                                 "1e2", "-0.0", "0.5", "1E-3", "18446744073709551616", "-9223372036854775808"};
  const char* const pieces[] = {
      "plain", "\\/",  "\\n",  "\\u00e9", "\\u0000", "\\ud83d\\ude00", "\xc3\xa9", "\xf0\x9f\x98\x80",
      "\\\"",  "\\\\", "\x7f", " "};
  const char* const keys[] = {"a", "b", "event_type", "online", "\\u0061", "value", "\xc3\xa9", "b\\n"};
  const char* const spaces[] = {"", "", "", " ", "\n\t"};
  std::function<std::string(int)> value = [&](int depth) -> std::string {
    const std::string space = spaces[pick(std::size(spaces))];
    switch (depth > 3 ? pick(4) : pick(6)) {
      case 0:
        return numbers[pick(std::size(numbers))];
      case 1:
        return pick(3) == 0 ? "null" : pick(2) ? "true" : "false";
      case 2:
      case 3: {
        std::string text = "\"";
        for (std::size_t i = pick(4); i > 0; --i) text += pieces[pick(std::size(pieces))];
        return text + "\"";
      }
      case 4: {
        std::string text = "[" + space;
        for (std::size_t i = pick(4); i > 0; --i) text += value(depth + 1) + (i > 1 ? space + "," + space : "");
        return text + space + "]";
      }
      default: {
        std::string text = "{" + space;
        for (std::size_t i = pick(5); i > 0; --i) {
          text += std::string("\"") + keys[pick(std::size(keys))] + "\"" + space + ":" + space + value(depth + 1) +
                  (i > 1 ? "," + space : "");
        }
        return text + space + "}";
      }
    }
  };
  const char damage[] = {'"', '\\', '{', '}', '[', ']', ',', ':', '0', '-', 'e', '.', ' ', '\x01', '\xc3', '\xff'};
  for (int round = 0; round < 3000; ++round) {
    const bool wrapped = pick(4) != 0;
    std::string body = wrapped ? "{\"events\":[" : "[";
    for (std::size_t i = pick(5); i > 0; --i) body += value(1) + (i > 1 ? "," : "");
    body += wrapped ? "]}" : "]";
    if (pick(3) == 0) {
      const std::size_t at = pick(body.size());
      switch (pick(3)) {
        case 0:
          body.erase(at, 1);
          break;
        case 1:
          body.insert(at, 1, damage[pick(std::size(damage))]);
          break;
        default:
          body[at] = damage[pick(std::size(damage))];
      }
    }
    expectAsParsed(body, wrapped ? "events" : "");
    if (::testing::Test::HasFailure()) break;
  }
}

TEST(EventBatchTest, ABatchOverItsCountIsOnlyCounted) {
  for (const std::string body : {R"({"events":[{"a":1},{"a":2},{"a":3}]})", R"({"events":[{"a":1.5},{"a":2},3]})"}) {
    SCOPED_TRACE(body);
    const Request request = requestWith(body);
    const auto events = [&](const nlohmann::json& document) -> const nlohmann::json& { return document["events"]; };
    const auto over = EventBatch::read(request, "events", events, 2);
    EXPECT_EQ(over.size(), 3u);
    EXPECT_TRUE(over.texts().empty());
    const auto full = EventBatch::read(request, "events", events, 3);
    EXPECT_EQ(full.size(), 3u);
    EXPECT_EQ(full.texts().size(), 3u);
  }
}

}  // namespace
}  // namespace dotwell::services::test
