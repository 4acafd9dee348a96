#pragma once
// The values that carry colouring progress from the project store to the rest of the app: the
// save of one drawing (`GameSaveRecord`), the digest of one community project
// (`ProjectSummaryInput`) and a project as the profile lists it (`ProfileProjectRecord`), with
// the orderings the store's queries sort by. None of them is stored: progress persists only inside
// the data of community projects, and the store rebuilds these records from the projects whenever
// they change. The JSON coding of `GameSaveRecord` exists for in-memory use only.
//
// Pure values: any thread.
#include <BoardModel/DrawingRaw.h>

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dotwell {

namespace save_status {
inline constexpr std::string_view kDone = "done";
inline constexpr std::string_view kInProgress = "in_progress";
inline constexpr std::string_view kNotStarted = "not_started";
}  // namespace save_status

/// The colouring progress of one drawing. Identity: `drawingId`. A record with `progress` of 0 or
/// less counts as not started; one with `complete` set counts as done whatever its progress.
struct GameSaveRecord {
  std::string drawingId{};
  DrawingRaw drawing{};
  /// Painted cells, row × columns of the first matrix row + column; order carries no meaning.
  std::vector<std::int64_t> paintedIndices{};
  /// 0 ... 1.
  double progress = 0;
  bool complete = false;
  std::chrono::system_clock::time_point lastEdit{};
  /// Where the colouring started ("catalog", "ml" for a generated drawing, ...).
  std::optional<std::string> origin{};
  std::optional<std::string> animationFileId{};
  /// The community post the drawing's project was created from.
  std::optional<std::string> parentPostId{};

  const std::string& id() const { return drawingId; }
  friend bool operator==(const GameSaveRecord&, const GameSaveRecord&) = default;
};

/// Keys "drawingId", "drawing", "paintedIndices", "progress", "complete", "lastEdit" (seconds since
/// 1970 as a number), then "origin", "animationFileId", "parentPostId" only when present.
void to_json(nlohmann::json& json, const GameSaveRecord& record);
/// Requires the six non-optional keys with their types (platform::json::JsonError otherwise); an
/// optional text that is missing or null reads as absent.
void from_json(const nlohmann::json& json, GameSaveRecord& record);

/// Newest first: the later `lastEdit` first; on equal dates the greater `drawingId` first.
bool newestFirst(const GameSaveRecord& a, const GameSaveRecord& b);

/// The digest of one community project, from which summaries and save-state queries derive a
/// status.
struct ProjectSummaryInput {
  /// A project without it has no summary.
  std::optional<std::string> parentPostId{};
  bool isBook = false;
  std::optional<std::string> title{};
  /// One of "not_started", "in_progress", "done" per save, in page order.
  std::vector<std::string> saveStatuses{};

  friend bool operator==(const ProjectSummaryInput&, const ProjectSummaryInput&) = default;
};

/// One project as the profile lists it. Identity: `projectId`.
struct ProfileProjectRecord {
  std::string projectId{};
  std::optional<std::string> parentPostId{};
  bool isBook = false;
  std::optional<std::string> title{};
  /// The saved drawings, in ascending page order.
  std::vector<GameSaveRecord> pages{};
  std::vector<std::string> saveStatuses{};

  const std::string& id() const { return projectId; }
  /// The latest `lastEdit` of the pages; the earliest representable instant without pages, so
  /// such a record sorts after every record with pages.
  std::chrono::system_clock::time_point lastEdit() const;
  /// The statuses are not empty and the last one is "done"; otherwise the project is in progress.
  bool isCompleted() const;

  friend bool operator==(const ProfileProjectRecord&, const ProfileProjectRecord&) = default;
};

/// Newest first by `lastEdit()`; on equal dates the greater `projectId` first.
bool newestFirst(const ProfileProjectRecord& a, const ProfileProjectRecord& b);

/// Ascending page number; equal pages keep no defined order.
bool pageOrder(const std::pair<std::int64_t, GameSaveRecord>& a, const std::pair<std::int64_t, GameSaveRecord>& b);

}  // namespace dotwell
