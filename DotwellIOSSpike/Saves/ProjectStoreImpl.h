#pragma once
// `ProjectStoreImpl`: the one store of colouring saves. A save has no file of its own: every
// drawing the user colours belongs to a community project (one per single drawing, one per book)
// and its progress is the save at the drawing's index in that project's data. The store keeps an
// in-memory projection of the user's projects, rebuilt whenever the library's list of the user's
// project ids or one project changes: the records by drawing id, a digest per project, and where
// each drawing lives (project id, page).
//
// The projection has two phases. The membership phase (main loop) prunes what left a synced list
// and reads new projects from the library; the content phase converts them on the I/O pool in
// max(cores - 2, 2) chunks and applies them in id-list order, published only if no newer
// membership phase started meanwhile. Located projects then follow their own subscriptions.
//
// Saving writes the drawing's progress into its project through the bridge (an update, or a
// creation on a first save) and publishes the record at once. The projects saved to lately stay
// decoded, with the data text they were decoded from: while the library still holds that text
// (the live update of a save brings the new text, decoded off the main loop), a save decodes
// nothing. Before a save returns it is in the
// pending-saves journal; an entry leaves the journal once a projected project carries its
// progress, and at start what is left is replayed where the library holds neither the progress
// nor an action carrying it. Discarded project ids are kept across launches.
//
// What each of these mends, lost or split progress: without the journal a save the library never
// stored (a kill, a full disk) was lost; without the resend once the services answer, a save made
// offline reached the account only after a relaunch; a journaled creation is looked up on the
// account by its remote id before it is made again, and a second project of one post that holds
// nothing its winner lacks is retired, so a picture is not split over two projects; discards
// last, or a discarded project that came back showed again; and a project names the post's own
// drawing id and title, or the service refused its updates and the catalog could not link it.
//
// Lives on the main loop. Content phases hold the store weakly; destroying the store cancels and
// joins the one that runs.
#include <BoardModel/BoardSaveStore.h>
#include <Content/MurraBridge.h>
#include <Content/ProjectStore.h>
#include <Saves/PendingSaveJournal.h>

#include <Platform/Core/Published.h>
#include <Platform/Core/Task.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace dotwell {

class ToolDiscovery;

