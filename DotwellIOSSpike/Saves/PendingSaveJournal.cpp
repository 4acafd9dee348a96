#include <Saves/PendingSaveJournal.h>
#include <Platform/Storage/Container.h>

#include <Saves/SavesLog.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/Json.h>
#include <Platform/Core/JsonAppend.h>
#include <Platform/Core/Sha256.h>
#include <Platform/Core/Uuid.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/DamagedFile.h>
#include <Platform/Storage/StorageError.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <iterator>
#include <span>
#include <system_error>
#include <tuple>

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

constexpr std::string_view kJournalDeltaExtension = ".delta";
constexpr std::size_t kAlwaysKeptAsChanges = 64;

/// The members every entry carries besides the drawing and its cells (after the drawing id).
void appendJournalSaveMembers(const PendingSave& entry, std::string& out) {
  namespace pj = platform::json;
  const auto& save = entry.save;
  appendJournalKey(out, "complete");
  out += save.complete ? "true" : "false";
  appendJournalKey(out, "progress");
  pj::appendReal(out, save.progress);
  appendJournalText(out, "origin", save.origin);
  appendJournalText(out, "kind", journalKindText(entry.kind));
  appendJournalText(out, "target_project_id", entry.targetProjectId);
  appendJournalKey(out, "saved_at_ms");
  pj::appendInteger(out,
                    std::chrono::duration_cast<std::chrono::milliseconds>(entry.savedAt.time_since_epoch()).count());
  if (save.sourcePostLocalId) appendJournalText(out, "source_post_local_id", *save.sourcePostLocalId);
  if (save.aiPrompt) appendJournalText(out, "ai_prompt", *save.aiPrompt);
  if (entry.madeBeforeProjection) {
    appendJournalKey(out, "before_projection");
    out += "true";
  }
}

// Written straight into `out` (replacing what it held): the drawing and its painted cells would
// otherwise first become tens of thousands of JSON values on every save. Throws JsonError for what
// cannot be written (a non-finite progress, text that is not UTF-8).
void encodeJournalEntry(const PendingSave& entry, std::string_view entryId, std::string& out) {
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
  appendJournalSaveMembers(entry, out);
  appendJournalText(out, "entry_id", entryId);
  out += '}';
}

/// A later save of the drawing against the full entry `baseId`: its cells as changes.
void encodeJournalDelta(const PendingSave& entry, std::string_view baseId, std::span<const std::int64_t> added,
                        std::span<const std::int64_t> removed, std::string& out) {
  namespace pj = platform::json;
  out.clear();
  out += '{';
  appendJournalText(out, "drawing_id", entry.save.drawingId);
  appendJournalText(out, "base_entry_id", baseId);
  appendJournalKey(out, "painted_added");
  pj::appendIntegers(out, added);
  appendJournalKey(out, "painted_removed");
  pj::appendIntegers(out, removed);
  appendJournalSaveMembers(entry, out);
  out += '}';
}

std::vector<std::int64_t> journalIntegers(const nlohmann::json& json, const char* key) {
  const auto& list = json.at(key);
  if (!list.is_array()) throw platform::json::JsonError(std::string("\"") + key + "\" must be an array");
  std::vector<std::int64_t> values;
  values.reserve(list.size());
  for (const auto& cell : list) {
    if (!cell.is_number_integer()) throw platform::json::JsonError(std::string("\"") + key + "\" holds a non-integer");
    values.push_back(cell.get<std::int64_t>());
  }
  return values;
}

nlohmann::json parseJournalObject(std::string_view text) {
  nlohmann::json json = platform::json::parse(text, PendingSaveJournal::kMaxEntryBytes);
  if (!json.is_object()) throw platform::json::JsonError("a journal entry must be an object");
  return json;
}

void decodeJournalSaveMembers(const nlohmann::json& json, PendingSave& entry) {
  namespace pj = platform::json;
  auto& save = entry.save;
  save.drawingId = pj::requireString(json, "drawing_id");
  save.complete = pj::requireBool(json, "complete");
  save.progress = pj::requireReal(json, "progress");
  save.origin = pj::requireString(json, "origin");
  save.sourcePostLocalId = pj::optionalString(json, "source_post_local_id");
  save.aiPrompt = pj::optionalString(json, "ai_prompt");
  entry.kind = journalKindFrom(pj::requireString(json, "kind"));
  entry.targetProjectId = pj::requireString(json, "target_project_id");
  entry.savedAt = std::chrono::system_clock::time_point(std::chrono::milliseconds(pj::requireInt(json, "saved_at_ms")));
  entry.madeBeforeProjection = pj::optionalBool(json, "before_projection").value_or(false);
}

