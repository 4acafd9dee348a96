// The project lifecycle (forking before play, discarding) and the queries screens ask of the
// store: project of a drawing, post link, save state of a post, next unfinished book pages and the
// profile's projects.
#include <Saves/ProjectStoreImpl.h>

#include <Saves/ProjectStoreDetail.h>
#include <Saves/ProjectSummaryStore.h>
#include <Saves/SavesLog.h>

#include <Content/ProjectData.h>

#include <Platform/Core/RunLoop.h>

#include <algorithm>

namespace dotwell {

// A located project wins over a pending fork when the drawing is in both maps. Callers that must
// also see a fork not located yet come through here; projectIdForDrawing leaves forks out.
std::optional<std::string> ProjectStoreImpl::projectOfDrawing(const std::string& drawingId) const {
  if (const auto it = location_.find(drawingId); it != location_.end()) return it->second.projectId;
  if (const auto it = pendingFork_.find(drawingId); it != pendingFork_.end()) return it->second;
  return std::nullopt;
}

void ProjectStoreImpl::prepareProjectForPlay(const std::string& drawingId,
                                             const std::optional<std::string>& postLocalId) {
  platform::assertOnMainLoop();
  // Makes a repeated call harmless: a drawing that already has a project or a fork never gets a
  // second one.
  if (location_.contains(drawingId) || pendingFork_.contains(drawingId)) return;
  if (!postLocalId) return;
  auto& bridge = *options_.bridge;
  const std::string projectId = bridge.createProjectFromPost(*postLocalId);
  pendingFork_[drawingId] = projectId;
  // Keyed by project, so resendUnsent can make the fork again from its post even when no save has
  // reached it.
  prePlayForkPosts_[projectId] = *postLocalId;
  checkCreationsLater();
  if (const auto post = bridge.postByLocalId(*postLocalId); post && post->isBook) {
    // All pages of a book share one fork. Opening page b of a book a, b, c maps all three to the
    // same project, so preparing a or c later stops at the check above. The entry for drawingId
    // itself stays even if it is not among the page ids.
    for (const auto& page : post->drawings) pendingFork_[page.id] = projectId;
  }
}

void ProjectStoreImpl::archiveProject(const std::string& drawingId) {
  platform::assertOnMainLoop();
  const auto projectId = projectOfDrawing(drawingId);
  if (!projectId) {
    // With no project there is only a local record to drop, and records_ is set only if it holds
    // one.
    if (records_.get().contains(drawingId)) {
      auto next = records_.get();
      next.erase(drawingId);
      records_.set(std::move(next));
    }
    return;
  }
  const std::string p = *projectId;
  discardedProjectIds_.insert(p);
  // Kept across launches, so a project that comes back (a replayed creation, a list the
  // library has not pruned yet) is archived again instead of shown.
  journal_.writeDiscarded(discardedProjectIds_);
  // Marked before the bridge call, so rearchiveReappeared does not archive the project a second
  // time if it is still listed. Unlike the discarded ids, this set is not written to the journal
  // here.
  rearchivedProjectIds_.insert(p);
  projectSubs_.erase(p);
  options_.bridge->executeProjectArchive(p);

  // The ids are gathered before the maps are erased, because those maps are the only link used
  // here from the project to its journal entries and records. A set, since a drawing may be in
  // both maps.
  std::set<std::string> gone;
  for (const auto& [id, where] : location_)
    if (where.projectId == p) gone.insert(id);
  for (const auto& [id, fork] : pendingFork_)
    if (fork == p) gone.insert(id);
  std::erase_if(location_, [&p](const auto& entry) { return entry.second.projectId == p; });
  std::erase_if(pendingFork_, [&p](const auto& entry) { return entry.second == p; });
  for (const auto& id : gone) {
    // The entry leaves memory and the journal together; left in either, the save of a discarded
    // project would still be waiting to be sent.
    if (journaled_.erase(id) > 0) journal_.remove(id);
  }
  auto next = records_.get();
  for (const auto& id : gone) next.erase(id);
  records_.set(std::move(next));
  if (summaryInputs_.get().contains(p)) {
    auto inputs = summaryInputs_.get();
    inputs.erase(p);
    summaryInputs_.set(std::move(inputs));
  }
}

void ProjectStoreImpl::rearchiveReappeared(const std::vector<std::string>& ids) {
  for (const auto& id : ids) {
    // Each discarded id is archived again at most once while it stays in rearchivedProjectIds_.
    // With B discarded, a list of A and B archives B the first time and skips it the next.
    if (!discardedProjectIds_.contains(id) || rearchivedProjectIds_.contains(id)) continue;
    rearchivedProjectIds_.insert(id);
    savesLog().info("[ProjectStore] a discarded project is listed again; archiving it again");
    options_.bridge->executeProjectArchive(id);
  }
}

std::optional<std::string> ProjectStoreImpl::projectIdForDrawing(const std::string& drawingId) const {
  platform::assertOnMainLoop();
  if (const auto it = location_.find(drawingId); it != location_.end()) return it->second.projectId;
  return std::nullopt;
}

ProjectLink ProjectStoreImpl::projectForDrawing(const std::string& drawingId) const {
  platform::assertOnMainLoop();
  const auto projectId = projectOfDrawing(drawingId);
  if (!projectId) return {};
  // The summary answers without reading the project through the bridge; a project that has no
  // summary yet, such as a new fork, is read below.
  if (const auto it = summaryInputs_.get().find(*projectId); it != summaryInputs_.get().end())
    return {.parentPostId = it->second.parentPostId, .isBook = it->second.isBook};
  const DotwellProject project = options_.bridge->projectByLocalId(*projectId);
  return {.parentPostId = project.parentPostId, .isBook = project.isBook};
}

SaveStateFlags ProjectStoreImpl::saveStateFlags(const std::string& postId) const {
  platform::assertOnMainLoop();
  const auto& all = records_.get();
  const auto recordIt = all.find(postId);
  const bool recordDone = recordIt != all.end() && recordIt->second->complete;
  const ProjectSummaryInput* input = nullptr;
  // The inputs are keyed by project, so the post is found by a scan, and the first project naming
  // it as parent decides.
  for (const auto& [projectId, candidate] : summaryInputs_.get()) {
    if (candidate.parentPostId && *candidate.parentPostId == postId) {
      input = &candidate;
      break;
    }
  }
  if (!input) {
    if (recordIt == all.end()) return {};
    return {.hasSave = true, .firstPageDone = recordDone, .lastPageDone = recordDone};
  }
  // front() and back() below need at least one status. Without any, the record kept under the
  // post's id decides both flags.
  if (input->saveStatuses.empty()) return {.hasSave = true, .firstPageDone = recordDone, .lastPageDone = recordDone};
  // Statuses of done, open, open give a first page done and a last page not done. With a single
  // status both flags read the same element, and a complete record sets both.
  return {.hasSave = true,
          .firstPageDone = input->saveStatuses.front() == save_status::kDone || recordDone,
          .lastPageDone = input->saveStatuses.back() == save_status::kDone || recordDone};
}

std::vector<GameSaveRecord> ProjectStoreImpl::nextUnfinishedPages(const std::string& drawingId,
                                                                  std::int64_t count) const {
  platform::assertOnMainLoop();
  // Needed by the stop test at the end: it compares for equality after a push, so a count of 0
  // would never match and every open page would come back.
  if (count < 1) return {};
  const auto projectId = projectOfDrawing(drawingId);
  if (!projectId) return {};
  const DotwellProject project = options_.bridge->projectByLocalId(*projectId);
  const auto inputIt = summaryInputs_.get().find(*projectId);
  const bool isBook = (inputIt != summaryInputs_.get().end() && inputIt->second.isBook) || project.isBook;
  if (!isBook) return {};
  const auto& all = records_.get();
  std::vector<GameSaveRecord> pages;
  // The project lists no drawings, so the pages come from the located records, ordered by their
  // page; located drawings without a record are skipped.
  if (project.drawings.empty()) {
    std::vector<std::pair<std::int64_t, GameSaveRecord>> located;
    for (const auto& [id, where] : location_) {
      if (where.projectId != *projectId) continue;
      if (const auto it = all.find(id); it != all.end()) located.emplace_back(where.page, *it->second);
    }
    std::sort(located.begin(), located.end(), pageOrder);
    for (auto& [page, record] : located) pages.push_back(std::move(record));
  } else {
    for (std::size_t i = 0; i < project.drawings.size(); ++i) {
      const DrawingRaw& drawing = project.drawings[i];
      // The store's own record wins over the save inside the project.
      if (const auto it = all.find(drawing.id); it != all.end()) {
        pages.push_back(*it->second);
        continue;
      }
      // There may be fewer saves than drawings. With 5 drawings and 2 saves, the last three pages
      // get no save, a progress of 0, and so count as unfinished.
      const MurraSave* save = i < project.saves.size() ? &project.saves[i] : nullptr;
      GameSaveRecord record;
      record.drawingId = drawing.id;
      record.drawing = drawing;
      record.paintedIndices = paintedIndices(save ? save->progression : std::nullopt, drawing.matrix);
      record.progress = save ? save->completion : 0;
      record.complete = record.progress >= 1.0;
      record.lastEdit = project.updatedAt;
      record.origin = project.originType;
      pages.push_back(std::move(record));
    }
  }
  // Counts from the start of the book, not from drawingId's page, so that drawing can be in the
  // result too. With a count of 2 and pages done, open, done, open, open, the second and fourth
  // are returned.
  std::vector<GameSaveRecord> open;
  for (auto& page : pages) {
    if (page.complete) continue;
    open.push_back(std::move(page));
    if (static_cast<std::int64_t>(open.size()) == count) break;
  }
  return open;
}

std::vector<GameSaveRecord> ProjectStoreImpl::bookPagesQuery(const std::string& drawingId, std::int64_t count) const {
  return nextUnfinishedPages(drawingId, count);
}

std::map<std::string, SummaryStatus> ProjectStoreImpl::summaries() const {
  // The shared summary store can be absent; the result is then an empty map.
  const auto summary = ProjectSummaryStore::shared();
  return summary ? summary->summaries() : std::map<std::string, SummaryStatus>{};
}

std::vector<ProfileProjectRecord> ProjectStoreImpl::profileProjectRecords() const {
  platform::assertOnMainLoop();
  std::map<std::string, std::vector<std::pair<std::int64_t, GameSaveRecord>>> byProject;
  for (const auto& [drawingId, record] : records_.get()) {
    const auto it = location_.find(drawingId);
    // A record whose drawing is not located, for example one known only by a pending fork, is left
    // out.
    if (it == location_.end()) continue;
    // The record is copied here, so sorting and moving it further down leaves the store's records
    // untouched.
    byProject[it->second.projectId].emplace_back(it->second.page, *record);
  }
  std::vector<ProfileProjectRecord> out;
  for (const auto& [projectId, input] : summaryInputs_.get()) {
    auto it = byProject.find(projectId);
    // A project appears only if it has both a summary input and at least one located record.
    if (it == byProject.end() || it->second.empty()) continue;
    std::sort(it->second.begin(), it->second.end(), pageOrder);
    ProfileProjectRecord project{.projectId = projectId,
                                 .parentPostId = input.parentPostId,
                                 .isBook = input.isBook,
                                 .title = input.title,
                                 .pages = {},
                                 .saveStatuses = input.saveStatuses};
    for (auto& [page, record] : it->second) project.pages.push_back(std::move(record));
    out.push_back(std::move(project));
  }
  return out;
}

}  // namespace dotwell
