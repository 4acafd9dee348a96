/*
 * Keeps saved drawings in memory, backed by one file each. The constructor makes the folder and
 * load() fills entries_ and records_; later reads are answered from memory, while save() tries the
 * file first and then updates both maps. entries_ holds the painted cells that record() returns,
 * and records_ publishes shared, immutable records without them. fileFor guards both directions,
 * so an id it refuses is neither loaded nor saved.
 */
#include <Shell/LocalSaveStore.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Json.h>
#include <Platform/Core/Log.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Storage/AtomicFile.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <exception>
#include <system_error>

namespace dotwell {

namespace {

constexpr std::size_t kMaxIdLength = 128;

const platform::Logger& savesLog() {
  static const platform::Logger logger("com.velloro.dotwell", "Saves");
  return logger;
}

// The character ranges are spelled out so the result does not depend on the locale. "a.b-1"
// passes, "a/b" fails at the slash, and the leading-dot rule rules out "..", "../x" and hidden
// files.
bool isSafeFileId(std::string_view id) {
  if (id.empty() || id.size() > kMaxIdLength || id.front() == '.') return false;
  return std::all_of(id.begin(), id.end(), [](char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-' ||
           ch == '_' || ch == '.';
  });
}

double secondsSinceEpoch(std::chrono::system_clock::time_point t) {
  return std::chrono::duration<double>(t.time_since_epoch()).count();
}

}  // namespace

// A folder that cannot be made is logged rather than thrown, so the store still works in memory
// for this run.
LocalSaveStore::LocalSaveStore(std::filesystem::path folder) : folder_(std::move(folder)) {
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (ec) savesLog().error("[Saves] the save folder cannot be made: {}", ec.message());
  load();
}

// For "cat" this gives "cat.json" inside the folder. The folder has to be given without a trailing
// slash: the parent of "saves/cat.json" is "saves", which compares unequal to "saves/", and every
// id would then be refused.
std::optional<std::filesystem::path> LocalSaveStore::fileFor(std::string_view drawingId) const {
  if (!isSafeFileId(drawingId)) return std::nullopt;
  auto path = folder_ / (std::string(drawingId) + ".json");
  // The id has no separator, but the check is what keeps files in their folder.
  if (path.parent_path() != folder_) return std::nullopt;
  return path;
}

void LocalSaveStore::load() {
  std::error_code ec;
  Records records;
  // If the folder cannot be opened, the iterator equals the end, the loop body never runs and the
  // error is logged after it.
  for (const auto& item : std::filesystem::directory_iterator(folder_, ec)) {
    if (!item.is_regular_file() || item.path().extension() != ".json") continue;
    // Each file has its own try, so one bad file costs only its own drawing.
    try {
      const auto text = platform::readFile(item.path(), kMaxFileBytes);
      if (!text) continue;
      const auto json = platform::json::parse(*text, kMaxFileBytes);
      Entry entry;
      entry.record.drawing = json.at("drawing").get<DrawingRaw>();
      entry.record.drawingId = entry.record.drawing.id;
      // The file name must be the one save() would use for the id inside. A copy of "cat.json"
      // named "dog.json" is skipped, so two files cannot compete for one drawing. A refused id
      // gives nullopt, which never equals a path.
      if (fileFor(entry.record.drawingId) != item.path()) {
        savesLog().warning("[Saves] {} holds another drawing; skipped", item.path().filename().string());
        continue;
      }
      entry.paintedIndices = json.at("painted_indices").get<std::vector<std::int64_t>>();
      entry.record.complete = platform::json::requireBool(json, "complete");
      // Bounds what the file says: 1.2 becomes 1.0 and -0.5 becomes 0.0.
      entry.record.progress = std::clamp(platform::json::requireReal(json, "progress"), 0.0, 1.0);
      entry.record.origin = platform::json::optionalString(json, "origin");
      entry.sourcePostLocalId = platform::json::optionalString(json, "source_post_local_id");
      entry.aiPrompt = platform::json::optionalString(json, "ai_prompt");
      // A file without this value still loads, with its last edit at the clock's epoch.
      const auto lastEdit = platform::json::optionalReal(json, "last_edit").value_or(0);
      entry.record.lastEdit = std::chrono::system_clock::time_point(
          std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(lastEdit)));
      // The record is copied for publishing before the entry is moved away on the next line; the
      // reverse order would publish an emptied record.
      records[entry.record.drawingId] = std::make_shared<const GameSaveRecord>(entry.record);
      entries_[entry.record.drawingId] = std::move(entry);
    } catch (const std::exception& e) {
      savesLog().warning("[Saves] {} cannot be read, that drawing starts fresh: {}", item.path().filename().string(),
                         e.what());
    }
  }
  if (ec) savesLog().error("[Saves] the save folder cannot be listed: {}", ec.message());
  // Set once after the loop, so observers get the complete set instead of one change per file.
  records_.set(std::move(records));
}

