// The content records and their strict JSON decoding: required keys, optional keys (absent or
// null is empty, another type fails), one bad element failing the whole document, identity and
// hashing, book drawings, event dates, project summaries and generation results.
#include <Content/CatalogPost.h>
#include <Content/ContentWire.h>

#include <Platform/Core/DateTime.h>
#include <Platform/Core/Json.h>

#include <nlohmann/json.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unordered_set>

namespace dotwell {
namespace {

using namespace content_wire;
using platform::json::JsonError;

// One row of the decoding table. The decoders return different types, so each is wrapped in a
// function that drops the result; a row only states whether decoding succeeds or throws.
struct DecodeCase {
  const char* name;
  std::function<void(std::string_view)> decode;
  std::string text;
  bool ok;
};

// The override is a JSON object whose members are laid over the valid event. The text "<absent>"
// removes a key, while null is stored as a real null, so a test can tell a missing key from a null
// one. With {"reward_post_id":"<absent>"} the event loses that key and keeps the others.
std::string event(const std::string& override) {
  // A valid event object with one member replaced (or removed when the value is empty).
  nlohmann::json e = nlohmann::json::parse(R"({"event_id":"e","event_title":"E","post_ids":["a"],
      "foreground_thumbnail_post_id":"a","reward_post_id":"r","background_color":"#fff",
      "inclusive_start_date":{"year":2025,"month":3,"day":10},"exclusive_end_date":{"year":2025,"month":3,"day":17}})");
  // Empty text is not a JSON document and parsing it would throw, so it stands for "no change".
  if (!override.empty()) {
    const auto patch = nlohmann::json::parse(override);
    for (const auto& [k, v] : patch.items()) {
      // Only this exact text removes a key. The type is checked first because a patch value can
      // also be a number, an array, an object or null.
      if (v.is_string() && v == "<absent>") {
        e.erase(k);
      } else {
        e[k] = v;
      }
    }
  }
  // The inner braces make an array of one, so the event ends up at short_events[0].
  return nlohmann::json{{"short_events", {e}}}.dump();
}

TEST(ContentRecordsTest, StrictDecodingRules) {
  auto events = [](std::string_view t) { decodeShortEvents(t); };
  auto daily = [](std::string_view t) { decodeDailyDrawings(t); };
  auto catalog = [](std::string_view t) { decodeCatalogCfg(t); };
  // This decoder takes the key as an argument, so the key given here has to match the one used in
  // the gifts rows.
  auto gifts = [](std::string_view t) { decodeIdList(t, "gifts"); };
  auto rc = [](std::string_view t) { decodeRCResp(t); };
  auto summaries = [](std::string_view t) { decodeProjectSummaries(t); };
  auto ai = [](std::string_view t) { decodeAIResp(t); };
  auto post = [](std::string_view t) { CatalogPost::fromJsonText(t); };
  // A few rows are easy to misread. A month of 3.0 fails although it is a whole number, because a
  // JSON real is not accepted as an integer. short_events may be null but daily_drawings may not.
  // A remote-configuration answer without a value decodes well; it is the resolving client that
  // treats it as a failed attempt. A bad second generation result fails the whole answer, even
  // with a good first one.
  const DecodeCase cases[] = {
      // events: every required key, the optional reward, one bad event failing them all
      {"event valid", events, event(""), true},
      {"event without event_id", events, event(R"({"event_id":"<absent>"})"), false},
      {"event_title null", events, event(R"({"event_title":null})"), false},
      {"post_ids of numbers", events, event(R"({"post_ids":[1]})"), false},
      {"no thumbnail", events, event(R"({"foreground_thumbnail_post_id":"<absent>"})"), false},
      {"reward absent", events, event(R"({"reward_post_id":"<absent>"})"), true},
      {"reward null", events, event(R"({"reward_post_id":null})"), true},
      {"reward a number", events, event(R"({"reward_post_id":5})"), false},
      {"no background", events, event(R"({"background_color":"<absent>"})"), false},
      {"date day as text", events, event(R"({"inclusive_start_date":{"year":2025,"month":3,"day":"10"}})"), false},
      {"date month real", events, event(R"({"exclusive_end_date":{"year":2025,"month":3.0,"day":1}})"), false},
      {"date without year", events, event(R"({"exclusive_end_date":{"month":3,"day":1}})"), false},
      {"short_events an object", events, R"({"short_events":{}})", false},
      {"short_events null", events, R"({"short_events":null})", true},
      // daily months
      {"daily valid", daily, R"({"daily_drawings":{"months":[{"year":2025,"month":3,"post_ids":[]}]}})", true},
      {"daily absent", daily, R"({})", false},
      {"daily null", daily, R"({"daily_drawings":null})", false},
      {"months absent", daily, R"({"daily_drawings":{}})", false},
      {"month year as text", daily, R"({"daily_drawings":{"months":[{"year":"2025","month":3,"post_ids":[]}]}})",
       false},
      {"month without post_ids", daily, R"({"daily_drawings":{"months":[{"year":2025,"month":3}]}})", false},
      // recommended drawings
      {"catalog valid", catalog, R"({"recommended_drawings":{"categories":[],"post_ids":["a"]}})", true},
      {"catalog absent", catalog, R"({"gifts":[]})", false},
      {"categories absent", catalog, R"({"recommended_drawings":{"post_ids":[]}})", false},
      {"post_ids null", catalog, R"({"recommended_drawings":{"categories":[],"post_ids":null}})", false},
      // optional id lists
      {"gifts absent", gifts, R"({})", true},
      {"gifts null", gifts, R"({"gifts":null})", true},
      {"gifts a string", gifts, R"({"gifts":"g1"})", false},
      {"gifts with a number", gifts, R"({"gifts":["g1",2]})", false},
      {"file an array", gifts, R"([])", false},
      {"file truncated", gifts, R"({"gifts":["g1")", false},
      // remote-configuration answer
      {"value absent", rc, R"({})", true},
      {"value a number", rc, R"({"value":5})", false},
      // project summaries
      {"summaries valid", summaries, R"([{"original_post_id":"a","user_progression":[{}]}])", true},
      {"summaries an object", summaries, R"({})", false},
      {"type a number", summaries, R"([{"type":1}])", false},
      {"completion_status a bool", summaries, R"([{"user_progression":[{"completion_status":true}]}])", false},
      // generation answer
      {"answer all optional", ai, R"({})", true},
      {"status a number", ai, R"({"status":3})", false},
      {"result without colors", ai, R"({"results":[{"matrix":[[1]]}]})", false},
      {"second result bad", ai, R"({"results":[{"colors":{},"matrix":[[1]]},{"colors":{},"matrix":[["x"]]}]})", false},
      {"colors with a number", ai, R"({"results":[{"colors":{"1":5},"matrix":[[1]]}]})", false},
      {"matrix cell real", ai, R"({"results":[{"colors":{},"matrix":[[1.5]]}]})", false},
      // catalog post
      {"post valid", post, R"({"post_id":"p","reported":false,"data":{}})", true},
      {"post without reported", post, R"({"post_id":"p","data":{}})", false},
      {"post data null", post, R"({"post_id":"p","reported":false,"data":null})", false},
      {"post local_id null", post, R"({"post_id":"p","local_id":null,"reported":true,"data":{}})", true},
      {"post authorId a number", post, R"({"post_id":"p","authorId":1,"reported":true,"data":{}})", false},
      {"page without matrix", post, R"({"post_id":"p","reported":false,"data":{"pages":[{"colors":{}}]}})", false},
      {"data title a number", post, R"({"post_id":"p","reported":false,"data":{"title":1}})", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.ok) {
      EXPECT_NO_THROW(c.decode(c.text));
    } else {
      // Text that is not JSON at all, such as the truncated file, must surface as JsonError too;
      // an unrelated exception type fails the row.
      EXPECT_THROW(c.decode(c.text), JsonError);
    }
  }
}

TEST(ContentRecordsTest, ErrorsNameWhereTheDocumentIsWrong) {
  try {
    // The 7 sits at index 1 of post_ids in the first event, hence the path
    // short_events[0].post_ids[1]: indices count from zero and the path starts at the top-level
    // key.
    decodeShortEvents(event(R"({"post_ids":["a",7]})"));
    // Reached only when decoding did not throw; without it the test would pass silently in that
    // case.
    FAIL() << "decoded";
  } catch (const JsonError& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("short_events[0].post_ids[1]"));
  }
}