/// A full entry and its id (empty for entries written before deltas existed).
std::pair<PendingSave, std::string> decodeJournalEntry(std::string_view text) {
  const nlohmann::json json = parseJournalObject(text);
  PendingSave entry;
  decodeJournalSaveMembers(json, entry);
  entry.save.drawing = json.at("drawing").get<DrawingRaw>();
  entry.save.paintedIndices = journalIntegers(json, "painted_indices");
  return {std::move(entry), platform::json::optionalString(json, "entry_id").value_or("")};
}

bool strictlyAscending(std::span<const std::int64_t> cells) {
  return std::adjacent_find(cells.begin(), cells.end(), std::greater_equal<>()) == cells.end();
}

/// `base` with `removed` taken out and `added` put in, all strictly ascending. Nullopt when the
/// changes do not fit the base (a removed cell it lacks, an added cell it has).
std::optional<std::vector<std::int64_t>> appliedJournalChanges(std::span<const std::int64_t> base,
                                                               std::span<const std::int64_t> added,
                                                               std::span<const std::int64_t> removed) {
  if (!strictlyAscending(base) || !strictlyAscending(added) || !strictlyAscending(removed)) return std::nullopt;
  std::vector<std::int64_t> kept;
  kept.reserve(base.size());
  std::set_difference(base.begin(), base.end(), removed.begin(), removed.end(), std::back_inserter(kept));
  if (kept.size() + removed.size() != base.size()) return std::nullopt;
  std::vector<std::int64_t> cells;
  cells.reserve(kept.size() + added.size());
  std::set_union(kept.begin(), kept.end(), added.begin(), added.end(), std::back_inserter(cells));
  if (cells.size() != kept.size() + added.size()) return std::nullopt;
  return cells;
}

/// The save a delta describes over its full entry; throws JsonError for a delta that is not one
/// of this entry's drawing. Nullopt for a delta of another full entry (left behind by a kill).
std::optional<PendingSave> journalEntryWithDelta(const PendingSave& full, const std::string& fullId,
                                                 std::string_view deltaText) {
  const nlohmann::json json = parseJournalObject(deltaText);
  if (fullId.empty() || platform::json::requireString(json, "base_entry_id") != fullId) return std::nullopt;
  PendingSave entry;
  decodeJournalSaveMembers(json, entry);
  if (entry.save.drawingId != full.save.drawingId) throw platform::json::JsonError("delta names another drawing");
  auto cells = appliedJournalChanges(full.save.paintedIndices, journalIntegers(json, "painted_added"),
                                     journalIntegers(json, "painted_removed"));
  if (!cells) throw platform::json::JsonError("the painted cells changed do not fit the full entry");
  entry.save.drawing = full.save.drawing;
  entry.save.paintedIndices = std::move(*cells);
  return entry;
}

void setJournalFileAside(const std::filesystem::path& path, const std::exception& e) {
  platform::setAsideDamaged(path, std::string("a journal entry: ") + e.what());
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

std::filesystem::path PendingSaveJournal::deltaFileFor(const std::string& drawingId) const {
  auto path = fileFor(drawingId);
  path.replace_extension(kJournalDeltaExtension);
  return path;
}

std::filesystem::path PendingSaveJournal::changesBaseFor(const std::string& drawingId) const {
  auto path = fileFor(drawingId);
  path.replace_extension();
  return path;
}

bool PendingSaveJournal::write(const PendingSave& entry) {
  const auto& save = entry.save;
  const auto kept = std::find_if(fullEntries_.begin(), fullEntries_.end(),
                                 [&](const FullEntry& full) { return full.drawingId == save.drawingId; });
  if (kept == fullEntries_.end() || kept->drawing != save.drawing || !strictlyAscending(save.paintedIndices))
    return writeFull(entry);
  std::vector<std::int64_t> added;
  std::vector<std::int64_t> removed;
  const auto& before = kept->paintedIndices;
  const auto& after = save.paintedIndices;
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
  std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(removed));
  // Past a quarter of what the full entry holds, writing it again costs little more than the
  // changes would, and keeps each later delta small. A few cells are always kept as changes.
  std::size_t cells = 0;
  for (const auto& row : save.drawing.matrix) cells += row.size();
  const std::size_t changes = added.size() + removed.size();
  if (changes > kAlwaysKeptAsChanges && 4 * changes > cells + before.size()) return writeFull(entry);
  try {
    // Written in place into the slot that does not hold the previous changes: one system call, no
    // rename, and a kill or power loss in the middle of it leaves the previous changes whole.
    encodeJournalDelta(entry, kept->entryId, added, removed, text_);
    if (!kept->changes) kept->changes = std::make_unique<platform::AlternatingSlots>(changesBaseFor(save.drawingId));
    flushLater(kept->changes->write(text_));
    std::rotate(fullEntries_.begin(), kept, kept + 1);
    lastWriteLackedSpace_ = false;
    return true;
  } catch (const std::exception& e) {
    return writeFailed(e);
  }
}

