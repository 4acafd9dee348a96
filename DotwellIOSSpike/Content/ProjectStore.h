#pragma once
// What this module needs of the game-save store (the project store, owned by the saves role and
// not built yet): the saved records by drawing id, their changes, and the order in which the AI
// generation model lists the generated ones. The saves role implements `ProjectStore`; tests use
// a fake.
#include <BoardModel/DrawingRaw.h>

#include <Platform/Core/Publisher.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dotwell {

/// A post's colouring status in the creation service's project summaries, in this order.
enum class SummaryStatus { none, inProgress, done };

/// The parts of a drawing's save that this module reads. A pure value.
struct GameSaveRecord {
  std::string drawingId;
  DrawingRaw drawing;
  /// 0 ... 1.
  double progress = 0;
  bool complete = false;
  std::optional<std::string> animationFileId;
  /// "ml" for a generated drawing.
  std::optional<std::string> origin;
  std::chrono::system_clock::time_point lastEdit;

  friend bool operator==(const GameSaveRecord&, const GameSaveRecord&) = default;
};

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
  using Records = std::map<std::string, GameSaveRecord>;

  virtual ~ProjectStore() = default;

  /// The app's store (any thread), or nullptr before the saves role has installed it.
  static std::shared_ptr<ProjectStore> shared();
  static void setShared(std::shared_ptr<ProjectStore> instance);

  /// Drawing id -> record; no entry means not started.
  virtual const Records& records() const = 0;
  /// The current records at subscription, then every change, delivered on the main loop.
  virtual platform::Publisher<Records> recordsPublisher() const = 0;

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
  /// The saves of at most `count` other pages of the book project that holds the drawing, in page
  /// order (pages without progress with progress 0); empty when `count` < 1 or the drawing is in
  /// no book project. Default (a store without book projects): empty.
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

  /// The records whose drawing is complete, by drawing id.
  std::vector<GameSaveRecord> completedRecords() const;

  /// The records whose origin is "ml", most recently edited first, ties by drawing id descending.
  std::vector<GameSaveRecord> aiGeneratedRecords() const { return aiGeneratedRecords(records()); }
  static std::vector<GameSaveRecord> aiGeneratedRecords(const Records& records);
};

}  // namespace dotwell