TEST(ContentRecordsTest, BookDrawingsTakePageIdsOrPostIdAndIndex) {
  // Three pages cover the three id cases: one given, one absent, and one present but empty.
  const CatalogPost post = CatalogPost::fromJsonText(R"({"post_id":"a1b2","reported":false,"data":{"pages":[
      {"pixel_drawing_id":"x","colors":{"1":"#000"},"matrix":[[1]],"title":"t"},
      {"colors":{},"matrix":[[2]]},
      {"pixel_drawing_id":"","colors":{},"matrix":[[3]]}]}})");
  const auto drawings = post.bookDrawings();
  ASSERT_EQ(drawings.size(), 3u);
  EXPECT_EQ(drawings[0].id, "x");
  // The page at index 1 has no id of its own, so it becomes the post id, an underscore and the
  // zero-based index: "a1b2_1".
  EXPECT_EQ(drawings[1].id, "a1b2_1");
  // An empty id counts as given and is kept; only an absent one is replaced by "a1b2_2" or the
  // like.
  EXPECT_EQ(drawings[2].id, "");
  EXPECT_EQ(drawings[2].matrix, (std::vector<std::vector<std::int64_t>>{{3}}));
  // A post without pages gives no book drawings instead of failing.
  EXPECT_TRUE(CatalogPost().bookDrawings().empty());
}