class ProjectStoreImpl final : public ProjectStore,
                               public BoardSaveStore,
                               public std::enable_shared_from_this<ProjectStoreImpl> {
 public:
  struct Options {
    /// The community bridge; required.
    std::shared_ptr<MurraBridge> bridge = nullptr;
    /// Where the pending-saves journal and the discarded ids live; required.
    std::filesystem::path journalFolder{};
    /// Told the number of finished drawings restored from the account; default: the shared one.
    std::shared_ptr<ToolDiscovery> toolDiscovery = nullptr;
    /// Content-phase chunks; 0 means max(processors - 2, 2).
    std::size_t contentWorkers = 0;
    /// Told, once until the journal can be written again, that a save could not be journaled (a
    /// full disk, or a journal the disk refuses otherwise): the store keeps it in memory and writes
    /// it as soon as it can.
    std::function<void()> onStorageFull = nullptr;
    /// Told when the saves kept in memory after `onStorageFull` are all journaled at last.
    std::function<void()> onSavesWritten = nullptr;
  };

  /// How often saves that could not be journaled are tried again.
  static constexpr std::chrono::seconds kJournalRetryInterval{5};

  /// While a save has not reached the account (a fork the services never answered, a save the
  /// full disk kept from the library), how often the store looks whether the services answer
  /// again; then it sends the save at once, in this session.
  static constexpr std::chrono::seconds kResendInterval{5};
  /// How often one project is forked again under its id in a session when the answered list
  /// still lacks it: a post the service refuses to fork is not asked for without end.
  static constexpr int kMaxForkResends = 3;

  /// The folder the app keeps the journal in: "pending_saves" in Application Support.
  static std::filesystem::path defaultJournalFolder();

  /// Creates the store and subscribes to the user's project ids; the first projection starts on
  /// the main loop's next turn.
  static std::shared_ptr<ProjectStoreImpl> make(Options options);
  ~ProjectStoreImpl() override;
  ProjectStoreImpl(const ProjectStoreImpl&) = delete;
  ProjectStoreImpl& operator=(const ProjectStoreImpl&) = delete;

  /// Where a projected drawing lives.
  struct Location {
    std::string projectId;
    std::int64_t page = 0;
    friend bool operator==(const Location&, const Location&) = default;
  };

  // ProjectStore
  const Records& records() const override;
  platform::Publisher<Records> recordsPublisher() const override;
  const SummaryInputs& summaryInputs() const override;
  platform::Publisher<SummaryInputs> summaryInputsPublisher() const override;
  bool projectedOnce() const override;
  platform::Task<void> waitUntilLoaded(double timeoutSeconds) override;
  void upsertSave(Save save) override;
  void restartDrawing(const std::string& drawingId) override;
  void prepareProjectForPlay(const std::string& drawingId, const std::optional<std::string>& postLocalId) override;
  void archiveProject(const std::string& drawingId) override;
  std::optional<std::string> projectIdForDrawing(const std::string& drawingId) const override;
  std::vector<GameSaveRecord> bookPagesQuery(const std::string& drawingId, std::int64_t count) const override;
  ProjectLink projectForDrawing(const std::string& drawingId) const override;
  SaveStateFlags saveStateFlags(const std::string& postId) const override;
  std::vector<ProfileProjectRecord> profileProjectRecords() const override;
  /// The installed summary store's merged map; none without one.
  std::map<std::string, SummaryStatus> summaries() const override;

  // BoardSaveStore
  std::optional<Record> record(std::string_view drawingId) const override;
  void save(Progress progress) override;
  platform::Publisher<std::optional<Record>> recordChanges(std::string drawingId) const override;

  /// The first `count` unfinished pages of the drawing's book project, in page order.
  std::vector<GameSaveRecord> nextUnfinishedPages(const std::string& drawingId, std::int64_t count) const;

  // Read by tests and by the summary store.
  const std::map<std::string, Location>& location() const { return location_; }
  const std::map<std::string, std::string>& pendingFork() const { return pendingFork_; }
  const std::set<std::string>& discardedProjectIds() const { return discardedProjectIds_; }
  const std::set<std::string>& historicalCompletedDrawingIds() const { return historicalCompletedDrawingIds_; }
  std::int64_t projectionGeneration() const { return projectionGeneration_; }
  platform::Publisher<bool> projectedOncePublisher() const { return projectedOnce_.publisher(); }
  /// Whether a content phase is converting projects now.
  bool contentPhaseRunning() const { return contentPhase_.isValid() && !contentPhase_.isDone(); }
  /// The saves still waiting for a project that carries them, by drawing id.
  const std::map<std::string, PendingSave>& pendingSaves() const { return journaled_; }
  /// The drawings whose latest save is held in memory only (the journal could not be written).
  const std::set<std::string>& unjournaledDrawings() const { return unjournaled_; }

  /// The membership phase for a list of project ids (also what each new list triggers).
  void rebuildProjection(const std::vector<std::string>& ids);

 private:
  explicit ProjectStoreImpl(Options options);
  void start();

  struct ContentResult;
  struct SavePlan;
  /// A library project decoded, with the type and data text it was decoded from.
  struct DecodedProject {
    std::string type;
    std::string data;
    DotwellProject project;
    /// The library's `synced`: its data is the service's.
    bool synced = true;
  };
  /// How many decoded projects saving keeps (the board saves one drawing at a time).
  static constexpr std::size_t kKeptProjects = 4;
  static platform::Task<void> runContentPhase(std::weak_ptr<ProjectStoreImpl> weak, std::shared_ptr<ContentResult> work,
                                              std::size_t workers);
  void applyProjectedContent(ContentResult& result);
  void syncProjectSubscriptions(const std::vector<std::string>& ids);
  void applyProjectUpdate(const std::string& projectId, const std::shared_ptr<const DecodedProject>& update);
  void writeDiagnostics(std::string_view phase, std::size_t incomingCount, bool syncing, std::int64_t generation);
  void discoverTools();
  void dropLocatedForks();

  // Saving.
  /// The library's project, decoded; from the kept ones when the library still holds their text.
  std::shared_ptr<const DecodedProject> savedProject(const std::string& projectId);
  /// Keeps `decoded` for the next save, newest first, at most `kKeptProjects`.
  void keepDecoded(const std::string& projectId, std::shared_ptr<const DecodedProject> decoded);
  SavePlan planSave(const Save& save, const std::optional<DotwellPost>& post,
                    const std::optional<std::string>& newProjectId);
  /// `upsertSave` and `restartDrawing`; a save `clearing` the drawing is never joined with stored cells.
  void saveProgress(Save save, bool clearing);
  /// The save itself; a new project gets `newProjectId` when given (a replayed creation). Without
  /// `send` it is only journaled and shown. `joinStored` marks the journaled save as made before the
  /// library was read (joined with the drawing's stored cells when it is replayed).
  void performSave(const Save& save, const std::optional<std::string>& newProjectId,
                   std::chrono::system_clock::time_point savedAt, bool send, bool joinStored = false);
  /// A journaled save made before the library was read, joined with the cells the library holds
  /// for its drawing (in the project that now holds it, or its target when `targetListed`).
  Save joinedWithLibrary(const PendingSave& entry, bool targetListed);
  /// What the library holds of a journaled save's drawing: in the project that now holds it, or
  /// its target when `targetListed`. No record when it holds nothing of it.
  struct LibraryCopy {
    std::string projectId{};
    std::chrono::system_clock::time_point updatedAt{};
    std::shared_ptr<const GameSaveRecord> record{};
  };
  LibraryCopy libraryCopyOf(const PendingSave& entry, bool targetListed);
  /// Whether the library's copy of the entry's drawing wins over the entry at the replay: the
  /// entry lacks cells the copy holds and was read from a damaged journal or is older than the
  /// copy. Then the entry is settled and the copy's record published; nothing is sent.
  bool givesWayToLibrary(const PendingSave& entry, bool targetListed);
  void publishLocalRecord(const Save& save, const std::optional<DotwellPost>& post,
                          std::chrono::system_clock::time_point savedAt);
  /// Journals `entry`; a failure keeps it for the retry (and tells of a full disk once).
  void journalEntry(const PendingSave& entry);
  void retryUnjournaledLater();
  /// Settles the journal entries the project carries, once the service holds them (`synced`):
  /// until then the library's copy may be lost with a damaged database.
  void settleJournal(const std::string& projectId, const DotwellProject& project, bool synced);
  void replayJournal();
  void replaySave(const PendingSave& journaledEntry);
  /// Replays the journaled creations held back while the user's project list was not synced,
  /// once it is.
  void replayAwaitingSyncedList();
  std::optional<std::string> projectOfDrawing(const std::string& drawingId) const;
  /// Fetches the user's list until the services answer, then sends what has not reached the
  /// account (`resendUnsent`); one cycle at a time.
  void resendWhenServicesAnswer();
  static platform::Task<void> runResendCycle(std::weak_ptr<ProjectStoreImpl> weak);
  /// Every journaled save the account does not hold, sent again: an update of the project that
  /// holds its drawing, else its fork or creation again under the id it was made with.
  void resendUnsent();
  /// Looks, a moment after a fork or creation was handed to the library, whether it is listed;
  /// one that failed (the library drops a failed fork) starts the resend cycle.
  void checkCreationsLater();
  bool hasUnlistedCreation();
  /// A project of `post` in the user's list (the account names the post by its remote id), when
  /// there is one the store has not discarded.
  std::optional<std::string> listedProjectOfPost(const DotwellPost& post);
  /// Archives `projectId`, a second project of one post that holds nothing its winner lacks.
  void retireDuplicate(const std::string& projectId, const GameSaveRecord& winner);
  void rearchiveReappeared(const std::vector<std::string>& ids);

  Options options_;
  platform::Published<Records> records_;
  platform::Published<SummaryInputs> summaryInputs_;
  platform::Published<bool> projectedOnce_{false};
  std::map<std::string, Location> location_;
  std::map<std::string, std::string> pendingFork_;
  std::set<std::string> discardedProjectIds_;
  std::set<std::string> rearchivedProjectIds_;
  std::set<std::string> historicalProjectIds_;
  std::set<std::string> historicalCompletedDrawingIds_;
  platform::AnyCancellable idsSubscription_;
  std::map<std::string, platform::AnyCancellable> projectSubs_;
  /// The place of each subscribed project in the id list the subscriptions were made for.
  std::map<std::string, std::size_t> listPosition_;
  std::int64_t projectionGeneration_ = 0;
  platform::TaskHandle<void> contentPhase_;
  PendingSaveJournal journal_;
  std::map<std::string, PendingSave> journaled_;
  bool journalReplayed_ = false;
  /// Drawings whose journaled creation waits for the synced project list (see replaySave).
  std::set<std::string> awaitingSyncedList_;
  std::set<std::string> unjournaled_;
  bool journalRetryScheduled_ = false;
  bool storageFullReported_ = false;
  platform::TaskHandle<void> resendCycle_;
  /// The services answered while a content phase ran: the resend waits for its projection.
  bool resendDue_ = false;
  bool creationCheckScheduled_ = false;
  /// The post of each fork made before play, by project id, to make it again.
  std::map<std::string, std::string> prePlayForkPosts_;
  /// Forks and creations sent again in this session, by project id.
  std::map<std::string, int> creationResends_;
  /// Newest first.
  std::vector<std::pair<std::string, std::shared_ptr<const DecodedProject>>> keptProjects_;
};

}  // namespace dotwell