// The map's transparent comparator lets the string_view be looked up without building a string.
// The painted cells are copied, so the result stays valid after a later save.
std::optional<BoardSaveStore::Record> LocalSaveStore::record(std::string_view drawingId) const {
  const auto it = entries_.find(drawingId);
  if (it == entries_.end()) return std::nullopt;
  return Record{.paintedIndices = it->second.paintedIndices, .complete = it->second.record.complete};
}

void LocalSaveStore::save(Progress progress) {
  platform::assertOnMainLoop();
  const auto path = fileFor(progress.drawingId);
  if (!path) {
    savesLog().warning("[Saves] a drawing id that cannot name a file was not saved");
    return;
  }
  Entry entry;
  entry.record.drawingId = progress.drawingId;
  entry.record.drawing = progress.drawing;
  entry.record.progress = std::clamp(progress.progress, 0.0, 1.0);
  entry.record.complete = progress.complete;
  entry.record.origin = progress.origin;
  entry.record.lastEdit = platform::Clock::shared().now();
  entry.paintedIndices = progress.paintedIndices;
  entry.sourcePostLocalId = progress.sourcePostLocalId;
  entry.aiPrompt = progress.aiPrompt;

  nlohmann::json json = {{"drawing", entry.record.drawing},
                         {"painted_indices", entry.paintedIndices},
                         {"complete", entry.record.complete},
                         {"progress", entry.record.progress},
                         {"origin", progress.origin},
                         {"last_edit", secondsSinceEpoch(entry.record.lastEdit)}};
  // Optional texts are left out when unset, and load() reads a missing key back as no value.
  if (entry.sourcePostLocalId) json["source_post_local_id"] = *entry.sourcePostLocalId;
  if (entry.aiPrompt) json["ai_prompt"] = *entry.aiPrompt;
  try {
    // Encoding happens inside the try as well, so a failure to produce the JSON is handled like a
    // failed write.
    platform::writeFileAtomically(*path, platform::json::write(json));
  } catch (const std::exception& e) {
    // The progress stays in memory for this run; the file keeps the last save that was written.
    savesLog().error("[Saves] the save of a drawing cannot be written: {}", e.what());
  }
  // Works on a copy of the map, which costs little because its values are shared pointers. Records
  // handed out earlier are never modified; a save puts a new object in their place.
  auto records = records_.get();
  records[entry.record.drawingId] = std::make_shared<const GameSaveRecord>(entry.record);
  entries_[entry.record.drawingId] = std::move(entry);
  // Published last, so whoever reacts to the change and calls record() already finds the new
  // entry.
  records_.set(std::move(records));
}

const ProjectStore::Records& LocalSaveStore::records() const { return records_.get(); }

platform::Publisher<ProjectStore::Records> LocalSaveStore::recordsPublisher() const { return records_.publisher(); }

}  // namespace dotwell