bool PendingSaveJournal::writeFull(const PendingSave& entry) {
  const auto& save = entry.save;
  std::erase_if(fullEntries_, [&](const FullEntry& full) { return full.drawingId == save.drawingId; });
  try {
    platform::createPrivateFolder(folder_);
    // Replaced atomically before the save is acknowledged, so a kill at any point finds the old
    // entry or the new one; the wait for the disk (for a power loss) happens off the caller's
    // thread, which is the main loop on every autosave.
    auto path = fileFor(save.drawingId);
    std::string entryId = platform::Uuid::random().uppercased();
    encodeJournalEntry(entry, entryId, text_);
    platform::writeFileAtomically(path, text_, platform::kDefaultFileMode, platform::AtomicWriteFlush::bySystem);
    flushLater(std::move(path));
    // The old changes name the old full entry, so they no longer apply even when a kill keeps them.
    std::error_code error;
    std::filesystem::remove(deltaFileFor(save.drawingId), error);
    auto changes = std::make_unique<platform::AlternatingSlots>(changesBaseFor(save.drawingId));
    try {
      changes->remove();
    } catch (const platform::StorageError& e) {
      savesLog().warning("[ProjectStore] the changes of an older journal entry cannot be removed: {}", e.what());
    }
    if (strictlyAscending(save.paintedIndices)) {
      fullEntries_.insert(fullEntries_.begin(), FullEntry{.drawingId = save.drawingId,
                                                          .entryId = std::move(entryId),
                                                          .drawing = save.drawing,
                                                          .paintedIndices = save.paintedIndices,
                                                          .changes = std::move(changes)});
      if (fullEntries_.size() > kKeptFullEntries) fullEntries_.resize(kKeptFullEntries);
    }
    lastWriteLackedSpace_ = false;
    return true;
  } catch (const std::exception& e) {
    return writeFailed(e);
  }
}

bool PendingSaveJournal::writeFailed(const std::exception& e) {
  std::error_code code;
  if (const auto* storage = dynamic_cast<const platform::StorageError*>(&e)) code = storage->code();
  if (const auto* filesystem = dynamic_cast<const std::filesystem::filesystem_error*>(&e)) code = filesystem->code();
  lastWriteLackedSpace_ = code == std::errc::no_space_on_device || code == std::errc::file_too_large;
  savesLog().error("[ProjectStore] the pending save of a drawing cannot be journaled: {}", e.what());
  return false;
}

void PendingSaveJournal::flushLater(std::filesystem::path path) {
  {
    std::lock_guard lock(flushes_->mutex);
    // The queued flush opens the file by its name when it starts, so it writes this content too.
    if (!flushes_->queued.insert(path).second) return;
    ++flushes_->count;
  }
  platform::post(platform::ioPool(), [flushes = flushes_, flushed = std::move(path)] {
    {
      std::lock_guard lock(flushes->mutex);
      flushes->queued.erase(flushed);
    }
    platform::flushToDisk(flushed);
    std::lock_guard lock(flushes->mutex);
    --flushes->count;
    flushes->done.notify_all();
  });
}

void PendingSaveJournal::remove(const std::string& drawingId) {
  std::erase_if(fullEntries_, [&](const FullEntry& full) { return full.drawingId == drawingId; });
  // The full file goes first: a kill in between leaves a delta without its full file, which is
  // ignored, never a full file with older progress that would be replayed.
  const auto slots = platform::AlternatingSlots::pathsFor(changesBaseFor(drawingId));
  for (const auto& path : {fileFor(drawingId), deltaFileFor(drawingId), slots[0], slots[1]}) {
    std::error_code error;
    std::filesystem::remove(path, error);
    if (error) savesLog().warning("[ProjectStore] a settled journal entry cannot be removed: {}", error.message());
  }
}

