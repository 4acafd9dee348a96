#pragma once
// The wire records the content client decodes (the catalog configuration file, the
// remote-configuration answer, the creation service's answers) and the conversions that turn
// them into app values. `ContentClient` names them as its nested types.
//
// Keys are exactly as written below (no key conversion); keys a record does not name are
// ignored. Required keys must be present, non-null and of their JSON type; optional keys may be
// absent or null (read as empty) but fail like required ones when present with another type. A
// failure anywhere fails the whole document (one bad event fails every event), but each catalog
// reader looks only at its own top-level key, so a bad value under one key does not disturb the
// others. Failures throw platform::json::JsonError naming the key path.
#include <BoardModel/DrawingRaw.h>
#include <Content/DailyMonth.h>
#include <Content/ProjectStore.h>
#include <Content/ShortEvent.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dotwell::content_wire {

/// "recommended_drawings" of the catalog file (required).
struct CatalogCfg {
  struct Rec {
    std::vector<std::string> categories;
    std::vector<std::string> post_ids;
  };
  Rec recommended_drawings;
};

namespace Cfg {
/// A date object: year, month and day, each a required integer.
struct CD {
  std::int64_t year = 0, month = 0, day = 0;
};
/// An element of "short_events".
struct SE {
  std::string event_id;
  std::string event_title;
  std::vector<std::string> post_ids;
  std::string foreground_thumbnail_post_id;
  std::optional<std::string> reward_post_id;
  std::string background_color;
  CD inclusive_start_date;
  CD exclusive_end_date;
};
/// A month object of "daily_drawings".
struct M {
  std::int64_t year = 0, month = 0;
  std::vector<std::string> post_ids;
};
/// "daily_drawings" (required): "months", a required array.
struct DD {
  std::vector<M> months;
};
}  // namespace Cfg

/// The remote-configuration answer.
struct RCResp {
  std::optional<std::string> value;
};

/// One project of the project-summaries answer.
struct Raw {
  struct Prog {
    std::optional<std::string> completion_status;
  };
  std::optional<std::string> original_post_id;
  std::optional<std::string> type;
  std::optional<std::vector<Prog>> user_progression;
};

/// One generated picture.
struct AIDraw {
  std::map<std::string, std::string> colors;
  std::vector<std::vector<std::int64_t>> matrix;
  std::optional<std::string> pixel_drawing_id;
};

/// The answer to a generation request and to each status poll.
struct AIResp {
  std::optional<std::string> ml_request_id;
  std::optional<std::string> status;
  std::optional<std::string> error_message;
  std::optional<std::vector<AIDraw>> results;
};

// Decoding from the raw bytes of the file or answer.

CatalogCfg decodeCatalogCfg(std::string_view text);
/// One of the optional id lists of the catalog file ("surprise_me_prompts", "secret_drawings",
/// "rewarded_locked_drawings", "gifts"); absent or null gives the empty list.
std::vector<std::string> decodeIdList(std::string_view text, std::string_view key);
/// "short_events"; absent or null gives the empty list.
std::vector<Cfg::SE> decodeShortEvents(std::string_view text);
Cfg::DD decodeDailyDrawings(std::string_view text);
RCResp decodeRCResp(std::string_view text);
std::vector<Raw> decodeProjectSummaries(std::string_view text);
AIResp decodeAIResp(std::string_view text);

// Conversions.

/// Local midnight of the date object's day in `zone` (IANA name; empty: the device's zone). The
/// Gregorian calendar is lenient, as the phone's is: month 13 is January of the next year, day 0
/// the last day of the month before. Components no calendar can place give `now`.
std::chrono::system_clock::time_point instantOf(const Cfg::CD& date, std::string_view zone,
                                                std::chrono::system_clock::time_point now);
ShortEvent toShortEvent(const Cfg::SE& event, std::string_view zone, std::chrono::system_clock::time_point now);
DailyMonth toDailyMonth(const Cfg::M& month);
/// Folds the project objects into post id -> status (a later project of a post replaces an earlier).
std::map<std::string, SummaryStatus> foldProjectSummaries(const std::vector<Raw>& projects);
/// The drawing of an answer with a usable first result (non-empty "results" whose first result has
/// at least one row), else nothing. Its id: the result's "pixel_drawing_id", else `fallbackId`,
/// else "ai".
std::optional<DrawingRaw> drawingOf(const AIResp& answer, const std::optional<std::string>& fallbackId);

}  // namespace dotwell::content_wire