TEST(ContentRecordsTest, IdentityOfRecords) {
  CatalogPost a;
  a.post_id = "p";
  a.data.title = "one";
  // The copy keeps post_id, and the lines after it change other fields, so equality can only rest
  // on what was left alone.
  CatalogPost b = a;
  b.reported = true;
  b.data.title = "two";
  EXPECT_EQ(a, b);
  // Posts that compare equal must also hash alike, or an unordered_set could hold both. The set
  // below shows the result: two inserts, one element.
  EXPECT_EQ(std::hash<CatalogPost>{}(a), std::hash<CatalogPost>{}(b));
  EXPECT_EQ((std::unordered_set<CatalogPost>{a, b}).size(), 1u);

  ShortEvent e1;
  e1.id = "e";
  e1.endDate = platform::Date{} + std::chrono::hours(1);
  ShortEvent e2 = e1;
  // Events differ from posts here: with the same id, a different end date is enough to make two
  // events unequal.
  e2.endDate += std::chrono::hours(1);
  EXPECT_NE(e1, e2);

  // The month is written without a leading zero, so March is "2025-3" and not "2025-03".
  EXPECT_EQ((DailyMonth{2025, 3, {}}).id(), "2025-3");
  EXPECT_EQ((DailyMonth{2025, 12, {}}).id(), "2025-12");
  // The same ids in another order should give another hash. Hash functions do not promise this for
  // all values, so the check holds for this pair, not as a general rule.
  EXPECT_NE(std::hash<DailyMonth>{}(DailyMonth{2025, 3, {"a", "b"}}),
            std::hash<DailyMonth>{}(DailyMonth{2025, 3, {"b", "a"}}));
}

