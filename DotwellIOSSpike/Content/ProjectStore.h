#pragma once
// What the app's modules need of the game-save store (the project store, implemented by the saves
// role): the saved records by drawing id and their changes, the per-project digests, the save
// and the project lifecycle, and the queries screens ask. The saves role implements
// `ProjectStore` and installs it with `setShared`; tests use a fake. Every member beyond the
// records has a default body (an empty answer, or nothing done) so fakes stay small.
#include <BoardModel/BoardSaveStore.h>
#include <BoardModel/DrawingRaw.h>
#include <Content/SaveRecords.h>

#include <Platform/Core/Publisher.h>
#include <Platform/Core/Task.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dotwell {

/// A post's colouring status in the creation service's project summaries, in this order.
enum class SummaryStatus { none, inProgress, done };

/// The parent post and book flag of the project that holds a drawing. A pure value.
struct ProjectLink {
  std::optional<std::string> parentPostId;
  bool isBook = false;
  friend bool operator==(const ProjectLink&, const ProjectLink&) = default;
};

/// A post's save state. For a post with one drawing both done flags say the drawing is finished.
/// A pure value.
struct SaveStateFlags {
  bool hasSave = false;
  bool firstPageDone = false;
  bool lastPageDone = false;
  friend bool operator==(const SaveStateFlags&, const SaveStateFlags&) = default;
};

/// Lives on the main loop.
class ProjectStore {
 public:
  /// Records are immutable and shared: publishing a changed map copies no drawing.
  using Records = std::map<std::string, std::shared_ptr<const GameSaveRecord>>;
  /// Project id -> digest.
  using SummaryInputs = std::map<std::string, ProjectSummaryInput>;
  /// The arguments of a save: the drawing, its painted cells, completion, origin, source post,
  /// progress and prompt.
  using Save = BoardSaveStore::Progress;

  virtual ~ProjectStore() = default;

  /// The app's store (any thread), or nullptr before the saves role has installed it.
  static std::shared_ptr<ProjectStore> shared();
  static void setShared(std::shared_ptr<ProjectStore> instance);

  /// Drawing id -> record; no entry means not started.
  virtual const Records& records() const = 0;
  /// The current records at subscription, then every change, delivered on the main loop.
  virtual platform::Publisher<Records> recordsPublisher() const = 0;
  /// One digest per projected project. Default: none.
  virtual const SummaryInputs& summaryInputs() const;
  /// The current digests at subscription, then every change, on the main loop. Default: the
  /// empty map once.
  virtual platform::Publisher<SummaryInputs> summaryInputsPublisher() const;
  /// Whether the first projection has been published. Default: true.
  virtual bool projectedOnce() const { return true; }
  /// Returns once the first projection has produced records, the user turns out to have no
  /// project, or `timeoutSeconds` have passed. Default: at once.
  virtual platform::Task<void> waitUntilLoaded(double timeoutSeconds);

  /// Writes the progress of one drawing into the community project that holds it (creating one
  /// when it has none) and updates its record at once; reports no failure. Default: nothing.
  virtual void upsertSave(Save save) { (void)save; }
  /// Clears a drawing's progress (a save of no painted cells); nothing without a record.
  /// Default: nothing.
  virtual void restartDrawing(const std::string& drawingId) { (void)drawingId; }

  /// Before a drawing is played: finds the drawing's community project, or creates one from the
  /// post, in the background; failures stay inside the store. A store without community projects
  /// (the default) does nothing.
  virtual void prepareProjectForPlay(const std::string& drawingId, const std::optional<std::string>& postLocalId) {
    (void)drawingId;
    (void)postLocalId;
  }
  /// Discards the drawing's community project; failures stay inside the store. Default: nothing.
  virtual void archiveProject(const std::string& drawingId) { (void)drawingId; }
  /// The drawing's community project id; default: none.
  virtual std::optional<std::string> projectIdForDrawing(const std::string& drawingId) const {
    (void)drawingId;
    return std::nullopt;
  }
  /// The first `count` unfinished pages of the book project that holds the drawing, in page order
  /// (pages without a record built from the project's saves); empty when `count` < 1 or the
  /// drawing is in no book project. Default (a store without book projects): empty.
  virtual std::vector<GameSaveRecord> bookPagesQuery(const std::string& drawingId, std::int64_t count) const {
    (void)drawingId;
    (void)count;
    return {};
  }
  /// The parent post and book flag of the project that holds the drawing; none and false when no
  /// project is known. Default: none and false.
  virtual ProjectLink projectForDrawing(const std::string& drawingId) const {
    (void)drawingId;
    return {};
  }
  /// A post's save state. Default: from the saved record of the drawing with the post's id (a
  /// store that keeps project summaries answers from them first).
  virtual SaveStateFlags saveStateFlags(const std::string& postId) const;
  /// The creation service's project summaries: post id -> status. Default: none.
  virtual std::map<std::string, SummaryStatus> summaries() const { return {}; }
  /// Whether any summary is done.
  bool hasDoneSummary() const;

  /// The records whose drawing is complete, newest first.
  std::vector<GameSaveRecord> completedRecords() const;

  /// The user's projects with their located saves, in no defined order. Default: none.
  virtual std::vector<ProfileProjectRecord> profileProjectRecords() const { return {}; }
  /// The profile projects whose last save status is "done", newest first.
  std::vector<ProfileProjectRecord> completedProfileProjects() const;
  /// The others (no statuses, or a last status other than "done"), newest first.
  std::vector<ProfileProjectRecord> inProgressProfileProjects() const;

  /// The records whose origin is "ml", most recently edited first, ties by drawing id descending.
  std::vector<GameSaveRecord> aiGeneratedRecords() const { return aiGeneratedRecords(records()); }
  static std::vector<GameSaveRecord> aiGeneratedRecords(const Records& records);
};

}  // namespace dotwell
