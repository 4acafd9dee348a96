/*
 * Codes a save record to and from JSON and defines the orderings and the completion rule that
 * lists of saves and projects rely on. Decoding checks each field's type before accepting it and
 * reports the first problem as a JsonError. Both newestFirst overloads compare dates first and ids
 * second, which gives sorted lists a repeatable order.
 */
#include <Content/SaveRecords.h>

#include <Platform/Core/Json.h>

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include <algorithm>

namespace dotwell {

namespace {

using Clock = std::chrono::system_clock;

double secondsSince1970(Clock::time_point at) { return std::chrono::duration<double>(at.time_since_epoch()).count(); }

// The cast truncates to the clock's tick. A double near 1.7 billion seconds has steps of about
// 0.24 microseconds, so a finer date may come back slightly changed.
Clock::time_point fromSecondsSince1970(double seconds) {
  return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
}

// Returns a reference into the given value, valid only as long as that value lives. find is used
// because a const lookup with operator[] on a missing key is undefined.
const nlohmann::json& requireSaveRecordKey(const nlohmann::json& json, std::string_view key) {
  const auto it = json.find(key);
  if (it == json.end()) throw platform::json::JsonError(fmt::format("missing key \"{}\"", key));
  return *it;
}

}  // namespace

void to_json(nlohmann::json& json, const GameSaveRecord& record) {
  json = nlohmann::json::object();
  json["drawingId"] = record.drawingId;
  json["drawing"] = record.drawing;
  json["paintedIndices"] = record.paintedIndices;
  json["progress"] = record.progress;
  json["complete"] = record.complete;
  json["lastEdit"] = secondsSince1970(record.lastEdit);
  if (record.origin) json["origin"] = *record.origin;
  if (record.animationFileId) json["animationFileId"] = *record.animationFileId;
  if (record.parentPostId) json["parentPostId"] = *record.parentPostId;
}

void from_json(const nlohmann::json& json, GameSaveRecord& record) {
  namespace pj = platform::json;
  if (!json.is_object()) throw pj::JsonError(fmt::format("a save record must be an object, not {}", pj::kindOf(json)));
  // Fields are read into a local and moved over at the end, so a throw part way leaves the
  // caller's record untouched.
  GameSaveRecord out;
  out.drawingId = pj::requireString(json, "drawingId");
  out.drawing = requireSaveRecordKey(json, "drawing").get<DrawingRaw>();
  const auto& painted = requireSaveRecordKey(json, "paintedIndices");
  if (!painted.is_array())
    throw pj::JsonError(fmt::format("\"paintedIndices\" must be an array, not {}", pj::kindOf(painted)));
  out.paintedIndices.reserve(painted.size());
  for (const auto& cell : painted) {
    // Only integer JSON numbers pass: 3 is accepted, while 3.0 and "3" are refused.
    if (!cell.is_number_integer()) throw pj::JsonError(fmt::format("\"paintedIndices\" holds {}", pj::kindOf(cell)));
    out.paintedIndices.push_back(cell.get<std::int64_t>());
  }
  out.progress = pj::requireReal(json, "progress");
  out.complete = pj::requireBool(json, "complete");
  out.lastEdit = fromSecondsSince1970(pj::requireReal(json, "lastEdit"));
  out.origin = pj::optionalString(json, "origin");
  out.animationFileId = pj::optionalString(json, "animationFileId");
  out.parentPostId = pj::optionalString(json, "parentPostId");
  record = std::move(out);
}

bool newestFirst(const GameSaveRecord& a, const GameSaveRecord& b) {
  if (a.lastEdit != b.lastEdit) return a.lastEdit > b.lastEdit;
  // With equal dates, "b" comes before "a".
  return a.drawingId > b.drawingId;
}

Clock::time_point ProfileProjectRecord::lastEdit() const {
  // Starting from the minimum lets any page's date win, even one before 1970, and is itself the
  // result without pages.
  auto latest = Clock::time_point::min();
  for (const auto& page : pages) latest = std::max(latest, page.lastEdit);
  return latest;
}

bool ProfileProjectRecord::isCompleted() const {
  // The emptiness test must come first, since back() on an empty vector is undefined. Only the
  // last status counts: in_progress, done is completed; done, in_progress is not.
  return !saveStatuses.empty() && saveStatuses.back() == save_status::kDone;
}

bool newestFirst(const ProfileProjectRecord& a, const ProfileProjectRecord& b) {
  // Each call walks all pages, so the results are kept for both comparisons.
  const auto aEdit = a.lastEdit();
  const auto bEdit = b.lastEdit();
  if (aEdit != bEdit) return aEdit > bEdit;
  return a.projectId > b.projectId;
}

bool pageOrder(const std::pair<std::int64_t, GameSaveRecord>& a, const std::pair<std::int64_t, GameSaveRecord>& b) {
  return a.first < b.first;
}

}  // namespace dotwell
