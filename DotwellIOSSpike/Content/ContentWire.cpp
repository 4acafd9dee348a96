/*
 * Reads JSON text into wire records and turns those records into app values. Each decode function
 * parses its text afresh and walks down the tree, passing the key path reached so far to the
 * element decoders so that a thrown error can name the exact place. Nothing here catches a
 * decoding error, so a caller gets a complete record or an exception. The conversions at the end
 * work on decoded records alone; the date conversion falls back to the caller's `now` instead of
 * throwing.
 */
#include <Content/ContentWire.h>

#include <Content/ContentJson.h>
#include <Platform/Core/DateTime.h>

#include <fmt/format.h>

#include <exception>

namespace dotwell::content_wire {

using namespace content_json;

namespace {

// The whole text is parsed (a truncated or non-JSON file fails every reader), and must be an
// object; each reader then looks at its own key only.
json parseObject(std::string_view text, std::string_view what) {
  json root = platform::json::parse(text);
  // At the top there is no key yet, so `what` is passed as the key and the error names the
  // document itself.
  if (!root.is_object()) fail("", what, "an object", &root);
  return root;
}

// Checks types only: month 13 or day 0 is accepted here and resolved later by `instantOf`.
Cfg::CD decodeDate(const json& j, const std::string& path) {
  requireObject(j, path);
  Cfg::CD d;
  d.year = required(j, "year", path, "an integer", asInt);
  d.month = required(j, "month", path, "an integer", asInt);
  d.day = required(j, "day", path, "an integer", asInt);
  return d;
}

Cfg::SE decodeEvent(const json& j, const std::string& path) {
  requireObject(j, path);
  Cfg::SE e;
  e.event_id = required(j, "event_id", path, "a string", asString);
  e.event_title = required(j, "event_title", path, "a string", asString);
  e.post_ids = required(j, "post_ids", path, "an array of strings", asStringArray);
  e.foreground_thumbnail_post_id = required(j, "foreground_thumbnail_post_id", path, "a string", asString);
  // The one optional key of an event; `toShortEvent` later turns a missing value into "".
  e.reward_post_id = optional(j, "reward_post_id", path, asString);
  e.background_color = required(j, "background_color", path, "a string", asString);
  // `decodeDate` wants the full path of the date object, hence the `join`: a missing year in the
  // second event is reported under "short_events[1].inclusive_start_date".
  e.inclusive_start_date = decodeDate(requireMember(j, "inclusive_start_date", path, "a date object"),
                                      join(path, "inclusive_start_date"));
  e.exclusive_end_date = decodeDate(requireMember(j, "exclusive_end_date", path, "a date object"),
                                    join(path, "exclusive_end_date"));
  return e;
}

Cfg::M decodeMonth(const json& j, const std::string& path) {
  requireObject(j, path);
  Cfg::M m;
  m.year = required(j, "year", path, "an integer", asInt);
  m.month = required(j, "month", path, "an integer", asInt);
  m.post_ids = required(j, "post_ids", path, "an array of strings", asStringArray);
  return m;
}

AIDraw decodeDraw(const json& j, const std::string& path) {
  requireObject(j, path);
  AIDraw d;
  d.colors = required(j, "colors", path, "an object of strings", asColors);
  d.matrix = required(j, "matrix", path, "an array of arrays of integers", asMatrix);
  // May be missing because `drawingOf` can supply another id.
  d.pixel_drawing_id = optional(j, "pixel_drawing_id", path, asString);
  return d;
}

// Decodes every element with `decodeOne`, which gets the element and its own full path, such as
// "daily_drawings.months[2]". The first element that throws discards those already decoded. T must
// be named by the caller, since it appears only in the result.
template <typename T, typename F>
std::vector<T> decodeArray(const json& j, std::string_view path, std::string_view key, F decodeOne) {
  if (!j.is_array()) fail(path, key, "an array", &j);
  std::vector<T> out;
  out.reserve(j.size());
  for (std::size_t i = 0; i < j.size(); ++i) out.push_back(decodeOne(j[i], fmt::format("{}[{}]", join(path, key), i)));
  return out;
}

}  // namespace

CatalogCfg decodeCatalogCfg(std::string_view text) {
  // `root` owns the tree that `rec` refers into, so it must live until the strings have been
  // copied into the record.
  const json root = parseObject(text, "catalog file");
  const json& rec = requireMember(root, "recommended_drawings", "", "an object");
  requireObject(rec, "recommended_drawings");
  CatalogCfg cfg;
  cfg.recommended_drawings.categories = required(rec, "categories", "recommended_drawings", "an array of strings",
                                                 asStringArray);
  cfg.recommended_drawings.post_ids = required(rec, "post_ids", "recommended_drawings", "an array of strings",
                                               asStringArray);
  return cfg;
}

std::vector<std::string> decodeIdList(std::string_view text, std::string_view key) {
  const json root = parseObject(text, "catalog file");
  // A value of another type still throws here; only absent or null falls through to the empty
  // list, which a caller cannot tell from a list that is present but empty.
  if (const json* list = member(root, key)) return asStringArray(*list, "", key);
  return {};
}

std::vector<Cfg::SE> decodeShortEvents(std::string_view text) {
  const json root = parseObject(text, "catalog file");
  const json* events = member(root, "short_events");
  if (events == nullptr) return {};
  return decodeArray<Cfg::SE>(*events, "", "short_events", decodeEvent);
}

Cfg::DD decodeDailyDrawings(std::string_view text) {
  const json root = parseObject(text, "catalog file");
  const json& daily = requireMember(root, "daily_drawings", "", "an object");
  requireObject(daily, "daily_drawings");
  Cfg::DD dd;
  dd.months = decodeArray<Cfg::M>(requireMember(daily, "months", "daily_drawings", "an array of months"),
                                  "daily_drawings", "months", decodeMonth);
  return dd;
}

RCResp decodeRCResp(std::string_view text) {
  const json root = parseObject(text, "answer");
  // An object without "value" is a valid answer and gives an empty optional, not an error.
  return RCResp{optional(root, "value", "", asString)};
}

std::vector<Raw> decodeProjectSummaries(std::string_view text) {
  // This answer is an array at the top, so `parseObject` would reject it. "projects" below is not
  // a key that is looked up; it only labels error paths, as in "projects[3].type".
  const json root = platform::json::parse(text);
  return decodeArray<Raw>(root, "", "projects", [](const json& j, const std::string& path) {
    requireObject(j, path);
    Raw raw;
    raw.original_post_id = optional(j, "original_post_id", path, asString);
    raw.type = optional(j, "type", path, asString);
    // Left unset when absent, which stays distinct from an empty array in the record, though
    // `foldProjectSummaries` treats the two alike.
    if (const json* progression = member(j, "user_progression")) {
      raw.user_progression = decodeArray<Raw::Prog>(*progression, path, "user_progression",
                                                    [](const json& p, const std::string& at) {
                                                      requireObject(p, at);
                                                      return Raw::Prog{optional(p, "completion_status", at, asString)};
                                                    });
    }
    return raw;
  });
}

AIResp decodeAIResp(std::string_view text) {
  // Every key is optional, so "{}" decodes without error into an empty record; callers must test
  // the fields they need.
  const json root = parseObject(text, "answer");
  AIResp r;
  r.ml_request_id = optional(root, "ml_request_id", "", asString);
  r.status = optional(root, "status", "", asString);
  r.error_message = optional(root, "error_message", "", asString);
  if (const json* results = member(root, "results"))
    r.results = decodeArray<AIDraw>(*results, "", "results", decodeDraw);
  return r;
}

std::chrono::system_clock::time_point instantOf(const Cfg::CD& date, std::string_view zone,
                                                std::chrono::system_clock::time_point now) {
  // Far outside any real calendar: no instant, as the phone's calendar gives none.
  constexpr std::int64_t kMaxYear = 9999;
  // These bounds keep the arithmetic below from overflowing and make the narrowing casts to int
  // exact: the day offset stays near four million at most.
  if (date.year < -kMaxYear || date.year > kMaxYear || date.month < -12 * kMaxYear || date.month > 12 * kMaxYear ||
      date.day < -400 * kMaxYear || date.day > 400 * kMaxYear) {
    return now;
  }
  try {
    // Months beyond 12 (or below 1) carry into the year; days beyond the month's end carry into
    // the next months.
    const std::int64_t monthIndex = date.year * 12 + (date.month - 1);
    // Division rounding down, since plain division rounds towards zero. Year 0, month 0 gives
    // index -1, hence year -1 and month 12; plain division would give year 0 and month 0. For
    // 2025, month 13 the index is 24312, hence 2026 and month 1.
    const std::int64_t year = monthIndex >= 0 ? monthIndex / 12 : -((-monthIndex + 11) / 12);
    const auto month = static_cast<unsigned>(monthIndex - year * 12 + 1);
    const platform::CalendarDay first{static_cast<int>(year), month, 1};
    // Counting from the first of the month lets any day carry: 2025-3-0 is one day before 1 March,
    // so 28 February.
    const platform::CalendarDay day = platform::addDays(first, static_cast<int>(date.day - 1));
    return platform::startOfDay(day, zone);
  } catch (const std::exception&) {
    return now;
  }
}

// Both dates get the same `now`, so an event whose two dates cannot be placed starts and ends at
// the same instant.
ShortEvent toShortEvent(const Cfg::SE& e, std::string_view zone, std::chrono::system_clock::time_point now) {
  ShortEvent out;
  out.id = e.event_id;
  out.title = e.event_title;
  out.postIds = e.post_ids;
  out.thumbnailPostId = e.foreground_thumbnail_post_id;
  out.rewardPostId = e.reward_post_id.value_or("");
  out.bgHex = e.background_color;
  out.startDate = instantOf(e.inclusive_start_date, zone, now);
  out.endDate = instantOf(e.exclusive_end_date, zone, now);
  return out;
}

// Filled by position: year and month have the same type, so swapping those fields in `DailyMonth`
// would still compile and exchange the values.
DailyMonth toDailyMonth(const Cfg::M& m) { return DailyMonth{m.year, m.month, m.post_ids}; }

std::map<std::string, SummaryStatus> foldProjectSummaries(const std::vector<Raw>& projects) {
  constexpr std::size_t kBookPages = 8;
  std::map<std::string, SummaryStatus> out;
  for (const Raw& project : projects) {
    if (!project.original_post_id) continue;
    // A named empty vector lets `entries` bind by reference in both cases, without copying the
    // progression.
    const std::vector<Raw::Prog> none;
    const auto& entries = project.user_progression ? *project.user_progression : none;
    SummaryStatus status = SummaryStatus::none;
    if (project.type && *project.type == "book") {
      // A book is done only with exactly eight entries, all "done". Seven done pages, or no
      // entries at all, give `inProgress`.
      bool allDone = entries.size() == kBookPages;
      for (const auto& entry : entries) allDone = allDone && entry.completion_status == "done";
      status = allDone ? SummaryStatus::done : SummaryStatus::inProgress;
    } else if (!entries.empty()) {
      // Other types are judged by their first entry alone. A missing or unknown status text
      // matches neither comparison and leaves `none`.
      const auto& first = entries.front().completion_status;
      if (first == "done") {
        status = SummaryStatus::done;
      } else if (first == "in_progress") {
        status = SummaryStatus::inProgress;
      }
    }
    // Assignment, not insertion, so the last project wins even when its status is `none` and an
    // earlier one was `done`.
    out[*project.original_post_id] = status;
  }
  return out;
}

std::optional<DrawingRaw> drawingOf(const AIResp& answer, const std::optional<std::string>& fallbackId) {
  // The order matters: `front()` may only be called once the results are known to exist and not be
  // empty.
  if (!answer.results || answer.results->empty() || answer.results->front().matrix.empty()) return std::nullopt;
  const AIDraw& first = answer.results->front();
  DrawingRaw drawing;
  // Presence alone decides, so an id that is present but empty is kept and the fallback is not
  // used.
  drawing.id = first.pixel_drawing_id ? *first.pixel_drawing_id : fallbackId.value_or("ai");
  drawing.colors = first.colors;
  drawing.matrix = first.matrix;
  return drawing;
}

}  // namespace dotwell::content_wire