std::optional<PendingSave> PendingSaveJournal::loadEntry(const std::filesystem::path& fullPath) {
  PendingSave entry;
  std::string entryId;
  try {
    const auto text = platform::readFile(fullPath, kMaxEntryBytes);
    if (!text) return std::nullopt;
    std::tie(entry, entryId) = decodeJournalEntry(*text);
    // An entry stored under another drawing's name is not this file's to replay.
    if (fileFor(entry.save.drawingId) != fullPath) throw platform::json::JsonError("entry names another drawing");
  } catch (const std::exception& e) {
    setJournalFileAside(fullPath, e);
    return std::nullopt;
  }
  bool damaged = false;
  const auto applied = [&](const std::filesystem::path& path, std::string_view changes) {
    try {
      auto newer = journalEntryWithDelta(entry, entryId, changes);
      if (newer) entry = std::move(*newer);
      return newer.has_value();
    } catch (const std::exception& e) {
      // Whole but not this entry's changes: the last save known whole is older.
      setJournalFileAside(path, e);
      damaged = true;
      return false;
    }
  };
  // The newest whole changes that name this full entry. A torn slot is a write a kill or power
  // loss interrupted: never acknowledged, so the other slot holds the last acknowledged changes.
  bool changed = false;
  auto base = fullPath;
  base.replace_extension();
  try {
    const auto slots = platform::AlternatingSlots::read(base, kMaxEntryBytes);
    for (const auto& torn : slots.damaged) {
      // Slots are replaced whole, so a kill never leaves one torn: this one is damaged, and the
      // save it held may have been the newest. A file is removed below once no changes apply;
      // anything else in a slot's place (a folder) cannot be, and would refuse every later save
      // of the drawing: it is set aside like any damaged journal file.
      std::error_code kind;
      if (std::filesystem::is_regular_file(std::filesystem::symlink_status(torn, kind))) {
        savesLog().warning("[ProjectStore] a damaged journal slot was ignored ({})", torn.filename().string());
      } else {
        platform::setAsideDamaged(torn, "a journal slot that is not a file");
      }
      damaged = true;
    }
    for (const auto& record : slots.records) {
      if ((changed = applied(record.path, record.payload))) break;
    }
  } catch (const std::exception& e) {
    savesLog().error("[ProjectStore] the changes of a journal entry cannot be read: {}", e.what());
    damaged = true;
  }
  std::error_code error;
  if (!changed) {
    // Changes of an older full entry (a kill before they were removed) or torn ones.
    for (const auto& path : platform::AlternatingSlots::pathsFor(base)) std::filesystem::remove(path, error);
  }
  // Changes as earlier versions kept them, in a file replaced on each save.
  auto deltaPath = fullPath;
  deltaPath.replace_extension(kJournalDeltaExtension);
  try {
    const auto delta = changed ? std::nullopt : platform::readFile(deltaPath, kMaxEntryBytes);
    if (delta && applied(deltaPath, *delta)) {
      changed = true;
    } else {
      std::filesystem::remove(deltaPath, error);
    }
  } catch (const std::exception& e) {
    setJournalFileAside(deltaPath, e);
    damaged = true;
  }
  entry.fromDamagedJournal = damaged;
  return entry;
}

std::map<std::string, PendingSave> PendingSaveJournal::loadAll() {
  std::map<std::string, PendingSave> entries;
  std::error_code error;
  if (std::filesystem::exists(std::filesystem::symlink_status(folder_, error)) &&
      !std::filesystem::is_directory(std::filesystem::symlink_status(folder_, error))) {
    // Something else where the journal's folder belongs would refuse every save: it is set
    // aside (one line) and the folder made anew now, not at the first save the person makes.
    try {
      platform::createPrivateFolder(folder_);
    } catch (const std::exception& e) {
      savesLog().error("[PendingSaveJournal] the journal's folder cannot be made: {}", e.what());
    }
  }
  if (!std::filesystem::is_directory(folder_, error)) return entries;
  std::vector<std::filesystem::path> fulls;
  std::vector<std::filesystem::path> changes;
  for (const auto& item : std::filesystem::directory_iterator(folder_, error)) {
    const auto& path = item.path();
    const auto extension = path.extension();
    if (extension == kJournalEntryExtension) fulls.push_back(path);
    if (extension == kJournalDeltaExtension || extension == ".slot0" || extension == ".slot1") changes.push_back(path);
  }
  for (const auto& path : fulls) {
    if (auto entry = loadEntry(path)) {
      auto drawingId = entry->save.drawingId;
      entries[std::move(drawingId)] = std::move(*entry);
    }
  }
  // Changes whose full file is gone were settled (a kill between the removals).
  for (const auto& path : changes) {
    auto fullPath = path;
    fullPath.replace_extension(kJournalEntryExtension);
    if (!std::filesystem::exists(fullPath, error)) std::filesystem::remove(path, error);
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
    // Read as none discarded: a discarded project may show again, which loses nothing.
    platform::setAsideDamaged(folder_ / kDiscardedFileName, std::string("the discarded projects: ") + e.what());
    ids.clear();
  }
  return ids;
}

bool PendingSaveJournal::writeDiscarded(const std::set<std::string>& projectIds) {
  try {
    platform::createPrivateFolder(folder_);
    platform::writeFileAtomically(folder_ / kDiscardedFileName, platform::json::write(nlohmann::json(projectIds)));
    return true;
  } catch (const std::exception& e) {
    savesLog().error("[ProjectStore] the discarded projects cannot be written: {}", e.what());
    return false;
  }
}

}  // namespace dotwell
