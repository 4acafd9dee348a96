// The store object, its start and the projection: the membership phase, the content phase, the
// live updates of single projects and the wait for the first projection.
#include <Saves/ProjectStoreImpl.h>

#include <Saves/ProjectStoreDetail.h>
#include <Saves/SavesLog.h>
#include <Saves/ToolDiscovery.h>

#include <Content/ProjectData.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Core/SerialQueue.h>
#include <Platform/Storage/Container.h>
#include <Platform/Vendors/CrashReporter.h>

#include <algorithm>
#include <thread>

namespace dotwell {

using namespace std::chrono_literals;
namespace detail = project_store_detail;

struct ProjectStoreImpl::ContentResult {
  // In: what the membership phase hands over.
  Records records;
  std::map<std::string, Location> location;
  SummaryInputs summaries;
  std::vector<std::pair<std::string, LibraryProject>> pairs;
  std::set<std::string> historical;
  std::int64_t generation = 0;
  std::vector<std::string> incoming;
  bool syncing = false;
  // Out: the converted projects, in id-list order, and what they finished of historical projects.
  std::vector<std::pair<std::string, DotwellProject>> converted;
  std::set<std::string> newlyCompletedHistorical;
  /// The projects read with actions still pending in the library.
  std::set<std::string> unsynced;
  /// (project, drawing): a project that lost a drawing to another one holding more of it.
  std::vector<std::pair<std::string, std::string>> outdone;
};

namespace {

/// Each listed project's place in the id list.
std::map<std::string, std::size_t> projectStoreListPositions(const std::vector<std::string>& ids) {
  std::map<std::string, std::size_t> positions;
  for (std::size_t i = 0; i < ids.size(); ++i) positions[ids[i]] = i;
  return positions;
}

/// Whether `drawingId` stays with the project that holds it rather than going to `projectId`
/// (whose record of it is `candidate`): of two projects holding one drawing, the one with more
/// progress keeps it, so a second fork of one post (made while the first was not known, and
/// often empty) never hides the cells of the first; on a tie the later one in the list does (a
/// project not listed counts as the first).
bool projectStoreKeepsHeld(const std::map<std::string, ProjectStoreImpl::Location>& location,
                           const ProjectStore::Records& records, const std::map<std::string, std::size_t>& positions,
                           const std::string& drawingId, const std::string& projectId,
                           const GameSaveRecord& candidate) {
  const auto held = location.find(drawingId);
  if (held == location.end() || held->second.projectId == projectId) return false;
  if (const auto it = records.find(drawingId); it != records.end() && it->second) {
    const GameSaveRecord& current = *it->second;
    if (current.complete != candidate.complete) return current.complete;
    if (current.paintedIndices.size() != candidate.paintedIndices.size())
      return current.paintedIndices.size() > candidate.paintedIndices.size();
  }
  const auto positionOf = [&](const std::string& id) {
    const auto it = positions.find(id);
    return it == positions.end() ? std::size_t{0} : it->second;
  };
  return positionOf(held->second.projectId) > positionOf(projectId);
}

}  // namespace

std::filesystem::path ProjectStoreImpl::defaultJournalFolder() {
  return platform::Container::shared().applicationSupport() / "pending_saves";
}

std::shared_ptr<ProjectStoreImpl> ProjectStoreImpl::make(Options options) {
  std::shared_ptr<ProjectStoreImpl> store(new ProjectStoreImpl(std::move(options)));
  store->start();
  return store;
}

ProjectStoreImpl::ProjectStoreImpl(Options options) : options_(std::move(options)), journal_(options_.journalFolder) {
  journaled_ = journal_.loadAll();
  discardedProjectIds_ = journal_.loadDiscarded();
}

ProjectStoreImpl::~ProjectStoreImpl() {
  if (resendCycle_.isValid()) resendCycle_.cancel();
  idsSubscription_.cancel();
  projectSubs_.clear();
  if (contentPhase_.isValid()) {
    contentPhase_.cancel();
    contentPhase_.join(std::chrono::seconds(10));
  }
}

void ProjectStoreImpl::start() {
  platform::assertOnMainLoop();
  std::weak_ptr<ProjectStoreImpl> weak = weak_from_this();
  idsSubscription_ = options_.bridge->myProjectIdsPublisher()
                         .receiveOn(platform::mainExecutor())
                         .sink([weak](const std::vector<std::string>& ids) {
                           if (const auto self = weak.lock()) self->rebuildProjection(ids);
                         });
}

const ProjectStore::Records& ProjectStoreImpl::records() const { return records_.get(); }
platform::Publisher<ProjectStore::Records> ProjectStoreImpl::recordsPublisher() const { return records_.publisher(); }
const ProjectStore::SummaryInputs& ProjectStoreImpl::summaryInputs() const { return summaryInputs_.get(); }
platform::Publisher<ProjectStore::SummaryInputs> ProjectStoreImpl::summaryInputsPublisher() const {
  return summaryInputs_.publisher();
}
bool ProjectStoreImpl::projectedOnce() const { return projectedOnce_.get(); }

void ProjectStoreImpl::writeDiagnostics(std::string_view phase, std::size_t incomingCount, bool syncing,
                                        std::int64_t generation) {
  auto& reporter = platform::vendors::CrashReporter::shared();
  if (!reporter.isConfigured()) return;
  reporter.setCustomKeysAndValues({
      {"murra_projection_phase", std::string(phase)},
      {"murra_incoming_project_count", static_cast<std::int64_t>(incomingCount)},
      {"murra_record_count", static_cast<std::int64_t>(records_.get().size())},
      {"murra_summary_count", static_cast<std::int64_t>(summaryInputs_.get().size())},
      {"murra_syncing", syncing},
      {"murra_projection_generation", generation},
  });
}

void ProjectStoreImpl::discoverTools() {
  const auto discovery = options_.toolDiscovery ? options_.toolDiscovery : ToolDiscovery::shared();
  if (discovery) discovery->discoverToolsForProgress(static_cast<std::int64_t>(historicalCompletedDrawingIds_.size()));
}

void ProjectStoreImpl::dropLocatedForks() {
  std::erase_if(pendingFork_, [this](const auto& entry) { return location_.contains(entry.first); });
}

void ProjectStoreImpl::rebuildProjection(const std::vector<std::string>& ids) {
  platform::assertOnMainLoop();
  rearchiveReappeared(ids);
  std::vector<std::string> incoming;
  for (const auto& id : ids)
    if (!discardedProjectIds_.contains(id)) incoming.push_back(id);
  const std::set<std::string> incomingSet(incoming.begin(), incoming.end());

  const bool syncing = !options_.bridge->myProjectIds().synced;
  Records baseRecords;
  std::map<std::string, Location> baseLocation;
  if (syncing) {
    // A partial list (a fetch still running) drops nothing.
    baseRecords = records_.get();
    baseLocation = location_;
  } else {
    for (const auto& [drawingId, where] : location_) {
      if (!incomingSet.contains(where.projectId)) continue;
      baseLocation.emplace(drawingId, where);
      if (const auto it = records_.get().find(drawingId); it != records_.get().end()) baseRecords.emplace(*it);
    }
  }
  std::set<std::string> located;
  for (const auto& [drawingId, where] : baseLocation) located.insert(where.projectId);
  std::vector<std::string> newIds;
  for (const auto& id : incoming)
    if (!located.contains(id)) newIds.push_back(id);

  const auto native = options_.bridge->nativeCreatedProjectIds();
  for (const auto& id : newIds)
    if (!native.contains(id)) historicalProjectIds_.insert(id);
  const std::int64_t generation = ++projectionGeneration_;
  writeDiagnostics("rebuild_started", incoming.size(), syncing, generation);

  if (!newIds.empty()) {
    auto work = std::make_shared<ContentResult>();
    for (const auto& id : newIds) {
      work->pairs.emplace_back(id, options_.bridge->libraryProject(id));
      if (!work->pairs.back().second.synced) work->unsynced.insert(id);
    }
    if (syncing) {
      work->summaries = summaryInputs_.get();
    } else {
      for (const auto& [projectId, input] : summaryInputs_.get())
        if (incomingSet.contains(projectId)) work->summaries.emplace(projectId, input);
    }
    work->records = std::move(baseRecords);
    work->location = std::move(baseLocation);
    work->historical = historicalProjectIds_;
    work->generation = generation;
    work->incoming = std::move(incoming);
    work->syncing = syncing;
    std::size_t workers = options_.contentWorkers;
    if (workers == 0) {
      const auto cores = static_cast<std::size_t>(std::max(1u, std::thread::hardware_concurrency()));
      workers = std::max<std::size_t>(cores > 2 ? cores - 2 : 0, 2);
    }
    // A newer phase supersedes this one: the older one stops at its next suspension.
    if (contentPhase_.isValid()) contentPhase_.cancel();
    contentPhase_ = platform::spawn(platform::mainExecutor(),
                                    runContentPhase(weak_from_this(), std::move(work), workers));
    return;
  }

  location_ = std::move(baseLocation);
  if (!syncing && baseRecords.size() != records_.get().size()) records_.set(std::move(baseRecords));
  dropLocatedForks();
  syncProjectSubscriptions(incoming);
  const bool first = !projectedOnce_.get();
  if (first) projectedOnce_.set(true);
  writeDiagnostics("membership_published", incoming.size(), syncing, generation);
  if (first) replayJournal();
  replayAwaitingSyncedList();
  if (resendDue_) resendUnsent();
}

platform::Task<void> ProjectStoreImpl::runContentPhase(std::weak_ptr<ProjectStoreImpl> weak,
                                                       std::shared_ptr<ContentResult> work, std::size_t workers) {
  const std::size_t total = work->pairs.size();
  const std::size_t chunk = (total + workers - 1) / workers;
  std::vector<platform::TaskHandle<std::vector<std::pair<std::string, DotwellProject>>>> children;
  for (std::size_t begin = 0; begin < total; begin += chunk) {
    const std::size_t end = std::min(total, begin + chunk);
    std::vector<std::pair<std::string, LibraryProject>> slice(std::make_move_iterator(work->pairs.begin() + begin),
                                                              std::make_move_iterator(work->pairs.begin() + end));
    children.push_back(platform::spawn(platform::ioPool(), detail::convertProjects(std::move(slice))));
  }
  // Applied in id-list order, whatever order the chunks finish in: of two projects holding one
  // drawing, the later one in the list wins, every time.
  for (auto& child : children) {
    auto converted = co_await child.value();
    for (auto& pair : converted) work->converted.push_back(std::move(pair));
  }
  // A project read again because it located nothing (it lost its drawings to a later project in
  // the list) must not take them back from a project this phase did not read.
  const auto listPosition = projectStoreListPositions(work->incoming);
  for (const auto& [projectId, project] : work->converted) {
    work->summaries[projectId] = detail::digestOf(project);
    for (std::size_t i = 0; i < project.drawings.size(); ++i) {
      auto record = detail::projectDrawingRecord(project, i);
      if (!record) continue;
      const std::string drawingId = record->drawingId;
      if (projectStoreKeepsHeld(work->location, work->records, listPosition, drawingId, projectId, *record)) {
        work->outdone.emplace_back(projectId, drawingId);
        continue;
      }
      if (const auto held = work->location.find(drawingId);
          held != work->location.end() && held->second.projectId != projectId)
        work->outdone.emplace_back(held->second.projectId, drawingId);
      if (record->complete && work->historical.contains(projectId)) work->newlyCompletedHistorical.insert(drawingId);
      work->records[drawingId] = std::move(record);
      work->location[drawingId] = Location{projectId, static_cast<std::int64_t>(i)};
    }
  }
  const auto self = weak.lock();
  if (!self) co_return;
  self->applyProjectedContent(*work);
}

void ProjectStoreImpl::applyProjectedContent(ContentResult& result) {
  platform::assertOnMainLoop();
  if (result.generation != projectionGeneration_) return;
  std::set<std::string> drop;
  for (const auto& [drawingId, where] : result.location)
    if (discardedProjectIds_.contains(where.projectId)) drop.insert(drawingId);
  for (const auto& id : drop) {
    result.records.erase(id);
    result.location.erase(id);
  }
  for (const auto& id : discardedProjectIds_) result.summaries.erase(id);
  for (const auto& [projectId, project] : result.converted)
    if (!discardedProjectIds_.contains(projectId))
      settleJournal(projectId, project, !result.unsynced.contains(projectId));
  // A save the library does not show yet is newer than what it shows: its record stays.
  for (const auto& [drawingId, entry] : journaled_) {
    if (const auto it = records_.get().find(drawingId);
        it != records_.get().end() && result.records.contains(drawingId))
      result.records[drawingId] = it->second;
  }
  location_ = std::move(result.location);
  records_.set(std::move(result.records));
  summaryInputs_.set(std::move(result.summaries));
  historicalCompletedDrawingIds_.insert(result.newlyCompletedHistorical.begin(), result.newlyCompletedHistorical.end());
  discoverTools();
  dropLocatedForks();
  std::vector<std::string> subscribe;
  for (const auto& id : result.incoming)
    if (!discardedProjectIds_.contains(id)) subscribe.push_back(id);
  syncProjectSubscriptions(subscribe);
  for (const auto& [projectId, drawingId] : result.outdone) {
    const auto winner = location_.find(drawingId);
    const auto record = records_.get().find(drawingId);
    if (winner == location_.end() || winner->second.projectId == projectId || record == records_.get().end()) continue;
    retireDuplicate(projectId, *record->second);
  }
  const bool first = !projectedOnce_.get();
  if (first) projectedOnce_.set(true);
  writeDiagnostics("content_published", result.incoming.size(), result.syncing, result.generation);
  if (first) replayJournal();
  replayAwaitingSyncedList();
  if (resendDue_) resendUnsent();
}

void ProjectStoreImpl::syncProjectSubscriptions(const std::vector<std::string>& ids) {
  listPosition_ = projectStoreListPositions(ids);
  std::map<std::string, platform::AnyCancellable> next;
  std::weak_ptr<ProjectStoreImpl> weak = weak_from_this();
  for (const auto& id : ids) {
    if (next.contains(id)) continue;
    if (auto it = projectSubs_.find(id); it != projectSubs_.end()) {
      next.emplace(id, std::move(it->second));
      continue;
    }
    // The bridge's publishers may tell the current value twice in a row (when obtained, and when
    // the library's observation starts): a repeat is not decoded again.
    next.emplace(id, options_.bridge->libraryProjectPublisher(id)
                         .removeDuplicates()
                         .receiveOn(murraDecodeQueue().executor())
                         .map([](const LibraryProject& raw) {
                           return std::make_shared<const DecodedProject>(
                               DecodedProject{raw.type, raw.data, DotwellProject::fromLibraryProject(raw), raw.synced});
                         })
                         .receiveOn(platform::mainExecutor())
                         .sink([weak, id](const std::shared_ptr<const DecodedProject>& update) {
                           if (const auto self = weak.lock()) self->applyProjectUpdate(id, update);
                         }));
  }
  // Handles of ids no longer listed end their subscriptions here.
  projectSubs_ = std::move(next);
}

void ProjectStoreImpl::applyProjectUpdate(const std::string& projectId,
                                          const std::shared_ptr<const DecodedProject>& update) {
  platform::assertOnMainLoop();
  if (discardedProjectIds_.contains(projectId)) return;
  const DotwellProject& project = update->project;
  // A project saved to lately: its new text is decoded already, so the next save need not.
  if (std::any_of(keptProjects_.begin(), keptProjects_.end(),
                  [&](const auto& kept) { return kept.first == projectId; }))
    keepDecoded(projectId, update);
  settleJournal(projectId, project, update->synced);
  Records changed;
  std::vector<std::pair<std::string, std::string>> outdone;
  for (std::size_t i = 0; i < project.drawings.size(); ++i) {
    auto record = detail::projectDrawingRecord(project, i);
    if (!record) continue;
    // The list's rule holds for live updates too: a project that lost the drawing to a later one
    // does not take it back (its first value after subscribing comes before the later project's).
    if (projectStoreKeepsHeld(location_, records_.get(), listPosition_, record->drawingId, projectId, *record)) {
      outdone.emplace_back(projectId, record->drawingId);
      continue;
    }
    if (const auto held = location_.find(record->drawingId);
        held != location_.end() && held->second.projectId != projectId)
      outdone.emplace_back(held->second.projectId, record->drawingId);
    location_[record->drawingId] = Location{projectId, static_cast<std::int64_t>(i)};
    const auto& current = records_.get();
    const auto it = current.find(record->drawingId);
    if (it != current.end() && detail::sameProjection(*it->second, *record)) continue;
    // A save the library does not show yet is newer than this state: its record stays.
    if (it != current.end() && journaled_.contains(record->drawingId)) continue;
    if (record->complete && historicalProjectIds_.contains(projectId))
      historicalCompletedDrawingIds_.insert(record->drawingId);
    changed[record->drawingId] = std::move(record);
  }
  if (!changed.empty()) {
    auto next = records_.get();
    for (auto& [drawingId, record] : changed) next[drawingId] = std::move(record);
    records_.set(std::move(next));
  }
  discoverTools();
  auto digest = detail::digestOf(project);
  const auto& inputs = summaryInputs_.get();
  if (const auto it = inputs.find(projectId); it == inputs.end() || !(it->second == digest)) {
    auto next = inputs;
    next[projectId] = std::move(digest);
    summaryInputs_.set(std::move(next));
  }
  dropLocatedForks();
  for (const auto& [loser, drawingId] : outdone) {
    const auto record = records_.get().find(drawingId);
    if (record != records_.get().end() && location_.at(drawingId).projectId != loser)
      retireDuplicate(loser, *record->second);
  }
}

void ProjectStoreImpl::retireDuplicate(const std::string& projectId, const GameSaveRecord& winner) {
  if (discardedProjectIds_.contains(projectId) || !winner.parentPostId || winner.parentPostId->empty()) return;
  const auto decoded = savedProject(projectId);
  const DotwellProject& project = decoded->project;
  // Only a second project of the winner's own post, which holds nothing the winner lacks: any
  // other project (a book, a creation of the user's) is the user's to keep.
  if (project.isBook || project.drawings.size() != 1 || project.parentPostId != winner.parentPostId) return;
  const auto record = detail::projectDrawingRecord(project, 0);
  if (!record) return;
  std::vector<std::int64_t> own = record->paintedIndices;
  std::vector<std::int64_t> kept = winner.paintedIndices;
  std::sort(own.begin(), own.end());
  std::sort(kept.begin(), kept.end());
  if ((record->complete && !winner.complete) || !std::includes(kept.begin(), kept.end(), own.begin(), own.end()))
    return;
  savesLog().warning("[ProjectStore] project {} is a second project of post {} with {} of the {} cells; retired",
                     projectId, *winner.parentPostId, own.size(), kept.size());
  discardedProjectIds_.insert(projectId);
  journal_.writeDiscarded(discardedProjectIds_);
  rearchivedProjectIds_.insert(projectId);
  // Its subscription may be the one delivering now: let go of it on the loop's next turn.
  platform::post(platform::mainExecutor(), [weak = weak_from_this(), projectId] {
    if (const auto self = weak.lock()) self->projectSubs_.erase(projectId);
  });
  std::erase_if(pendingFork_, [&projectId](const auto& entry) { return entry.second == projectId; });
  if (summaryInputs_.get().contains(projectId)) {
    auto inputs = summaryInputs_.get();
    inputs.erase(projectId);
    summaryInputs_.set(std::move(inputs));
  }
  options_.bridge->executeProjectArchive(projectId);
}

platform::Task<void> ProjectStoreImpl::waitUntilLoaded(double timeoutSeconds) {
  platform::assertOnMainLoop();
  if (!(timeoutSeconds > 0)) co_return;
  auto self = shared_from_this();
  const auto loaded = [&self] { return self->projectedOnce_.get() && !self->records_.get().empty(); };
  if (loaded()) co_return;
  // The time that passed is read from the clock, and each poll falls due 50 ms after the one
  // before was due: a main loop busy drawing resumes every poll a little late, and counting polls
  // instead would stretch the 0.6 s and the time-out by all those delays.
  auto& clock = platform::Clock::shared();
  const auto started = clock.monotonicNow();
  const auto timeout = std::chrono::duration_cast<platform::Nanoseconds>(
      std::chrono::duration<double>(std::min(timeoutSeconds, 86400.0)));
  constexpr auto kPoll = std::chrono::nanoseconds(50ms);
  constexpr auto kEmptyLibrary = std::chrono::nanoseconds(600ms);
  for (platform::Nanoseconds due = kPoll;; due += kPoll) {
    try {
      co_await platform::sleep(std::max(platform::Nanoseconds(0), started + due - clock.monotonicNow()));
    } catch (const std::exception&) {
      co_return;  // a cancelled wait returns at once
    }
    const auto waited = clock.monotonicNow() - started;
    if (waited >= timeout || loaded()) co_return;
    if (waited >= kEmptyLibrary && self->projectedOnce_.get() && self->options_.bridge->myProjectIds().ids.empty())
      co_return;
    // A poll resumed later than the next one was due is the next one.
    while (started + due + kPoll <= clock.monotonicNow()) due += kPoll;
  }
}

namespace {

std::optional<BoardSaveStore::Record> boardRecord(const ProjectStore::Records& all, const std::string& drawingId) {
  const auto it = all.find(drawingId);
  if (it == all.end() || !it->second) return std::nullopt;
  return BoardSaveStore::Record{.paintedIndices = it->second->paintedIndices, .complete = it->second->complete};
}

}  // namespace

std::optional<BoardSaveStore::Record> ProjectStoreImpl::record(std::string_view drawingId) const {
  platform::assertOnMainLoop();
  return boardRecord(records_.get(), std::string(drawingId));
}

platform::Publisher<std::optional<BoardSaveStore::Record>> ProjectStoreImpl::recordChanges(
    std::string drawingId) const {
  // The records are delivered before they are stored, so the record is read from the delivered map.
  return records_.publisher().map([id = std::move(drawingId)](const Records& all) { return boardRecord(all, id); });
}

void ProjectStoreImpl::save(Progress progress) { upsertSave(std::move(progress)); }

}  // namespace dotwell
