#pragma once
// What this module needs of the community bridge (the app's facade over the community library,
// not built yet): posts by remote id, and projects made from generated drawings. The bridge role
// implements `MurraBridge`; tests use a fake. Also the two values that cross it here:
// `DotwellPost` (a community post as the app sees it) and `MurraDrawingData` (one drawing entry of
// a project's data, with its JSON encoding).
#include <BoardModel/DrawingRaw.h>

#include <Platform/Core/Task.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dotwell {

/// A pure value.
struct DotwellPost {
  std::string localId;
  std::string remoteId;
  bool isBook = false;
  std::optional<std::string> title;
  /// In page order for a book.
  std::vector<DrawingRaw> drawings;
  std::optional<std::string> animationFileId;
  std::string authorProfileId;
  bool isReported = false;

  friend bool operator==(const DotwellPost&, const DotwellPost&) = default;
};

/// A pure value. JSON keys: "title", "colors", "matrix", "pixel_drawing_id", "prompt_used",
/// "description", "categories", "tags", "origin_type", "progression", "completion",
/// "completion_status", "availability", "animation_file_id"; absent optionals are left out.
struct MurraDrawingData {
  std::optional<std::string> title;
  std::map<std::string, std::string> colors;
  std::vector<std::vector<std::int64_t>> matrix;
  std::string pixelDrawingId;
  std::optional<std::string> promptUsed;
  std::optional<std::string> description;
  std::vector<std::string> categories;
  std::optional<std::vector<std::string>> tags;
  std::optional<std::string> originType;
  std::optional<std::vector<std::vector<std::int64_t>>> progression;
  std::optional<double> completion;
  std::optional<std::string> completionStatus;
  std::optional<std::string> availability;
  std::optional<std::string> animationFileId;

  /// The drawing entry of a generated drawing: origin "ml", no description, categories or tags.
  static MurraDrawingData generated(const DrawingRaw& drawing, std::string title, std::optional<std::string> prompt);
  /// Compact JSON text; "{}" when the value cannot be written (text that is not UTF-8).
  std::string toJsonText() const;
};

/// Lives on the main loop (the community library's observers call it there).
class MurraBridge {
 public:
  virtual ~MurraBridge() = default;

  /// The bridge once its bootstrap has succeeded (any thread), nullptr before.
  static std::shared_ptr<MurraBridge> shared();
  static void setShared(std::shared_ptr<MurraBridge> instance);

  /// The posts of exactly these remote ids that arrive within `timeoutSeconds` (and before the
  /// calling task is cancelled), in the order of `ids`; ids without a post are left out. An empty
  /// list answers at once. Never throws.
  virtual platform::Task<std::vector<DotwellPost>> postsByIds(std::vector<std::string> ids, double timeoutSeconds) = 0;

  /// One community post by its local id, read through the library's state readers; none when
  /// there is no such post (and in a bridge that reads no posts, the default).
  virtual std::optional<DotwellPost> postByLocalId(const std::string& localId) {
    (void)localId;
    return std::nullopt;
  }
  /// Sends the community feedback "coloring_started" with {"post_id": id}; fire and forget.
  /// Default: nothing.
  virtual void sendColoringStartedFeedback(const std::string& postId) { (void)postId; }

  /// Adds a project id to the set of projects created on this device (stored when new).
  virtual void rememberNativeCreatedProject(const std::string& projectId) = 0;

  /// Creates a project of type "pixel_drawing" from a creation result: remembers a new project
  /// id, builds the drawing data (origin "ml") and executes the create-from-result action without
  /// waiting. Returns the new project id.
  virtual std::string createProjectFromMlResult(const std::string& resultId, const DrawingRaw& drawing,
                                                const std::string& title, const std::string& prompt) = 0;

  /// Executes the plain project-create action with `dataJson`, `type` and the generated local id
  /// (no remote-file entries), recording the "queued" breadcrumb; does not wait.
  virtual void executeProjectCreate(const std::string& dataJson, const std::string& type,
                                    const std::string& generatedProjectId) = 0;
};

}  // namespace dotwell
