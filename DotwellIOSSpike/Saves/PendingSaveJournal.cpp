#include <Saves/PendingSaveJournal.h>

#include <Saves/SavesLog.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/Json.h>
#include <Platform/Core/JsonAppend.h>
#include <Platform/Core/Sha256.h>
#include <Platform/Storage/AtomicFile.h>

#include <nlohmann/json.hpp>

#include <system_error>

namespace dotwell {

namespace {

constexpr std::string_view kJournalEntryExtension = ".save";
constexpr std::string_view kDiscardedFileName = "discarded-projects.json";
constexpr std::size_t kMaxDiscardedBytes = 16u * 1024u * 1024u;

std::string_view journalKindText(PendingSaveKind kind) {
  switch (kind) {
    case PendingSaveKind::update:
      return "update";
    case PendingSaveKind::create:
      return "create";
    case PendingSaveKind::fork:
      return "fork";
  }
  return "update";
}

PendingSaveKind journalKindFrom(const std::string& text) {
  if (text == "update") return PendingSaveKind::update;
  if (text == "create") return PendingSaveKind::create;
  if (text == "fork") return PendingSaveKind::fork;
  throw platform::json::JsonError("unknown save kind \"" + text + "\"");
}

/// A member's key; the journal's own keys need no escaping.
void appendJournalKey(std::string& out, std::string_view key) {
  out += out.back() == '{' ? "\"" : ",\"";
  out += key;
  out += "\":";
}

void appendJournalText(std::string& out, std::string_view key, std::string_view value) {
  appendJournalKey(out, key);
  platform::json::appendString(out, value);
}

// Written straight into `out` (replacing what it held): the drawing and its painted cells would
// otherwise first become tens of thousands of JSON values on every save. Throws JsonError for what cannot be written (a
// non-finite progress, text that is not UTF-8).
void encodeJournalEntry(const PendingSave& entry, std::string& out) {
  namespace pj = platform::json;
  const auto& save = entry.save;
  const auto& drawing = save.drawing;
  std::size_t cells = 0;
  for (const auto& row : drawing.matrix) cells += row.size();
  out.clear();
  out.reserve(512 + 4 * cells + 8 * save.paintedIndices.size());
  out += '{';
  appendJournalText(out, "drawing_id", save.drawingId);
  // The drawing as its own JSON form writes it: id, difficulty when known, colours, matrix.
  appendJournalKey(out, "drawing");
  out += '{';
  appendJournalText(out, "id", drawing.id);
  if (drawing.difficulty) {
    appendJournalKey(out, "difficulty");
    pj::appendInteger(out, *drawing.difficulty);
  }
  appendJournalKey(out, "colors");
  out += '{';
  for (const auto& [number, colour] : drawing.colors) {
    if (out.back() != '{') out += ',';
    pj::appendString(out, number);
    out += ':';
    pj::appendString(out, colour);
  }
  out += '}';
  appendJournalKey(out, "matrix");
  pj::appendIntegerRows(out, drawing.matrix);
  out += '}';
  appendJournalKey(out, "painted_indices");
  pj::appendIntegers(out, save.paintedIndices);
  appendJournalKey(out, "complete");
  out += save.complete ? "true" : "false";
  appendJournalKey(out, "progress");
  pj::appendReal(out, save.progress);
  appendJournalText(out, "origin", save.origin);
  appendJournalText(out, "kind", journalKindText(entry.kind));
  appendJournalText(out, "target_project_id", entry.targetProjectId);
  appendJournalKey(out, "saved_at_ms");
  pj::appendInteger(out, std::chrono::duration_cast<std::chrono::milliseconds>(entry.savedAt.time_since_epoch()).count());
  if (save.sourcePostLocalId) appendJournalText(out, "source_post_local_id", *save.sourcePostLocalId);
  if (save.aiPrompt) appendJournalText(out, "ai_prompt", *save.aiPrompt);
  out += '}';
}

PendingSave decodeJournalEntry(std::string_view text) {
  namespace pj = platform::json;
  const nlohmann::json json = pj::parse(text, PendingSaveJournal::kMaxEntryBytes);
  if (!json.is_object()) throw pj::JsonError("a journal entry must be an object");
  PendingSave entry;
  auto& save = entry.save;
  save.drawingId = pj::requireString(json, "drawing_id");
  save.drawing = json.at("drawing").get<DrawingRaw>();
  const auto& painted = json.at("painted_indices");
  if (!painted.is_array()) throw pj::JsonError("\"painted_indices\" must be an array");
  save.paintedIndices.reserve(painted.size());
  for (const auto& cell : painted) {
    if (!cell.is_number_integer()) throw pj::JsonError("\"painted_indices\" holds a non-integer");
    save.paintedIndices.push_back(cell.get<std::int64_t>());
  }
  save.complete = pj::requireBool(json, "complete");
  save.progress = pj::requireReal(json, "progress");
  save.origin = pj::requireString(json, "origin");
  save.sourcePostLocalId = pj::optionalString(json, "source_post_local_id");
  save.aiPrompt = pj::optionalString(json, "ai_prompt");
  entry.kind = journalKindFrom(pj::requireString(json, "kind"));
  entry.targetProjectId = pj::requireString(json, "target_project_id");
  entry.savedAt = std::chrono::system_clock::time_point(std::chrono::milliseconds(pj::requireInt(json, "saved_at_ms")));
  return entry;
}

}  // namespace

PendingSaveJournal::PendingSaveJournal(std::filesystem::path folder) : folder_(std::move(folder)) {}

PendingSaveJournal::~PendingSaveJournal() {
  std::unique_lock lock(flushes_->mutex);
  if (!flushes_->done.wait_for(lock, std::chrono::seconds(5), [&] { return flushes_->count == 0; })) {
    savesLog().warning("[ProjectStore] {} journal flushes to disk still running", flushes_->count);
  }
}

std::filesystem::path PendingSaveJournal::fileFor(const std::string& drawingId) const {
  const auto digest = platform::sha256(drawingId);
  return folder_ / (platform::hex(digest) + std::string(kJournalEntryExtension));
}

bool PendingSaveJournal::write(const PendingSave& entry) {
  try {
    std::filesystem::create_directories(folder_);
    // Replaced atomically before the save is acknowledged, so a kill at any point finds the old
    // entry or the new one; the wait for the disk (for a power loss) happens off the caller's
    // thread, which is the main loop on every autosave.
    auto path = fileFor(entry.save.drawingId);
    encodeJournalEntry(entry, text_);
    platform::writeFileAtomically(path, text_, platform::kDefaultFileMode, platform::AtomicWriteFlush::bySystem);
    {
      std::lock_guard lock(flushes_->mutex);
      ++flushes_->count;
    }
    platform::post(platform::ioPool(), [flushes = flushes_, flushed = std::move(path)] {
      platform::flushToDisk(flushed);
      std::lock_guard lock(flushes->mutex);
      --flushes->count;
      flushes->done.notify_all();
    });
    return true;
  } catch (const std::exception& e) {
    savesLog().error("[ProjectStore] the pending save of a drawing cannot be journaled: {}", e.what());
    return false;
  }
}

void PendingSaveJournal::remove(const std::string& drawingId) {
  std::error_code error;
  std::filesystem::remove(fileFor(drawingId), error);
  if (error) savesLog().warning("[ProjectStore] a settled journal entry cannot be removed: {}", error.message());
}

std::map<std::string, PendingSave> PendingSaveJournal::loadAll() {
  std::map<std::string, PendingSave> entries;
  std::error_code error;
  if (!std::filesystem::is_directory(folder_, error)) return entries;
  for (const auto& item : std::filesystem::directory_iterator(folder_, error)) {
    const auto& path = item.path();
    if (path.extension() != kJournalEntryExtension) continue;
    try {
      const auto text = platform::readFile(path, kMaxEntryBytes);
      if (!text) continue;
      PendingSave entry = decodeJournalEntry(*text);
      // An entry stored under another drawing's name is not this file's to replay.
      if (fileFor(entry.save.drawingId) != path) throw platform::json::JsonError("entry names another drawing");
      auto drawingId = entry.save.drawingId;
      entries[std::move(drawingId)] = std::move(entry);
    } catch (const std::exception& e) {
      auto aside = path;
      aside += ".corrupt";
      std::error_code moveError;
      std::filesystem::rename(path, aside, moveError);
      savesLog().error("[ProjectStore] a journal entry cannot be read and was set aside ({}): {}",
                       path.filename().string(), e.what());
    }
  }
  return entries;
}

std::set<std::string> PendingSaveJournal::loadDiscarded() {
  std::set<std::string> ids;
  try {
    const auto text = platform::readFile(folder_ / kDiscardedFileName, kMaxDiscardedBytes);
    if (!text) return ids;
    const nlohmann::json json = platform::json::parse(*text, kMaxDiscardedBytes);
    if (!json.is_array()) throw platform::json::JsonError("the discarded projects must be an array");
    for (const auto& id : json)
      if (id.is_string()) ids.insert(id.get<std::string>());
  } catch (const std::exception& e) {
    savesLog().error("[ProjectStore] the discarded projects cannot be read: {}", e.what());
  }
  return ids;
}

bool PendingSaveJournal::writeDiscarded(const std::set<std::string>& projectIds) {
  try {
    std::filesystem::create_directories(folder_);
    platform::writeFileAtomically(folder_ / kDiscardedFileName, platform::json::write(nlohmann::json(projectIds)));
    return true;
  } catch (const std::exception& e) {
    savesLog().error("[ProjectStore] the discarded projects cannot be written: {}", e.what());
    return false;
  }
}

}  // namespace dotwell