TEST(ContentRecordsTest, EventDatesAreLocalMidnightsWithALenientCalendar) {
  // The value expected when a date cannot be placed. Seven hours after the epoch is 16:00 in
  // Tokyo, which is no local midnight, so the fallback cannot be mistaken for a computed date.
  const auto now = platform::Date{} + std::chrono::hours(7);
  struct Case {
    Cfg::CD date;
    platform::CalendarDay day;
  };
  // Out-of-range parts carry over instead of failing. February 2025 has 28 days, so day 30 lies
  // two past its end, 2 March, and day 0 of March is the day before the 1st, 28 February.
  const Case cases[] = {
      {{2025, 3, 10}, {2025, 3, 10}},
      {{2025, 13, 1}, {2026, 1, 1}},  // month 13 carries into the next year
      {{2025, 2, 30}, {2025, 3, 2}},  // day 30 of February carries into March
      {{2025, 3, 0}, {2025, 2, 28}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(instantOf(c.date, "Asia/Tokyo", now), platform::startOfDay(c.day, "Asia/Tokyo"));
  }
  EXPECT_EQ(instantOf({999999999, 1, 1}, "Asia/Tokyo", now), now);  // no calendar places it
}

TEST(ContentRecordsTest, ProjectSummariesFold) {
  // Decodes and folds in one step, giving a map from original post id to status.
  auto fold = [](const std::string& text) { return foldProjectSummaries(decodeProjectSummaries(text)); };
  // Writes a book summary with the given number of done entries, then the extra entry if there is
  // one. book(7, "{}") therefore has eight entries, seven of them done and one without a status.
  auto book = [](int done, const std::string& extra) {
    std::string entries;
    for (int i = 0; i < done; ++i) entries += std::string(i ? "," : "") + R"({"completion_status":"done"})";
    // The comma is added only when done entries come before it, since a leading comma would make
    // the JSON invalid.
    if (!extra.empty()) entries += (done ? "," : "") + extra;
    return R"([{"original_post_id":"b","type":"book","user_progression":[)" + entries + "]}]";
  };
  struct Case {
    const char* name;
    std::string text;
    // No value means the map stays empty. That is different from SummaryStatus::none, where the
    // post has an entry in the map.
    std::optional<SummaryStatus> status;
  };
  // A book is done at exactly eight done entries: seven and nine both give inProgress, as does a
  // book with no entries at all. For a single drawing, a done entry after one in progress does not
  // change the result, and the comparison is case-sensitive, so "Done" gives none. A summary
  // without a post id is skipped, and of two for the same post the later one counts, even when it
  // has no entries.
  const Case cases[] = {
      {"book 8 done", book(8, ""), SummaryStatus::done},
      {"book 7 done", book(7, ""), SummaryStatus::inProgress},
      {"book 9 done", book(9, ""), SummaryStatus::inProgress},
      {"book 7 done, one absent", book(7, "{}"), SummaryStatus::inProgress},
      {"book without entries", book(0, ""), SummaryStatus::inProgress},
      {"book not started",
       R"([{"original_post_id":"b","type":"book","user_progression":[{"completion_status":"not_started"}]}])",
       SummaryStatus::inProgress},
      {"single in progress then done",
       R"([{"original_post_id":"b","user_progression":[{"completion_status":"in_progress"},{"completion_status":"done"}]}])",
       SummaryStatus::inProgress},
      {"single Done", R"([{"original_post_id":"b","user_progression":[{"completion_status":"Done"}]}])",
       SummaryStatus::none},
      {"single without entries", R"([{"original_post_id":"b","type":"pixel_drawing"}])", SummaryStatus::none},
      {"no post id", R"([{"type":"book"}])", std::nullopt},
      {"later replaces earlier",
       R"([{"original_post_id":"b","user_progression":[{"completion_status":"done"}]},{"original_post_id":"b"}])",
       SummaryStatus::none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto map = fold(c.text);
    if (c.status) {
      // An ASSERT, so that a wrong map stops the test before at("b") can throw.
      ASSERT_EQ(map.size(), 1u);
      EXPECT_EQ(map.at("b"), *c.status);
    } else {
      EXPECT_TRUE(map.empty());
    }
  }
}

TEST(ContentRecordsTest, GenerationResultNeedsAFirstResultWithRows) {
  struct Case {
    const char* name;
    std::string text;
    // The id passed to drawingOf for a result that brings none of its own.
    std::optional<std::string> fallback;
    // The id the drawing should end up with; no value means that no drawing comes out.
    std::optional<std::string> id;
  };
  // Only the first result counts: when its matrix is empty there is no drawing, although the
  // second result is complete. The id is chosen in order: the result's own "d", then the passed
  // "req", then the fixed text "ai".
  const Case cases[] = {
      {"empty results", R"({"results":[]})", "req", std::nullopt},
      {"no results", R"({"ml_request_id":"req"})", "req", std::nullopt},
      {"first empty, second complete", R"({"results":[{"colors":{},"matrix":[]},{"colors":{},"matrix":[[1]]}]})", "req",
       std::nullopt},
      {"own id", R"({"results":[{"colors":{},"matrix":[[1]],"pixel_drawing_id":"d"}]})", "req", "d"},
      {"request id", R"({"results":[{"colors":{},"matrix":[[1]]}]})", "req", "req"},
      {"neither", R"({"results":[{"colors":{},"matrix":[[1]]}]})", std::nullopt, "ai"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto drawing = drawingOf(decodeAIResp(c.text), c.fallback);
    // Maps a missing drawing to a missing id, so both outcomes fit one comparison.
    EXPECT_EQ(drawing ? std::optional(drawing->id) : std::nullopt, c.id);
    if (drawing) {
      // The decoded results carry no difficulty, so it must stay unset instead of getting a
      // default.
      EXPECT_FALSE(drawing->difficulty);
    }
  }
}

}  // namespace
}  // namespace dotwell
