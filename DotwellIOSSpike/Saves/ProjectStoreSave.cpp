// Saving progress into projects, the pending-saves journal that makes an acknowledged save
// survive a kill, and its replay after the first projection.
#include <Platform/Core/Utf8.h>
#include <Saves/ProjectStoreImpl.h>

#include <Saves/ProjectStoreDetail.h>
#include <Saves/SavesLog.h>

#include <Content/ProjectData.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/JsonAppend.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Core/Uuid.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

namespace dotwell {

namespace detail = project_store_detail;

namespace {

constexpr std::string_view kCreatedProjectType = "pixel_drawing";

std::optional<std::size_t> indexOfDrawing(const std::vector<DrawingRaw>& drawings, const std::string& drawingId) {
  for (std::size_t i = 0; i < drawings.size(); ++i)
    if (drawings[i].id == drawingId) return i;
  return std::nullopt;
}

/// `saves` with `save` at `index`: placeholders fill any gap before it, so a page's save never
/// lands at another page's index.
std::vector<MurraSave> withSaveAt(std::vector<MurraSave> saves, std::size_t index, MurraSave save) {
  if (saves.size() <= index) saves.resize(index + 1);
  saves[index] = std::move(save);
  return saves;
}

/// The single form: one drawing with its save; categories empty, no description, tags or
/// availability. None when it cannot be written.
std::optional<std::string> singleDrawingData(const std::optional<std::string>& title, const DrawingRaw& drawing,
                                             const std::optional<std::string>& prompt, const std::string& originType,
                                             const std::optional<MurraSave>& save,
                                             const std::optional<std::string>& animationFileId) {
  MurraDrawingData data;
  data.title = title;
  data.colors = drawing.colors;
  data.matrix = drawing.matrix;
  data.pixelDrawingId = drawing.id;
  data.promptUsed = prompt;
  data.originType = originType;
  if (save) {
    data.progression = save->progression;
    data.completion = save->completion;
    data.completionStatus = save->status;
  }
  data.animationFileId = animationFileId;
  return data.toJsonText();
}

/// The single form written from the saved drawing itself. For a drawing of a single-drawing post
/// it names the post's drawing, as the project the service makes from the post does: the screens
/// open such a drawing under the post's id, and an update naming the post instead of its drawing
/// is refused by the service (a picture first opened offline never reached the account).
std::optional<std::string> singleFromSavedDrawing(const ProjectStore::Save& save, const MurraSave& newSave,
                                                  const std::optional<DotwellPost>& post) {
  const auto animation = post ? post->animationFileId : std::nullopt;
  if (post && !post->isBook && post->drawings.size() == 1 && !post->drawings.front().id.empty()) {
    DrawingRaw named = save.drawing;
    named.id = post->drawings.front().id;
    // The picture's title, not the drawing id the screens know it by: the id (the post's) would
    // replace the title of the project on the account.
    const std::string title = post->title && !post->title->empty() ? *post->title : save.drawing.id;
    return singleDrawingData(title, named, save.aiPrompt, save.origin, newSave, animation);
  }
  return singleDrawingData(save.drawing.id, save.drawing, save.aiPrompt, save.origin, newSave, animation);
}

/// The single form written from a project's only drawing and the first of its updated saves.
std::optional<std::string> singleFromProject(const DotwellProject& project, const std::vector<MurraSave>& saves,
                                             const std::string& origin, const std::optional<DotwellPost>& forkPost) {
  auto animation = project.animationFileId;
  if (!animation && forkPost) animation = forkPost->animationFileId;
  return singleDrawingData(project.title, project.drawings.front(), project.aiPrompt,
                           project.originType ? *project.originType : origin,
                           saves.empty() ? std::nullopt : std::optional<MurraSave>(saves.front()), animation);
}

/// The single form written from a post's only drawing.
std::optional<std::string> singleFromPost(const DotwellPost& post, const std::vector<MurraSave>& saves,
                                          const std::string& origin) {
  return singleDrawingData(post.title, post.drawings.front(), std::nullopt, origin,
                           saves.empty() ? std::nullopt : std::optional<MurraSave>(saves.front()), std::nullopt);
}

bool isSaveTextWritable(std::string_view text) {
  try {
    std::string quoted;
    platform::json::appendString(quoted, text);
    return true;
  } catch (const platform::json::JsonError&) {
    return false;
  }
}

/// The save's texts that JSON cannot carry, repaired: such a save could otherwise be neither
/// journaled nor sent and would live in memory only. Returns the names of the repaired members
/// (never their content, which may be the user's words).
std::vector<std::string_view> repairSaveTexts(ProjectStore::Save& save) {
  std::vector<std::string_view> repaired;
  const auto repair = [&](std::string& text, std::string_view name) {
    if (isSaveTextWritable(text)) return;
    text = platform::replacingInvalidUtf8(text);
    repaired.push_back(name);
  };
  repair(save.drawingId, "drawing id");
  repair(save.drawing.id, "drawing's own id");
  repair(save.origin, "origin");
  if (save.sourcePostLocalId) repair(*save.sourcePostLocalId, "source post id");
  if (save.aiPrompt) repair(*save.aiPrompt, "prompt");
  const bool coloursWritable = std::all_of(
      save.drawing.colors.begin(), save.drawing.colors.end(),
      [](const auto& colour) { return isSaveTextWritable(colour.first) && isSaveTextWritable(colour.second); });
  if (!coloursWritable) {
    std::map<std::string, std::string> colours;
    for (const auto& [number, colour] : save.drawing.colors)
      colours.emplace(platform::replacingInvalidUtf8(number), platform::replacingInvalidUtf8(colour));
    save.drawing.colors = std::move(colours);
    repaired.push_back("colours");
  }
  return repaired;
}

/// Whether cell numbers of `a` name the same cells in `b`.
bool sameShape(const CellMatrix& a, const CellMatrix& b) {
  return a.size() == b.size() && (a.empty() || a.front().size() == b.front().size());
}

/// `save` joined with cells stored for its drawing that it lacks: a board that did not know them
/// still left them painted. A drawing stored complete stays complete. The progress is counted from
/// the joined cells only when the join changed anything.
ProjectStore::Save joinedWithStored(ProjectStore::Save save, const std::vector<std::int64_t>& storedCells,
                                    bool storedComplete, const CellMatrix& storedMatrix) {
  if (!sameShape(save.drawing.matrix, storedMatrix)) return save;
  std::vector<std::int64_t> own = save.paintedIndices;
  std::vector<std::int64_t> stored = storedCells;
  std::sort(own.begin(), own.end());
  std::sort(stored.begin(), stored.end());
  std::vector<std::int64_t> cells;
  std::set_union(own.begin(), own.end(), stored.begin(), stored.end(), std::back_inserter(cells));
  cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
  const bool complete = save.complete || storedComplete;
  if (cells == own && complete == save.complete) return save;
  save.paintedIndices = std::move(cells);
  save.complete = complete;
  save.progress = detail::progressOfCells(save.paintedIndices, save.drawing.matrix, complete);
  return save;
}

}  // namespace

struct ProjectStoreImpl::SavePlan {
  PendingSaveKind kind = PendingSaveKind::update;
  std::string projectId{};
  /// None when the data could not be written (or the project holds no page for the drawing):
  /// nothing is sent and the journal keeps the save.
  std::optional<std::string> data{};
};

ProjectStoreImpl::SavePlan ProjectStoreImpl::planSave(const Save& save, const std::optional<DotwellPost>& post,
                                                      const std::optional<std::string>& newProjectId) {
  const MurraSave newSave = detail::saveOf(save.paintedIndices, save.drawing.matrix, save.progress, save.complete);
  const auto freshId = [&newProjectId] { return newProjectId ? *newProjectId : platform::Uuid::random().uppercased(); };

  // The update of an existing project: the new save at the drawing's own page.
  const auto updateOf = [&](const std::string& projectId, std::optional<std::int64_t> knownPage,
                            const std::optional<DotwellPost>& forkPost) -> SavePlan {
    const auto decoded = savedProject(projectId);
    const DotwellProject& project = decoded->project;
    SavePlan plan{.kind = PendingSaveKind::update, .projectId = projectId, .data = std::nullopt};
    const std::string originType = project.originType ? *project.originType : save.origin;
    if (project.drawings.empty()) {
      // The library has not filled the project yet: the saved drawing alone.
      plan.data = singleFromSavedDrawing(save, newSave, forkPost ? forkPost : post);
      return plan;
    }
    std::optional<std::size_t> page = detail::drawingIndexOf(project, save.drawingId);
    if (!page && knownPage && project.drawings.size() == 1) page = static_cast<std::size_t>(*knownPage);
    if (project.drawings.size() == 1) {
      plan.data = singleFromProject(project, {newSave}, save.origin, forkPost);
      return plan;
    }
    if (!page) {
      // A book that does not hold this drawing: writing the save at any page would overwrite
      // another page's progress. The journal keeps it.
      savesLog().error("[ProjectStore] drawing {} is not a page of project {}; its save is kept, not sent",
                       save.drawingId, projectId);
      return plan;
    }
    const auto saves = withSaveAt(project.saves, *page, newSave);
    plan.data = DotwellProject::encodeData(project.drawings, project.title, originType, saves);
    return plan;
  };

  if (const auto it = location_.find(save.drawingId); it != location_.end())
    return updateOf(it->second.projectId, it->second.page, std::nullopt);
  if (const auto it = pendingFork_.find(save.drawingId); it != pendingFork_.end()) {
    const std::optional<DotwellPost> forkPost = post;
    return updateOf(it->second, std::nullopt, forkPost);
  }
  if (!save.sourcePostLocalId) {
    return SavePlan{.kind = PendingSaveKind::create,
                    .projectId = freshId(),
                    .data = singleFromSavedDrawing(save, newSave, std::nullopt)};
  }
  if (post && post->isBook) {
    for (const auto& drawing : post->drawings) {
      if (const auto it = location_.find(drawing.id); it != location_.end())
        return updateOf(it->second.projectId, std::nullopt, std::nullopt);
    }
  }
  // A project of the post that the list holds and the projection has not located yet (fetched
  // after a full disk or a kill kept its fork's answer from the library) is the post's project:
  // forked again, the picture would have two projects on the account.
  if (post) {
    if (const auto listed = listedProjectOfPost(*post)) return updateOf(*listed, std::nullopt, post);
  }
  if (post && post->isBook) {
    SavePlan plan{.kind = PendingSaveKind::fork, .projectId = freshId(), .data = std::nullopt};
    const auto page = indexOfDrawing(post->drawings, save.drawingId);
    std::vector<MurraSave> saves(post->drawings.size());
    if (page) {
      saves[*page] = newSave;
    } else {
      savesLog().error("[ProjectStore] drawing {} is not a page of its book post; its save is kept, not sent",
                       save.drawingId);
      return plan;
    }
    if (post->drawings.size() >= 2) {
      plan.data = DotwellProject::encodeData(post->drawings, post->title, save.origin, saves);
    } else {
      plan.data = singleFromPost(*post, saves, save.origin);
    }
    return plan;
  }
  return SavePlan{
      .kind = PendingSaveKind::fork, .projectId = freshId(), .data = singleFromSavedDrawing(save, newSave, post)};
}

std::shared_ptr<const ProjectStoreImpl::DecodedProject> ProjectStoreImpl::savedProject(const std::string& projectId) {
  LibraryProject raw = options_.bridge->libraryProject(projectId);
  for (const auto& [id, kept] : keptProjects_) {
    if (id != projectId || kept->type != raw.type || kept->data != raw.data) continue;
    auto found = kept;
    keepDecoded(projectId, found);
    return found;
  }
  auto project = DotwellProject::fromLibraryProject(raw);
  const bool synced = raw.synced;
  auto decoded = std::make_shared<const DecodedProject>(
      DecodedProject{std::move(raw.type), std::move(raw.data), std::move(project), synced});
  keepDecoded(projectId, decoded);
  return decoded;
}

void ProjectStoreImpl::keepDecoded(const std::string& projectId, std::shared_ptr<const DecodedProject> decoded) {
  std::erase_if(keptProjects_, [&](const auto& kept) { return kept.first == projectId; });
  keptProjects_.insert(keptProjects_.begin(), {projectId, std::move(decoded)});
  if (keptProjects_.size() > kKeptProjects) keptProjects_.resize(kKeptProjects);
}

void ProjectStoreImpl::upsertSave(Save save) {
  platform::assertOnMainLoop();
  // A progress that is not a number could be neither journaled nor sent, so the painted cells
  // would live in memory only: the save carries the share of cells painted instead.
  if (!std::isfinite(save.progress)) {
    const double counted = detail::progressOfCells(save.paintedIndices, save.drawing.matrix, save.complete);
    savesLog().error(
        "[ProjectStore] the save of drawing {} came with a progress of {}; saving {} from its painted cells",
        save.drawingId, save.progress, counted);
    save.progress = counted;
  }
  if (const auto repaired = repairSaveTexts(save); !repaired.empty()) {
    savesLog().error(
        "[ProjectStore] the save of drawing {} held text that is not UTF-8 ({}); saved with U+FFFD in its place",
        save.drawingId, fmt::join(repaired, ", "));
  }
  // A picture opened by its post's id alone (a start drawing named on the command line, a
  // resumed picture) is still that post's picture: saved as a drawing of its own, it would make
  // a project that names neither the post nor its drawing.
  auto& bridge = *options_.bridge;
  if (!save.sourcePostLocalId || !bridge.postByLocalId(*save.sourcePostLocalId)) {
    if (const auto post = bridge.postByRemoteId(save.drawingId); post && !post->localId.empty())
      save.sourcePostLocalId = post->localId;
  }
  saveProgress(std::move(save), false);
}

void ProjectStoreImpl::saveProgress(Save save, bool clearing) {
  // Before the first projection the store does not know which project holds the drawing: a save
  // sent now would create a second project for a drawing the library already holds. It waits in
  // the journal, which the first projection replays against the projects it located. Nor does the
  // board know the drawing's stored cells then: such a save is joined with them (and with a save
  // still journaled from before) rather than put over them, unless it clears the drawing.
  const bool beforeProjection = !projectedOnce_.get();
  const bool joinStored = beforeProjection && !clearing;
  if (joinStored) {
    if (const auto it = journaled_.find(save.drawingId); it != journaled_.end()) {
      const Save& earlier = it->second.save;
      save = joinedWithStored(std::move(save), earlier.paintedIndices, earlier.complete, earlier.drawing.matrix);
    }
  }
  performSave(save, std::nullopt, platform::Clock::shared().now(), !beforeProjection, joinStored);
}

void ProjectStoreImpl::performSave(const Save& save, const std::optional<std::string>& newProjectId,
                                   std::chrono::system_clock::time_point savedAt, bool send, bool joinStored) {
  auto& bridge = *options_.bridge;
  std::optional<DotwellPost> post;
  if (save.sourcePostLocalId) post = bridge.postByLocalId(*save.sourcePostLocalId);
  const SavePlan plan = planSave(save, post, newProjectId);

  // Written before anything reaches the library: from here on a kill loses nothing. Assigned over
  // the drawing's previous entry, whose rows take the drawing without new allocations.
  PendingSave& entry = journaled_[save.drawingId];
  entry.save = save;
  entry.kind = plan.kind;
  entry.targetProjectId = plan.projectId;
  entry.savedAt = savedAt;
  entry.madeBeforeProjection = joinStored;
  journalEntry(entry);
  if (!send) {
    publishLocalRecord(save, post, savedAt);
    return;
  }

  switch (plan.kind) {
    case PendingSaveKind::create:
      if (!plan.data) break;
      bridge.rememberNativeCreatedProject(plan.projectId);
      bridge.executeProjectCreate(*plan.data, std::string(kCreatedProjectType), plan.projectId);
      break;
    case PendingSaveKind::fork:
      bridge.createProjectFromPostWithId(*save.sourcePostLocalId, plan.projectId);
      if (plan.data) bridge.executeProjectUpdate(plan.projectId, *plan.data);
      break;
    case PendingSaveKind::update:
      if (plan.data) bridge.executeProjectUpdate(plan.projectId, *plan.data);
      break;
  }
  if (!plan.data)
    savesLog().error("[ProjectStore] the save of drawing {} could not be written for project {}; kept in the journal",
                     save.drawingId, plan.projectId);
  if (plan.kind != PendingSaveKind::update || pendingFork_.contains(save.drawingId)) checkCreationsLater();

  publishLocalRecord(save, post, savedAt);
}

void ProjectStoreImpl::journalEntry(const PendingSave& entry) {
  const std::string& drawingId = entry.save.drawingId;
  if (journal_.write(entry)) {
    unjournaled_.erase(drawingId);
    if (unjournaled_.empty() && storageFullReported_) {
      storageFullReported_ = false;
      // The library shares the disk: what it could not store while it was full is sent now.
      savesLog().info("[ProjectStore] the disk takes the saves again; sending what the account lacks");
      resendWhenServicesAnswer();
      // The person was told the saves waited: they hear that they are safe now.
      if (options_.onSavesWritten) options_.onSavesWritten();
    }
    return;
  }
  // Kept in memory (journaled_ holds it) and written as soon as the disk takes it: nothing saved
  // before is rolled back, and the person is told once. Any refusal is told, not only a full
  // disk: a save held in memory alone is lost with the process, whatever kept it from the disk.
  unjournaled_.insert(drawingId);
  if (!storageFullReported_) {
    storageFullReported_ = true;
    if (journal_.lastWriteLackedSpace()) {
      savesLog().error("[ProjectStore] the disk is full: saves are kept in memory until they can be written");
    } else {
      savesLog().error("[ProjectStore] the journal refuses the saves: they are kept in memory until it takes them");
    }
    if (options_.onStorageFull) options_.onStorageFull();
  }
  retryUnjournaledLater();
}

void ProjectStoreImpl::retryUnjournaledLater() {
  if (journalRetryScheduled_) return;
  journalRetryScheduled_ = true;
  platform::Clock::shared().schedule(kJournalRetryInterval, platform::mainExecutor(), [weak = weak_from_this()] {
    const auto self = weak.lock();
    if (!self) return;
    self->journalRetryScheduled_ = false;
    const auto waiting = self->unjournaled_;
    for (const auto& drawingId : waiting) {
      const auto it = self->journaled_.find(drawingId);
      if (it == self->journaled_.end()) {
        self->unjournaled_.erase(drawingId);  // settled meanwhile
        continue;
      }
      self->journalEntry(it->second);
    }
  });
}

void ProjectStoreImpl::publishLocalRecord(const Save& save, const std::optional<DotwellPost>& post,
                                          std::chrono::system_clock::time_point savedAt) {
  const auto& current = records_.get();
  const auto it = current.find(save.drawingId);
  const GameSaveRecord* previous = it == current.end() ? nullptr : it->second.get();
  auto record = std::make_shared<GameSaveRecord>();
  record->drawingId = save.drawingId;
  record->drawing = save.drawing;
  record->paintedIndices = save.paintedIndices;
  record->progress = save.progress;
  record->complete = save.complete;
  record->lastEdit = savedAt;
  record->origin = previous && previous->origin ? previous->origin : std::optional<std::string>(save.origin);
  if (previous && previous->animationFileId) {
    record->animationFileId = previous->animationFileId;
  } else if (post) {
    record->animationFileId = post->animationFileId;
  }
  if (previous && previous->parentPostId) {
    record->parentPostId = previous->parentPostId;
  } else if (post) {
    record->parentPostId = post->remoteId;
  }
  auto next = current;
  next[save.drawingId] = std::move(record);
  records_.set(std::move(next));
}

void ProjectStoreImpl::restartDrawing(const std::string& drawingId) {
  platform::assertOnMainLoop();
  const auto& current = records_.get();
  const auto it = current.find(drawingId);
  if (it == current.end()) return;
  saveProgress(Save{.drawingId = drawingId,
                    .drawing = it->second->drawing,
                    .paintedIndices = {},
                    .complete = false,
                    .origin = "catalog",
                    .sourcePostLocalId = std::nullopt,
                    .aiPrompt = std::nullopt,
                    .progress = 0},
               true);
}

void ProjectStoreImpl::settleJournal(const std::string& projectId, const DotwellProject& project, bool synced) {
  (void)projectId;
  if (!synced) return;
  for (std::size_t i = 0; i < project.drawings.size(); ++i) {
    const std::string drawingId = detail::drawingKeyOf(project, i);
    const auto it = journaled_.find(drawingId);
    if (it == journaled_.end() || !detail::carries(project, it->second)) continue;
    journal_.remove(drawingId);
    journaled_.erase(it);
  }
}

void ProjectStoreImpl::replayJournal() {
  if (journalReplayed_) return;
  journalReplayed_ = true;
  const auto entries = journaled_;
  for (const auto& [drawingId, entry] : entries) {
    if (!journaled_.contains(drawingId)) continue;  // settled by the first projection
    if (discardedProjectIds_.contains(entry.targetProjectId)) {
      journal_.remove(drawingId);
      journaled_.erase(drawingId);
      continue;
    }
    replaySave(entry);
  }
}

void ProjectStoreImpl::replayAwaitingSyncedList() {
  if (awaitingSyncedList_.empty() || !options_.bridge->myProjectIds().synced) return;
  const auto drawingIds = std::exchange(awaitingSyncedList_, {});
  for (const auto& drawingId : drawingIds) {
    const auto it = journaled_.find(drawingId);
    if (it == journaled_.end()) continue;  // settled by the projection of the fetched list
    const PendingSave entry = it->second;
    replaySave(entry);
  }
}

ProjectStoreImpl::LibraryCopy ProjectStoreImpl::libraryCopyOf(const PendingSave& entry, bool targetListed) {
  const std::string& drawingId = entry.save.drawingId;
  std::string projectId;
  if (const auto it = location_.find(drawingId); it != location_.end()) {
    projectId = it->second.projectId;
  } else if (targetListed) {
    projectId = entry.targetProjectId;
  } else {
    return {};
  }
  auto decoded = savedProject(projectId);
  const auto page = detail::drawingIndexOf(decoded->project, drawingId);
  if (!page) return {};
  auto record = detail::projectDrawingRecord(decoded->project, *page);
  if (!record) return {};
  return {.projectId = std::move(projectId), .updatedAt = decoded->project.updatedAt, .record = std::move(record)};
}

ProjectStore::Save ProjectStoreImpl::joinedWithLibrary(const PendingSave& entry, bool targetListed) {
  const auto copy = libraryCopyOf(entry, targetListed);
  if (!copy.record) return entry.save;
  return joinedWithStored(entry.save, copy.record->paintedIndices, copy.record->complete, copy.record->drawing.matrix);
}

bool ProjectStoreImpl::givesWayToLibrary(const PendingSave& entry, bool targetListed) {
  const Save& save = entry.save;
  const auto copy = libraryCopyOf(entry, targetListed);
  if (!copy.record) return false;
  const auto& held = copy.record;
  const std::string& projectId = copy.projectId;
  std::vector<std::int64_t> own = save.paintedIndices;
  std::vector<std::int64_t> stored = held->paintedIndices;
  std::sort(own.begin(), own.end());
  std::sort(stored.begin(), stored.end());
  const bool lacksStored = !std::includes(own.begin(), own.end(), stored.begin(), stored.end()) ||
                           (held->complete && !save.complete);
  if (!lacksStored) return false;
  // The library holds what the service last answered. A save from a damaged journal may be older
  // than what was acknowledged, and one older than the service's version would take cells away
  // from it: either gives way to the library's copy instead of being sent over it. (A restart of
  // the drawing made after the service's version is newer, and is sent.)
  const bool serviceNewer = copy.updatedAt > entry.savedAt;
  if (!entry.fromDamagedJournal && !serviceNewer) return false;
  savesLog().warning(
      "[ProjectStore] a journaled save of drawing {} holds less than project {} ({} of its {} cells, {}); "
      "the project's copy is kept",
      save.drawingId, projectId, own.size(), stored.size(),
      entry.fromDamagedJournal ? "read from a damaged journal" : "older than the service's version");
  journal_.remove(save.drawingId);
  journaled_.erase(save.drawingId);
  unjournaled_.erase(save.drawingId);
  auto next = records_.get();
  next[save.drawingId] = held;
  records_.set(std::move(next));
  return true;
}

void ProjectStoreImpl::replaySave(const PendingSave& journaledEntry) {
  auto& bridge = *options_.bridge;
  const auto listed = bridge.myProjectIds().ids;
  const bool exists = !journaledEntry.targetProjectId.empty() &&
                      std::find(listed.begin(), listed.end(), journaledEntry.targetProjectId) != listed.end();
  // A save made before the library was read carries only the cells painted since the board
  // opened: sent alone it would erase the cells the library holds.
  PendingSave entry = journaledEntry;
  if (entry.madeBeforeProjection) entry.save = joinedWithLibrary(entry, exists);
  if (givesWayToLibrary(entry, exists)) return;
  const Save& save = entry.save;
  if (exists) {
    // The project (or an action the library stored for it) is there.
    const auto target = savedProject(entry.targetProjectId);
    if (detail::carries(target->project, entry)) {
      // Stored in the library: nothing to send again. The entry stays until the service holds it.
      publishLocalRecord(save, std::nullopt, entry.savedAt);
      if (target->synced) {
        journal_.remove(save.drawingId);
        journaled_.erase(save.drawingId);
      }
      return;
    }
    if (!location_.contains(save.drawingId) && !pendingFork_.contains(save.drawingId))
      pendingFork_[save.drawingId] = entry.targetProjectId;
    savesLog().info("[ProjectStore] replaying a journaled save as an update of its project");
    performSave(save, std::nullopt, entry.savedAt, true);
    return;
  }
  if (entry.kind == PendingSaveKind::update || location_.contains(save.drawingId) ||
      pendingFork_.contains(save.drawingId)) {
    savesLog().info("[ProjectStore] replaying a journaled save whose project is gone");
    performSave(save, std::nullopt, entry.savedAt, true);
    return;
  }
  if (!bridge.myProjectIds().synced) {
    // The library may not hold the creation because its database was made anew, while the
    // service does: created again now, the drawing would end up in two projects. The save waits
    // (shown meanwhile) until the user's list has been fetched, which then locates the drawing if
    // the service holds it.
    savesLog().info("[ProjectStore] a journaled creation waits until the project list is fetched");
    awaitingSyncedList_.insert(save.drawingId);
    publishLocalRecord(save, std::nullopt, entry.savedAt);
    return;
  }
  // The creation (or the fork) is not in the library. It may still be on the account (sent, but
  // its answer never stored: a full disk, a kill), so the list is fetched from the service first;
  // only a creation the account lacks is made again, under the same id.
  savesLog().info("[ProjectStore] a journaled creation is not in the library; looking for it on the account");
  publishLocalRecord(save, std::nullopt, entry.savedAt);
  resendWhenServicesAnswer();
}

void ProjectStoreImpl::resendWhenServicesAnswer() {
  if (resendCycle_.isValid() && !resendCycle_.isDone()) return;
  resendCycle_ = platform::spawn(platform::mainExecutor(), runResendCycle(weak_from_this()));
}

platform::Task<void> ProjectStoreImpl::runResendCycle(std::weak_ptr<ProjectStoreImpl> weak) {
  for (;;) {
    std::shared_ptr<MurraBridge> bridge;
    if (const auto self = weak.lock()) bridge = self->options_.bridge;
    if (!bridge) co_return;
    const bool answered = co_await bridge->refreshMyProjects();
    bridge.reset();
    if (answered) {
      // The fetched list reaches the store through the projection: the saves are sent once it
      // has located what the account holds, so a fork already there is not made twice.
      co_await platform::yield();
      const auto self = weak.lock();
      if (!self) co_return;
      if (self->contentPhaseRunning()) {
        self->resendDue_ = true;
      } else {
        self->resendUnsent();
      }
      co_return;
    }
    try {
      co_await platform::sleep(kResendInterval);
    } catch (const std::exception&) {
      co_return;  // cancelled with the store
    }
  }
}

std::optional<std::string> ProjectStoreImpl::listedProjectOfPost(const DotwellPost& post) {
  if (post.remoteId.empty()) return std::nullopt;
  auto& bridge = *options_.bridge;
  for (const auto& id : bridge.myProjectIds().ids) {
    if (discardedProjectIds_.contains(id)) continue;
    if (bridge.libraryProject(id).parentPostId == post.remoteId) return id;
  }
  return std::nullopt;
}

bool ProjectStoreImpl::hasUnlistedCreation() {
  const auto listed = options_.bridge->myProjectIds().ids;
  const auto isListed = [&](const std::string& id) {
    return std::find(listed.begin(), listed.end(), id) != listed.end();
  };
  for (const auto& [drawingId, projectId] : pendingFork_)
    if (!location_.contains(drawingId) && !isListed(projectId)) return true;
  for (const auto& [drawingId, entry] : journaled_) {
    if (location_.contains(drawingId) || pendingFork_.contains(drawingId)) continue;
    if (entry.kind != PendingSaveKind::update && !isListed(entry.targetProjectId)) return true;
  }
  return false;
}

void ProjectStoreImpl::checkCreationsLater() {
  if (creationCheckScheduled_) return;
  creationCheckScheduled_ = true;
  platform::Clock::shared().schedule(kResendInterval, platform::mainExecutor(), [weak = weak_from_this()] {
    const auto self = weak.lock();
    if (!self) return;
    self->creationCheckScheduled_ = false;
    if (self->projectedOnce_.get() && self->hasUnlistedCreation()) {
      savesLog().info("[ProjectStore] a new project did not reach the library; sending it when the services answer");
      self->resendWhenServicesAnswer();
    }
  });
}

void ProjectStoreImpl::resendUnsent() {
  resendDue_ = false;
  auto& bridge = *options_.bridge;
  const auto listed = bridge.myProjectIds().ids;
  const auto isListed = [&](const std::string& id) {
    return std::find(listed.begin(), listed.end(), id) != listed.end();
  };
  std::set<std::string> forked;
  const auto entries = journaled_;
  std::size_t sent = 0;
  for (const auto& [drawingId, entry] : entries) {
    if (!journaled_.contains(drawingId) || awaitingSyncedList_.contains(drawingId)) continue;
    if (discardedProjectIds_.contains(entry.targetProjectId)) continue;
    std::string holder;
    if (const auto it = location_.find(drawingId); it != location_.end()) {
      holder = it->second.projectId;
    } else if (const auto fork = pendingFork_.find(drawingId); fork != pendingFork_.end() && isListed(fork->second)) {
      holder = fork->second;
    } else if (!entry.targetProjectId.empty() && isListed(entry.targetProjectId)) {
      holder = entry.targetProjectId;
    } else if (const auto post = entry.save.sourcePostLocalId ? bridge.postByLocalId(*entry.save.sourcePostLocalId)
                                                              : std::nullopt) {
      // The fork may be on the account under another id (its answer was never stored): looked
      // up there, not made again; every page its pending fork named now names that project.
      if (const auto project = listedProjectOfPost(*post)) {
        holder = *project;
        if (const auto pending = pendingFork_.find(drawingId); pending != pendingFork_.end()) {
          const std::string unlisted = pending->second;
          for (auto& [page, projectId] : pendingFork_)
            if (projectId == unlisted) projectId = holder;
        }
      }
    }
    if (!holder.empty()) {
      const auto held = savedProject(holder);
      if (held->synced && detail::carries(held->project, entry)) {
        journal_.remove(drawingId);
        journaled_.erase(drawingId);
        continue;
      }
      if (!location_.contains(drawingId) && !pendingFork_.contains(drawingId)) pendingFork_[drawingId] = holder;
      performSave(entry.save, std::nullopt, entry.savedAt, true);
      ++sent;
      continue;
    }
    // On the account under no project: its fork or creation again, under the id it was made with.
    const auto fork = pendingFork_.find(drawingId);
    const std::string projectId = fork != pendingFork_.end() ? fork->second : entry.targetProjectId;
    if (projectId.empty() || creationResends_[projectId] >= kMaxForkResends) continue;
    if (!forked.contains(projectId)) ++creationResends_[projectId];
    if (fork != pendingFork_.end()) {
      if (!entry.save.sourcePostLocalId) continue;
      if (forked.insert(projectId).second) bridge.createProjectFromPostWithId(*entry.save.sourcePostLocalId, projectId);
      performSave(entry.save, std::nullopt, entry.savedAt, true);
    } else {
      forked.insert(projectId);
      performSave(entry.save, projectId, entry.savedAt, true);
    }
    ++sent;
  }
  // A fork made before play that no save has reached yet is made again too.
  for (auto& [drawingId, projectId] : pendingFork_) {
    if (isListed(projectId) || forked.contains(projectId) || creationResends_[projectId] >= kMaxForkResends) continue;
    const auto post = prePlayForkPosts_.find(projectId);
    if (post == prePlayForkPosts_.end()) continue;
    if (const auto found = bridge.postByLocalId(post->second)) {
      if (const auto listedProject = listedProjectOfPost(*found)) {
        projectId = *listedProject;
        continue;
      }
    }
    ++creationResends_[projectId];
    forked.insert(projectId);
    bridge.createProjectFromPostWithId(post->second, projectId);
  }
  if (sent > 0 || !forked.empty())
    savesLog().info("[ProjectStore] the services answer: {} save(s) and {} new project(s) sent again", sent,
                    forked.size());
}

}  // namespace dotwell
